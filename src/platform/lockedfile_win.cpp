// SPDX-License-Identifier: MIT
#include "lockedfile.h"

#include "nativename.h"
#include "nativename_win.h"

#include <windows.h>

#include <io.h>
#include <shlobj.h>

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

bool makeFolders(const std::wstring &folder)
{
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return attributes & FILE_ATTRIBUTE_DIRECTORY;
    const size_t separator = folder.find_last_of(L"\\/");
    if (separator != std::wstring::npos && separator > 0 && folder[separator - 1] != L':'
        && !makeFolders(folder.substr(0, separator)))
        return false;
    return ::CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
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

} // namespace

LockedFile LockedFile::create(const QByteArray &folder, const QByteArray &name, QString *error)
{
    LockedFile file;
    if (!makeFolders(toWide(folder))) {
        if (error)
            *error = systemError(::GetLastError());
        return file;
    }
    const QByteArray path = joinPath(folder, name);
    const HANDLE handle = ::CreateFileW(toWide(path).c_str(), heldAccess, othersMay, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (error)
            *error = systemError(::GetLastError());
        return file;
    }
    file.m_fd = adopt(handle);
    file.m_path = path;
    return file;
}

LockedFile LockedFile::takeOver(const QByteArray &path)
{
    LockedFile file;
    // Refused while its holder lives (sharing violation), and while it is
    // being deleted: a file this opens is still under its name.
    const HANDLE handle = ::CreateFileW(toWide(path).c_str(), heldAccess, othersMay, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return file;
    file.m_fd = adopt(handle);
    file.m_path = path;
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
    if (m_fd < 0)
        return false;
    const char *at = record.constData();
    qsizetype left = record.size();
    while (left > 0) {
        // An offset of all ones writes at the end of the file.
        OVERLAPPED end = {};
        end.Offset = 0xFFFFFFFF;
        end.OffsetHigh = 0xFFFFFFFF;
        DWORD written = 0;
        if (!::WriteFile(handleOf(m_fd), at, DWORD(left), &written, &end) || written == 0) {
            // A record written in part (a full disk) is cut off again, so
            // that the next one starts a line of its own.
            FILE_END_OF_FILE_INFO cut = {};
            if (::GetFileSizeEx(handleOf(m_fd), &cut.EndOfFile)) {
                cut.EndOfFile.QuadPart -= at - record.constData();
                ::SetFileInformationByHandle(handleOf(m_fd), FileEndOfFileInfo, &cut, sizeof cut);
            }
            return false;
        }
        at += written;
        left -= written;
    }
    return !durable || ::FlushFileBuffers(handleOf(m_fd));
}

void LockedFile::remove()
{
    if (m_fd < 0)
        return;
    // Gone when the handle closes, right below; nobody can open it meanwhile.
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = TRUE;
    ::SetFileInformationByHandle(handleOf(m_fd), FileDispositionInfo, &disposition, sizeof disposition);
    release();
}

void LockedFile::release()
{
    if (m_fd >= 0)
        ::_close(m_fd);
    m_fd = -1;
}

void syncFolder(const QByteArray &)
{
    // Windows has no call for an ordinary user to flush a folder: when a
    // change of name reaches the disk is up to the file system (NTFS logs it).
}

QByteArray stateFolder(const QByteArray &program)
{
    // %LOCALAPPDATA%, as every process has it; else where the shell keeps it.
    wchar_t value[MAX_PATH + 1];
    const DWORD length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", value, MAX_PATH + 1);
    if (length > 2 && length <= MAX_PATH && (value[1] == L':' || (value[0] == L'\\' && value[1] == L'\\')))
        return joinPath(fromWide(std::wstring_view(value, length)), program);
    wchar_t *folder = nullptr;
    QByteArray found;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder)))
        found = joinPath(fromWide(folder), program);
    ::CoTaskMemFree(folder);
    return found;
}

} // namespace platform
