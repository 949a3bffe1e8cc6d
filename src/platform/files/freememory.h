// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace platform {

// Hands the memory freed since the last call back to the system, where the
// C library keeps it for the process otherwise: after a large listing, the
// room its passing work took among the names it keeps.
void giveBackFreeMemory();

// Asks the system for the pages of a block just allocated all in one call,
// instead of one page fault at a time as each page is first written; where it
// can't, nothing happens. For the large tables of a listing, which come fresh
// from the system and are written whole right after.
void takePagesAtOnce(void *block, std::size_t bytes);

// Makes `list` `count` items long, its pages taken at once before the items
// are written.
template <typename List>
void resizeTakingPagesAtOnce(List &list, decltype(list.size()) count)
{
    list.reserve(count);
    takePagesAtOnce(list.data(), std::size_t(count) * sizeof(*list.data()));
    list.resize(count);
}

} // namespace platform
