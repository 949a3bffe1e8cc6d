// SPDX-License-Identifier: MIT
#include "filesystem.h"

#include "visibleentry_unix.h"

#include <QtGlobal>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Both look-ups, by path and by folder descriptor, end here, and only once the system call has
// succeeded, so `found` is set without a check.
FileStat fromStat(const struct stat &st)
{
    FileStat result;
    result.found = true;
    result.regular = S_ISREG(st.st_mode);
    result.size = qint64(st.st_size);
    // The fraction of a second is dropped: two writes within the same second give equal values.
    result.modified = qint64(st.st_mtim.tv_sec);
    return result;
}

} // namespace

FileStat statFile(const QByteArray &path)
{
    struct stat st = {};
    // A dangling link fails here just as a missing file does, since the link is followed.
    if (::stat(path.constData(), &st) != 0)
        return FileStat();
    return fromStat(st);
}

// A failed open is not reported: `m_fd` stays negative and `stat` goes by full path instead.
// O_CLOEXEC keeps the descriptor out of programs the process starts.
OpenFolder::OpenFolder(const QByteArray &folder)
    : m_folder(folder)
    , m_fd(::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
}

OpenFolder::~OpenFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FileStat OpenFolder::stat(const QByteArray &name) const
{
    // A folder that may be searched but not read can't be opened, yet its files can still be
    // looked up by path.
    if (m_fd < 0)
        return statFile(m_folder + '/' + name);
    struct stat st = {};
    if (::fstatat(m_fd, name.constData(), &st, 0) != 0)
        return FileStat();
    return fromStat(st);
}

namespace {

// Hands the names of a folder's visible entries of one kind (DT_REG with
// S_IFREG, or DT_DIR with S_IFDIR) to `visit`; links are followed to see
// what they lead to.
template <typename Visit>
void forEachVisible(const QByteArray &folder, unsigned char type, mode_t kind, Visit visit)
{
    DIR *dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return;
    // The descriptor belongs to `dir` and is closed by closedir, so it must not be closed by
    // itself.
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const ListedKind listed = listedKind(entry->d_name, entry->d_type, type);
        bool wanted = listed == ListedKind::Wanted;
        if (listed == ListedKind::AskTheSystem) {
            struct stat st = {};
            // An entry that vanished since it was read, or a link that leads nowhere, fails the
            // look-up and is left out.
            wanted = ::fstatat(fd, entry->d_name, &st, 0) == 0 && (st.st_mode & S_IFMT) == kind;
        }
        // The name is copied because the next readdir may overwrite `entry`.
        if (wanted)
            visit(QByteArray(entry->d_name));
    }
    ::closedir(dir);
}

QList<QByteArray> listVisible(const QByteArray &folder, unsigned char type, mode_t kind)
{
    QList<QByteArray> names;
    forEachVisible(folder, type, kind, [&names](QByteArray &&name) { names.append(std::move(name)); });
    return names;
}

} // namespace

QList<QByteArray> listOrdinaryFiles(const QByteArray &folder)
{
    return listVisible(folder, DT_REG, S_IFREG);
}

void readOrdinaryFiles(const QByteArray &folder, const ListingVisitor &found)
{
    const FileStat untold;
    forEachVisible(folder, DT_REG, S_IFREG, [&found, &untold](QByteArray &&name) { found(std::move(name), untold); });
}

QList<QByteArray> listSubfolders(const QByteArray &folder)
{
    return listVisible(folder, DT_DIR, S_IFDIR);
}

bool setCurrentFolder(const QByteArray &folder)
{
    // This moves the whole process, so relative paths in every thread change meaning. An empty
    // path is refused, not taken as the current folder.
    return ::chdir(folder.constData()) == 0;
}

QByteArray currentFolder()
{
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()))
            return QByteArray(buffer.data());
        if (errno != ERANGE)
            return QByteArray();
        // ERANGE says only that the path did not fit, so the buffer doubles, 4096 to 8192 and on,
        // until it does.
        buffer.resize(buffer.size() * 2);
    }
}

bool folderExists(const QByteArray &folder)
{
    struct stat st = {};
    return ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool folderUnlistable(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return errno != ENOENT;
    // Some refusals come only with the first read.
    errno = 0;
    // readdir returns null both at the end and on an error; only `errno`, cleared beforehand,
    // tells them apart. It is read before closedir can change it.
    const bool readable = ::readdir(dir) != nullptr || errno == 0;
    ::closedir(dir);
    return !readable;
}

QByteArray currentFolderOnVolume(const QByteArray &volume)
{
    return volume;
}

std::optional<LocalTime> toLocalTime(qint64 secondsSinceEpoch)
{
    // localtime_r need not read the time zone itself; the static makes tzset run once, even with
    // several threads.
    static const bool zoneRead = (::tzset(), true);
    Q_UNUSED(zoneRead);
    const time_t t = time_t(secondsSinceEpoch);
    struct tm local = {};
    if (!::localtime_r(&t, &local))
        return std::nullopt;
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become January 2024.
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

} // namespace platform
