// SPDX-License-Identifier: MIT
#pragma once

#include <dirent.h>

namespace platform {

// What a folder's listing tells of one entry, for a listing of one kind of
// entry (DT_REG for files, DT_DIR for folders): hidden names (beginning with
// ".") and other kinds are left out; a link, or an entry whose kind the file
// system does not give, needs a look-up to tell.
enum class ListedKind { LeftOut, Wanted, AskTheSystem };

inline ListedKind listedKind(const char *name, unsigned char type, unsigned char wanted)
{
    if (name[0] == '.')
        return ListedKind::LeftOut;
    if (type == wanted)
        return ListedKind::Wanted;
    return type == DT_LNK || type == DT_UNKNOWN ? ListedKind::AskTheSystem : ListedKind::LeftOut;
}

} // namespace platform
