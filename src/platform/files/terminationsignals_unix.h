// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>

#include <array>

namespace platform {

// The signals by which the system asks the program to end: a logout or a
// shutdown, Ctrl+C in a terminal, the terminal closed.
inline constexpr std::array<int, 3> terminationSignals{SIGTERM, SIGINT, SIGHUP};

} // namespace platform
