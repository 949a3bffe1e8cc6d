// SPDX-License-Identifier: MIT
#include "terminationrequests.h"

#include <QMetaObject>

#include <windows.h>

#include <mutex>

namespace platform {
namespace {

// The system calls the handler on a thread of its own: it only posts the
// request to the event loop.
std::mutex receiverLock;
TerminationRequests *receiver = nullptr;
HANDLE letGo = nullptr; // kept for the life of the process

BOOL WINAPI noteRequest(DWORD type)
{
    {
        const std::lock_guard<std::mutex> guard(receiverLock);
        if (!receiver)
            return FALSE;
        TerminationRequests *to = receiver;
        QMetaObject::invokeMethod(
            to, [to, type] { Q_EMIT to->requested(int(type)); }, Qt::QueuedConnection);
    }
    // A closed console, a logout or a shutdown ends the process as soon as
    // the handler returns: it returns when the program lets go of its
    // requests, on its way out, or when the system stops waiting.
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT)
        ::WaitForSingleObject(letGo, INFINITE);
    return TRUE;
}

} // namespace

// Nothing is kept here: the handler and its receiver are the process's own.
struct TerminationRequests::SystemHandling
{
};

TerminationRequests::TerminationRequests(QObject *parent)
    : QObject(parent)
{
    const std::lock_guard<std::mutex> guard(receiverLock);
    if (!letGo)
        letGo = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ::ResetEvent(letGo);
    receiver = this;
    ::SetConsoleCtrlHandler(noteRequest, TRUE);
}

TerminationRequests::~TerminationRequests()
{
    ::SetConsoleCtrlHandler(noteRequest, FALSE);
    const std::lock_guard<std::mutex> guard(receiverLock);
    receiver = nullptr;
    ::SetEvent(letGo);
}

} // namespace platform
