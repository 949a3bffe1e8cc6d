// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace platform {

// How a control wants its input method's conversion when it gets the focus.
enum class ImeConversion { Keep, Close };

// The input method a control names, to be switched on while it has the
// focus. Qt knows no such switch per control on any system: the control
// takes input methods, and the name and conversion go no further.
void setImeName(QWidget *control, const QString &name, ImeConversion conversion = ImeConversion::Keep);

} // namespace platform
