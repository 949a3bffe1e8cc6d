// SPDX-License-Identifier: MIT
#include "namecollator.h"

#include "collationkey.h"
#include "platform/files/workerpool.h"

#include <algorithm>
#include <iterator>
#include <numeric>

namespace platform {

namespace {

// QCollator treats the C locale as plain code-unit order with letter case
// counting in its sort keys; case folding first gives the same order with
// case ignored, so there is no collator for it.
std::unique_ptr<QCollator> collatorFor(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return nullptr;
    auto collator = std::make_unique<QCollator>(locale);
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    collator->setNumericMode(false);
    collator->setIgnorePunctuation(false);
    return collator;
}

// Names below this many are ordered on one thread.
constexpr qsizetype namesPerSlice = 4096;

// Sorts `indexes` with `less`: each worker sorts a slice of its own, then
// neighbouring slices are merged, two by two, until one is left.
template <typename Less>
void sortInSlices(std::vector<qsizetype> &indexes, const Less &less, const WorkerPool &workers)
{
    const qsizetype count = qsizetype(indexes.size());
    const int slices = workers.sliceCount(count, namesPerSlice);
    std::vector<qsizetype> bounds(size_t(slices) + 1, 0);
    workers.forEachSlice(count, namesPerSlice, [&](int slice, qsizetype begin, qsizetype end) {
        std::sort(indexes.begin() + begin, indexes.begin() + end, less);
        bounds[size_t(slice) + 1] = end;
    });
    while (bounds.size() > 2) {
        const qsizetype pairs = qsizetype(bounds.size() - 1) / 2;
        // One merge for each pair, each on its own thread.
        const WorkerPool mergers{int(pairs)};
        mergers.forEachSlice(pairs, 1, [&](int, qsizetype first, qsizetype last) {
            for (qsizetype pair = first; pair < last; ++pair) {
                const auto at = [&](size_t k) { return indexes.begin() + bounds[k]; };
                const size_t left = size_t(2 * pair);
                std::inplace_merge(at(left), at(left + 1), at(left + 2), less);
            }
        });
        std::vector<qsizetype> merged;
        for (size_t k = 0; k < bounds.size(); k += 2)
            merged.push_back(bounds[k]);
        if (merged.back() != bounds.back())
            merged.push_back(bounds.back());
        bounds = std::move(merged);
    }
}

} // namespace

NameCollator::NameCollator(const QLocale &locale)
    : m_locale(locale)
    , m_collator(collatorFor(locale))
{
}

int NameCollator::compare(const QString &a, const QString &b) const
{
    if (m_collator)
        return m_collator->compare(a, b);
    return a.toCaseFolded().compare(b.toCaseFolded());
}

std::vector<qsizetype> NameCollator::order(std::vector<QString> texts, std::span<const ListedName> names,
                                           const WorkerPool &workers) const
{
    Q_ASSERT(texts.size() == names.size());
    const qsizetype count = qsizetype(names.size());
    std::vector<qsizetype> indexes(names.size());
    std::iota(indexes.begin(), indexes.end(), qsizetype(0));
    auto sortBy = [&](const auto &keys) {
        sortInSlices(
            indexes,
            [&keys, names](qsizetype a, qsizetype b) {
                const int c = keys[size_t(a)].compare(keys[size_t(b)]);
                return c != 0 ? c < 0 : names[size_t(a)].native < names[size_t(b)].native;
            },
            workers);
    };
    if (m_collator) {
        // A collator serves one thread: each worker makes its own, and the
        // keys of each slice are gathered in order afterwards. Each text goes
        // once its key is made.
        std::vector<std::vector<CollationKey>> sliceKeys(size_t(workers.sliceCount(count, namesPerSlice)));
        workers.forEachSlice(count, namesPerSlice, [&](int slice, qsizetype begin, qsizetype end) {
            const std::unique_ptr<QCollator> collator = collatorFor(m_locale);
            std::vector<CollationKey> &keys = sliceKeys[size_t(slice)];
            keys.reserve(size_t(end - begin));
            for (qsizetype i = begin; i < end; ++i) {
                keys.push_back(collationKey(*collator, texts[size_t(i)]));
                texts[size_t(i)] = QString();
            }
        });
        std::vector<CollationKey> keys;
        keys.reserve(names.size());
        for (std::vector<CollationKey> &slice : sliceKeys) {
            std::move(slice.begin(), slice.end(), std::back_inserter(keys));
            slice = {};
        }
        sortBy(keys);
    } else {
        // Each text becomes its own key, in place; one with nothing to fold
        // stays as it is.
        workers.forEachSlice(count, namesPerSlice, [&](int, qsizetype begin, qsizetype end) {
            for (qsizetype i = begin; i < end; ++i)
                texts[size_t(i)] = std::move(texts[size_t(i)]).toCaseFolded();
        });
        sortBy(texts);
    }
    return indexes;
}

} // namespace platform
