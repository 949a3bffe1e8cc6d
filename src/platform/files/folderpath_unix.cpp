// SPDX-License-Identifier: MIT
#include "folderpath.h"

namespace platform {

// Takes Unix folder paths apart and compares them as plain bytes, without asking the system, so
// links and ".." are not resolved. The functions share no state and know '/' as the only
// separator. Splitting drops empty names: "/a//b/" gives "a" and "b".
FolderPath splitFolder(const QByteArray &folder)
{
    FolderPath path{QByteArrayLiteral("/"), folder.split('/')};
    path.names.removeAll(QByteArray());
    return path;
}

bool isAbsoluteFolder(const QByteArray &folder)
{
    return folder.startsWith('/') && !folder.contains('\0');
}

QByteArray childFolder(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArray parentFolder(const QByteArray &folder)
{
    const qsizetype slash = folder.lastIndexOf('/');
    // "/a" has its slash at 0 and gives the root; "/a/b" gives "/a".
    return slash <= 0 ? QByteArrayLiteral("/") : folder.left(slash);
}

bool isSameFolder(const QByteArray &a, const QByteArray &b)
{
    return a == b;
}

bool isInsideFolder(const QByteArray &path, const QByteArray &folder)
{
    // "/a" itself counts as inside "/a/". For the root the chopped folder is empty, and an empty
    // path must not match it.
    if (folder.endsWith('/'))
        return path.startsWith(folder) || (!path.isEmpty() && path == folder.chopped(1));
    // The byte after the prefix keeps "/ab" out of "/a". It exists, since an equal path was
    // accepted first.
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == '/');
}

qsizetype folderPartLength(QStringView pattern)
{
    return pattern.lastIndexOf(u'/') + 1;
}

} // namespace platform
