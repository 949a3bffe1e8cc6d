// SPDX-License-Identifier: MIT
#include "panel.h"

namespace platform {

// Maps each bevel to a QFrame shape, shadow and line width, once, at construction.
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
        setLineWidth(1);
        // A Box frame is two lines with the mid-line between; at 0 they touch, giving a frame 1 +
        // 0 + 1 = 2 pixels wide.
        setMidLineWidth(0);
        break;
    }
}

} // namespace platform
