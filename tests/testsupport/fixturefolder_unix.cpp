// SPDX-License-Identifier: MIT
#include "fixturefolder.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>

// Makes and inspects real entries in a temporary folder through POSIX calls on raw bytes, so names
// need not be valid UTF-8. Methods that take a name go through pathOf(), while the static ones
// take a whole path. QTemporaryDir puts random characters in place of the X's, which keeps
// fixtures apart. At the end the destructor empties the folder by bytes, and m_dir, destroyed
// after it, removes the folder itself.
FixtureFolder::FixtureFolder(const QString &parent)
    : m_dir((parent.isEmpty() ? QDir::tempPath() : parent) + QStringLiteral("/quillox-test-XXXXXX"))
{
}

namespace {

// Removes a folder's contents by their bytes: QDir can't name entries whose
// names are not valid UTF-8.
void removeContents(const QByteArray &folder)
{
    // The list of names is complete before the first removal, so deleting entries does not disturb
    // a directory still being read.
    for (const QByteArray &name : FixtureFolder::namesIn(folder)) {
        const QByteArray path = folder + '/' + name;
        struct stat st = {};
        // lstat looks at a link itself: a link to a folder is unlinked below and its target keeps
        // its contents.
        if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            ::chmod(path.constData(), 0700);
            // A test may have taken the folder's rights away; without the chmod before this call
            // it could not be listed or emptied, and rmdir needs it empty.
            removeContents(path);
            ::rmdir(path.constData());
        } else {
            ::unlink(path.constData());
        }
    }
}

} // namespace

FixtureFolder::~FixtureFolder()
{
    if (m_dir.isValid()) {
        ::chmod(path().constData(), 0700);
        removeContents(path());
    }
}

QByteArray FixtureFolder::path() const
{
    return QFile::encodeName(m_dir.path());
}

QByteArray FixtureFolder::pathOf(const QByteArray &name) const
{
    return path() + '/' + name;
}

bool FixtureFolder::addFile(const QByteArray &name, qint64 size, char fill)
{
    // O_EXCL makes a name that is already there a failure, so a test can't overwrite its own file
    // unnoticed.
    const int fd = ::open(pathOf(name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    // Above 1 MiB nothing is written and the file reads as zeros, not as `fill`. A size of exactly
    // 1048576 is still written out.
    if (size > (1 << 20)) {
        ok = ::ftruncate(fd, off_t(size)) == 0; // sparse: only the size counts
    } else if (size > 0) {
        const QByteArray data(qsizetype(size), fill);
        ok = ::write(fd, data.constData(), size_t(data.size())) == data.size();
    }
    // close comes first in the condition, so the descriptor is released even when the writing
    // failed.
    return ::close(fd) == 0 && ok;
}

bool FixtureFolder::addFileWithContent(const QByteArray &name, const QByteArray &content)
{
    const int fd = ::open(pathOf(name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::close(fd) == 0 && ok;
}

bool FixtureFolder::addFolder(const QByteArray &name)
{
    return ::mkdir(pathOf(name).constData(), 0755) == 0;
}

bool FixtureFolder::addPipe(const QByteArray &name)
{
    return ::mkfifo(pathOf(name).constData(), 0644) == 0;
}

bool FixtureFolder::addLink(const QByteArray &name, const QByteArray &target)
{
    // The target is stored as given and need not exist; a relative one is resolved from the link's
    // own folder.
    return ::symlink(target.constData(), pathOf(name).constData()) == 0;
}

bool FixtureFolder::addHardLink(const QByteArray &name, const QByteArray &targetPath)
{
    return ::link(targetPath.constData(), pathOf(name).constData()) == 0;
}

bool FixtureFolder::setModified(const QByteArray &name, qint64 secondsSinceEpoch)
{
    // Access and write time get the same whole second.
    const struct timespec times[2] = {{time_t(secondsSinceEpoch), 0}, {time_t(secondsSinceEpoch), 0}};
    return ::utimensat(AT_FDCWD, pathOf(name).constData(), times, 0) == 0;
}

bool FixtureFolder::exists(const QByteArray &name) const
{
    struct stat st = {};
    return ::lstat(pathOf(name).constData(), &st) == 0;
}

QByteArray FixtureFolder::content(const QByteArray &name) const
{
    // Without O_NONBLOCK, opening a named pipe that has no writer would hang the test.
    const int fd = ::open(pathOf(name).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return {};
    QByteArray data;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        data.append(buffer, qsizetype(got));
    ::close(fd);
    return data;
}

QList<QByteArray> FixtureFolder::entries() const
{
    return namesIn(path());
}

QList<QByteArray> FixtureFolder::namesIn(const QByteArray &folder)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        // These two must go: removeContents() would otherwise descend into the folder itself and
        // its parent.
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    // readdir promises no order, and tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

bool FixtureFolder::addHiddenFile(const QByteArray &name)
{
    // A name without the leading dot is refused before a file is made.
    return name.startsWith('.') && addFile(name);
}

FixtureFolder::Kind FixtureFolder::kindOf(const QByteArray &name) const
{
    struct stat st = {};
    if (::lstat(pathOf(name).constData(), &st) != 0)
        return Kind::None;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    if (S_ISLNK(st.st_mode))
        return Kind::Link;
    // Whatever is neither folder nor link ends here, a named pipe included.
    return Kind::File;
}

QByteArray FixtureFolder::linkTarget(const QByteArray &name) const
{
    char target[4096];
    const ssize_t size = ::readlink(pathOf(name).constData(), target, sizeof target);
    // readlink adds no closing zero, so the returned count sets the length; a failure (-1) gives
    // an empty result.
    return QByteArray(target, size < 0 ? 0 : qsizetype(size));
}

bool FixtureFolder::removeFile(const QByteArray &path)
{
    return ::unlink(path.constData()) == 0;
}

bool FixtureFolder::removeFolder(const QByteArray &path)
{
    return ::rmdir(path.constData()) == 0;
}

bool FixtureFolder::moveEntry(const QByteArray &from, const QByteArray &to)
{
    return ::rename(from.constData(), to.constData()) == 0;
}
