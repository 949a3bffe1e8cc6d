// SPDX-License-Identifier: MIT
#include "design.h"

// Returns fixed values: a font sized in pixels and an input method's name.
QFont designFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QString designInputMethod()
{
    return QStringLiteral("中文 (简体) - 微软拼音");
}
