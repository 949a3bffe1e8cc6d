// SPDX-License-Identifier: MIT
#pragma once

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
    // where missing), holds it, and makes its name durable. Invalid, with
    // `error` saying why, when that fails or the name exists.
    static LockedFile create(const QByteArray &folder, const QByteArray &name, QString *error);
    // Holds an existing file, when no other process holds it and it is
    // still under its name; invalid otherwise.
    static LockedFile takeOver(const QByteArray &path);

    bool isValid() const { return m_fd >= 0; }
    const QByteArray &path() const { return m_path; }

    QByteArray readAll() const;
    bool append(const QByteArray &record, bool durable);
    // Removes the file, durably, and lets it go.
    void remove();
    // Lets the file go and leaves it where it is.
    void release();

private:
    QByteArray m_path;
    int m_fd = -1;
};

// Makes what happened to the names of a folder durable (where the file
// system can).
void syncFolder(const QByteArray &folder);

// The folder where a program keeps state that must outlive it. On Unix after
// the XDG rules: $XDG_STATE_HOME/<program>, else ~/.local/state/<program>;
// on Windows in the local application data: %LOCALAPPDATA%\<program>.
// Empty when none can be found.
QByteArray stateFolder(const QByteArray &program);

} // namespace platform
