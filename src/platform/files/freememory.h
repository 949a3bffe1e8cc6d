// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Hands the memory freed since the last call back to the system, where the
// C library keeps it for the process otherwise: after a large listing, the
// room its passing work took among the names it keeps.
void giveBackFreeMemory();

} // namespace platform
