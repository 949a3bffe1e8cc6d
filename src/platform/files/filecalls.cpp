// SPDX-License-Identifier: MIT
#include "filecalls.h"

#include <utility>

namespace platform {
namespace {

FileCallWatcher &watcher()
{
    static FileCallWatcher installed;
    return installed;
}

} // namespace

void setFileCallWatcher(FileCallWatcher installed)
{
    watcher() = std::move(installed);
}

FileFault fileCallStarting(FileCall call, const QByteArray &path, const QByteArray &target)
{
    if (!watcher())
        return FileFault::None;
    return watcher()({call, false, false, path, target});
}

void fileCallMade(FileCall call, bool failed, const QByteArray &path, const QByteArray &target)
{
    if (watcher())
        watcher()({call, true, failed, path, target});
}

} // namespace platform
