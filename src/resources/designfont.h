// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

// The font every window of the program uses: "MS Sans Serif", 11 pixels
// high, or the nearest the system has.
QFont designFont();
