// SPDX-License-Identifier: MIT
#include "nativename_win.h"
#include "nativename.h"

#include "wtf8.h"

namespace platform {

std::wstring toWide(const QByteArray &native)
{
    const QString text = decodeWtf8(native);
    // A wchar_t is 16 bits on Windows, as is a QString unit, so the units are copied one for one,
    // unpaired surrogates included.
    return std::wstring(reinterpret_cast<const wchar_t *>(text.utf16()), size_t(text.size()));
}

QByteArray fromWide(std::wstring_view text)
{
    return encodeWtf8(QStringView(reinterpret_cast<const char16_t *>(text.data()), qsizetype(text.size())));
}

QString displayName(const QByteArray &native)
{
    return decodeWtf8(native);
}

QByteArray nativeName(const QString &text)
{
    return encodeWtf8(text);
}

QByteArray joinPath(const QByteArray &folder, const QByteArray &name)
{
    QByteArray path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    // Added without a look at the folder's end: "C:\" and "a" give "C:\\a", with the separator
    // doubled.
    path += '\\';
    path += name;
    return path;
}

} // namespace platform
