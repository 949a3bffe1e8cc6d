// SPDX-License-Identifier: MIT
#include "designfont.h"

// Builds the font; the style hint steers substitution when the family is missing.
QFont designFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
