// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>

// The font every window of the program uses: "MS Sans Serif", 11 pixels
// high, or the nearest the system has.
QFont designFont();

// The input method that the program's text fields name: the keyboard
// switches to it while such a field has the focus, where the system has it.
QString designInputMethod();
