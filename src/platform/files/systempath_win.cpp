// SPDX-License-Identifier: MIT
#include "systempath_win.h"
#include "systempath.h"

#include "wtf8.h"

#include <windows.h>

#include <vector>

namespace platform {
namespace {

QStringView viewOf(std::wstring_view text)
{
    return QStringView(reinterpret_cast<const char16_t *>(text.data()), qsizetype(text.size()));
}

std::wstring wideOf(QStringView text)
{
    return std::wstring(reinterpret_cast<const wchar_t *>(text.utf16()), size_t(text.size()));
}

} // namespace

std::wstring fullPathName(std::wstring_view path)
{
    const std::wstring terminated(path);
    std::vector<wchar_t> buffer(MAX_PATH);
    // Too small a buffer is answered with the size it needs, the ending zero
    // included; the current folder may have grown in between.
    for (;;) {
        const DWORD length = ::GetFullPathNameW(terminated.c_str(), DWORD(buffer.size()), buffer.data(), nullptr);
        if (length == 0)
            return {};
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(length);
    }
}

std::wstring toSystemPath(const QByteArray &path)
{
    const QString text = decodeWtf8(path);
    if (!windowsPathNeedsFullForm(text))
        return wideOf(text);
    const std::wstring full = fullPathName(wideOf(text));
    return wideOf(windowsSystemPath(text, viewOf(full)));
}

} // namespace platform
