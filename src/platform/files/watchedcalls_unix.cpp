// SPDX-License-Identifier: MIT
#include "watchedcalls_unix.h"

#include "filecalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif

#include <cerrno>

#if defined(__linux__) && !defined(RENAME_NOREPLACE)
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace platform::watched {
namespace {

int errnoFor(FileFault fault)
{
    switch (fault) {
    case FileFault::None:
        return 0;
    case FileFault::NoSpace:
    case FileFault::WrittenInPart:
        return ENOSPC;
    case FileFault::IoError:
        return EIO;
    case FileFault::Denied:
        return EACCES;
    case FileFault::ReadOnly:
        return EROFS;
    case FileFault::CrossDevice:
        return EXDEV;
    case FileFault::NotPermitted:
        return EPERM;
    case FileFault::Busy:
        return EBUSY;
    case FileFault::NotSupported:
        return EOPNOTSUPP;
    }
    return EIO;
}

// Announces the call, makes it unless the watcher fails it, and announces
// its return; errno is the call's own afterwards.
template <typename Call>
auto watch(FileCall call, const QByteArray &path, const QByteArray &target, Call &&make) -> decltype(make())
{
    const FileFault fault = fileCallStarting(call, path, target);
    decltype(make()) result = -1;
    int error = errnoFor(fault);
    if (fault == FileFault::None) {
        result = make();
        error = result < 0 ? errno : 0;
    }
    fileCallMade(call, result < 0, path, target);
    errno = error;
    return result;
}

} // namespace

int renameNoReplace(const QByteArray &from, const QByteArray &to, FileCall call)
{
    return watch(call, from, to, [&] {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 28))
        return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
#elif defined(__linux__) && defined(SYS_renameat2)
        return int(::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE));
#else
        errno = ENOSYS;
        return -1;
#endif
    });
}

int rename(const QByteArray &from, const QByteArray &to)
{
    return watch(FileCall::Replace, from, to, [&] { return ::rename(from.constData(), to.constData()); });
}

int link(const QByteArray &from, const QByteArray &to)
{
    // Links are given a second name themselves, not followed.
    return watch(FileCall::Link, from, to,
                 [&] { return ::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 0); });
}

int unlink(const QByteArray &path)
{
    return watch(FileCall::Unlink, path, {}, [&] { return ::unlink(path.constData()); });
}

int create(const QByteArray &path, int flags, mode_t mode)
{
    return watch(FileCall::Create, path, {}, [&] { return ::open(path.constData(), flags | O_CREAT, mode); });
}

int createUnnamed(const QByteArray &folder, const QByteArray &path, int flags, mode_t mode)
{
    return watch(FileCall::Create, path, {}, [&] {
#ifdef O_TMPFILE
        return ::open(folder.constData(), flags | O_TMPFILE, mode);
#else
        Q_UNUSED(folder);
        Q_UNUSED(flags);
        Q_UNUSED(mode);
        errno = EOPNOTSUPP;
        return -1;
#endif
    });
}

int publishUnnamed(int fd, const QByteArray &path)
{
    return watch(FileCall::Publish, path, {}, [&] {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW);
    });
}

ssize_t write(int fd, const QByteArray &path, const char *data, size_t size)
{
    const FileFault fault = fileCallStarting(FileCall::Write, path);
    ssize_t result = -1;
    int error = errnoFor(fault);
    if (fault == FileFault::None) {
        result = ::write(fd, data, size);
        error = result < 0 ? errno : 0;
    } else if (fault == FileFault::WrittenInPart && ::write(fd, data, size / 2) < 0) {
        error = errno;
    }
    fileCallMade(FileCall::Write, result < 0, path);
    errno = error;
    return result;
}

int truncate(int fd, const QByteArray &path, off_t size)
{
    return watch(FileCall::Truncate, path, {}, [&] { return ::ftruncate(fd, size); });
}

int syncData(int fd, const QByteArray &path)
{
    return watch(FileCall::Sync, path, {}, [&] { return ::fdatasync(fd); });
}

int sync(int fd, const QByteArray &path)
{
    return watch(FileCall::Sync, path, {}, [&] { return ::fsync(fd); });
}

} // namespace platform::watched
