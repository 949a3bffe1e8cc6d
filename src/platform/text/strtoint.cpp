// SPDX-License-Identifier: MIT
#include "strtoint.h"

#include "exceptions.h"

namespace platform {
namespace {

// Reads text as a 32-bit integer: tryStrToInt skips leading spaces and picks readHex or
// readDecimal by the prefix, and StrToInt turns its empty result into an exception. Both readers
// refuse an empty run of digits and stop at the first foreign character, so a trailing blank fails
// too.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

std::optional<std::int32_t> readHex(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    for (QChar c : digits) {
        const int v = hexValue(c);
        if (v < 0)
            return std::nullopt;
        // Leading zeros do not count: "$0000000001" is 1, while a ninth significant digit would
        // shift bits out of the value.
        if (significant > 0 || v != 0)
            ++significant;
        if (significant > 8)
            return std::nullopt;
        value = (value << 4) | std::uint32_t(v);
    }
    // The top bit becomes the sign, so "$FFFFFFFF" gives -1.
    return std::int32_t(value);
}

std::optional<std::int32_t> readDecimal(QStringView digits, bool negative)
{
    if (digits.isEmpty())
        return std::nullopt;
    std::int64_t value = 0;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        value = value * 10 + (u - u'0');
        // Lets 2147483648 through, which is in range after a minus. Checking at each digit keeps
        // the 64-bit value from overflowing, however long the text.
        if (value > std::int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Without a minus, 2147483648 is refused here.
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return std::int32_t(value);
}

} // namespace

std::optional<std::int32_t> tryStrToInt(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const QStringView rest = text.sliced(i);
    if (rest.startsWith(u'$') || rest.startsWith(u'x') || rest.startsWith(u'X'))
        return readHex(rest.sliced(1));
    if (rest.startsWith(u"0x") || rest.startsWith(u"0X"))
        return readHex(rest.sliced(2));
    // Only decimal digits may follow a sign, so "-$10" fails at the dollar.
    if (rest.startsWith(u'+') || rest.startsWith(u'-'))
        return readDecimal(rest.sliced(1), rest.front() == u'-');
    return readDecimal(rest, false);
}

std::int32_t StrToInt(const QString &text)
{
    if (const auto value = tryStrToInt(text))
        return *value;
    throw EConvertError(u'\'' + text + QStringLiteral("' is not a valid integer value"));
}

} // namespace platform
