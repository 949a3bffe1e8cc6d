// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

// Reads a whole text as a 32-bit signed integer: leading blanks, then either
// an optional "+" or "-" and decimal digits within the 32-bit range, or a
// hexadecimal prefix ("$", "x", "X", "0x", "0X") and up to 8 significant
// hexadecimal digits taken as the number's 32 bits. Nothing may follow.
std::optional<std::int32_t> tryStrToInt(QStringView text);

// As tryStrToInt; throws EConvertError "'<text>' is not a valid integer
// value" when the text is not such a number.
std::int32_t StrToInt(const QString &text);

} // namespace platform
