// SPDX-License-Identifier: MIT
#include "foldertraits.h"

#include "nativename.h"
#include "systempath_win.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace platform {
namespace {

// The name of the file system that holds `folder` ("NTFS", "FAT32", "exFAT",
// ...); empty when the system can't tell.
std::wstring fileSystemOf(const QByteArray &folder)
{
    const std::wstring path = toSystemPath(folder);
    // The volume may be mounted on a folder: its root is at most as long as
    // the full path asked about, with a separator added.
    std::vector<wchar_t> root(std::max(path.size(), fullPathName(path).size()) + 2);
    // Not a path: a file system's name, MAX_PATH + 1 at most.
    wchar_t name[MAX_PATH + 1] = {};
    if (!::GetVolumePathNameW(path.c_str(), root.data(), DWORD(root.size()))
        || !::GetVolumeInformationW(root.data(), nullptr, 0, nullptr, nullptr, nullptr, name, DWORD(std::size(name))))
        return {};
    return name;
}

bool numbersFilesLastingly(const std::wstring &fileSystem)
{
    // FAT and exFAT have no file numbers: Windows makes them from where the
    // name lies in the folder, which a rename may move.
    return fileSystem != L"FAT" && fileSystem != L"FAT32" && fileSystem != L"exFAT";
}

} // namespace

FolderTraits folderTraits(const QByteArray &folder, const QSet<QByteArray> &names)
{
    const QByteArray path = folder.isEmpty() ? QByteArrayLiteral(".") : folder;
    FolderTraits traits;
    // Whatever the file system, names go through Windows, and Windows
    // ignores letter case unless a folder is set to mind it.
    traits.windowsNames = true;
    traits.caseInsensitive = true;
    traits.lastingNumbers = numbersFilesLastingly(fileSystemOf(path));
    const auto ignoresCase = ignoresCaseByLookUp(names, [&path](const QByteArray &turned) {
        return ::GetFileAttributesW(toSystemPath(joinPath(path, turned)).c_str()) != INVALID_FILE_ATTRIBUTES;
    });
    if (ignoresCase)
        traits.caseInsensitive = *ignoresCase;
    return traits;
}

} // namespace platform
