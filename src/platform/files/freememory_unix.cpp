// SPDX-License-Identifier: MIT
#include "freememory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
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

void takePagesAtOnce(void *block, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    // Only the whole pages inside the block, which are surely the block's.
    // Kernels before 5.14 refuse the advice; the pages then come one fault at
    // a time as before.
    static const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes) / page * page;
    if (block && end > first)
        ::madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)block;
    (void)bytes;
#endif
}

} // namespace platform
