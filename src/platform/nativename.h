// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// One name of a listing: as the system gave it, and as it is shown.
struct ListedName
{
    QByteArray native;
    QString text;
};

// File names are kept as the system gives them (bytes on Unix), so that a
// name that is not valid in the system's encoding still reaches its file.
// These two convert for showing and for names the user typed.
QString displayName(const QByteArray &native);
QByteArray nativeName(const QString &text);

// Joins a folder and one name the way the system reads it back: with a
// separator between them even where the folder already ends in one.
QByteArray joinPath(const QByteArray &folder, const QByteArray &name);

} // namespace platform
