// SPDX-License-Identifier: MIT
#include "namecollator.h"

#include <algorithm>
#include <numeric>

namespace platform {

NameCollator::NameCollator(const QLocale &locale)
    : m_locale(locale)
{
    // QCollator treats the C locale as plain code-unit order with letter case
    // counting in its sort keys; case folding first gives the same order with
    // case ignored.
    if (locale.language() != QLocale::C) {
        m_collator = std::make_unique<QCollator>(locale);
        m_collator->setCaseSensitivity(Qt::CaseInsensitive);
        m_collator->setNumericMode(false);
        m_collator->setIgnorePunctuation(false);
    }
}

int NameCollator::compare(const QString &a, const QString &b) const
{
    if (m_collator)
        return m_collator->compare(a, b);
    return a.toCaseFolded().compare(b.toCaseFolded());
}

std::vector<qsizetype> NameCollator::order(std::span<const QString> names,
                                           std::span<const QByteArray> tieBreak) const
{
    Q_ASSERT(tieBreak.size() == names.size());
    std::vector<qsizetype> indexes(names.size());
    std::iota(indexes.begin(), indexes.end(), qsizetype(0));
    if (m_collator) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(names.size());
        for (const QString &name : names)
            keys.push_back(m_collator->sortKey(name));
        std::stable_sort(indexes.begin(), indexes.end(), [&keys, tieBreak](qsizetype a, qsizetype b) {
            const int c = keys[size_t(a)].compare(keys[size_t(b)]);
            return c != 0 ? c < 0 : tieBreak[size_t(a)] < tieBreak[size_t(b)];
        });
    } else {
        std::vector<QString> keys;
        keys.reserve(names.size());
        for (const QString &name : names)
            keys.push_back(name.toCaseFolded());
        std::stable_sort(indexes.begin(), indexes.end(), [&keys, tieBreak](qsizetype a, qsizetype b) {
            const int c = keys[size_t(a)].compare(keys[size_t(b)]);
            return c != 0 ? c < 0 : tieBreak[size_t(a)] < tieBreak[size_t(b)];
        });
    }
    return indexes;
}

} // namespace platform
