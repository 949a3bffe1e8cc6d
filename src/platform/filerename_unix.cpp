// SPDX-License-Identifier: MIT
#include "filerename.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif

#include <cerrno>

#if defined(__linux__) && !defined(RENAME_NOREPLACE)
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace platform {
namespace {

RenameError errorFromErrno(int error)
{
    switch (error) {
    case 0:
        return RenameError::None;
    case EEXIST:
    case ENOTEMPTY:
        return RenameError::TargetExists;
    case ENOENT:
        return RenameError::SourceGone;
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

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 28))
#define QUILLOX_HAVE_RENAME_NOREPLACE 1
int systemRenameNoReplace(const char *from, const char *to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
#elif defined(__linux__) && defined(SYS_renameat2)
#define QUILLOX_HAVE_RENAME_NOREPLACE 1
int systemRenameNoReplace(const char *from, const char *to)
{
    return int(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE));
}
#endif

} // namespace

bool entryExists(const QByteArray &path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

EntryIdentity identityOf(const QByteArray &path)
{
    EntryIdentity identity;
    const auto kindOf = [](unsigned mode) {
        return S_ISREG(mode)   ? EntryIdentity::Kind::File
               : S_ISLNK(mode) ? EntryIdentity::Kind::Link
                               : EntryIdentity::Kind::Other;
    };
#if defined(__linux__) && defined(STATX_BTIME)
    struct statx sx {};
    if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) == 0) {
        identity.kind = kindOf(sx.stx_mode);
        identity.device = (std::uint64_t(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
        identity.number = sx.stx_ino;
        if (sx.stx_mask & STATX_BTIME) {
            identity.bornSeconds = sx.stx_btime.tv_sec;
            identity.bornNanoseconds = sx.stx_btime.tv_nsec;
        }
        return identity;
    }
    // Also where statx is filtered out (some containers answer EPERM): the
    // old call tells all but the birth time, and fails alike for a missing file.
#endif
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return identity;
    identity.kind = kindOf(st.st_mode);
    identity.device = std::uint64_t(st.st_dev);
    identity.number = std::uint64_t(st.st_ino);
    return identity;
}

RenameError renameByLink(const QByteArray &fromPath, const QByteArray &toPath)
{
    // Links are given their new name themselves, not followed.
    if (::linkat(AT_FDCWD, fromPath.constData(), AT_FDCWD, toPath.constData(), 0) != 0) {
        const int error = errno;
        // EPERM here means the file system has no hard links (or refuses
        // them for this file), not that renaming is forbidden.
        if (error == EPERM || error == EMLINK || error == EXDEV || isUnsupported(error))
            return RenameError::Other;
        return errorFromErrno(error);
    }
    if (::unlink(fromPath.constData()) != 0) {
        const int error = errno;
        // The file now has both names; take the new one back so that it
        // stays as it was.
        ::unlink(toPath.constData());
        return errorFromErrno(error);
    }
    return RenameError::None;
}

RenameError renameNoReplace(const QByteArray &fromPath, const QByteArray &toPath)
{
#ifdef QUILLOX_HAVE_RENAME_NOREPLACE
    if (systemRenameNoReplace(fromPath.constData(), toPath.constData()) == 0)
        return RenameError::None;
    const int error = errno;
    // EINVAL: the file system does not know the no-replace flag.
    if (error != EINVAL && !isUnsupported(error))
        return errorFromErrno(error);
#endif
    return renameByLink(fromPath, toPath);
}

} // namespace platform
