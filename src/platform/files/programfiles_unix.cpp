// SPDX-License-Identifier: MIT
#include "programfiles.h"

#include <unistd.h>

#include <vector>

namespace platform {

QByteArray executablePath()
{
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        // readlink cuts a long path short without an error, so 4096 bytes in a buffer of 4096 may
        // be incomplete and are read again into 8192.
        if (size_t(length) < buffer.size())
            return QByteArray(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace platform
