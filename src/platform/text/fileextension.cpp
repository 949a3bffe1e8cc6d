// SPDX-License-Identifier: MIT
#include "fileextension.h"

namespace platform {
namespace {

// Finds an extension by one backward scan, a template shared by the UTF-16 and the byte overloads;
// code() brings both character types to char16_t for it. The view overloads return a part of the
// caller's text, which must outlive the result.
char16_t code(QChar c)
{
    return c.unicode();
}
char16_t code(char c)
{
    // Through uchar, as a byte above 0x7F would be sign-extended where char is signed.
    return char16_t(uchar(c));
}

// On Windows a backslash and a drive colon end a path's last part as well.
constexpr bool endsExtensionSearch(char16_t c)
{
#ifdef Q_OS_WIN
    return c == u'.' || c == u'/' || c == u'\\' || c == u':';
#else
    return c == u'.' || c == u'/';
#endif
}

template <typename View>
qsizetype extensionStart(View path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const char16_t c = code(path[i]);
        // In "a.b/c" the slash is met first, which gives -1.
        if (endsExtensionSearch(c))
            return c == u'.' ? i : -1;
    }
    return -1;
}

} // namespace

QString extractFileExt(QStringView path)
{
    const qsizetype start = extensionStart(path);
    return start < 0 ? QString() : path.mid(start).toString();
}

QStringView extractFileExtView(QStringView path)
{
    const qsizetype start = extensionStart(path);
    return start < 0 ? QStringView() : path.sliced(start);
}

QByteArray extractFileExt(QByteArrayView path)
{
    return extractFileExtView(path).toByteArray();
}

QByteArrayView extractFileExtView(QByteArrayView path)
{
    const qsizetype start = extensionStart(path);
    return start < 0 ? QByteArrayView() : path.sliced(start);
}

} // namespace platform
