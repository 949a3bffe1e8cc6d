// SPDX-License-Identifier: MIT
#include "filelistbox.h"

#include "filesystem.h"
#include "folderpath.h"
#include "nativename.h"
#include "wildcard.h"

#include <algorithm>

namespace platform {
namespace {

// Lists the files that match a mask of patterns separated by semicolons. setDirectory() and
// setMask() store a changed value and call update(), which groups the patterns by folder, collects
// the matching names and puts them in the collator's order into m_items. The process's current
// folder is shared state: update() sets it to m_directory before reading, because a pattern
// without a folder part is looked up there.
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
        // Only a hook that was told true is told false, so the two calls stay paired.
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
    // Going back to the list's own folder first makes a relative folder count from there, not from
    // wherever the process stands now.
    if (folderExists(m_directory))
        setCurrentFolder(m_directory);
    setCurrentFolder(folder);
    // Read back from the system, so after a refused change this is still the folder that is really
    // current.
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

void FileListBox::update()
{
    ++m_readings;
    setCurrentFolder(m_directory);
    m_items.clear();
    // Lives to the end of the function, so the busy state also covers the sorting.
    BusyScope busy(m_busyHook);

    QList<ListedName> found;
    for (const PatternGroup &group : groupPatterns(m_mask)) {
        readOrdinaryFiles(group.folder, [&](QByteArray &&native, const FileStat &listed) {
            const QString text = displayName(native);
            // The loop goes on after a match: a name that fits two patterns of its group is listed
            // twice.
            for (const QString &pattern : group.namePatterns) {
                if (matchesWildcard(pattern, text)) {
                    found.append(ListedName{native, text, listed.found ? listed.size : -1, listed.modified});
                    busy.found(found.size());
                }
            }
        });
    }

    // Put the names in order where they stand, following each cycle of the
    // order, so that a large listing is not held twice.
    std::vector<qsizetype> order
        = m_collator.order(std::span<const ListedName>(found.constData(), size_t(found.size())));
    // order[i] is the index of the name that belongs at i; -1 marks a place already filled. With
    // C, A, B the order is 1, 2, 0: C is set aside, A moves to 0, B to 1, and C lands at 2.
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
