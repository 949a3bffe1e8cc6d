// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <thread>

namespace platform {

// Starts a thread of the program's own work. The system's requests to end
// the program (TerminationRequests) are never handled on it: on Unix their
// signals are blocked there, so that the system hands them to the main
// thread and no work is interrupted by their handler. Every thread the
// program starts for its work is started here.
std::thread startWorkerThread(std::function<void()> work);

} // namespace platform
