// SPDX-License-Identifier: MIT
#include "foldersnapshot.h"

#include "findfiles_win.h"

namespace platform {

// Collects into a set the names that `forEachFolderEntry` reports, each turned into bytes by
// `fromWide`.
QSet<QByteArray> folderNames(const QByteArray &folder)
{
    QSet<QByteArray> names;
    forEachFolderEntry(folder, [&names](const WIN32_FIND_DATAW &entry) { names.insert(fromWide(entry.cFileName)); });
    return names;
}

} // namespace platform
