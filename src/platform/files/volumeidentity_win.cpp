// SPDX-License-Identifier: MIT
#include "volumeidentity.h"

#include "systempath_win.h"

#include <QString>

#include <windows.h>

#include <vector>

namespace platform {

QByteArray volumeIdentity(const HeldFolder &folder)
{
    const std::wstring path = toSystemPath(folder.path());
    std::vector<wchar_t> root(path.size() + 2);
    if (!folder.isValid() || !::GetVolumePathNameW(path.c_str(), root.data(), DWORD(root.size())))
        return {};
    DWORD serial = 0;
    wchar_t fileSystem[MAX_PATH + 1] = {};
    if (!::GetVolumeInformationW(root.data(), nullptr, 0, &serial, nullptr, nullptr, fileSystem, MAX_PATH + 1))
        return {};
    // A share reports its server's disk, or nothing: no card to tell apart.
    if (::GetDriveTypeW(root.data()) == DRIVE_REMOTE || serial == 0)
        return {};
    return QString::fromWCharArray(fileSystem).toUtf8() + " serial " + QByteArray::number(quint32(serial), 16);
}

} // namespace platform
