// SPDX-License-Identifier: MIT
#include "inputmethod.h"

#include <QWidget>

namespace platform {

void setImeName(QWidget *control, const QString &, ImeConversion)
{
    // Qt selects input methods per platform plugin, not per control: the
    // control takes input from whichever the user has switched on.
    control->setAttribute(Qt::WA_InputMethodEnabled, true);
}

} // namespace platform
