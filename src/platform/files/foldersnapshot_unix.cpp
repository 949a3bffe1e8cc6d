// SPDX-License-Identifier: MIT
#include "foldersnapshot.h"

#include <dirent.h>

namespace platform {

// Collects the names of a folder's entries into a set, leaving out "." and "..", which stand for
// the folder itself and its parent.
QSet<QByteArray> folderNames(const QByteArray &folder)
{
    QSet<QByteArray> names;
    DIR *dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        // Compares the whole name, so hidden names such as ".a" or "..b" are kept.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        names.insert(QByteArray(name));
    }
    ::closedir(dir);
    return names;
}

} // namespace platform
