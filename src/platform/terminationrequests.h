// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// Turns the system's requests to end the program (SIGTERM, SIGINT and
// SIGHUP: a logout, a shutdown, Ctrl+C, a closed terminal) into a signal of
// the event loop, so that the program ends at a moment of its choosing.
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
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
