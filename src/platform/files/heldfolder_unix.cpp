// SPDX-License-Identifier: MIT
#include "heldfolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

HeldFolder::HeldFolder(const QByteArray &path)
    : m_path(path)
{
    m_fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
    // A folder that may be entered but not read is still held.
    if (m_fd < 0 && errno == EACCES)
        m_fd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
}

bool HeldFolder::isValid() const
{
    return m_fd >= 0;
}

bool HeldFolder::isDeleted() const
{
    struct stat st = {};
    return m_fd < 0 || ::fstat(m_fd, &st) != 0 || st.st_nlink == 0;
}

bool HeldFolder::wasDeleted() const
{
    struct stat st = {};
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 && st.st_nlink == 0;
}

qint64 HeldFolder::lastChange() const
{
    struct stat st = {};
    // A change of the names sets both times; only the last change (ctime)
    // can't be set back by another program.
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? qint64(st.st_ctime) : 0;
}

void HeldFolder::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace platform
