// SPDX-License-Identifier: MIT
#pragma once

#include "renameproblem.h"

#include "platform/files/foldertraits.h"

#include <QByteArray>
#include <QString>

// What keeps a name from being given to a file of a folder.
struct NameFault
{
    enum class Kind {
        None,
        NotAName,      // empty, "." or ".."
        Character,     // a folder separator, a NUL byte, or a character the file system forbids
        DeviceName,    // a device of Windows, such as CON or COM1
        DotOrBlankEnd, // a dot or a blank at the end, which Windows takes off
    };
    Kind kind = Kind::None;
    // The character, the device's name, or the last character, as the name
    // holds it.
    QByteArray part;
};

// The first thing wrong with `name` as a name of a file of a folder whose
// file system has `traits`, in the order of NameFault::Kind. The rules of
// Windows (its forbidden characters, its device names, the dot or blank at
// the end) count where the folder's names go through Windows
// (FolderTraits::windowsNames): on Windows, and on FAT, exFAT and NTFS
// elsewhere.
NameFault nameFault(QByteArrayView name, const platform::FolderTraits &traits);

// What the user reads about the fault, after "文件名不允许".
QString faultText(const NameFault &fault);

// The reason a new name can't be given, as the user reads it: problemText,
// with what is wrong with the new name where it is not allowed.
QString problemText(RenameProblem problem, const QByteArray &newName, const platform::FolderTraits &traits);
