// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// File names are kept as the system gives them (bytes on Unix; on Windows
// its UTF-16 as WTF-8, see wtf8.h), so that a name that is not valid in the
// system's encoding still reaches its file.
// These two convert for showing and for names the user typed.
QString displayName(const QByteArray &native);
QByteArray nativeName(const QString &text);

// Joins a folder and one name the way the system reads it back: with a
// separator ("/", on Windows "\\") between them even where the folder
// already ends in one.
QByteArray joinPath(const QByteArray &folder, const QByteArray &name);

// One name of a listing, as the system gave it. Its text, as it is shown,
// is made when asked for, so that a large listing holds each name once.
struct ListedName
{
    QByteArray native;
    // The size and last write (seconds since 1970 UTC) where the listing told
    // them or looked the file up; a size of -1 where neither happened, and
    // `gone` where the look-up found no file any more.
    static constexpr qint64 gone = -2;
    qint64 listedSize = -1;
    qint64 listedModified = 0;

    QString text() const { return displayName(native); }
};

} // namespace platform
