// SPDX-License-Identifier: MIT
#include "windowgeometry.h"

#include <QEvent>
#include <QMargins>
#include <QObject>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {
namespace {

// Corrects the client size on the first show, when the frame is known.
class OuterGeometryKeeper final : public QObject
{
public:
    OuterGeometryKeeper(QWidget *window, const QRect &outer)
        : QObject(window)
        , m_window(window)
        , m_outer(outer)
    {
        window->installEventFilter(this);
    }

protected:
    // The window manager tells the frame's size some time after the window
    // is shown: the size is corrected once, on the first event after which
    // a frame is known, and only until the user has moved or resized it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::Expose:
            if (m_window->isVisible() && apply()) {
                m_window->removeEventFilter(this);
                deleteLater();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool apply()
    {
        const QRect frame = m_window->frameGeometry();
        const QRect client = m_window->geometry();
        const int extraWidth = frame.width() - client.width();
        const int extraHeight = frame.height() - client.height();
        if (extraWidth <= 0 && extraHeight <= 0)
            return false;
        m_window->resize(m_outer.width() - extraWidth, m_outer.height() - extraHeight);
        m_window->move(m_outer.topLeft());
        return true;
    }

    QWidget *m_window;
    QRect m_outer;
};

} // namespace

QRect withinScreen(const QWidget *window, const QRect &outer)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return outer;
    const QRect area = screen->availableGeometry();
    QRect fitted(outer.topLeft(), outer.size().boundedTo(area.size()));
    fitted.moveLeft(std::max(area.left(), std::min(fitted.left(), area.left() + area.width() - fitted.width())));
    fitted.moveTop(std::max(area.top(), std::min(fitted.top(), area.top() + area.height() - fitted.height())));
    return fitted;
}

void setOuterGeometry(QWidget *window, const QRect &design)
{
    const QRect outer = withinScreen(window, design);
    window->resize(outer.size());
    window->move(outer.topLeft());
    new OuterGeometryKeeper(window, outer);
}

} // namespace platform
