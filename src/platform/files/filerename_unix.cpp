// SPDX-License-Identifier: MIT
#include "filerename.h"

#include "watchedcalls_unix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {
namespace {

int folderOf(const FilePlace &place)
{
    return place.folder() ? place.folderDescriptor() : AT_FDCWD;
}

bool lookAt(const FilePlace &place, struct stat &st)
{
    return ::fstatat(folderOf(place), place.name().constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Whether the folder that holds `place` is still there to be asked: a held
// folder that has not been deleted, or the folder part of a whole path.
bool folderIsThere(const FilePlace &place)
{
    if (place.folder())
        return !place.folder()->isDeleted();
    const QByteArray &path = place.path();
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArrayLiteral(".")
        : slash == 0                    ? QByteArrayLiteral("/")
                                        : path.first(slash);
    struct stat st = {};
    return ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The errors that say the disk, not the name, failed: a card pulled out
// (EIO, ENODEV, ENXIO, ENOMEDIUM), a user-space file system whose program
// has gone (ENOTCONN), a network file system that lost the folder (ESTALE).
bool isUnreachable(int error)
{
    switch (error) {
    case EIO:
    case ENODEV:
    case ENXIO:
    case ENOTCONN:
    case ESTALE:
    case EBADF:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
        return true;
    default:
        return false;
    }
}

// What errno says about a refused rename of `from` to `to`. Some file
// systems answer a name they can't hold with ENOENT (exFAT through FUSE)
// while the file and the folder are both there.
RenameError errorFor(int error, const FilePlace &from, const FilePlace &to)
{
    if (isUnreachable(error))
        return RenameError::Unreachable;
    switch (error) {
    case 0:
        return RenameError::None;
    case EEXIST:
    case ENOTEMPTY:
        return RenameError::TargetExists;
    case ENOENT:
        if (!folderIsThere(from))
            return RenameError::Unreachable;
        if (!entryExists(from) || !folderIsThere(to))
            return RenameError::SourceGone;
        return RenameError::NotAllowed;
    case EACCES:
    case EPERM:
    case EROFS:
        return RenameError::NoPermission;
    case ENAMETOOLONG:
        return RenameError::NameTooLong;
    case EINVAL:
    case EISDIR:
    case ENOTDIR:
    case EILSEQ:
        return RenameError::NotAllowed;
    default:
        return RenameError::Other;
    }
}

// The file system has no such operation (ENOTSUP and EOPNOTSUPP are one
// value on Linux but need not be elsewhere, hence no switch).
bool isUnsupported(int error)
{
    return error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// Whether the hard-link way says the file system can't do it: no hard
// links at all (EPERM on FAT and exFAT), or not for this file.
bool linkUnavailable(int error)
{
    return error == EPERM || error == EMLINK || error == EXDEV || error == EINVAL || isUnsupported(error);
}

// Devices as statx gives them, whichever call looked.
std::uint64_t deviceNumber(std::uint64_t high, std::uint64_t low)
{
    return (high << 32) | low;
}

EntryIdentity::Kind kindOf(unsigned mode)
{
    return S_ISREG(mode) ? EntryIdentity::Kind::File
        : S_ISLNK(mode)  ? EntryIdentity::Kind::Link
        : S_ISDIR(mode)  ? EntryIdentity::Kind::Folder
                         : EntryIdentity::Kind::Other;
}

// The placeholder made at `place` is still there, unchanged: the same
// device and number, a regular file, empty.
bool isOurPlaceholder(const FilePlace &place, const struct stat &made)
{
    struct stat now = {};
    return lookAt(place, now) && S_ISREG(now.st_mode) && now.st_dev == made.st_dev && now.st_ino == made.st_ino
        && now.st_size == 0;
}

// Takes the placeholder away again; whether nothing of it is left.
bool removePlaceholder(const FilePlace &place, const struct stat &made)
{
    return !isOurPlaceholder(place, made) || watched::unlink(place) == 0;
}

bool proceeds(const RenameObserver &observer, RenameWay way)
{
    return !observer || observer(RenameStage::WillMakeNewName, way);
}

void tellLeftBehind(const RenameObserver &observer, RenameWay way)
{
    if (observer)
        observer(RenameStage::LeftBehind, way);
}

// A look that failed: the name is free only where the folder was asked and
// said so.
EntryIdentity failedLook(const FilePlace &place, int error)
{
    EntryIdentity identity;
    identity.unreachable = isUnreachable(error) || ((error == ENOENT || error == ENOTDIR) && !folderIsThere(place))
        || !(error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP || error == EINVAL);
    return identity;
}

} // namespace

bool entryExists(const FilePlace &place)
{
    struct stat st = {};
    return lookAt(place, st);
}

bool removeName(const FilePlace &place)
{
    return watched::unlink(place) == 0;
}

EntryIdentity identityOf(const FilePlace &place)
{
    EntryIdentity identity;
#if defined(__linux__) && defined(STATX_BTIME)
    struct statx sx = {};
    if (::statx(folderOf(place), place.name().constData(), AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_INO | STATX_BTIME | STATX_SIZE | STATX_MTIME, &sx)
        == 0) {
        identity.kind = kindOf(sx.stx_mode);
        identity.device = deviceNumber(sx.stx_dev_major, sx.stx_dev_minor);
        identity.number = sx.stx_ino;
        if (sx.stx_mask & STATX_BTIME) {
            identity.bornSeconds = sx.stx_btime.tv_sec;
            identity.bornNanoseconds = sx.stx_btime.tv_nsec;
        }
        identity.size = std::int64_t(sx.stx_size);
        identity.modifiedSeconds = sx.stx_mtime.tv_sec;
        identity.modifiedNanoseconds = sx.stx_mtime.tv_nsec;
        return identity;
    }
    // Also where statx is filtered out (some containers answer EPERM): the
    // old call tells all but the birth time, and fails alike for a missing file.
#endif
    struct stat st = {};
    if (!lookAt(place, st))
        return failedLook(place, errno);
    identity.kind = kindOf(st.st_mode);
    identity.device = deviceNumber(major(st.st_dev), minor(st.st_dev));
    identity.number = std::uint64_t(st.st_ino);
    identity.size = std::int64_t(st.st_size);
    identity.modifiedSeconds = st.st_mtim.tv_sec;
    identity.modifiedNanoseconds = std::uint32_t(st.st_mtim.tv_nsec);
    return identity;
}

RenameError renameByLink(const FilePlace &from, const FilePlace &to, const RenameObserver &observer)
{
    if (entryExists(to))
        return entryExists(from) ? RenameError::TargetExists : RenameError::SourceGone;
    if (!proceeds(observer, RenameWay::LinkThenUnlink))
        return RenameError::Other;
    if (watched::link(from, to) != 0) {
        const int error = errno;
        if (linkUnavailable(error))
            return RenameError::Other;
        return errorFor(error, from, to);
    }
    const EntryIdentity linked = identityOf(to);
    // Only the very file's old name goes: what another program has put
    // there meanwhile is its own.
    if (!isSameFile(identityOf(from), linked))
        return RenameError::None;
    if (watched::unlink(from) != 0) {
        const int error = errno;
        // The file has both names. The new one goes again only while the old
        // one still holds the very same file: if another program has taken
        // the old name away meanwhile, the new name is all the file has.
        const EntryIdentity old = identityOf(from);
        if (old.kind != EntryIdentity::Kind::None && isSameFile(old, identityOf(to))) {
            if (watched::unlink(to) != 0)
                tellLeftBehind(observer, RenameWay::LinkThenUnlink);
            return errorFor(error, from, to);
        }
        return RenameError::None;
    }
    return RenameError::None;
}

RenameError renameOverPlaceholder(const FilePlace &from, const FilePlace &to, const RenameObserver &observer)
{
    if (entryExists(to))
        return entryExists(from) ? RenameError::TargetExists : RenameError::SourceGone;
    if (!proceeds(observer, RenameWay::Placeholder))
        return RenameError::Other;
    const int fd = watched::create(to, O_WRONLY | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errorFor(errno, from, to);
    struct stat made = {};
    const bool known = ::fstat(fd, &made) == 0;
    ::close(fd);
    if (!known) {
        if (watched::unlink(to) != 0)
            tellLeftBehind(observer, RenameWay::Placeholder);
        return RenameError::Other;
    }
    if (!entryExists(from)) {
        if (!removePlaceholder(to, made))
            tellLeftBehind(observer, RenameWay::Placeholder);
        return folderIsThere(from) ? RenameError::SourceGone : RenameError::Unreachable;
    }
    // Right before the rename: still the placeholder made above, or has
    // another program put something of its own there?
    if (!isOurPlaceholder(to, made))
        return RenameError::TargetExists;
    if (watched::rename(from, to) != 0) {
        const int error = errno;
        if (!removePlaceholder(to, made))
            tellLeftBehind(observer, RenameWay::Placeholder);
        return errorFor(error, from, to);
    }
    return RenameError::None;
}

RenameError renameNoReplace(const FilePlace &from, const FilePlace &to, const RenameObserver &observer,
                            bool lastingNumbers)
{
    if (watched::renameNoReplace(from, to) == 0)
        return RenameError::None;
    const int error = errno;
    // EINVAL may mean that the file system does not know the flag, or that it
    // does not take the name: the next way tells which.
    if (error != EINVAL && !isUnsupported(error))
        return errorFor(error, from, to);
    if (lastingNumbers) {
        const RenameError byLink = renameByLink(from, to, observer);
        if (byLink != RenameError::Other)
            return byLink;
    }
    struct stat st = {};
    // Only files and links go through a placeholder; a folder can't be
    // renamed over a file.
    if (lookAt(from, st) && S_ISDIR(st.st_mode))
        return RenameError::Other;
    return renameOverPlaceholder(from, to, observer);
}

} // namespace platform
