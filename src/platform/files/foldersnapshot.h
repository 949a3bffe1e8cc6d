// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QSet>

namespace platform {

// Every name in a folder, whatever it is (files, folders, hidden entries,
// links), read once. Empty when the folder can't be read.
QSet<QByteArray> folderNames(const QByteArray &folder);

} // namespace platform
