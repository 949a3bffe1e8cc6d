// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

#include <string>
#include <string_view>

namespace platform {

// On Windows a native name holds the system's UTF-16 as WTF-8 (wtf8.h), so
// that every name the system lists reaches the system again unchanged. These
// two cross over at each call of the system; a path for a file call crosses
// through toSystemPath (systempath_win.h).
std::wstring toWide(const QByteArray &native);
QByteArray fromWide(std::wstring_view text);

} // namespace platform
