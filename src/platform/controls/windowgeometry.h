// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

class QWidget;

namespace platform {

// Places a top-level window so that its outer frame, title bar included,
// covers `design`, or as much of it as the screen's available area holds:
// no larger than that area, and moved into it as little as it takes. The
// frame's size is known only once the window manager has framed the
// window, so the size is corrected again when it is first shown.
void setOuterGeometry(QWidget *window, const QRect &design);

// `outer` made no larger than the available area of the window's screen
// and moved into it as little as it takes.
QRect withinScreen(const QWidget *window, const QRect &outer);

} // namespace platform
