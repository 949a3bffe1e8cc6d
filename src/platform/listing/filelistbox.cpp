// SPDX-License-Identifier: MIT
#include "filelistbox.h"

#include "platform/files/filesystem.h"
#include "platform/files/folderbatches.h"
#include "platform/files/folderpath.h"
#include "platform/files/freememory.h"
#include "platform/files/nativename.h"
#include "platform/files/workerpool.h"
#include "platform/text/wildcard.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// The mask's patterns, left to right. A pattern with a folder part finds
// nothing, as a pattern that no name of the folder matches: every name
// listed is a file of the list's own folder, where its row is renamed.
QList<QString> namePatterns(const QString &mask)
{
    QList<QString> patterns;
    for (const QString &piece : mask.split(u';')) {
        if (!piece.isEmpty() && folderPartLength(piece) == 0)
            patterns.append(piece);
    }
    return patterns;
}

class BusyScope
{
public:
    explicit BusyScope(const FileListBox::BusyHook &hook)
        : m_hook(hook)
    {
    }
    ~BusyScope()
    {
        if (m_busy && m_hook)
            m_hook(false);
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

    void found(qsizetype count)
    {
        if (!m_busy && count > FileListBox::busyThreshold) {
            m_busy = true;
            if (m_hook)
                m_hook(true);
        }
    }

private:
    const FileListBox::BusyHook &m_hook;
    bool m_busy = false;
};

} // namespace

FileListBox::FileListBox(const QLocale &locale)
    : m_directory(currentFolder())
    , m_collator(locale)
{
}

void FileListBox::setDirectory(const QByteArray &folder)
{
    if (isSameFolder(folder, m_directory))
        return;
    if (folderExists(m_directory))
        setCurrentFolder(m_directory);
    setCurrentFolder(folder);
    m_directory = currentFolder();
    update();
}

void FileListBox::setMask(const QString &mask)
{
    if (mask == m_mask)
        return;
    m_mask = mask;
    update();
}

namespace {

// The names of one batch of a folder's entries that the patterns match, and
// their sort keys, made by the worker that took the batch.
struct MatchedBatch
{
    std::vector<ListedName> names;
    NameKeys keys;
};

// The current folder's ordinary files that `patterns` match, each once for
// every pattern that matches it, in batches in the order read. The workers
// match each batch of the folder's entries as it is read, look up the files
// that match (a filter spares the look-ups of the files it leaves out) and
// make their sort keys. `found` hears, on the calling thread and while the
// folder is read, how many names have been found so far.
std::vector<MatchedBatch> matchFolder(const QList<QString> &patterns, const NameCollator &collator,
                                      const WorkerPool &workers, const std::function<void(qsizetype)> &found)
{
    const OpenFolder folder({});
    std::vector<MatchedBatch> batches;
    std::mutex mutex;
    std::atomic<qsizetype> names = 0;
    auto work = [&](qsizetype number, std::vector<FolderEntry> &&entries) {
        MatchedBatch matched{{}, collator.newKeys()};
        matched.names.reserve(entries.size());
        std::vector<QString> texts; // of the names matched, in their order
        texts.reserve(entries.size());
        for (FolderEntry &entry : entries) {
            QString text = displayName(entry.native);
            quint32 count = 0;
            for (const QString &pattern : patterns)
                count += matchesWildcard(pattern, text) ? 1 : 0;
            if (count == 0)
                continue;
            ListedName name{std::move(entry.native), entry.listedSize, entry.listedModified};
            if (name.listedSize < 0) {
                const FileStat file = folder.stat(name.native);
                if (entry.kindUntold && !(file.found && file.regular))
                    continue;
                name.listedSize = file.found ? file.size : ListedName::gone;
                name.listedModified = file.modified;
            }
            for (quint32 m = 1; m < count; ++m) {
                matched.names.push_back(name);
                texts.push_back(text);
            }
            matched.names.push_back(std::move(name));
            texts.push_back(std::move(text));
        }
        // The keys come after the batch's look-ups rather than between them:
        // each look-up is a system call, after which the collation's tables
        // would have left the processor's caches.
        matched.keys.reserve(qsizetype(texts.size()));
        for (QString &text : texts)
            matched.keys.add(std::move(text));
        matched.keys.shrink();
        if (matched.names.size() < matched.names.capacity() / 2)
            matched.names.shrink_to_fit();
        names += qsizetype(matched.names.size());
        const std::lock_guard lock(mutex);
        const size_t at = size_t(number);
        while (batches.size() <= at)
            batches.push_back(MatchedBatch{{}, collator.newKeys()});
        batches[at] = std::move(matched);
    };
    readFolderInBatches({}, workers, work, [&] { found(names); });
    found(names);
    return batches;
}

} // namespace

void FileListBox::update()
{
    try {
        read();
    } catch (...) {
        tellRead();
        throw;
    }
    tellRead();
}

void FileListBox::tellRead() const
{
    if (m_readHook)
        m_readHook();
}

void FileListBox::read()
{
    setCurrentFolder(m_directory);
    m_items.clear();
    BusyScope busy(m_busyHook);

    const QList<QString> patterns = namePatterns(m_mask);
    if (patterns.isEmpty())
        return;
    const WorkerPool &workers = m_workers ? *m_workers : sharedWorkers();
    std::vector<MatchedBatch> batches
        = matchFolder(patterns, m_collator, workers, [&busy](qsizetype found) { busy.found(found); });
    std::vector<qsizetype> starts{0}; // of each batch's names among all
    for (const MatchedBatch &batch : batches)
        starts.push_back(starts.back() + qsizetype(batch.names.size()));

    const qsizetype count = starts.back();
    auto nameAt = [&](qsizetype place) -> ListedName & {
        const size_t batch = size_t(std::upper_bound(starts.begin(), starts.end(), place) - starts.begin()) - 1;
        return batches[batch].names[size_t(place - starts[batch])];
    };
    std::vector<NameKeys> keys;
    keys.reserve(batches.size());
    for (MatchedBatch &batch : batches)
        keys.push_back(std::move(batch.keys));
    std::vector<qsizetype> order = m_collator.order(
        std::move(keys), [&nameAt](qsizetype place) -> const QByteArray & { return nameAt(place).native; }, workers);

    // The sort keys are gone; their room goes back before the names move, so
    // that a large listing never holds its keys and its names in order at
    // once.
    giveBackFreeMemory();
    // Each name goes straight to its place in the order, batch by batch,
    // and each batch goes once its names have moved, so that a large listing
    // is not held twice. No two names share a place, so the workers move
    // batches of their own side by side.
    std::vector<qsizetype> rank;
    resizeTakingPagesAtOnce(rank, order.size());
    for (size_t k = 0; k < order.size(); ++k)
        rank[size_t(order[k])] = qsizetype(k);
    order = {};
    QList<ListedName> items;
    resizeTakingPagesAtOnce(items, count);
    ListedName *const placed = items.data();
    workers.forEachSlice(qsizetype(batches.size()), 1, [&](int, qsizetype first, qsizetype last) {
        for (size_t batch = size_t(first); batch < size_t(last); ++batch) {
            std::vector<ListedName> &names = batches[batch].names;
            for (size_t k = 0; k < names.size(); ++k)
                placed[rank[size_t(starts[batch]) + k]] = std::move(names[k]);
            names = {};
        }
    });
    m_items = std::move(items);
    batches.clear();
    // The workers' passing work lies in their own pools of memory among the
    // names kept, where nothing else of the program would use it again.
    giveBackFreeMemory();
}

} // namespace platform
