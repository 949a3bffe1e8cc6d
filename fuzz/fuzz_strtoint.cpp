// SPDX-License-Identifier: MIT
// The start-number conversion against a reference written from its rule:
// blanks, then a sign and decimal digits within the 32-bit range, or a
// hexadecimal prefix and at most 8 significant hexadecimal digits taken as
// the 32 bits of the number; nothing else before, between or after.
#include "fuzzinput.h"

#include "platform/text/exceptions.h"
#include "platform/text/strtoint.h"

#include <optional>
#include <string>

namespace {

bool isDecimalDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(char16_t c)
{
    return isDecimalDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

std::optional<std::int32_t> reference(const std::u16string &text)
{
    std::size_t i = text.find_first_not_of(u' ');
    if (i == std::u16string::npos)
        return std::nullopt;
    std::u16string rest = text.substr(i);

    bool hex = false;
    for (const std::u16string prefix : {u"0x", u"0X", u"$", u"x", u"X"}) {
        if (rest.starts_with(prefix)) {
            rest = rest.substr(prefix.size());
            hex = true;
            break;
        }
    }
    bool negative = false;
    if (!hex && (rest.starts_with(u'+') || rest.starts_with(u'-'))) {
        negative = rest[0] == u'-';
        rest = rest.substr(1);
    }
    if (rest.empty())
        return std::nullopt;
    for (char16_t c : rest) {
        if (hex ? !isHexDigit(c) : !isDecimalDigit(c))
            return std::nullopt;
    }
    // Leading zeros never count; what is left is compared by its length and
    // then as text against the limits.
    const std::size_t first = rest.find_first_not_of(u'0');
    const std::string digits = first == std::u16string::npos
        ? std::string("0")
        : std::string(rest.begin() + std::ptrdiff_t(first), rest.end());
    if (hex) {
        if (digits.size() > 8)
            return std::nullopt;
        return std::int32_t(std::uint32_t(std::stoul(digits, nullptr, 16)));
    }
    const std::string limit = negative ? "2147483648" : "2147483647";
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
        return std::nullopt;
    const long long magnitude = std::stoll(digits);
    return std::int32_t(negative ? -magnitude : magnitude);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const bool raw = (input.byte() & 1) != 0;
    const QString text = FuzzInput::text(input.rest(), raw);
    const std::u16string units(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));

    const std::optional<std::int32_t> got = platform::tryStrToInt(text);
    const std::optional<std::int32_t> expected = reference(units);
    FUZZ_CHECK(got == expected, "text '%s': got %s, expected %s", text.toUtf8().constData(),
               got ? std::to_string(*got).c_str() : "none", expected ? std::to_string(*expected).c_str() : "none");

    // The throwing form agrees and names the text in its message.
    try {
        const std::int32_t value = platform::StrToInt(text);
        FUZZ_CHECK(got && value == *got, "StrToInt gave a number for '%s'", text.toUtf8().constData());
    } catch (const platform::EConvertError &error) {
        FUZZ_CHECK(!got, "StrToInt refused '%s'", text.toUtf8().constData());
        FUZZ_CHECK(error.message() == u'\'' + text + QStringLiteral("' is not a valid integer value"), "message '%s'",
                   error.message().toUtf8().constData());
    }
    return 0;
}
