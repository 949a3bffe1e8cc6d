// SPDX-License-Identifier: MIT
#pragma once

#include "nativename_win.h"
#include "systempath_win.h"

#include <QByteArray>

#include <windows.h>

namespace platform {

// Hands every entry of a folder but "." and ".." to `visit`, with what the
// system's listing tells of it: one search, in large batches, and nothing
// else asked per entry. Nothing when the folder can't be read.
template <typename Visit>
void forEachFolderEntry(const QByteArray &folder, Visit visit)
{
    // "D:" stands for the folder the process uses on drive D, "D:\" for its root.
    const bool endsInSeparator
        = !folder.isEmpty() && (folder.back() == '\\' || folder.back() == '/' || folder.back() == ':');
    const std::wstring pattern = toSystemPath(folder + (folder.isEmpty() || endsInSeparator ? "*" : "\\*"));
    WIN32_FIND_DATAW entry = {};
    const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                             FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE)
        return;
    // Closed also when `visit` throws.
    struct SearchCloser
    {
        HANDLE search;
        ~SearchCloser() { ::FindClose(search); }
    } closer{search};
    do {
        const wchar_t *name = entry.cFileName;
        if (!(name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0))))
            visit(entry);
    } while (::FindNextFileW(search, &entry));
}

} // namespace platform
