// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

#include <string>
#include <string_view>

namespace platform {

// Every path this layer hands to a file call of Windows goes through here
// (systempath.h): a native path (WTF-8) as the call takes it, behind
// "\\?\" where it is long.
std::wstring toSystemPath(const QByteArray &path);

// The full form of `path`, as the system makes it (GetFullPathNameW) from
// the current folder, however long; empty when the system can't make one.
std::wstring fullPathName(std::wstring_view path);

} // namespace platform
