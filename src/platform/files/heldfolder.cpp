// SPDX-License-Identifier: MIT
#include "heldfolder.h"

#include "nativename.h"

#include <utility>

namespace platform {

// Passes an open folder from one HeldFolder to another, so that only one of them closes it. A
// FilePlace points at its folder without owning it, so the HeldFolder must stay alive and in place
// meanwhile.
FilePlace::FilePlace(const HeldFolder &folder, const QByteArray &name)
    : m_folder(&folder)
    , m_path(joinPath(folder.path(), name))
    , m_name(name)
{
}

HeldFolder::HeldFolder(HeldFolder &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_handle(std::exchange(other.m_handle, nullptr))
{
}

HeldFolder &HeldFolder::operator=(HeldFolder &&other) noexcept
{
    // Without this test, moving a folder onto itself would close it.
    if (this != &other) {
        close();
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

HeldFolder::~HeldFolder()
{
    close();
}

} // namespace platform
