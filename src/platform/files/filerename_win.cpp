// SPDX-License-Identifier: MIT
#include "filerename.h"

#include "filecalls.h"
#include "nativename_win.h"
#include "systempath_win.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Where the last part of a path begins, less one; -1 for a bare name.
qsizetype lastSeparator(const QByteArray &path)
{
    return std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
}

// The folder part of a path, without its last separator; empty for a bare name.
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype separator = lastSeparator(path);
    return separator < 0 ? QByteArray() : path.first(separator);
}

bool folderOfExists(const QByteArray &path)
{
    const qsizetype separator = lastSeparator(path);
    if (separator < 0)
        return true;
    const DWORD attributes = ::GetFileAttributesW(toSystemPath(path.first(separator + 1)).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Whether the last part of `path` is longer than any Windows file system
// takes (255 UTF-16 units): the system reports such a name as invalid or
// as a path it can't find, depending on the length of the whole path.
bool nameTooLong(const QByteArray &path)
{
    return toWide(path.sliced(lastSeparator(path) + 1)).size() > 255;
}

// The errors that say the disk, not the name, failed: a card pulled out,
// a drive that is not ready, a network share that went away.
bool isUnreachable(DWORD error)
{
    switch (error) {
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_NO_MEDIA_IN_DRIVE:
    case ERROR_MEDIA_CHANGED:
    case ERROR_UNRECOGNIZED_VOLUME:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_BAD_NETPATH:
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_INVALID_HANDLE:
        return true;
    default:
        return false;
    }
}

RenameError errorFor(DWORD error, const QByteArray &from, const QByteArray &to)
{
    if (isUnreachable(error))
        return RenameError::Unreachable;
    if (error != ERROR_SUCCESS && !folderOfExists(from))
        return RenameError::Unreachable;
    if (error != ERROR_SUCCESS && entryExists(from) && nameTooLong(to))
        return RenameError::NameTooLong;
    switch (error) {
    case ERROR_SUCCESS:
        return RenameError::None;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return RenameError::TargetExists;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        // A new name below something that is not a folder is refused, as
        // on Unix; a folder that is not there at all, like a file gone.
        if (!entryExists(from))
            return RenameError::SourceGone;
        if (!folderOfExists(to))
            return entryExists(folderOf(to)) ? RenameError::NotAllowed : RenameError::SourceGone;
        return RenameError::NotAllowed;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
        return RenameError::NoPermission;
    case ERROR_FILENAME_EXCED_RANGE:
        return RenameError::NameTooLong;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_NOT_SAME_DEVICE:
        return RenameError::NotAllowed;
    default:
        // A file in use (ERROR_SHARING_VIOLATION), a lost network, and so on.
        return RenameError::Other;
    }
}

// FILETIME as seconds and nanoseconds since 1970-01-01 UTC.
void splitTime(const LARGE_INTEGER &time, std::int64_t &seconds, std::uint32_t &nanoseconds)
{
    constexpr std::int64_t ticksTo1970 = 116'444'736'000'000'000;
    const std::int64_t ticks = time.QuadPart - ticksTo1970;
    std::int64_t whole = ticks / 10'000'000;
    std::int64_t rest = ticks % 10'000'000;
    if (rest < 0) {
        --whole;
        rest += 10'000'000;
    }
    seconds = whole;
    nanoseconds = std::uint32_t(rest * 100);
}

// A file's number on its volume. Most file systems number files in 64 bits;
// ReFS uses 128, whose halves are folded together.
std::uint64_t fileNumber(const FILE_ID_128 &id)
{
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::memcpy(&low, id.Identifier, 8);
    std::memcpy(&high, id.Identifier + 8, 8);
    return low ^ high;
}

} // namespace

bool entryExists(const FilePlace &place)
{
    return ::GetFileAttributesW(toSystemPath(place.path()).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool removeName(const FilePlace &place)
{
    const QByteArray &path = place.path();
    const FileFault fault = fileCallStarting(FileCall::Unlink, path);
    const bool removed = fault == FileFault::None && ::DeleteFileW(toSystemPath(path).c_str());
    fileCallMade(FileCall::Unlink, !removed, path);
    return removed;
}

EntryIdentity identityOf(const FilePlace &place)
{
    const QByteArray &path = place.path();
    EntryIdentity identity;
    // Nothing but the attributes is asked for, so that a file another
    // program holds without sharing is still seen; a link is looked at
    // itself.
    const HANDLE file = ::CreateFileW(toSystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // The name is free only where its folder was asked and said so.
        const DWORD error = ::GetLastError();
        const bool absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
            || error == ERROR_INVALID_NAME || error == ERROR_FILENAME_EXCED_RANGE;
        identity.unreachable = !absent || (place.folder() ? place.folder()->isDeleted() : !folderOfExists(path));
        return identity;
    }
    FILE_BASIC_INFO basic = {};
    FILE_STANDARD_INFO standard = {};
    if (!::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)
        || !::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard)) {
        ::CloseHandle(file);
        return identity;
    }
    FILE_ID_INFO id = {};
    BY_HANDLE_FILE_INFORMATION info = {};
    if (::GetFileInformationByHandleEx(file, FileIdInfo, &id, sizeof id)) {
        identity.device = id.VolumeSerialNumber;
        identity.number = fileNumber(id.FileId);
    } else if (::GetFileInformationByHandle(file, &info)) {
        identity.device = info.dwVolumeSerialNumber;
        identity.number = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    } else {
        ::CloseHandle(file);
        return identity;
    }
    FILE_ATTRIBUTE_TAG_INFO tag = {};
    const bool isLink = (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        && ::GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag)
        && tag.ReparseTag == IO_REPARSE_TAG_SYMLINK;
    ::CloseHandle(file);

    identity.kind = isLink   ? EntryIdentity::Kind::Link
        : standard.Directory ? EntryIdentity::Kind::Folder
                             : EntryIdentity::Kind::File;
    splitTime(basic.CreationTime, identity.bornSeconds, identity.bornNanoseconds);
    splitTime(basic.LastWriteTime, identity.modifiedSeconds, identity.modifiedNanoseconds);
    identity.size = standard.EndOfFile.QuadPart;
    return identity;
}

RenameError renameNoReplace(const FilePlace &from, const FilePlace &to, const RenameObserver &, bool)
{
    const QByteArray &fromPath = from.path();
    const QByteArray &toPath = to.path();
    // Without MOVEFILE_REPLACE_EXISTING the file system itself refuses a
    // target that exists, at the moment of the rename, on every file system
    // Windows has; without MOVEFILE_COPY_ALLOWED the file is never copied.
    // A change of letter case alone is allowed: the target is the file
    // itself.
    const FileFault fault = fileCallStarting(FileCall::Rename, fromPath, toPath);
    const bool moved
        = fault == FileFault::None && ::MoveFileExW(toSystemPath(fromPath).c_str(), toSystemPath(toPath).c_str(), 0);
    const DWORD error = fault != FileFault::None ? DWORD(ERROR_ACCESS_DENIED) : ::GetLastError();
    fileCallMade(FileCall::Rename, !moved, fromPath, toPath);
    return moved ? RenameError::None : errorFor(error, fromPath, toPath);
}

} // namespace platform
