// SPDX-License-Identifier: MIT
#include "workerthread.h"

#include <utility>

namespace platform {

// The system calls the console's handler on a thread of its own
// (terminationrequests_win.cpp): nothing reaches the program's threads.
std::thread startWorkerThread(std::function<void()> work)
{
    return std::thread(std::move(work));
}

} // namespace platform
