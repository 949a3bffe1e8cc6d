// SPDX-License-Identifier: MIT
#include "terminationrequests.h"

#include "terminationsignals_unix.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>

namespace platform {
namespace {

// The handler only writes the signal's number to a pipe (the self-pipe
// way): everything else happens when the event loop reads it.
//
// The handler may run on any thread that does not block the signal (Qt's,
// another library's), and may still be running there when the requests go.
// So the pipe is made once and stays open until the process ends: a handler
// never writes to a pipe whose reader is gone (that would raise SIGPIPE),
// nor to a number closed under it that another file has taken since.
struct RequestPipe
{
    int readEnd = -1;
    int writeEnd = -1;
};

const RequestPipe &requestPipe()
{
    static const RequestPipe pipe = [] {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            return RequestPipe{};
        return RequestPipe{ends[0], ends[1]};
    }();
    return pipe;
}

// Where the handler writes: -1 from the moment the old handling is back, so
// that a handler begun before then does not announce a request to the next
// TerminationRequests. Read in a signal handler: lock-free.
std::atomic<int> handlerWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

std::array<struct sigaction, terminationSignals.size()> previous{};

extern "C" void noteRequest(int number)
{
    const int saved = errno;
    const int writeEnd = handlerWriteEnd.load();
    if (writeEnd >= 0) {
        const char byte = char(number);
        [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    }
    errno = saved;
}

// Hands each request in the pipe to `take`, until the pipe is empty.
template <class Take>
void readRequests(int readEnd, const Take &take)
{
    char bytes[16];
    for (;;) {
        const ssize_t got = ::read(readEnd, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        for (ssize_t i = 0; i < got; ++i)
            take(int(uchar(bytes[i])));
    }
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
    const RequestPipe &pipe = requestPipe();
    if (pipe.readEnd < 0)
        return;
    // What a handler wrote as the requests before these went belongs to
    // none that is here now.
    readRequests(pipe.readEnd, [](int) {});
    handlerWriteEnd.store(pipe.writeEnd);
    m_system->notifier = new QSocketNotifier(pipe.readEnd, QSocketNotifier::Read, this);
    connect(m_system->notifier, &QSocketNotifier::activated, this, [this, readEnd = pipe.readEnd] {
        readRequests(readEnd, [this](int number) { Q_EMIT requested(number); });
    });
    for (std::size_t i = 0; i < terminationSignals.size(); ++i) {
        struct sigaction action = {};
        action.sa_handler = noteRequest;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(terminationSignals[i], &action, &previous[i]);
    }
}

TerminationRequests::~TerminationRequests()
{
    if (!m_system->notifier)
        return;
    for (std::size_t i = 0; i < terminationSignals.size(); ++i)
        ::sigaction(terminationSignals[i], &previous[i], nullptr);
    handlerWriteEnd.store(-1);
    delete m_system->notifier;
}

} // namespace platform
