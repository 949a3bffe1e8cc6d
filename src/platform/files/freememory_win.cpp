// SPDX-License-Identifier: MIT
#include "freememory.h"

#include <malloc.h>

namespace platform {

void giveBackFreeMemory()
{
    ::_heapmin();
}

void takePagesAtOnce(void *, std::size_t)
{
    // Windows takes its pages a fault at a time; nothing to ask for.
}

} // namespace platform
