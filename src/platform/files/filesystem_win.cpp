// SPDX-License-Identifier: MIT
#include "filesystem.h"

#include "findfiles_win.h"
#include "nativename.h"
#include "nativename_win.h"
#include "systempath_win.h"

#include <windows.h>

#include <limits>
#include <vector>

namespace platform {
namespace {

// FILETIME counts 100-nanosecond ticks from 1601-01-01 UTC.
constexpr qint64 ticksPerSecond = 10'000'000;
constexpr qint64 ticksTo1970 = 116'444'736'000'000'000;

qint64 secondsSince1970(const FILETIME &time)
{
    const qint64 ticks = qint64((quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime) - ticksTo1970;
    return ticks >= 0 ? ticks / ticksPerSecond : -((-ticks + ticksPerSecond - 1) / ticksPerSecond);
}

qint64 fileSize(DWORD high, DWORD low)
{
    return qint64((quint64(high) << 32) | low);
}

// The file that a link leads to, looked up through the link.
FileStat statThroughLink(const std::wstring &path)
{
    const HANDLE file
        = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FileStat();
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool known = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    if (!known)
        return FileStat();
    return FileStat{true, (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0,
                    fileSize(info.nFileSizeHigh, info.nFileSizeLow), secondsSince1970(info.ftLastWriteTime)};
}

FileStat statWide(const std::wstring &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return FileStat();
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return statThroughLink(path);
    return FileStat{true, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0,
                    fileSize(data.nFileSizeHigh, data.nFileSizeLow), secondsSince1970(data.ftLastWriteTime)};
}

constexpr DWORD hiddenOrSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

std::wstring entryPath(const QByteArray &folder, const QByteArray &name)
{
    return toSystemPath(folder.isEmpty() ? name : joinPath(folder, name));
}

// The rules of the user's time zone for a year (daylight saving time has
// changed over the years), read again at most once a second, so that a
// listing does not read them for each of its files and a change of the
// zone still counts at once.
const TIME_ZONE_INFORMATION *zoneRulesOf(WORD year)
{
    struct Rules
    {
        ULONGLONG readAt = 0;
        WORD year = 0;
        TIME_ZONE_INFORMATION zone = {};
    };
    thread_local Rules rules;
    const ULONGLONG now = ::GetTickCount64();
    if (rules.readAt == 0 || rules.year != year || now - rules.readAt >= 1000) {
        DYNAMIC_TIME_ZONE_INFORMATION dynamic = {};
        if (::GetDynamicTimeZoneInformation(&dynamic) == TIME_ZONE_ID_INVALID
            || !::GetTimeZoneInformationForYear(year, &dynamic, &rules.zone)) {
            rules.readAt = 0;
            return nullptr;
        }
        rules.readAt = now;
        rules.year = year;
    }
    return &rules.zone;
}

} // namespace

FileStat statFile(const QByteArray &path)
{
    return statWide(toSystemPath(path));
}

OpenFolder::OpenFolder(const QByteArray &folder)
    : m_folder(folder)
{
}

OpenFolder::~OpenFolder() = default;

FileStat OpenFolder::stat(const QByteArray &name) const
{
    return statWide(entryPath(m_folder, name));
}

void readOrdinaryFiles(const QByteArray &folder, const ListingVisitor &found)
{
    forEachFolderEntry(folder, [&](const WIN32_FIND_DATAW &entry) {
        if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | hiddenOrSystem))
            return;
        // A symbolic link is listed with its own size and time: the file it
        // leads to tells them, and a link that leads nowhere is left out.
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && entry.dwReserved0 == IO_REPARSE_TAG_SYMLINK) {
            const FileStat target = statThroughLink(entryPath(folder, fromWide(entry.cFileName)));
            if (target.found && target.regular)
                found(fromWide(entry.cFileName), target);
            return;
        }
        found(fromWide(entry.cFileName),
              FileStat{true, true, fileSize(entry.nFileSizeHigh, entry.nFileSizeLow),
                       secondsSince1970(entry.ftLastWriteTime)});
    });
}

QList<QByteArray> listOrdinaryFiles(const QByteArray &folder)
{
    QList<QByteArray> names;
    readOrdinaryFiles(folder, [&names](QByteArray &&name, const FileStat &) { names.append(std::move(name)); });
    return names;
}

QList<QByteArray> listSubfolders(const QByteArray &folder)
{
    QList<QByteArray> names;
    forEachFolderEntry(folder, [&](const WIN32_FIND_DATAW &entry) {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(entry.dwFileAttributes & hiddenOrSystem))
            names.append(fromWide(entry.cFileName));
    });
    return names;
}

bool setCurrentFolder(const QByteArray &folder)
{
    // The one path handed over as it is: "\\?\" does not lift the limit of
    // the current folder (258 units). Past it the system takes a folder only
    // from a program whose manifest says it is long-path aware, on Windows
    // 10 1607 or later with long paths enabled (LongPathsEnabled); elsewhere
    // it refuses, as it refuses a folder that can't be entered.
    return ::SetCurrentDirectoryW(toWide(folder).c_str());
}

QByteArray currentFolder()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetCurrentDirectoryW(DWORD(buffer.size()), buffer.data());
        if (length == 0)
            return QByteArray();
        if (length < buffer.size())
            return fromWide(std::wstring_view(buffer.data(), length));
        buffer.resize(length);
    }
}

bool folderExists(const QByteArray &folder)
{
    const DWORD attributes = ::GetFileAttributesW(toSystemPath(folder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool folderUnlistable(const QByteArray &folder)
{
    WIN32_FIND_DATAW found = {};
    const HANDLE search = ::FindFirstFileW(toSystemPath(joinPath(folder, "*")).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        ::FindClose(search);
        return false;
    }
    const DWORD error = ::GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_NO_MORE_FILES;
}

QByteArray currentFolderOnVolume(const QByteArray &volume)
{
    // A drive's bare designator ("D:") stands for the folder the process
    // last used on it, else its root.
    if (volume.size() < 2 || volume.at(1) != ':')
        return volume;
    const std::wstring folder = fullPathName(toWide(volume.first(2)));
    return folder.empty() ? volume : fromWide(folder);
}

std::optional<LocalTime> toLocalTime(qint64 secondsSinceEpoch)
{
    constexpr qint64 latest = (std::numeric_limits<qint64>::max() - ticksTo1970) / ticksPerSecond;
    if (secondsSinceEpoch < -ticksTo1970 / ticksPerSecond || secondsSinceEpoch > latest)
        return std::nullopt;
    const qint64 ticks = secondsSinceEpoch * ticksPerSecond + ticksTo1970;
    const FILETIME utcTime{DWORD(quint64(ticks) & 0xFFFFFFFF), DWORD(quint64(ticks) >> 32)};
    SYSTEMTIME utc = {};
    SYSTEMTIME local = {};
    const TIME_ZONE_INFORMATION *zone = nullptr;
    if (!::FileTimeToSystemTime(&utcTime, &utc) || !(zone = zoneRulesOf(utc.wYear))
        || !::SystemTimeToTzSpecificLocalTime(zone, &utc, &local))
        return std::nullopt;
    return LocalTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

} // namespace platform
