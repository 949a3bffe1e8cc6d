// SPDX-License-Identifier: MIT
#include "freememory.h"

#include <malloc.h>

namespace platform {

void giveBackFreeMemory()
{
    ::_heapmin();
}

} // namespace platform
