// SPDX-License-Identifier: MIT
#pragma once

#include <QKeyEvent>

namespace platform {

// A key that moves the highlight of an open list.
inline bool stepsInList(const QKeyEvent *event)
{
    if (event->modifiers() & Qt::AltModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace platform
