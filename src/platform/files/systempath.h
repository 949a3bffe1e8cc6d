// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

namespace platform {

// How a path of any length reaches the file calls of Windows. Written as
// usual ("C:\photos\a.jpg") a path may be at most 259 UTF-16 units long
// (CreateDirectoryW takes 247) unless the program is long-path aware and
// the system lets it be. Behind "\\?\" a path may be about 32,000 units
// long, but the system then takes it word for word: it must be whole from
// its root, with backslashes only, no "." or ".." and no doubled
// separators, and its last name is not trimmed of trailing dots and blanks.
// So a long path is first made full the way the system makes every path
// full (GetFullPathNameW), and that form gets the prefix: what the system
// would have done itself, had the path been short.
//
// These rules are Windows' own; they are kept apart from its calls so that
// they can be tested everywhere.

// From this length on (UTF-16 units) a path is handed over behind "\\?\".
inline constexpr qsizetype longWindowsPath = 248;

// Whether `path` has to be made full before it is handed over: a long one,
// and one that is not whole from a root ("photos\a.jpg", "C:a.jpg",
// "\photos"), which the current folder may make long. Neither an empty
// path nor one already behind a prefix ("\\?\", "\??\", "\\.\") has to.
bool windowsPathNeedsFullForm(QStringView path);

// What the file calls are handed for `path`, given its full form as the
// system makes it (empty where it was not needed or the system could not
// make it): the path itself where both are shorter than longWindowsPath,
// else the full form behind "\\?\" ("C:\…" → "\\?\C:\…") or, for a share,
// "\\?\UNC\" ("\\server\share\…" → "\\?\UNC\server\share\…"). A path
// already behind a prefix stays as it is.
QString windowsSystemPath(QStringView path, QStringView fullPath);

} // namespace platform
