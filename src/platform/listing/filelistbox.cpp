// SPDX-License-Identifier: MIT
#include "filelistbox.h"

#include "platform/files/filesystem.h"
#include "platform/files/folderbatches.h"
#include "platform/files/folderpath.h"
#include "platform/files/nativename.h"
#include "platform/files/workerpool.h"
#include "platform/text/wildcard.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {
namespace {

struct PatternGroup
{
    QByteArray folder; // empty: the current folder
    QList<QString> namePatterns;
};

// Splits the mask into patterns and groups them by their folder part, so
// that each folder is read once however many patterns name it.
QList<PatternGroup> groupPatterns(const QString &mask)
{
    QList<PatternGroup> groups;
    for (const QString &piece : mask.split(u';')) {
        if (piece.isEmpty())
            continue;
        const qsizetype folderPart = folderPartLength(piece);
        const QByteArray folder = nativeName(piece.left(folderPart));
        const QString namePattern = piece.mid(folderPart);
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&folder](const PatternGroup &g) { return g.folder == folder; });
        if (it == groups.end())
            groups.append(PatternGroup{folder, {namePattern}});
        else
            it->namePatterns.append(namePattern);
    }
    return groups;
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

void FileListBox::setLocale(const QLocale &locale)
{
    m_collator = NameCollator(locale);
}

namespace {

struct MatchedBatch
{
    std::vector<ListedName> names;
    std::vector<QString> texts;
};

// Appends to `found` the ordinary files of `group`'s folder that its
// patterns match, each once for every pattern that matches it, and their
// texts to `texts`. The workers match each batch of the folder's entries as
// it is read and look up the files that match, so that a filter spares the
// look-ups of the files it leaves out.
void appendMatches(const PatternGroup &group, QList<ListedName> &found, std::vector<QString> &texts,
                   const WorkerPool &workers)
{
    const OpenFolder folder(group.folder);
    std::mutex mutex;
    std::vector<MatchedBatch> batches;
    readFolderInBatches(group.folder, workers, [&](qsizetype number, std::vector<FolderEntry> &&entries) {
        MatchedBatch matched;
        matched.names.reserve(entries.size());
        matched.texts.reserve(entries.size());
        for (FolderEntry &entry : entries) {
            QString text = displayName(entry.native);
            quint32 count = 0;
            for (const QString &pattern : group.namePatterns)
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
                matched.texts.push_back(text);
            }
            matched.names.push_back(std::move(name));
            matched.texts.push_back(std::move(text));
        }
        const std::lock_guard lock(mutex);
        if (batches.size() <= size_t(number))
            batches.resize(size_t(number) + 1);
        batches[size_t(number)] = std::move(matched);
    });
    size_t total = 0;
    for (const MatchedBatch &batch : batches)
        total += batch.names.size();
    found.reserve(found.size() + qsizetype(total));
    texts.reserve(texts.size() + total);
    for (MatchedBatch &batch : batches) {
        for (ListedName &name : batch.names)
            found.append(std::move(name));
        for (QString &text : batch.texts)
            texts.push_back(std::move(text));
        batch = MatchedBatch();
    }
}

} // namespace

void FileListBox::update()
{
    ++m_readings;
    setCurrentFolder(m_directory);
    m_items.clear();
    BusyScope busy(m_busyHook);

    const WorkerPool &workers = m_workers ? *m_workers : sharedWorkers();
    QList<ListedName> found;
    std::vector<QString> texts;
    for (const PatternGroup &group : groupPatterns(m_mask)) {
        appendMatches(group, found, texts, workers);
        busy.found(found.size());
    }

    // Put the names in order where they stand, following each cycle of the
    // order, so that a large listing is not held twice.
    std::vector<qsizetype> order = m_collator.order(
        std::move(texts), std::span<const ListedName>(found.constData(), size_t(found.size())), workers);
    for (size_t start = 0; start < order.size(); ++start) {
        if (order[start] < 0)
            continue;
        size_t at = start;
        ListedName first = std::move(found[qsizetype(at)]);
        for (;;) {
            const qsizetype from = order[at];
            order[at] = -1;
            if (size_t(from) == start) {
                found[qsizetype(at)] = std::move(first);
                break;
            }
            found[qsizetype(at)] = std::move(found[from]);
            at = size_t(from);
        }
    }
    m_items = std::move(found);
}

} // namespace platform
