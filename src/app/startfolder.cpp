// SPDX-License-Identifier: MIT
#include "startfolder.h"

#include "platform/files/filerename.h"
#include "platform/files/filesystem.h"
#include "platform/files/folderpath.h"
#include "platform/files/nativename.h"
#include "platform/files/programfiles.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// An unknown executable path or an empty folder counts as no match, so startFolder then keeps the
// working folder as it is.
bool isProgramFolder(const QByteArray &folder)
{
    const QByteArray executable = platform::executablePath();
    if (executable.isEmpty() || folder.isEmpty())
        return false;
    // The same folder by what it is, however the two paths spell it.
    const platform::EntryIdentity own = platform::identityOf(platform::parentFolder(executable));
    // The kind is tested first, so an executable's parent that was not identified as a folder
    // can't match.
    return own.kind == platform::EntryIdentity::Kind::Folder && platform::isSameFile(own, platform::identityOf(folder));
}

QByteArray systemPath(const QString &path)
{
    return platform::nativeName(QDir::toNativeSeparators(path));
}

} // namespace

QByteArray startFolder(const QByteArray &workingFolder)
{
    if (!isProgramFolder(workingFolder))
        return workingFolder;
    const QByteArray pictures = systemPath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    // Qt may name a Pictures folder that does not exist, so it is checked on disk; the home folder
    // is returned unchecked.
    if (!pictures.isEmpty() && platform::folderExists(pictures))
        return pictures;
    return systemPath(QDir::homePath());
}

void enterStartFolder()
{
    const QByteArray working = platform::currentFolder();
    const QByteArray start = startFolder(working);
    // An empty working folder comes back from startFolder unchanged, so nothing is set then
    // either.
    if (start != working)
        platform::setCurrentFolder(start);
}
