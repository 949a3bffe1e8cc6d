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

std::vector<qsizetype> NameCollator::order(std::span<const ListedName> names) const
{
    std::vector<qsizetype> indexes(names.size());
    std::iota(indexes.begin(), indexes.end(), qsizetype(0));
    auto sortBy = [&indexes, names](const auto &keys) {
        std::sort(indexes.begin(), indexes.end(), [&keys, names](qsizetype a, qsizetype b) {
            const int c = keys[size_t(a)].compare(keys[size_t(b)]);
            return c != 0 ? c < 0 : names[size_t(a)].native < names[size_t(b)].native;
        });
    };
    if (m_collator) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(names.size());
        for (const ListedName &name : names)
            keys.push_back(m_collator->sortKey(name.text));
        sortBy(keys);
    } else {
        // A name with nothing to fold shares its text with its key.
        std::vector<QString> keys;
        keys.reserve(names.size());
        for (const ListedName &name : names)
            keys.push_back(name.text.toCaseFolded());
        sortBy(keys);
    }
    return indexes;
}

} // namespace platform
