// SPDX-License-Identifier: MIT
#pragma once

#include "platform/files/filecalls.h"
#include "platform/files/filerename.h"

// The ways a rename can take, as the crash tests name and force them.

using platform::RenameWay;

inline const char *wayName(RenameWay way)
{
    switch (way) {
    case RenameWay::NoReplace:
        break;
    case RenameWay::LinkThenUnlink:
        return "link then unlink";
    case RenameWay::Placeholder:
        return "placeholder";
    }
    return "no-replace rename";
}

// What a file system that renames only by `way` answers to `call` in the
// run's folder: the rename that refuses to replace is not supported there
// (as on a file system without renameat2's flag), and for the placeholder
// no hard link is allowed either (EPERM, as on FAT).
inline platform::FileFault wayRefusal(RenameWay way, platform::FileCall call)
{
    const bool renames = call == platform::FileCall::Rename;
    const bool links = call == platform::FileCall::Link;
    switch (way) {
    case RenameWay::NoReplace:
        break;
    case RenameWay::LinkThenUnlink:
        if (renames)
            return platform::FileFault::NotSupported;
        break;
    case RenameWay::Placeholder:
        if (renames)
            return platform::FileFault::NotSupported;
        if (links)
            return platform::FileFault::NotPermitted;
        break;
    }
    return platform::FileFault::None;
}
