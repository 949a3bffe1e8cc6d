// SPDX-License-Identifier: MIT
// The extension rule, both forms, against the plain reading of the rule:
// find the last dot or folder separator; a dot starts the extension.
#include "fuzzinput.h"

#include "platform/text/fileextension.h"

#include <string>

namespace {

#ifdef Q_OS_WIN
constexpr const char *stops = "./\\:";
#else
constexpr const char *stops = "./";
#endif

template <typename String>
String reference(const String &path)
{
    using Char = typename String::value_type;
    const std::basic_string<Char> stopChars(stops, stops + std::char_traits<char>::length(stops));
    const std::size_t at = path.find_last_of(stopChars);
    if (at == String::npos || path[at] != Char('.'))
        return String();
    return path.substr(at);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const bool raw = (input.byte() & 1) != 0;
    const QByteArray bytes = input.rest();

    // Bytes, as the system names files.
    const QByteArray got = platform::extractFileExt(QByteArrayView(bytes));
    const std::string expected = reference(bytes.toStdString());
    FUZZ_CHECK(got.toStdString() == expected, "bytes '%s': got '%s', expected '%s'", bytes.constData(), got.constData(),
               expected.c_str());

    // Text, as names are shown.
    const QString text = FuzzInput::text(bytes, raw);
    const QString gotText = platform::extractFileExt(QStringView(text));
    const std::u16string expectedText = reference(text.toStdU16String());
    FUZZ_CHECK(gotText.toStdU16String() == expectedText, "text '%s': got '%s'", text.toUtf8().constData(),
               gotText.toUtf8().constData());

    // Dots and separators are single bytes in UTF-8, so both forms give the
    // same extension for a name that is valid UTF-8.
    if (!raw && QString::fromUtf8(bytes).toUtf8() == bytes)
        FUZZ_CHECK(gotText.toUtf8() == got, "forms differ on '%s'", bytes.constData());
    return 0;
}
