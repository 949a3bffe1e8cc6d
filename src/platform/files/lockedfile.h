// SPDX-License-Identifier: MIT
#pragma once

#include "heldfolder.h"

#include <QByteArray>
#include <QString>

namespace platform {

// A file that one process at a time holds, for records that must outlive
// a crash: each record is written in one piece, and a durable one is on
// the disk before append() returns. The lock goes with the process, so a
// file that nobody holds belongs to a process that has ended.
class LockedFile
{
public:
    LockedFile() = default;
    ~LockedFile();
    LockedFile(LockedFile &&other) noexcept;
    LockedFile &operator=(LockedFile &&other) noexcept;
    LockedFile(const LockedFile &) = delete;
    LockedFile &operator=(const LockedFile &) = delete;

    // Makes a new file `name` in `folder` (made first, with its parents,
    // where missing) that holds `firstRecords`, durably, and holds it. Other
    // processes see the name only once the file is held and holds those
    // records. Invalid, with `error` saying why, when that fails or the name
    // exists.
    static LockedFile create(const QByteArray &folder, const QByteArray &name, const QByteArray &firstRecords,
                             QString *error);
    // Holds an existing file, when no other process holds it and it is still
    // under its name; for reading only where it can't be written (a
    // read-only folder, another user's file). Invalid otherwise, and then
    // `unreadable`, where given, tells whether the file could not be opened
    // at all (rather than being held by a process that lives).
    static LockedFile takeOver(const QByteArray &path, bool *unreadable = nullptr);

    bool isValid() const { return m_fd >= 0; }
    bool isWritable() const { return m_writable; }
    const QByteArray &path() const { return m_path; }

    QByteArray readAll() const;
    // Whether the record was written whole (and, where `durable`, is on the
    // disk); a record written in part is cut off again, so that the next
    // one starts a line of its own.
    bool append(const QByteArray &record, bool durable);
    // Removes the file, durably, and lets it go; whether its name went.
    bool remove();
    // Lets the file go and leaves it where it is.
    void release();

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_writable = false;
    qint64 m_size = 0; // where the next record goes
};

// Removes what create() left behind in `folder` when its process ended
// before the file had its name: a file nobody holds under a name that
// others are not to see.
void removeAbandonedDrafts(const QByteArray &folder);

// Makes what happened to the names of a folder durable (where the file
// system can); whether the system confirmed it.
bool syncFolder(const QByteArray &folder);
bool syncFolder(const HeldFolder &folder);

// The folder where a program keeps state that must outlive it. On Unix after
// the XDG rules: $XDG_STATE_HOME/<program>, else ~/.local/state/<program>;
// on Windows in the local application data: %LOCALAPPDATA%\<program>.
// Empty when none can be found.
QByteArray stateFolder(const QByteArray &program);

} // namespace platform
