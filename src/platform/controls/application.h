// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <utility>

namespace platform {

// The application-wide title (the task-bar text and the title of error boxes).
// Kept apart from Qt's display name, which some platforms add to every
// window's title.
void setApplicationTitle(const QString &title);
QString applicationTitle();

// The text an error box shows for a message: a full stop is added when the
// message is not empty and its last character sorts after "." by code.
QString errorBoxText(const QString &message);

// The one application error display: a message box with the application
// title, the stop icon and an OK button.
void showError(const QString &message);
void showException(const std::exception &error);

// Runs one event handler; whatever it throws ends the handler there and goes
// to the application error display, so that nothing crosses Qt's event
// dispatch.
template <typename Handler>
void guarded(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &error) {
        showException(error);
    } catch (...) {
        showError(QStringLiteral("未知错误"));
    }
}

// Connects `signal` to an event handler that runs inside guarded(): the
// way every control reaches its window's handlers. The handler takes no
// arguments; whatever the signal carries is left aside.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, Receiver *receiver, Handler handler)
{
    return QObject::connect(sender, signal, receiver, [handler = std::move(handler)](auto &&...) { guarded(handler); });
}

// Dispatches every event that is waiting, then returns.
void processMessages();

// Waits `milliseconds` while the program's windows repaint and take input:
// events are processed at least once, then as they come, without keeping a
// processor busy.
void pause(int milliseconds);

} // namespace platform
