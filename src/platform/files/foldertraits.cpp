// SPDX-License-Identifier: MIT
#include "foldertraits.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>

namespace platform {

// Checks names against the rules of Windows and makes the keys by which names are compared. The
// functions keep no state and work on the name's bytes; the disk comes in only through the
// `exists` that a caller passes. `nameKey` is the way in for comparing: it folds through
// `caseFolded` or leaves the name alone, as the folder's traits say.
bool hasWindowsForbiddenCharacter(QByteArrayView name)
{
    return windowsForbiddenCharacterAt(name) >= 0;
}

qsizetype windowsForbiddenCharacterAt(QByteArrayView name)
{
    for (qsizetype at = 0; at < name.size(); ++at) {
        const char c = name[at];
        // `char` may be signed; without the cast the bytes of UTF-8 letters would be negative and
        // count as control characters.
        if (uchar(c) < 0x20)
            return at;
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
            return at;
        default:
            break;
        }
    }
    return -1;
}

QByteArrayView windowsDeviceName(QByteArrayView name)
{
    // The first dot ends the stem: "COM1.tar.gz" gives "COM1".
    qsizetype end = name.indexOf('.');
    if (end < 0)
        end = name.size();
    // "con .txt" leaves "con" here.
    while (end > 0 && name[end - 1] == ' ')
        --end;
    const QByteArrayView stem = name.first(end);
    for (const char *device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        // What is returned is a view into `name`, valid only as long as the caller's bytes are.
        if (stem.compare(QByteArrayView(device), Qt::CaseInsensitive) == 0)
            return stem;
    }
    if (stem.size() < 4)
        return {};
    const QByteArrayView kind = stem.first(3);
    if (kind.compare("COM", Qt::CaseInsensitive) != 0 && kind.compare("LPT", Qt::CaseInsensitive) != 0)
        return {};
    const QByteArrayView number = stem.sliced(3);
    // Exactly one digit and not 0: "COM10" and "COM0" are ordinary names.
    const bool digit = number.size() == 1 && number[0] >= '1' && number[0] <= '9';
    // ¹ ² ³ in UTF-8.
    const bool superscript = number == "\xc2\xb9" || number == "\xc2\xb2" || number == "\xc2\xb3";
    return digit || superscript ? stem : QByteArrayView();
}

bool endsInDotOrBlank(QByteArrayView name)
{
    // `back` needs a name that is not empty, so that is checked first.
    return !name.isEmpty() && (name.back() == '.' || name.back() == ' ');
}

QByteArray caseFolded(QByteArrayView name)
{
    // Plain ASCII folds to its lower case, as Unicode folds it; no decoding
    // needed.
    if (std::all_of(name.begin(), name.end(), [](char c) { return uchar(c) < 0x80; })) {
        QByteArray folded = name.toByteArray();
        for (char &c : folded) {
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
        return folded;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result as a QString runs the decoding; `hasError` tells nothing before that.
    const QString text = decoder(name);
    if (!decoder.hasError())
        return text.toCaseFolded().toUtf8();
    // Not UTF-8: bytes from 0x80 up stay as they are, so different names are not merged through
    // replacement characters.
    QByteArray folded = name.toByteArray();
    for (char &c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return folded;
}

std::optional<bool> ignoresCaseByLookUp(const QSet<QByteArray> &names,
                                        const std::function<bool(const QByteArray &turned)> &exists)
{
    for (const QByteArray &name : names) {
        // Turns each ASCII letter round: "IMG_1.jpg" becomes "img_1.JPG".
        QByteArray turned = name;
        for (char &c : turned) {
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            else if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
        // A name without ASCII letters turns into itself and tells nothing. A turned name that is
        // listed too would be found as an entry of its own, whatever the file system does with
        // case.
        if (turned != name && !names.contains(turned))
            return exists(turned);
    }
    return std::nullopt;
}

QByteArray nameKey(const QByteArray &name, const FolderTraits &traits)
{
    return traits.caseInsensitive ? caseFolded(name) : name;
}

} // namespace platform
