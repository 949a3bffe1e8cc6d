// SPDX-License-Identifier: MIT
#include "lockedfile.h"

#include "filecalls.h"
#include "nativename.h"
#include "nativename_win.h"
#include "systempath_win.h"

#include <windows.h>

#include <io.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

// While the file is open, other programs may read it but neither write,
// rename nor delete it; the system closes it when the process ends, however
// it ends. That is the lock.
constexpr DWORD heldAccess = GENERIC_READ | GENERIC_WRITE | DELETE;
constexpr DWORD othersMay = FILE_SHARE_READ;

QString systemError(DWORD error)
{
    wchar_t *text = nullptr;
    const DWORD length
        = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString message = length ? QString::fromWCharArray(text, int(length)).trimmed() : QString::number(error);
    ::LocalFree(text);
    return message;
}

bool makeFolders(const QByteArray &folder)
{
    const std::wstring path = toSystemPath(folder);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return attributes & FILE_ATTRIBUTE_DIRECTORY;
    const qsizetype separator = std::max(folder.lastIndexOf('\\'), folder.lastIndexOf('/'));
    if (separator > 0 && folder.at(separator - 1) != ':' && !makeFolders(folder.first(separator)))
        return false;
    return ::CreateDirectoryW(path.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

// The handle goes into a file descriptor of the C library, which closes
// it again, so that a LockedFile looks the same on every system.
int adopt(HANDLE file)
{
    const int fd = ::_open_osfhandle(intptr_t(file), 0);
    if (fd < 0)
        ::CloseHandle(file);
    return fd;
}

HANDLE handleOf(int fd)
{
    return HANDLE(::_get_osfhandle(fd));
}

DWORD errorFor(FileFault fault)
{
    switch (fault) {
    case FileFault::None:
        return ERROR_SUCCESS;
    case FileFault::NoSpace:
    case FileFault::WrittenInPart:
        return ERROR_DISK_FULL;
    case FileFault::IoError:
        return ERROR_IO_DEVICE;
    case FileFault::Denied:
    case FileFault::NotPermitted:
        return ERROR_ACCESS_DENIED;
    case FileFault::ReadOnly:
        return ERROR_WRITE_PROTECT;
    case FileFault::CrossDevice:
        return ERROR_NOT_SAME_DEVICE;
    case FileFault::Busy:
        return ERROR_SHARING_VIOLATION;
    case FileFault::NotSupported:
        return ERROR_NOT_SUPPORTED;
    case FileFault::Invalid:
        return ERROR_INVALID_PARAMETER;
    }
    return ERROR_GEN_FAILURE;
}

} // namespace

LockedFile LockedFile::create(const QByteArray &folder, const QByteArray &name, const QByteArray &firstRecords,
                              QString *error)
{
    LockedFile file;
    if (!makeFolders(folder)) {
        if (error)
            *error = systemError(::GetLastError());
        return file;
    }
    // Held from the moment it exists: the sharing mode is taken with the
    // name. A process that ends before the first records are written whole
    // leaves a file the next start recognises as nobody's and empty.
    const QByteArray path = joinPath(folder, name);
    const FileFault fault = fileCallStarting(FileCall::Create, path);
    const HANDLE handle = fault != FileFault::None ? INVALID_HANDLE_VALUE
                                                   : ::CreateFileW(toSystemPath(path).c_str(), heldAccess, othersMay,
                                                                   nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD why = fault != FileFault::None ? errorFor(fault) : ::GetLastError();
    fileCallMade(FileCall::Create, handle == INVALID_HANDLE_VALUE, path);
    if (handle == INVALID_HANDLE_VALUE) {
        if (error)
            *error = systemError(why);
        return file;
    }
    file.m_fd = adopt(handle);
    file.m_path = path;
    file.m_writable = true;
    if (!file.append(firstRecords, true)) {
        if (error)
            *error = systemError(::GetLastError());
        file.remove();
        return LockedFile();
    }
    return file;
}

LockedFile LockedFile::takeOver(const QByteArray &path, bool *unreadable)
{
    LockedFile file;
    if (unreadable)
        *unreadable = false;
    // Refused while its holder lives (sharing violation), and while it is
    // being deleted: a file this opens is still under its name. A file that
    // can't be written (a read-only folder, another user's file) is held for
    // reading: that too is refused while its holder writes it.
    const std::wstring wide = toSystemPath(path);
    bool writable = true;
    HANDLE handle = ::CreateFileW(wide.c_str(), heldAccess, othersMay, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
        writable = false;
        handle = ::CreateFileW(wide.c_str(), GENERIC_READ, othersMay, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    }
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD why = ::GetLastError();
        if (unreadable)
            *unreadable = why != ERROR_SHARING_VIOLATION && why != ERROR_FILE_NOT_FOUND && why != ERROR_PATH_NOT_FOUND;
        return file;
    }
    LARGE_INTEGER size = {};
    ::GetFileSizeEx(handle, &size);
    file.m_fd = adopt(handle);
    file.m_path = path;
    file.m_writable = writable;
    file.m_size = size.QuadPart;
    return file;
}

QByteArray LockedFile::readAll() const
{
    QByteArray data;
    if (m_fd < 0)
        return data;
    char buffer[8192];
    quint64 offset = 0;
    for (;;) {
        OVERLAPPED at = {};
        at.Offset = DWORD(offset & 0xFFFFFFFF);
        at.OffsetHigh = DWORD(offset >> 32);
        DWORD got = 0;
        if (!::ReadFile(handleOf(m_fd), buffer, sizeof buffer, &got, &at) || got == 0)
            break;
        data.append(buffer, qsizetype(got));
        offset += got;
    }
    return data;
}

bool LockedFile::append(const QByteArray &record, bool durable)
{
    if (m_fd < 0 || !m_writable)
        return false;
    const char *at = record.constData();
    qsizetype left = record.size();
    while (left > 0) {
        // An offset of all ones writes at the end of the file.
        OVERLAPPED end = {};
        end.Offset = 0xFFFFFFFF;
        end.OffsetHigh = 0xFFFFFFFF;
        DWORD written = 0;
        const FileFault fault = fileCallStarting(FileCall::Write, m_path);
        bool wrote = false;
        if (fault == FileFault::None)
            wrote = ::WriteFile(handleOf(m_fd), at, DWORD(left), &written, &end) && written > 0;
        else if (fault == FileFault::WrittenInPart && left > 1)
            ::WriteFile(handleOf(m_fd), at, DWORD(left / 2), &written, &end);
        const DWORD why = fault != FileFault::None ? errorFor(fault) : ::GetLastError();
        fileCallMade(FileCall::Write, !wrote, m_path);
        if (!wrote) {
            // A record written in part (a full disk) is cut off again, so
            // that the next one starts a line of its own.
            FILE_END_OF_FILE_INFO cut = {};
            cut.EndOfFile.QuadPart = m_size;
            ::SetFileInformationByHandle(handleOf(m_fd), FileEndOfFileInfo, &cut, sizeof cut);
            ::SetLastError(why ? why : ERROR_DISK_FULL);
            return false;
        }
        at += written;
        left -= written;
    }
    m_size += record.size();
    if (!durable)
        return true;
    const FileFault fault = fileCallStarting(FileCall::Sync, m_path);
    const bool flushed = fault == FileFault::None && ::FlushFileBuffers(handleOf(m_fd));
    fileCallMade(FileCall::Sync, !flushed, m_path);
    return flushed;
}

bool LockedFile::remove()
{
    if (m_fd < 0)
        return false;
    // Gone when the handle closes, right below; nobody can open it meanwhile.
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = TRUE;
    const bool removed
        = ::SetFileInformationByHandle(handleOf(m_fd), FileDispositionInfo, &disposition, sizeof disposition);
    release();
    return removed;
}

void LockedFile::release()
{
    if (m_fd >= 0)
        ::_close(m_fd);
    m_fd = -1;
}

void removeAbandonedDrafts(const QByteArray &)
{
    // create() makes a file under its own name here: there are no drafts.
}

bool syncFolder(const QByteArray &)
{
    // Windows has no call for an ordinary user to flush a folder: when a
    // change of name reaches the disk is up to the file system (NTFS logs it).
    return true;
}

bool syncFolder(const HeldFolder &)
{
    return true;
}

QByteArray stateFolder(const QByteArray &program)
{
    // %LOCALAPPDATA%, as every process has it; else where the shell keeps it.
    std::vector<wchar_t> value(MAX_PATH);
    DWORD length = 0;
    // Too small a buffer is answered with the size it needs, the ending zero
    // included.
    while ((length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", value.data(), DWORD(value.size()))) >= value.size())
        value.resize(length);
    if (length > 2 && (value[1] == L':' || (value[0] == L'\\' && value[1] == L'\\')))
        return joinPath(fromWide(std::wstring_view(value.data(), length)), program);
    wchar_t *folder = nullptr;
    QByteArray found;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder)))
        found = joinPath(fromWide(folder), program);
    ::CoTaskMemFree(folder);
    return found;
}

} // namespace platform
