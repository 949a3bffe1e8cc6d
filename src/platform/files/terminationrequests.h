// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <memory>

namespace platform {

// Turns the system's requests to end the program into a signal of the event
// loop, so that the program ends at a moment of its choosing: on Unix
// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl+C, a closed
// terminal); on Windows the console's Ctrl+C, Ctrl+Break, closing, logoff and
// shutdown events. (A window program on Windows learns of the session's end
// from Qt instead: QGuiApplication::commitDataRequest.)
// One at a time; the old handling comes back when it goes.
class TerminationRequests final : public QObject
{
    Q_OBJECT
public:
    explicit TerminationRequests(QObject *parent = nullptr);
    ~TerminationRequests() override;
    TerminationRequests(const TerminationRequests &) = delete;
    TerminationRequests &operator=(const TerminationRequests &) = delete;

Q_SIGNALS:
    // `number` is the system's number of the request.
    void requested(int number);

private:
    // What the system's own handling keeps (terminationrequests_<system>.cpp).
    struct SystemHandling;
    std::unique_ptr<SystemHandling> m_system;
};

} // namespace platform
