// SPDX-License-Identifier: MIT
#include "filelistbox.h"

#include "platform/files/filesystem.h"
#include "platform/files/folderpath.h"
#include "platform/files/nativename.h"
#include "platform/files/workerpool.h"
#include "platform/text/wildcard.h"

#include <algorithm>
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

// Names below this many are read on one thread: starting others would cost
// more than it saves.
constexpr qsizetype namesPerSlice = 2048;

// Appends to `found` the names of `group`'s folder that its patterns match,
// each once for every pattern that matches it, and their texts to `texts`.
// The names are read first; their texts are made and matched by the
// workers, each on its own slice.
void appendMatches(const PatternGroup &group, QList<ListedName> &found, std::vector<QString> &texts,
                   const WorkerPool &workers)
{
    QList<ListedName> read;
    readOrdinaryFiles(group.folder, [&read](QByteArray &&native, const FileStat &listed) {
        read.append(ListedName{std::move(native), listed.found ? listed.size : -1, listed.modified});
    });
    const ListedName *const names = read.constData();
    std::vector<QString> readTexts(size_t(read.size()));
    std::vector<quint32> matches(size_t(read.size()));
    workers.forEachSlice(read.size(), namesPerSlice, [&](int, qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            QString text = names[i].text();
            quint32 count = 0;
            for (const QString &pattern : group.namePatterns)
                count += matchesWildcard(pattern, text) ? 1 : 0;
            matches[size_t(i)] = count;
            if (count > 0)
                readTexts[size_t(i)] = std::move(text);
        }
    });
    // Most often every name matches once: the names stay where they are.
    if (found.isEmpty() && std::all_of(matches.cbegin(), matches.cend(), [](quint32 m) { return m == 1; })) {
        found = std::move(read);
        texts = std::move(readTexts);
        return;
    }
    for (qsizetype i = 0; i < read.size(); ++i) {
        for (quint32 m = 0; m < matches[size_t(i)]; ++m) {
            found.append(names[i]);
            texts.push_back(readTexts[size_t(i)]);
        }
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
