// SPDX-License-Identifier: MIT
#include "systempath.h"

#include <algorithm>

namespace platform {
namespace {

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

bool isDriveLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// A path already written in the system's own terms: "\\?\" and "\??\" hand
// it over word for word, "\\.\" names a device or a volume. Whoever wrote
// it so meant it so.
bool hasPrefix(QStringView path)
{
    return path.startsWith(u"\\\\?\\") || path.startsWith(u"\\??\\") || path.startsWith(u"\\\\.\\");
}

// "C:\…" (or "C:/…").
bool isDrivePath(QStringView path)
{
    return path.size() >= 3 && isDriveLetter(path[0]) && path[1] == u':' && isSeparator(path[2]);
}

// "\\server\…" (either separator).
bool isSharePath(QStringView path)
{
    return path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2]);
}

QString joined(QStringView prefix, QStringView rest)
{
    QString path;
    path.reserve(prefix.size() + rest.size());
    path += prefix;
    path += rest;
    return path;
}

} // namespace

bool windowsPathNeedsFullForm(QStringView path)
{
    if (path.isEmpty() || hasPrefix(path))
        return false;
    return path.size() >= longWindowsPath || !(isDrivePath(path) || isSharePath(path));
}

QString windowsSystemPath(QStringView path, QStringView fullPath)
{
    if (hasPrefix(path) || fullPath.isEmpty() || std::max(path.size(), fullPath.size()) < longWindowsPath)
        return path.toString();
    // The full form has backslashes only, no "." or ".." and no doubled
    // separators: the system made it so.
    if (isDrivePath(fullPath))
        return joined(u"\\\\?\\", fullPath);
    if (isSharePath(fullPath))
        return joined(u"\\\\?\\UNC\\", fullPath.sliced(2));
    // A device ("\\.\COM1", where the last name is a device's), or a form
    // the system chose itself: handed over as the system made it.
    if (hasPrefix(fullPath))
        return fullPath.toString();
    return path.toString();
}

} // namespace platform
