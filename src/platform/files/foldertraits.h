// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>

#include <functional>
#include <optional>

namespace platform {

// What the file system under a folder does with names.
struct FolderTraits
{
    // "IMG_1.JPG" and "img_1.jpg" are one name (FAT, exFAT, a case-folding
    // ext4 folder, and others).
    bool caseInsensitive = false;
    // The file system comes from Windows (FAT, exFAT, NTFS): names with
    // characters Windows forbids can't be made there, or can't be opened
    // on Windows afterwards.
    bool windowsNames = false;
    // File numbers last as long as the file; not so on some user-space
    // file systems (see isSameFile).
    bool lastingNumbers = true;
};

// Asks the system about the folder's file system and, to learn whether it
// minds letter case, looks up one of `names` (every name the folder holds,
// as listed) with its letters' case turned round.
FolderTraits folderTraits(const QByteArray &folder, const QSet<QByteArray> &names);

// How folderTraits learns whether a file system minds letter case: one name
// with a letter answers for the whole folder. `exists` is asked about the
// first of `names` whose ASCII letters, case turned round, give a name that
// is not among `names`: found, the file system does not mind case; not
// found, it does. Nothing when no name has such a letter.
std::optional<bool> ignoresCaseByLookUp(const QSet<QByteArray> &names,
                                        const std::function<bool(const QByteArray &turned)> &exists);

// Whether the name holds a character that Windows file systems forbid: a
// control character or one of " * / : < > ? \ |.
bool hasWindowsForbiddenCharacter(QByteArrayView name);
// Where the first of them is; -1 when there is none.
qsizetype windowsForbiddenCharacterAt(QByteArrayView name);

// The device that the name stands for on Windows, in every folder: CON,
// PRN, AUX, NUL, CONIN$, CONOUT$, COM1 to COM9 and LPT1 to LPT9 (and COM or
// LPT with a superscript ¹, ² or ³), in any letter case, alone or followed
// by an extension ("nul.txt", "COM1.tar.gz"), blanks before the dot not
// counted ("con .txt"). The device's name as the name spells it; empty when
// the name is no device.
QByteArrayView windowsDeviceName(QByteArrayView name);

// Whether the name ends in a dot or a blank, which Windows takes off a name
// it is given, and which a name on a Windows file system can't end in.
bool endsInDotOrBlank(QByteArrayView name);

// The name as a key for comparing names on a file system that does not
// mind letter case: letters folded, each as Unicode folds it. A name that
// is not UTF-8 folds its ASCII letters only.
QByteArray caseFolded(QByteArrayView name);

// The name as a key for telling names of the folder apart: folded where
// the file system does not mind letter case, as it is elsewhere.
QByteArray nameKey(const QByteArray &name, const FolderTraits &traits);

} // namespace platform
