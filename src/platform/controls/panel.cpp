// SPDX-License-Identifier: MIT
#include "panel.h"

#include <QVBoxLayout>

namespace platform {

// Turns a bevel choice into frame style and line width, and gives framed controls a vertical
// layout.
Panel::Panel(QWidget *parent, Bevel bevel)
    : QFrame(parent)
{
    switch (bevel) {
    case Bevel::Raised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(1);
        break;
    case Bevel::Lowered:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
        break;
    case Bevel::RaisedOuterLoweredInner:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
        break;
    case Bevel::Groove:
        setFrameStyle(QFrame::Box | QFrame::Sunken);
        // A sunken box has a line on each side of its middle, so the frame is 2 * 1 + 0 = 2 pixels
        // wide.
        setLineWidth(1);
        setMidLineWidth(0);
        break;
    }
}

QVBoxLayout *innerLayout(QFrame *frame)
{
    auto *layout = new QVBoxLayout(frame);
    // Read once: a frame style set later does not change these margins.
    const int width = frame->frameWidth();
    layout->setContentsMargins(width, width, width, width);
    layout->setSpacing(0);
    return layout;
}

} // namespace platform
