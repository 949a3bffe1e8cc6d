// SPDX-License-Identifier: MIT
#include "heldfolder.h"

#include "systempath_win.h"

#include <windows.h>

#include <algorithm>

namespace platform {

// Holds a folder through a Windows handle and answers from that handle, not from the path, whether
// it is being deleted and when it last changed. A null m_handle means that no folder is held.
HeldFolder::HeldFolder(const QByteArray &path)
    : m_path(path)
{
    // Opened without FILE_SHARE_DELETE: while it is held, nobody can move,
    // rename or delete the folder, and its files stay where the run left them.
    const HANDLE folder = ::CreateFileW(toSystemPath(path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // CreateFileW fails with INVALID_HANDLE_VALUE, which isn't null: m_handle must then stay null
    // for isValid() and close() to work.
    if (folder != INVALID_HANDLE_VALUE)
        m_handle = folder;
}

bool HeldFolder::isValid() const
{
    return m_handle != nullptr;
}

bool HeldFolder::isDeleted() const
{
    if (!m_handle)
        return true;
    FILE_STANDARD_INFO standard = {};
    return !::GetFileInformationByHandleEx(static_cast<HANDLE>(m_handle), FileStandardInfo, &standard, sizeof standard)
        || standard.DeletePending;
}

bool HeldFolder::wasDeleted() const
{
    FILE_STANDARD_INFO standard = {};
    return m_handle
        && ::GetFileInformationByHandleEx(static_cast<HANDLE>(m_handle), FileStandardInfo, &standard, sizeof standard)
        && standard.DeletePending;
}

qint64 HeldFolder::lastChange() const
{
    FILE_BASIC_INFO basic = {};
    if (!m_handle
        || !::GetFileInformationByHandleEx(static_cast<HANDLE>(m_handle), FileBasicInfo, &basic, sizeof basic))
        return 0;
    const LONGLONG change = std::max(basic.ChangeTime.QuadPart, basic.LastWriteTime.QuadPart);
    constexpr LONGLONG ticksTo1970 = 116'444'736'000'000'000;
    // Both times count ticks of 100 ns since 1601: 25'000'000 ticks past the start of 1970 give 2
    // seconds. An earlier time, or a zero from a file system that keeps none, gives 0.
    return change > ticksTo1970 ? qint64((change - ticksTo1970) / 10'000'000) : 0;
}

void HeldFolder::close()
{
    if (m_handle)
        ::CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
}

} // namespace platform
