// SPDX-License-Identifier: MIT
#include "programfiles.h"

#include "filesystem.h"
#include "folderpath.h"
#include "nativename.h"

#include <QByteArrayView>

#include <algorithm>
#include <iterator>

namespace platform {
namespace {

// The folders beside the executable that Qt loads from: a plug-in folder
// for each kind of plug-in, and the translations.
constexpr const char *ownFolders[] = {
    "platforms",          "styles",       "imageformats", "iconengines", "platforminputcontexts", "generic", "tls",
    "networkinformation", "printsupport", "sqldrivers",   "multimedia",  "translations",
};

bool isLibraryName(const QByteArray &name)
{
    return name.size() > 4 && name.right(4).toLower() == ".dll";
}

} // namespace

QList<QByteArray> programFilesOf(const QByteArray &executable, bool librariesBeside)
{
    if (executable.isEmpty())
        return {};
    QList<QByteArray> files{executable};
    if (!librariesBeside)
        return files;
    const QByteArray folder = parentFolder(executable);
    for (const QByteArray &name : listOrdinaryFiles(folder)) {
        if (isLibraryName(name))
            files.append(joinPath(folder, name));
    }
    // Windows finds a folder whatever the case of its letters.
    for (const QByteArray &sub : listSubfolders(folder)) {
        const bool own = std::any_of(std::begin(ownFolders), std::end(ownFolders), [&sub](const char *kind) {
            return sub.compare(QByteArrayView(kind), Qt::CaseInsensitive) == 0;
        });
        if (!own)
            continue;
        const QByteArray inside = childFolder(folder, sub);
        for (const QByteArray &name : listOrdinaryFiles(inside))
            files.append(joinPath(inside, name));
    }
    return files;
}

QList<QByteArray> runningProgramFiles()
{
#ifdef Q_OS_WIN
    return programFilesOf(executablePath(), true);
#else
    return programFilesOf(executablePath(), false);
#endif
}

} // namespace platform
