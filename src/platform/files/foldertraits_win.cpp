// SPDX-License-Identifier: MIT
#include "foldertraits.h"

#include "nativename.h"
#include "nativename_win.h"

#include <windows.h>

namespace platform {
namespace {

// The name of the file system that holds `folder` ("NTFS", "FAT32", "exFAT",
// ...); empty when the system can't tell.
std::wstring fileSystemOf(const std::wstring &folder)
{
    wchar_t root[MAX_PATH + 1] = {};
    wchar_t name[MAX_PATH + 1] = {};
    if (!::GetVolumePathNameW(folder.c_str(), root, MAX_PATH)
        || !::GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH))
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
    traits.lastingNumbers = numbersFilesLastingly(fileSystemOf(toWide(path)));
    const auto ignoresCase = ignoresCaseByLookUp(names, [&path](const QByteArray &turned) {
        return ::GetFileAttributesW(toWide(joinPath(path, turned)).c_str()) != INVALID_FILE_ATTRIBUTES;
    });
    if (ignoresCase)
        traits.caseInsensitive = *ignoresCase;
    return traits;
}

} // namespace platform
