// SPDX-License-Identifier: MIT
#include "exceptions.h"

#include <utility>

namespace platform {

// Makes the UTF-8 bytes once, so what() points into the exception's own storage.
Exception::Exception(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

} // namespace platform
