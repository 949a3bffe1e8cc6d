// SPDX-License-Identifier: MIT
#include "application.h"

#include "messagebox.h"
#include "platform/text/exceptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace platform {
namespace {

// Keeps the title in a function-local static, shows errors in a message box and runs the event
// queue for callers that wait. showException ends in showError, which takes its title from that
// static.
QString &titleStorage()
{
    static QString title;
    return title;
}

} // namespace

void setApplicationTitle(const QString &title)
{
    titleStorage() = title;
}

QString applicationTitle()
{
    return titleStorage();
}

QString errorBoxText(const QString &message)
{
    // "Failed" gains a stop, but "Failed!" doesn't, as "!" sorts before ".".
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + u'.';
    return message;
}

void showError(const QString &message)
{
    // While another widget holds the mouse grab, clicks would not reach the box.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    showMessage(MessageRequest{applicationTitle(), errorBoxText(message), MessageIcon::Stop, MessageButtons::Ok});
}

void showException(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Exception *>(&error))
        showError(own->message());
    else
        showError(QString::fromLocal8Bit(error.what()));
}

void processMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void pause(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    processMessages();
    // Handling the waiting events counts towards the pause: after 30 of 100 ms, the loop runs for
    // 70.
    const qint64 remaining = milliseconds - clock.elapsed();
    if (remaining <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(remaining), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace platform
