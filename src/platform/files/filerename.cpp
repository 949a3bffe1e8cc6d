// SPDX-License-Identifier: MIT
#include "filerename.h"

namespace platform {

// Decides whether two looks found one file; a look that found nothing matches nothing.
bool isSameFile(const EntryIdentity &a, const EntryIdentity &b, bool lastingNumbers)
{
    if (a.kind == EntryIdentity::Kind::None || a.kind != b.kind || a.device != b.device)
        return false;
    // Equal numbers with different birth times are different files, whatever lastingNumbers says.
    if (a.number == b.number)
        return a.bornSeconds == b.bornSeconds && a.bornNanoseconds == b.bornNanoseconds;
    return !lastingNumbers && a.size == b.size && a.modifiedSeconds == b.modifiedSeconds
        && a.modifiedNanoseconds == b.modifiedNanoseconds;
}

} // namespace platform
