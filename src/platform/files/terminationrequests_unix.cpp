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

constexpr std::array<int, 3> handledSignals{SIGTERM, SIGINT, SIGHUP};

// The handler may only write to the pipe (the self-pipe way): everything
// else happens when the event loop reads it.
int writeEnd = -1;
std::array<struct sigaction, handledSignals.size()> previous{};

extern "C" void noteRequest(int number)
{
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

struct TerminationRequests::SystemHandling
{
    QSocketNotifier *notifier = nullptr; // a child of the TerminationRequests
};

TerminationRequests::TerminationRequests(QObject *parent)
    : QObject(parent)
    , m_system(std::make_unique<SystemHandling>())
{
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    writeEnd = ends[1];
    m_system->notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
    connect(m_system->notifier, &QSocketNotifier::activated, this, [this, readEnd = ends[0]] {
        char bytes[16];
        for (;;) {
            const ssize_t got = ::read(readEnd, bytes, sizeof bytes);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return;
            for (ssize_t i = 0; i < got; ++i)
                Q_EMIT requested(int(uchar(bytes[i])));
        }
    });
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
    if (!m_system->notifier)
        return;
    for (std::size_t i = 0; i < handledSignals.size(); ++i)
        ::sigaction(handledSignals[i], &previous[i], nullptr);
    const auto readEnd = int(m_system->notifier->socket());
    delete m_system->notifier;
    ::close(readEnd);
    ::close(writeEnd);
    writeEnd = -1;
}

} // namespace platform
