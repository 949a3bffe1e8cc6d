// SPDX-License-Identifier: MIT
#include "lockedfile.h"

#include <utility>

namespace platform {

// Passes a held file on: the source is left with descriptor -1, so its release() closes nothing
// and the lock stays with the new owner.
LockedFile::~LockedFile()
{
    release();
}

LockedFile::LockedFile(LockedFile &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_writable(other.m_writable)
    , m_size(other.m_size)
{
}

LockedFile &LockedFile::operator=(LockedFile &&other) noexcept
{
    if (this != &other) {
        // Closes the file held so far, which stays on the disk.
        release();
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
        m_writable = other.m_writable;
        m_size = other.m_size;
    }
    return *this;
}

} // namespace platform
