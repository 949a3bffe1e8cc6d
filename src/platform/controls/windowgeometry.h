// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

class QWidget;

namespace platform {

// Places a top-level window so that its outer frame, title bar included,
// covers `outer`. The frame's size is known only once the window manager has
// framed the window, so the size is corrected again when it is first shown.
void setOuterGeometry(QWidget *window, const QRect &outer);

} // namespace platform
