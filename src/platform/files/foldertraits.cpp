// SPDX-License-Identifier: MIT
#include "foldertraits.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>

namespace platform {

bool hasWindowsForbiddenCharacter(QByteArrayView name)
{
    for (const char c : name) {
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
    const QString text = decoder(name);
    if (!decoder.hasError())
        return text.toCaseFolded().toUtf8();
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
        QByteArray turned = name;
        for (char &c : turned) {
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            else if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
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
