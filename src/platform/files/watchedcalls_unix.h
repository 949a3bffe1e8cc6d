// SPDX-License-Identifier: MIT
#pragma once

#include "filecalls.h"
#include "heldfolder.h"

#include <QByteArray>

#include <sys/types.h>

// The system calls that change files, each announced to the file-call
// watcher (filecalls.h) around it. Each answers as the call it stands for:
// -1 with errno set when it fails, also when the watcher made it fail.
namespace platform::watched {

// Names in a held folder are reached through the folder (the *at calls);
// the watcher is told the whole path.
// renameat2 with RENAME_NOREPLACE
int renameNoReplace(const FilePlace &from, const FilePlace &to, FileCall call = FileCall::Rename);
int rename(const FilePlace &from, const FilePlace &to); // over a placeholder
int link(const FilePlace &from, const FilePlace &to);
int unlink(const FilePlace &place);
int create(const FilePlace &place, int flags, mode_t mode); // open with O_CREAT
// A file without a name in `folder` (O_TMPFILE), announced as the making of
// `path`, and that file given the name `path` (announced as Publish).
int createUnnamed(const QByteArray &folder, const QByteArray &path, int flags, mode_t mode);
int publishUnnamed(int fd, const QByteArray &path);
ssize_t write(int fd, const QByteArray &path, const char *data, size_t size);
int truncate(int fd, const QByteArray &path, off_t size);
int syncData(int fd, const QByteArray &path); // fdatasync
int sync(int fd, const QByteArray &path);     // fsync, for folders

} // namespace platform::watched
