// SPDX-License-Identifier: MIT
#include "nativename.h"

#include <QFile>

namespace platform {

QString displayName(const QByteArray &native)
{
    // Bytes that are not valid UTF-8 turn into replacement characters, so a shown name may not
    // lead back to its file through nativeName.
    return QString::fromUtf8(native);
}

QByteArray nativeName(const QString &text)
{
    return QFile::encodeName(text);
}

QByteArray joinPath(const QByteArray &folder, const QByteArray &name)
{
    QByteArray path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    path += '/';
    path += name;
    return path;
}

} // namespace platform
