// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

namespace platform {

// What one look-up of a file tells. Links are followed.
struct FileStat
{
    bool found = false;
    bool regular = false;
    qint64 size = 0;
    qint64 modified = 0; // last write, seconds since 1970-01-01 UTC
};

// Looks the file up once, without opening it.
FileStat statFile(const QByteArray &path);

// A folder held open so that its files are looked up by name alone.
class OpenFolder
{
public:
    explicit OpenFolder(const QByteArray &folder);
    ~OpenFolder();
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;

    // As statFile on the folder's file `name`.
    FileStat stat(const QByteArray &name) const;

private:
    QByteArray m_folder;
    int m_fd = -1; // Unix: the folder, for look-ups relative to it
};

// The names of a folder's ordinary files: hidden entries (on Unix names that
// begin with "."; on Windows entries with the hidden or the system attribute)
// and everything that is not a regular file or a link to one (folders,
// pipes, sockets, devices, dangling links) are left out. Nothing is opened
// but the folder. Empty when the folder can't be read.
QList<QByteArray> listOrdinaryFiles(const QByteArray &folder);

// Hands each of the files that listOrdinaryFiles lists to `found` as it is
// read, with what the listing told of it: on Windows its size and last
// write come with its name (`listed.found`); on Unix nothing does
// (`listed.found` is false), and a look-up of its own tells the rest.
using ListingVisitor = std::function<void(QByteArray &&name, const FileStat &listed)>;
void readOrdinaryFiles(const QByteArray &folder, const ListingVisitor &found);

// The names of a folder's sub-folders (links to folders included), hidden
// ones (as listOrdinaryFiles tells them) left out.
QList<QByteArray> listSubfolders(const QByteArray &folder);

// The process's current folder.
bool setCurrentFolder(const QByteArray &folder);
QByteArray currentFolder();
bool folderExists(const QByteArray &folder);
// Whether `folder` is there but can't be listed (another user's, a failing
// disk); a folder that is not there at all is not unlistable.
bool folderUnlistable(const QByteArray &folder);

// The folder to go to on the volume whose root (or mount point) is `volume`
// when nothing better is known: on Windows the folder the drive's bare
// designator ("D:") stands for, which the process may remember; elsewhere
// `volume` itself.
QByteArray currentFolderOnVolume(const QByteArray &volume);

// A moment in local time, as the local rules in force at that moment give it.
struct LocalTime
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

std::optional<LocalTime> toLocalTime(qint64 secondsSinceEpoch);

} // namespace platform
