// SPDX-License-Identifier: MIT
#include "lockedfile.h"

#include "nativename.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// Keeps append-only record files that are held through flock() on an open descriptor. A LockedFile
// comes from create() or takeOver() and holds the lock for as long as m_fd is open; a negative
// m_fd marks it invalid, and reading, appending and removing then do nothing. Changes of name are
// made durable by syncing the folder, records by syncing the file.
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool makeFolders(const QByteArray &folder)
{
    struct stat st = {};
    if (::stat(folder.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const qsizetype slash = folder.lastIndexOf('/');
    // Parents come first, by recursion; a slash at position 0 is the root and ends it.
    if (slash > 0 && !makeFolders(folder.first(slash)))
        return false;
    // EEXIST counts as success because another process may make the folder between the stat and
    // this call.
    return ::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST;
}

} // namespace

LockedFile LockedFile::create(const QByteArray &folder, const QByteArray &name, QString *error)
{
    LockedFile file;
    if (!makeFolders(folder)) {
        if (error)
            *error = systemError(errno);
        return file;
    }
    const QByteArray path = joinPath(folder, name);
    // O_EXCL makes an existing name fail instead of being opened. O_CLOEXEC keeps the descriptor,
    // and the lock that goes with it, from programs this process starts.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error)
            *error = systemError(errno);
        return file;
    }
    // Nobody else can know the new file yet; the lock can't be refused.
    ::flock(fd, LOCK_EX | LOCK_NB);
    file.m_fd = fd;
    file.m_path = path;
    syncFolder(folder);
    return file;
}

LockedFile LockedFile::takeOver(const QByteArray &path)
{
    LockedFile file;
    const int fd = ::open(path.constData(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return file;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return file;
    }
    // Between our open and our lock, its holder may have finished and
    // removed it: then this is a file that has no name any more.
    struct stat held = {};
    struct stat named = {};
    // Device and inode are compared together, since an inode number is unique only within its file
    // system. This also catches a new file made under the old name.
    if (::fstat(fd, &held) != 0 || ::stat(path.constData(), &named) != 0 || held.st_dev != named.st_dev
        || held.st_ino != named.st_ino) {
        ::close(fd);
        return file;
    }
    file.m_fd = fd;
    file.m_path = path;
    return file;
}

QByteArray LockedFile::readAll() const
{
    QByteArray data;
    if (m_fd < 0)
        return data;
    char buffer[8192];
    off_t offset = 0;
    for (;;) {
        // Reading by explicit offset starts at the first byte whatever was appended before, and
        // leaves the descriptor's own position alone.
        const ssize_t got = ::pread(m_fd, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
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
        const ssize_t written = ::write(m_fd, at, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A record written in part (a full disk) is cut off again, so
            // that the next one starts a line of its own.
            struct stat st = {};
            // The distance `at` has moved is what got written: with 12 bytes of a record added to
            // a 100-byte file, the size is 112 and the cut goes back to 100.
            const off_t before = ::fstat(m_fd, &st) == 0 ? st.st_size - off_t(at - record.constData()) : -1;
            if (before >= 0 && ::ftruncate(m_fd, before) == 0)
                ::lseek(m_fd, before, SEEK_SET);
            return false;
        }
        at += written;
        left -= written;
    }
    return !durable || ::fdatasync(m_fd) == 0;
}

// The name goes while the lock is still held, so a takeOver() that opened the file earlier is
// either refused the lock or finds the name gone.
void LockedFile::remove()
{
    if (m_fd < 0)
        return;
    ::unlink(m_path.constData());
    const qsizetype slash = m_path.lastIndexOf('/');
    if (slash > 0)
        syncFolder(m_path.first(slash));
    release();
}

void LockedFile::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Makes a second release(), or the destructor's, harmless.
    m_fd = -1;
}

void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

QByteArray stateFolder(const QByteArray &program)
{
    // Only an absolute path counts, as the XDG rules say.
    const char *state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return joinPath(QByteArray(state), program);
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/')
        return joinPath(joinPath(QByteArray(home), QByteArrayLiteral(".local/state")), program);
    return {};
}

} // namespace platform
