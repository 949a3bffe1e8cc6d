// SPDX-License-Identifier: MIT
#pragma once

#include <QFrame>

class QVBoxLayout;

namespace platform {

enum class Bevel { Raised, Lowered, RaisedOuterLoweredInner, Groove };

// A plain container with a 1-pixel bevel and no caption.
class Panel final : public QFrame
{
    Q_OBJECT
public:
    explicit Panel(QWidget *parent = nullptr, Bevel bevel = Bevel::Raised);
};

// A layout for a framed control's inside: what is added to it fills the
// inside up to the frame, one below the other, with no space between.
QVBoxLayout *innerLayout(QFrame *frame);

} // namespace platform
