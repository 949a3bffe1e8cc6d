// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <mutex>

namespace platform {

// The first error that any of several threads meets, kept to be thrown on
// the calling thread once they have all ended.
class FirstError
{
public:
    // Called in a catch block.
    void keep() noexcept
    {
        const std::lock_guard lock(m_mutex);
        if (!m_error)
            m_error = std::current_exception();
    }
    void rethrow() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    std::mutex m_mutex;
    std::exception_ptr m_error;
};

} // namespace platform
