// SPDX-License-Identifier: MIT
#include "namecollator.h"

#include "platform/files/freememory.h"
#include "platform/files/workerpool.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <numeric>
#include <stdexcept>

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

// A key's first sixteen bytes, eight to a number, the first in the highest
// bits: the numbers compare as the bytes do, and a key that ends earlier has
// zeros there, which come first, as a shorter key does. Most comparisons end
// in them, without reaching for the key itself.
constexpr quint32 prefixBytes = 16;

quint64 prefixOf(const unsigned char *key, quint32 length, quint32 from)
{
    quint64 prefix = 0;
    for (quint32 k = from; k < from + 8; ++k)
        prefix = (prefix << 8) | (k < length ? key[k] : 0u);
    return prefix;
}

// Kept small, as there is one for each name while they are sorted: no key is
// anywhere near 4 GiB long, and no folder holds that many names.
struct KeyItem
{
    quint64 first = 0;
    quint64 second = 0;
    const unsigned char *rest = nullptr; // the key past its prefix
    quint32 length = 0;                  // of the whole key
    quint32 place = 0;
};

// Compares two keys byte by byte, a key before the longer ones it begins.
int compareKeys(const KeyItem &a, const KeyItem &b)
{
    if (a.first != b.first)
        return a.first < b.first ? -1 : 1;
    if (a.second != b.second)
        return a.second < b.second ? -1 : 1;
    const quint32 restA = a.length > prefixBytes ? a.length - prefixBytes : 0;
    const quint32 restB = b.length > prefixBytes ? b.length - prefixBytes : 0;
    const quint32 common = std::min(restA, restB);
    if (common > 0) {
        if (const int c = std::memcmp(a.rest, b.rest, common); c != 0)
            return c;
    }
    return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
}

// Writes a UTF-16 unit as UTF-8 writes the character of that number (a
// surrogate alone in three bytes): units so written compare byte by byte as
// the units do, and none is the start of another.
unsigned char *writeUnit(char16_t unit, unsigned char *out)
{
    if (unit < 0x80) {
        *out++ = static_cast<unsigned char>(unit);
    } else if (unit < 0x800) {
        *out++ = static_cast<unsigned char>(0xc0 | (unit >> 6));
        *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3f));
    } else {
        *out++ = static_cast<unsigned char>(0xe0 | (unit >> 12));
        *out++ = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3f));
        *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3f));
    }
    return out;
}

// Whether a unit is a character of the CJK blocks from U+3000 to U+9FFF
// (punctuation, kana, ideographs, ...), which have no letter case.
bool isCaseless(char16_t unit)
{
    return unit >= 0x3000 && unit < 0xa000;
}

// The C locale's key: the case-folded text's UTF-16 units, each written by
// writeUnit, so that a name in ASCII takes a byte a character. A name of
// ASCII and CJK characters is folded here (only A to Z fold, to a to z); any
// other by Qt.
void appendFolded(QString &&text, std::vector<unsigned char> &block)
{
    const size_t at = block.size();
    block.resize(at + 3 * size_t(text.size()));
    unsigned char *out = block.data() + at;
    bool foldedHere = true;
    for (const QChar character : std::as_const(text)) {
        const char16_t unit = character.unicode();
        if (unit >= u'A' && unit <= u'Z') {
            *out++ = static_cast<unsigned char>(unit + 0x20);
        } else if (unit < 0x80 || isCaseless(unit)) {
            out = writeUnit(unit, out);
        } else {
            foldedHere = false;
            break;
        }
    }
    if (!foldedHere) {
        const QString folded = std::move(text).toCaseFolded();
        block.resize(at + 3 * size_t(folded.size()));
        out = block.data() + at;
        for (const QChar character : folded)
            out = writeUnit(character.unicode(), out);
    }
    block.resize(size_t(out - block.data()));
}

} // namespace

NameKeys::NameKeys(std::unique_ptr<CollationKeyWriter> writer)
    : m_writer(std::move(writer))
{
}

void NameKeys::add(QString &&text)
{
    if (m_writer)
        m_writer->append(text, m_block);
    else
        appendFolded(std::move(text), m_block);
    if (m_block.size() > std::numeric_limits<quint32>::max())
        throw std::length_error("sort keys beyond 4 GiB in one run");
    m_ends.push_back(quint32(m_block.size()));
}

void NameKeys::reserve(qsizetype names)
{
    m_ends.reserve(size_t(names));
}

void NameKeys::shrink()
{
    m_block.shrink_to_fit();
    m_ends.shrink_to_fit();
}

NameCollator::NameCollator(const QLocale &locale)
    : m_locale(locale)
    , m_collator(collatorFor(locale))
    , m_writer(m_collator ? std::make_unique<CollationKeyWriter>(locale) : nullptr)
{
}

NameKeys NameCollator::newKeys() const
{
    return NameKeys(m_writer ? std::make_unique<CollationKeyWriter>(*m_writer) : nullptr);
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
    std::vector<KeyItem> items;
    resizeTakingPagesAtOnce(items, static_cast<size_t>(count));
    workers.forEachSlice(count, namesPerSlice, [&](int, qsizetype begin, qsizetype end) {
        forEachPlace(starts, begin, end, [&](size_t run, qsizetype position, qsizetype place) {
            const NameKeys &keys = runs[run];
            const quint32 from = position == 0 ? 0 : keys.m_ends[size_t(position) - 1];
            const quint32 length = keys.m_ends[size_t(position)] - from;
            const unsigned char *const key = keys.m_block.data() + from;
            items[size_t(place)] = KeyItem{prefixOf(key, length, 0), prefixOf(key, length, 8),
                                           key + std::min(length, prefixBytes), length, quint32(place)};
        });
    });
    sortInParts(
        items,
        [&nativeAt](const KeyItem &a, const KeyItem &b) {
            const int c = compareKeys(a, b);
            return c != 0 ? c < 0 : nativeAt(a.place) < nativeAt(b.place);
        },
        workers);
    // The keys go before the places come, so that a large listing never
    // holds both.
    std::vector<NameKeys>().swap(runs);
    std::vector<qsizetype> places;
    resizeTakingPagesAtOnce(places, items.size());
    for (size_t k = 0; k < items.size(); ++k)
        places[k] = items[k].place;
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
