// SPDX-License-Identifier: MIT
#include "workerthread.h"

#include "terminationsignals_unix.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

namespace platform {

std::thread startWorkerThread(std::function<void()> work)
{
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int number : terminationSignals)
        sigaddset(&blocked, number);
    // A new thread starts with the signal mask of the thread that starts
    // it; the starting thread has its own back once the new one is made.
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    struct Restore
    {
        const sigset_t &mask;
        ~Restore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
    } restore{before};
    return std::thread(std::move(work));
}

} // namespace platform
