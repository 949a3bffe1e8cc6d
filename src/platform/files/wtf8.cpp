// SPDX-License-Identifier: MIT
#include "wtf8.h"

namespace platform {
namespace {

// Converts between UTF-16 text and WTF-8 bytes. encodeWtf8 joins surrogate pairs and writes each
// code point with appendCodePoint; decodeWtf8 reads one character at a time with decodeAt and
// splits large values into pairs again. Lone surrogates pass through both ways, as three bytes.
void appendCodePoint(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

struct Decoded
{
    char32_t value;
    qsizetype length; // bytes taken; 0 when the bytes at hand are no character
};

// One character of WTF-8: the shortest form only, nothing above U+10FFFF.
Decoded decodeAt(QByteArrayView bytes, qsizetype i)
{
    // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and spoil
    // the comparisons.
    const auto byte = [&bytes](qsizetype at) { return uchar(bytes[at]); };
    const uchar lead = byte(i);
    if (lead < 0x80)
        return {lead, 1};
    qsizetype length = 0;
    char32_t value = 0;
    // The least value that needs this many bytes, for turning down longer spellings than
    // necessary.
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        // A continuation byte (0x80 to 0xBF) or one from 0xF8 up can't begin a character.
        return {0, 0};
    }
    if (i + length > bytes.size())
        return {0, 0};
    for (qsizetype k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return {0, 0};
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // C0 80 gives 0, below 0x80, and F4 90 80 80 gives 0x110000, so both are refused. Surrogates
    // are let through on purpose: ED A0 80 is 0xD800.
    if (value < smallest || value > 0x10FFFF)
        return {0, 0};
    return {value, length};
}

} // namespace

QByteArray encodeWtf8(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The pair D83D DE00 becomes U+1F600, written F0 9F 98 80. A high surrogate at the end, or
        // without a low one after it, goes to the other branch.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            appendCodePoint(out, QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            appendCodePoint(out, c.unicode());
        }
    }
    return out;
}

QString decodeWtf8(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const Decoded c = decodeAt(bytes, i);
        if (c.length == 0) {
            text += QChar(QChar::ReplacementCharacter);
            // Only one byte is passed over, so a good character right behind a broken one is still
            // found: E2 82 41 reads as two U+FFFD and "A".
            ++i;
            continue;
        }
        if (c.value >= 0x10000) {
            text += QChar(QChar::highSurrogate(c.value));
            text += QChar(QChar::lowSurrogate(c.value));
        } else {
            // A surrogate is put back as the single unit it was; a check for valid characters here
            // would lose such names.
            text += QChar(char16_t(c.value));
        }
        i += c.length;
    }
    return text;
}

} // namespace platform
