// SPDX-License-Identifier: MIT
#include "foldertraits.h"

#include <QString>
#include <QStringDecoder>

namespace platform {

// Tests names for characters Windows refuses, and makes keys that are equal for names a
// case-insensitive folder can't tell apart.
bool hasWindowsForbiddenCharacter(QByteArrayView name)
{
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters without the cast.
        if (uchar(c) < 0x20)
            return true;
        switch (c) {
        case '"':
        case '*':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '\\':
        case '|':
            return true;
        default:
            break;
        }
    }
    return false;
}

QByteArray caseFolded(QByteArrayView name)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(name);
    if (!decoder.hasError())
        return text.toCaseFolded().toUtf8();
    // Invalid UTF-8 would not survive a round trip through QString, so only A to Z change here.
    QByteArray folded = name.toByteArray();
    for (char &c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return folded;
}

QByteArray nameKey(const QByteArray &name, const FolderTraits &traits)
{
    return traits.caseInsensitive ? caseFolded(name) : name;
}

} // namespace platform
