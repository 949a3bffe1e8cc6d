// SPDX-License-Identifier: MIT
#include "freememory.h"

#include <cstdlib> // tells whether the C library is glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

void giveBackFreeMemory()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

} // namespace platform
