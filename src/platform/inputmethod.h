// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace platform {

// How a control wants its input method's conversion when it gets the focus.
enum class ImeConversion { Keep, Close };

// Records the input method a control names. Where the system has that input
// method it is switched on while the control has the focus; where it has
// none (every system Qt knows no such switch for), nothing happens.
void setImeName(QWidget *control, const QString &name, ImeConversion conversion = ImeConversion::Keep);
QString imeName(const QWidget *control);

} // namespace platform
