// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform {

// Windows names are UTF-16 that need not be valid: a surrogate may stand
// alone. WTF-8 keeps such names in bytes without loss: it is UTF-8, except
// that a lone surrogate is written like any other character of its range
// (three bytes, ED A0 80 to ED BF BF). A valid name comes out as its UTF-8.

QByteArray encodeWtf8(QStringView text);

// Bytes that are not WTF-8 (they never come from encodeWtf8) each read as
// U+FFFD.
QString decodeWtf8(QByteArrayView bytes);

} // namespace platform
