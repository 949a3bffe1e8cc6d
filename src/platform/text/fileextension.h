// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform {

// The extension of a path: from the last character that is a dot or a path
// separator; when that character is a dot, the text from it to the end, dot
// included, letter case kept; otherwise empty. "photo.JPG" gives ".JPG",
// "archive.tar.gz" ".gz", "README" nothing, ".profile" ".profile".
QString extractFileExt(QStringView path);
QStringView extractFileExtView(QStringView path);
QByteArray extractFileExt(QByteArrayView path);
QByteArrayView extractFileExtView(QByteArrayView path);

} // namespace platform
