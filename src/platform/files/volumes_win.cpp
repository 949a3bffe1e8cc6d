// SPDX-License-Identifier: MIT
#include "volumes.h"

#include "driveletters.h"
#include "nativename_win.h"
#include "systempath_win.h"

#include <windows.h>

#include <winnetwk.h>

#include <cwchar>

#include <iterator>
#include <optional>
#include <vector>

namespace platform {
namespace {

std::optional<VolumeKind> kindOf(const std::wstring &root)
{
    switch (::GetDriveTypeW(root.c_str())) {
    case DRIVE_REMOVABLE:
        return VolumeKind::Removable;
    case DRIVE_FIXED:
        return VolumeKind::Fixed;
    case DRIVE_REMOTE:
        return VolumeKind::Network;
    case DRIVE_CDROM:
        return VolumeKind::Cdrom;
    case DRIVE_RAMDISK:
        return VolumeKind::Ram;
    default:
        return std::nullopt; // unknown, or no volume behind the letter
    }
}

QString labelOf(const Drive &drive)
{
    // An empty disc drive answers with an error, not with a box asking for
    // a disc.
    DWORD previousMode = 0;
    ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    // Not a path: a label, MAX_PATH + 1 at most.
    wchar_t label[MAX_PATH + 1] = {};
    const bool read = ::GetVolumeInformationW(toSystemPath(drive.root).c_str(), label, DWORD(std::size(label)), nullptr,
                                              nullptr, nullptr, nullptr, 0);
    ::SetThreadErrorMode(previousMode, nullptr);
    return read ? QString::fromWCharArray(label) : QString();
}

QString remoteNameOf(const Drive &drive)
{
    const std::wstring designator = toWide(drive.root.first(2));
    std::vector<wchar_t> remote(MAX_PATH);
    // Too small a buffer is answered with the size it needs.
    for (;;) {
        DWORD length = DWORD(remote.size());
        const DWORD result = ::WNetGetConnectionW(designator.c_str(), remote.data(), &length);
        if (result == NO_ERROR)
            return QString::fromWCharArray(remote.data());
        if (result != ERROR_MORE_DATA || length <= remote.size())
            return {};
        remote.resize(length);
    }
}

} // namespace

QList<Volume> mountedVolumes()
{
    wchar_t roots[26 * 4 + 1] = {};
    const DWORD length = ::GetLogicalDriveStringsW(DWORD(std::size(roots)), roots);
    QList<Drive> drives;
    // "A:\", "C:\", ... one after the other, each ended by a zero.
    for (const wchar_t *root = roots; length > 0 && length < std::size(roots) && *root; root += wcslen(root) + 1) {
        if (const std::optional<VolumeKind> kind = kindOf(root))
            drives.append(Drive{fromWide(root), *kind});
    }
    return volumesFromDrives(drives, DriveProbe{labelOf, remoteNameOf});
}

} // namespace platform
