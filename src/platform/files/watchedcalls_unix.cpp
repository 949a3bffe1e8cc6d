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
// Wraps the system calls that change files so that a watcher hears of each before and after it,
// and can make it fail. Most go through watch, which asks fileCallStarting for a fault, makes the
// call only if there is none, and reports the outcome with fileCallMade. errnoFor turns a fault
// into the error a real failure would leave. write follows the same steps by itself, because one
// of its faults still writes something.
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace platform::watched {
namespace {

// WrittenInPart shares ENOSPC with NoSpace, as a disk that fills up during a write would report.
// The return after the switch serves values outside the enumeration.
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
    case FileFault::Invalid:
        return EINVAL;
    }
    return EIO;
}

// AT_FDCWD makes the *at calls treat the name like an ordinary path: an absolute one as it is, a
// relative one from the current folder.
int folderOf(const FilePlace &place)
{
    return place.folder() ? place.folderDescriptor() : AT_FDCWD;
}

// Announces the call, makes it unless the watcher fails it, and announces
// its return; errno is the call's own afterwards.
template <typename Call>
auto watch(FileCall call, const QByteArray &path, const QByteArray &target, Call &&make) -> decltype(make())
{
    const FileFault fault = fileCallStarting(call, path, target);
    // A call the watcher fails is not made at all, so the result has to start out as a failure.
    decltype(make()) result = -1;
    int error = errnoFor(fault);
    if (fault == FileFault::None) {
        result = make();
        // errno is saved at once because the report to the watcher may change it. It is put back
        // last, and is 0 after a success.
        error = result < 0 ? errno : 0;
    }
    fileCallMade(call, result < 0, path, target);
    errno = error;
    return result;
}

} // namespace

int renameNoReplace(const FilePlace &from, const FilePlace &to, FileCall call)
{
    return watch(call, from.path(), to.path(), [&] {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 28))
        // glibc has had this wrapper since 2.28; older ones on Linux reach the same kernel call by
        // its number below.
        return ::renameat2(folderOf(from), from.name().constData(), folderOf(to), to.name().constData(),
                           RENAME_NOREPLACE);
#elif defined(__linux__) && defined(SYS_renameat2)
        return int(::syscall(SYS_renameat2, folderOf(from), from.name().constData(), folderOf(to),
                             to.name().constData(), RENAME_NOREPLACE));
#else
        // Set inside the call, this reaches the caller through watch like an error of the
        // kernel's.
        errno = ENOSYS;
        return -1;
#endif
    });
}

int rename(const FilePlace &from, const FilePlace &to)
{
    return watch(FileCall::Replace, from.path(), to.path(), [&] {
        // An existing file at the target is replaced in one step, with no moment at which the name
        // is missing.
        return ::renameat(folderOf(from), from.name().constData(), folderOf(to), to.name().constData());
    });
}

int link(const FilePlace &from, const FilePlace &to)
{
    // Links are given a second name themselves, not followed.
    return watch(FileCall::Link, from.path(), to.path(), [&] {
        return ::linkat(folderOf(from), from.name().constData(), folderOf(to), to.name().constData(), 0);
    });
}

int unlink(const FilePlace &place)
{
    // With flags 0 only files and links are removed; a folder makes the call fail.
    return watch(FileCall::Unlink, place.path(), {},
                 [&] { return ::unlinkat(folderOf(place), place.name().constData(), 0); });
}

int create(const FilePlace &place, int flags, mode_t mode)
{
    return watch(FileCall::Create, place.path(), {},
                 [&] { return ::openat(folderOf(place), place.name().constData(), flags | O_CREAT, mode); });
}

int createUnnamed(const QByteArray &folder, const QByteArray &path, int flags, mode_t mode)
{
    return watch(FileCall::Create, path, {}, [&] {
#ifdef O_TMPFILE
        // O_TMPFILE needs write access among `flags`; with O_RDONLY the kernel refuses it.
        return ::open(folder.constData(), flags | O_TMPFILE, mode);
#else
        Q_UNUSED(folder);
        Q_UNUSED(flags);
        Q_UNUSED(mode);
        // The same error as from a file system that can't make unnamed files, so callers need only
        // one way out.
        errno = EOPNOTSUPP;
        return -1;
#endif
    });
}

int publishUnnamed(int fd, const QByteArray &path)
{
    return watch(FileCall::Publish, path, {}, [&] {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        // The /proc entry is a link to the open file. Following it gives that file its name;
        // without the flag the call would try to link the /proc entry itself. An existing `path`
        // is not replaced: the call fails with EEXIST.
        return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW);
    });
}

// A result below `size` is handed on as it is, so the caller has to write the rest.
ssize_t write(int fd, const QByteArray &path, const char *data, size_t size)
{
    const FileFault fault = fileCallStarting(FileCall::Write, path);
    ssize_t result = -1;
    int error = errnoFor(fault);
    if (fault == FileFault::None) {
        result = ::write(fd, data, size);
        // For WrittenInPart, half the data really goes into the file while the caller still gets
        // -1: of 9 bytes, 4 are written and errno is ENOSPC. If that half fails too, its own error
        // takes the place of ENOSPC.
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
    // Announced with the same kind as sync, so the watcher can't tell the two apart by it.
    return watch(FileCall::Sync, path, {}, [&] { return ::fdatasync(fd); });
}

int sync(int fd, const QByteArray &path)
{
    return watch(FileCall::Sync, path, {}, [&] { return ::fsync(fd); });
}

} // namespace platform::watched
