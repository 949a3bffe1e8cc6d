// SPDX-License-Identifier: MIT
#include "lockedfile.h"

#include "nativename.h"
#include "watchedcalls_unix.h"

#include <QList>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace platform {
namespace {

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
    if (slash > 0 && !makeFolders(folder.first(slash)))
        return false;
    return ::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST;
}

// The name a file has while create() makes it: hidden, and known as a draft.
QByteArray draftName(const QByteArray &name)
{
    return '.' + name + ".draft";
}

bool isDraftName(const QByteArray &name)
{
    return name.size() > 7 && name.startsWith('.') && name.endsWith(".draft");
}

// The answers of a file system that has no such call (NFS has neither
// unnamed files nor a rename that refuses to replace).
bool isNotHere(int error)
{
    return error == EOPNOTSUPP || error == ENOTSUP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

// Gives the draft its name, never over another file: by the rename that
// refuses to replace, else by a second link (which refuses too), the draft's
// name then removed. A draft name left by a cut between the two is removed
// by the next start (removeAbandonedDrafts) once its holder has ended.
int publishDraft(const QByteArray &draft, const QByteArray &path)
{
    if (watched::renameNoReplace(draft, path, FileCall::Publish) == 0)
        return 0;
    if (!isNotHere(errno))
        return -1;
    if (watched::link(draft, path) != 0)
        return -1;
    watched::unlink(draft);
    return 0;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash > 0 ? path.first(slash) : QByteArrayLiteral("/");
}

} // namespace

LockedFile LockedFile::create(const QByteArray &folder, const QByteArray &name, const QByteArray &firstRecords,
                              QString *error)
{
    const auto failed = [&error](int why) {
        if (error)
            *error = systemError(why);
        return LockedFile();
    };
    if (!makeFolders(folder))
        return failed(errno);
    // Made without a name, held and filled, then given its name: a process
    // that looks for such files never sees one that is not held, nor one
    // without its first records. Where the file system can't make a file
    // without a name, a hidden draft stands in for it.
    const QByteArray path = joinPath(folder, name);
    int fd = watched::createUnnamed(folder, path, O_RDWR | O_APPEND | O_CLOEXEC, 0600);
    const bool unnamed = fd >= 0;
    if (!unnamed && !isNotHere(errno))
        return failed(errno);
    const QByteArray draft = joinPath(folder, draftName(name));
    if (!unnamed)
        fd = watched::create(draft, O_RDWR | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return failed(errno);
    LockedFile file;
    file.m_fd = fd;
    // Told by the name it is to have, also while it has none.
    file.m_path = unnamed ? path : draft;
    file.m_writable = true;
    bool named = !unnamed;
    const auto undo = [&file, &failed, &named](int why) {
        if (named)
            file.remove();
        else
            file.release();
        return failed(why);
    };
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return undo(errno);
    if (!file.append(firstRecords, true))
        return undo(errno);
    const int published = unnamed ? watched::publishUnnamed(fd, path) : publishDraft(draft, path);
    if (published != 0)
        return undo(errno);
    file.m_path = path;
    named = true;
    if (!syncFolder(folder))
        return undo(errno);
    return file;
}

LockedFile LockedFile::takeOver(const QByteArray &path, bool *unreadable)
{
    LockedFile file;
    if (unreadable)
        *unreadable = false;
    bool writable = true;
    int fd = ::open(path.constData(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        writable = false;
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        if (unreadable)
            *unreadable = errno != ENOENT;
        return file;
    }
    // A lock on a file open for reading holds all the same.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return file;
    }
    // Between our open and our lock, its holder may have finished and
    // removed it: then this is a file that has no name any more.
    struct stat held = {};
    struct stat named = {};
    if (::fstat(fd, &held) != 0 || ::stat(path.constData(), &named) != 0 || held.st_dev != named.st_dev
        || held.st_ino != named.st_ino) {
        ::close(fd);
        return file;
    }
    file.m_fd = fd;
    file.m_path = path;
    file.m_writable = writable;
    file.m_size = held.st_size;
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
    if (m_fd < 0 || !m_writable)
        return false;
    const char *at = record.constData();
    qsizetype left = record.size();
    while (left > 0) {
        const ssize_t written = watched::write(m_fd, m_path, at, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int why = written < 0 ? errno : ENOSPC;
            if (watched::truncate(m_fd, m_path, off_t(m_size)) == 0)
                ::lseek(m_fd, off_t(m_size), SEEK_SET);
            errno = why;
            return false;
        }
        at += written;
        left -= written;
    }
    m_size += record.size();
    return !durable || watched::syncData(m_fd, m_path) == 0;
}

bool LockedFile::remove()
{
    if (m_fd < 0)
        return false;
    const bool removed = watched::unlink(m_path) == 0;
    if (removed)
        syncFolder(folderOf(m_path));
    release();
    return removed;
}

void LockedFile::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void removeAbandonedDrafts(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    QList<QByteArray> drafts;
    while (const struct dirent *entry = ::readdir(dir)) {
        if (isDraftName(QByteArray(entry->d_name)))
            drafts.append(joinPath(folder, QByteArray(entry->d_name)));
    }
    ::closedir(dir);
    for (const QByteArray &draft : drafts) {
        // A draft is held from a moment after it is made, and has its own
        // name moments later: one that has been there a minute was left by a
        // process that ended.
        struct stat st = {};
        if (::lstat(draft.constData(), &st) != 0 || st.st_mtime > ::time(nullptr) - 60)
            continue;
        if (LockedFile file = LockedFile::takeOver(draft); file.isValid())
            file.remove();
    }
}

bool syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = watched::sync(fd, folder) == 0;
    const int why = errno;
    ::close(fd);
    errno = why;
    return synced;
}

bool syncFolder(const HeldFolder &folder)
{
    if (watched::sync(folder.descriptor(), folder.path()) == 0)
        return true;
    // Held only to be entered (O_PATH): synced through its path.
    return errno == EBADF && folder.isValid() && syncFolder(folder.path());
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
