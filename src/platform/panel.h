// SPDX-License-Identifier: MIT
#pragma once

#include <QFrame>

namespace platform {

enum class Bevel { Raised, Lowered, RaisedOuterLoweredInner, Groove };

// A plain container with a 1-pixel bevel and no caption.
class Panel final : public QFrame
{
    Q_OBJECT
public:
    explicit Panel(QWidget *parent = nullptr, Bevel bevel = Bevel::Raised);
};

} // namespace platform
