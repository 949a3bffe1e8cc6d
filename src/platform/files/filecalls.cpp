// SPDX-License-Identifier: MIT
#include "filecalls.h"

#include <utility>

namespace platform {
namespace {

// Holds the one watcher of the process and passes it each announced file call, before and after.
// Nothing locks it, so it must be set while no other thread announces calls.
FileCallWatcher &watcher()
{
    static FileCallWatcher installed;
    return installed;
}

} // namespace

const char *fileCallName(FileCall call)
{
    switch (call) {
    case FileCall::Create:
        return "create";
    case FileCall::Publish:
        return "publish";
    case FileCall::Link:
        return "link";
    case FileCall::Rename:
        return "rename";
    case FileCall::Replace:
        return "replace";
    case FileCall::Unlink:
        return "unlink";
    case FileCall::Write:
        return "write";
    case FileCall::Truncate:
        return "truncate";
    // Leaves the switch so that the function returns a name on every path.
    case FileCall::Sync:
        break;
    }
    return "sync";
}

void setFileCallWatcher(FileCallWatcher installed)
{
    watcher() = std::move(installed);
}

FileFault fileCallStarting(FileCall call, const QByteArray &path, const QByteArray &target)
{
    // Calling an empty std::function would throw, hence the check.
    if (!watcher())
        return FileFault::None;
    return watcher()({call, false, false, path, target});
}

void fileCallMade(FileCall call, bool failed, const QByteArray &path, const QByteArray &target)
{
    // The call has already returned, so the watcher's answer is ignored.
    if (watcher())
        watcher()({call, true, failed, path, target});
}

} // namespace platform
