// SPDX-License-Identifier: MIT
#pragma once

#include "heldfolder.h"

#include <QByteArray>

namespace platform {

// What the disk, card or partition that holds `folder` calls itself: its
// file system's UUID or volume serial number, the same wherever and however
// often it is mounted, and different on another card, even one holding a
// copy of the same files. Empty where none can be had (a file system in
// memory, a network share, a device this user may not read).
QByteArray volumeIdentity(const HeldFolder &folder);

} // namespace platform
