// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>

namespace platform {

// File-name wildcard matching: "*" matches any run of characters (none
// included), "?" matches one character, every other character matches itself
// with letter case ignored. A pattern that ends in ".*" also matches the
// names that match it without that ending, so "*.*" matches every name and
// "readme.*" matches "readme".
bool matchesWildcard(QStringView pattern, QStringView name);

} // namespace platform
