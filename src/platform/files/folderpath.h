// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringView>

namespace platform {

// How the system spells a folder: its root ("/" on Unix; "C:\" or
// "\\server\share\" on Windows) and the names of the folders below it.
struct FolderPath
{
    QByteArray root;
    QList<QByteArray> names;
};
FolderPath splitFolder(const QByteArray &folder);

// Whether `folder` is a whole path from a root ("/…" on Unix; "C:\…" or
// "\\server\share…" on Windows), with no NUL byte in it.
bool isAbsoluteFolder(const QByteArray &folder);

// The folder `name` inside `folder`, with one separator between them
// whether or not `folder` ends in one (as a root does).
QByteArray childFolder(const QByteArray &folder, const QByteArray &name);

// The folder above `folder`; a root is its own.
QByteArray parentFolder(const QByteArray &folder);

// Whether two folder paths name the same folder as the system compares
// names: letter case counts on Unix and not on Windows.
bool isSameFolder(const QByteArray &a, const QByteArray &b);

// Whether `path` is `folder` or lies below it, compared as isSameFolder does.
bool isInsideFolder(const QByteArray &path, const QByteArray &folder);

// How much of a file pattern is its folder part, separator included: none
// for "*.txt", "photos/" of "photos/*.jpg" (and on Windows "C:" of "C:*.txt").
qsizetype folderPartLength(QStringView pattern);

} // namespace platform
