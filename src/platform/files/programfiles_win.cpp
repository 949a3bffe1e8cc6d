// SPDX-License-Identifier: MIT
#include "programfiles.h"

#include "nativename_win.h"

#include <windows.h>

#include <vector>

namespace platform {

QByteArray executablePath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        // A path that fills the buffer may have been cut short.
        if (length < buffer.size())
            return fromWide(std::wstring_view(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace platform
