// SPDX-License-Identifier: MIT
#include "terminationrequests.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace platform {
namespace {

// Carries a signal out of its handler and into the event loop through a pipe. The handler writes
// the signal's number as one byte; the notifier on the read end then runs readPending, which emits
// it. The write end and the former actions are globals because a handler is given no object.
constexpr std::array<int, 3> handledSignals{SIGTERM, SIGINT, SIGHUP};

// The handler may only write to the pipe (the self-pipe way): everything
// else happens when the event loop reads it.
int writeEnd = -1;
std::array<struct sigaction, handledSignals.size()> previous{};

extern "C" void noteRequest(int number)
{
    // A failing write changes errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

TerminationRequests::TerminationRequests(QObject *parent)
    : QObject(parent)
{
    int ends[2] = {-1, -1};
    // Non-blocking, so that a full pipe cannot stall the handler and readPending can stop at an
    // empty one.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    writeEnd = ends[1];
    m_notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationRequests::readPending);
    for (std::size_t i = 0; i < handledSignals.size(); ++i) {
        struct sigaction action = {};
        action.sa_handler = noteRequest;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(handledSignals[i], &action, &previous[i]);
    }
}

TerminationRequests::~TerminationRequests()
{
    if (!m_notifier)
        return;
    // The old actions return before the pipe closes, so that a later signal is not written to a
    // closed descriptor.
    for (std::size_t i = 0; i < handledSignals.size(); ++i)
        ::sigaction(handledSignals[i], &previous[i], nullptr);
    // Fetched before the delete, as the notifier does not close its descriptor.
    const auto readEnd = int(m_notifier->socket());
    delete m_notifier;
    ::close(readEnd);
    ::close(writeEnd);
    writeEnd = -1;
}

void TerminationRequests::readPending()
{
    char bytes[16];
    for (;;) {
        const ssize_t got = ::read(int(m_notifier->socket()), bytes, sizeof bytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        for (ssize_t i = 0; i < got; ++i)
            Q_EMIT requested(int(uchar(bytes[i])));
    }
}

} // namespace platform
