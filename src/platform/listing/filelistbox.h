// SPDX-License-Identifier: MIT
#pragma once

#include "platform/text/namecollator.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace platform {

class WorkerPool;

// The hidden file list: it holds a folder and a pattern and lists the folder's
// ordinary files that the pattern matches, in the locale's order, each with
// its size and last write (looked up once, while the folder is read).
//
// The pattern is a list of wildcard patterns separated by ";"; an empty piece
// finds nothing, and so does a pattern with a folder part ("sub/*.txt", on
// Windows also "sub\*.txt" or "C:*.txt"): every name listed is a file of the
// list's own folder, and no other folder is read. A file that several
// patterns match is listed once for each, in adjacent places.
class FileListBox
{
public:
    // Starts on the process's current folder with the pattern "*.*".
    explicit FileListBox(const QLocale &locale = QLocale::system());

    QByteArray directory() const { return m_directory; }
    // Nothing happens when the folder is the same one (compared as the
    // system compares names). Otherwise the folder is made the process's
    // current folder, the directory becomes the current folder as the system
    // reports it (the previous one when the system refuses), and the listing
    // is read again.
    void setDirectory(const QByteArray &folder);

    QString mask() const { return m_mask; }
    // Reads the listing again when the pattern differs (letter case counts).
    void setMask(const QString &mask);

    // Reads the listing again.
    void update();

    qsizetype count() const { return m_items.size(); }
    const QList<ListedName> &items() const { return m_items; }
    // The items, which the list then holds no more (until it reads again):
    // for one who keeps them in a table of its own, so that a large listing
    // is not held twice.
    QList<ListedName> takeItems() { return std::exchange(m_items, {}); }

    // The threads that share out the reading of a large folder: the
    // program's shared ones unless set (to one that outlives this list).
    void setWorkers(const WorkerPool *workers) { m_workers = workers; }

    // Told `true` as soon as a reading has found more than `busyThreshold`
    // names, while it still reads the folder, and `false` when that reading
    // ends, also by an error; both on the thread that reads (the one that
    // called update() or a setter), which is held until the reading ends.
    using BusyHook = std::function<void(bool busy)>;
    void setBusyHook(BusyHook hook) { m_busyHook = std::move(hook); }
    static constexpr qsizetype busyThreshold = 100;

    // Told once each time the list has read its folder (by update() or a
    // setter), also when the reading ended by an error, which is thrown on
    // afterwards; on the thread that read, after the busy hook's end.
    using ReadHook = std::function<void()>;
    void setReadHook(ReadHook hook) { m_readHook = std::move(hook); }

private:
    void read();
    void tellRead() const;

    QByteArray m_directory;
    QString m_mask = QStringLiteral("*.*");
    QList<ListedName> m_items;
    NameCollator m_collator;
    BusyHook m_busyHook;
    ReadHook m_readHook;
    const WorkerPool *m_workers = nullptr;
};

} // namespace platform
