// SPDX-License-Identifier: MIT
#include "namecollator.h"

#include "platform/files/workerpool.h"

#include <algorithm>
#include <iterator>
#include <limits>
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

// Cuts [begin, end) into `parts` parts, each item of a part before each item
// of the next, and appends where each part ends to `ends`. The cuts are
// where a sample of the items says they fall, so the parts come out about
// equal.
template <typename Iterator, typename Less>
void cutIntoParts(Iterator begin, Iterator end, int parts, const Less &less, std::vector<qsizetype> &ends,
                  Iterator first)
{
    if (parts <= 1 || end - begin < 2) {
        ends.push_back(end - first);
        return;
    }
    const int leftParts = parts / 2;
    const qsizetype count = end - begin;
    const qsizetype sampleSize = std::min<qsizetype>(count, 256 * qsizetype(parts));
    std::vector<typename std::iterator_traits<Iterator>::value_type> sample;
    sample.reserve(size_t(sampleSize));
    for (qsizetype k = 0; k < sampleSize; ++k)
        sample.push_back(*(begin + k * count / sampleSize));
    const auto cut = sample.begin() + sampleSize * leftParts / parts;
    std::nth_element(sample.begin(), cut, sample.end(), less);
    const auto splitter = *cut;
    const Iterator middle = std::partition(begin, end, [&](const auto &item) { return less(item, splitter); });
    cutIntoParts(begin, middle, leftParts, less, ends, first);
    cutIntoParts(middle, end, parts - leftParts, less, ends, first);
}

// Sorts `items` with `less`: the items are first cut into one part for each
// worker, each part's before the next's, then each worker sorts a part of its
// own, and nothing is left to merge.
template <typename Item, typename Less>
void sortInParts(std::vector<Item> &items, const Less &less, const WorkerPool &workers)
{
    const qsizetype count = qsizetype(items.size());
    const int parts = workers.sliceCount(count, namesPerSlice);
    std::vector<qsizetype> ends{0};
    cutIntoParts(items.begin(), items.end(), parts, less, ends, items.begin());
    const WorkerPool sorters{int(ends.size()) - 1};
    sorters.forEachSlice(qsizetype(ends.size()) - 1, 1, [&](int, qsizetype firstPart, qsizetype lastPart) {
        for (qsizetype part = firstPart; part < lastPart; ++part)
            std::sort(items.begin() + ends[size_t(part)], items.begin() + ends[size_t(part) + 1], less);
    });
}

// The first places of the runs, and after them the count of all.
std::vector<qsizetype> runStarts(const std::vector<NameKeys> &runs)
{
    std::vector<qsizetype> starts{0};
    for (const NameKeys &run : runs)
        starts.push_back(starts.back() + run.size());
    return starts;
}

// Calls `visit(run, position, place)` for the places [begin, end), run by run.
template <typename Visit>
void forEachPlace(const std::vector<qsizetype> &starts, qsizetype begin, qsizetype end, const Visit &visit)
{
    size_t run = size_t(std::upper_bound(starts.begin(), starts.end(), begin) - starts.begin()) - 1;
    for (qsizetype place = begin; place < end; ++place) {
        while (place >= starts[run + 1])
            ++run;
        visit(run, place - starts[run], place);
    }
}

// A folded key's first eight UTF-16 units, four to a number, the first in
// the highest bits: the numbers compare as the units do, and a key that ends
// earlier has zeros there, which come first, as a shorter key does. Most
// comparisons end in them, without reaching for the key itself.
constexpr qsizetype prefixUnits = 8;

quint64 prefixOf(const char16_t *key, qsizetype length, qsizetype from)
{
    quint64 prefix = 0;
    for (qsizetype k = from; k < from + 4; ++k)
        prefix = (prefix << 16) | (k < length ? key[k] : 0u);
    return prefix;
}

// Kept small, as there is one for each name while they are sorted: no file
// name is anywhere near 4 GiB units long, and no folder holds that many.
struct FoldedItem
{
    quint64 first = 0;
    quint64 second = 0;
    const char16_t *rest = nullptr; // the key past its prefix
    quint32 restLength = 0;
    quint32 place = 0;
};

struct CollatedItem
{
    const CollationKey *key = nullptr;
    qsizetype place = 0;
};

} // namespace

NameKeys::NameKeys(const QLocale &locale)
    : m_collator(collatorFor(locale))
{
}

void NameKeys::add(QString &&text)
{
    if (m_collator) {
        m_collated.push_back(collationKey(*m_collator, text));
        return;
    }
    const QString folded = std::move(text).toCaseFolded();
    m_folded.insert(m_folded.end(), folded.utf16(), folded.utf16() + folded.size());
    m_ends.push_back(qsizetype(m_folded.size()));
}

void NameKeys::reserve(qsizetype names)
{
    if (m_collator)
        m_collated.reserve(size_t(names));
    else
        m_ends.reserve(size_t(names));
}

void NameKeys::shrink()
{
    // The folded texts alone: a collator's keys are handles, which would
    // each be copied.
    m_folded.shrink_to_fit();
    m_ends.shrink_to_fit();
}

qsizetype NameKeys::size() const
{
    return qsizetype(m_collator ? m_collated.size() : m_ends.size());
}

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

std::vector<qsizetype> NameCollator::order(std::vector<NameKeys> runs, const NativeAt &nativeAt,
                                           const WorkerPool &workers) const
{
    const std::vector<qsizetype> starts = runStarts(runs);
    const qsizetype count = starts.back();
    Q_ASSERT(count <= qsizetype(std::numeric_limits<quint32>::max()));
    std::vector<qsizetype> places;
    auto sortAndPlace = [&](auto &items, const auto &keyLess) {
        sortInParts(
            items,
            [&keyLess, &nativeAt](const auto &a, const auto &b) {
                const int c = keyLess(a, b);
                return c != 0 ? c < 0 : nativeAt(a.place) < nativeAt(b.place);
            },
            workers);
        // The keys go before the places come, so that a large listing
        // never holds both.
        std::vector<NameKeys>().swap(runs);
        places.resize(items.size());
        for (size_t k = 0; k < items.size(); ++k)
            places[k] = items[k].place;
    };
    if (m_collator) {
        std::vector<CollatedItem> items(static_cast<size_t>(count));
        forEachPlace(starts, 0, count, [&](size_t run, qsizetype position, qsizetype place) {
            items[size_t(place)] = CollatedItem{&runs[run].m_collated[size_t(position)], place};
        });
        sortAndPlace(items, [](const CollatedItem &a, const CollatedItem &b) { return a.key->compare(*b.key); });
    } else {
        std::vector<FoldedItem> items(static_cast<size_t>(count));
        workers.forEachSlice(count, namesPerSlice, [&](int, qsizetype begin, qsizetype end) {
            forEachPlace(starts, begin, end, [&](size_t run, qsizetype position, qsizetype place) {
                const NameKeys &keys = runs[run];
                const qsizetype from = position == 0 ? 0 : keys.m_ends[size_t(position) - 1];
                const qsizetype length = keys.m_ends[size_t(position)] - from;
                const char16_t *const key = keys.m_folded.data() + from;
                const qsizetype restFrom = std::min(length, prefixUnits);
                items[size_t(place)] = FoldedItem{prefixOf(key, length, 0), prefixOf(key, length, 4), key + restFrom,
                                                  quint32(length - restFrom), quint32(place)};
            });
        });
        sortAndPlace(items, [](const FoldedItem &a, const FoldedItem &b) {
            if (a.first != b.first)
                return a.first < b.first ? -1 : 1;
            if (a.second != b.second)
                return a.second < b.second ? -1 : 1;
            return QStringView(a.rest, a.restLength).compare(QStringView(b.rest, b.restLength));
        });
    }
    return places;
}

std::vector<qsizetype> NameCollator::order(std::vector<QString> texts, std::span<const ListedName> names,
                                           const WorkerPool &workers) const
{
    Q_ASSERT(texts.size() == names.size());
    const qsizetype count = qsizetype(names.size());
    // Each worker makes the keys of a slice; the slices are runs in order.
    std::vector<NameKeys> runs;
    for (int slice = 0; slice < workers.sliceCount(count, namesPerSlice); ++slice)
        runs.push_back(newKeys());
    workers.forEachSlice(count, namesPerSlice, [&](int slice, qsizetype begin, qsizetype end) {
        NameKeys &keys = runs[size_t(slice)];
        keys.reserve(end - begin);
        for (qsizetype i = begin; i < end; ++i)
            keys.add(std::move(texts[size_t(i)]));
    });
    texts = {};
    return order(
        std::move(runs), [names](qsizetype place) -> const QByteArray & { return names[size_t(place)].native; },
        workers);
}

} // namespace platform
