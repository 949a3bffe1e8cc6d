// SPDX-License-Identifier: MIT
#pragma once

#include "nativename_win.h"

#include <QByteArray>

#include <windows.h>

namespace platform {

// Hands every entry of a folder but "." and ".." to `visit`, with what the
// system's listing tells of it: one search, in large batches, and nothing
// else asked per entry. Nothing when the folder can't be read.
template <typename Visit>
void forEachFolderEntry(const QByteArray &folder, Visit visit)
{
    const std::wstring pattern = folder.isEmpty() ? std::wstring(L"*") : toWide(folder) + L"\\*";
    WIN32_FIND_DATAW entry = {};
    const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                            FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const wchar_t *name = entry.cFileName;
        if (!(name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0))))
            visit(entry);
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
}

} // namespace platform
