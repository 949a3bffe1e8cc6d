// SPDX-License-Identifier: MIT
#pragma once

#include "measure.h"

#include <QByteArray>

namespace bench {

// What the system itself costs for a listing of `folder`, the least any
// program that shows each file's size and date must pay: the folder's
// entries read with getdents64, then each entry's status asked with fstatat,
// on `threads` threads each with a slice of its own. No texts, no order, no
// rows. `entries` is set to the number of entries looked up.
Timing timeFloor(const QByteArray &folder, int threads, qsizetype &entries);

} // namespace bench
