// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

#include <functional>

namespace platform {

// The calls of this layer that change a file or a folder on the disk, each
// announced right before it is made and right after it returned, so that
// a test can watch them, end the process at any one of them, or have one
// fail as a full disk or a broken one would make it fail.
enum class FileCall {
    Create,   // a new file: a journal, a placeholder
    Publish,  // a journal made under a hidden name gets its own
    Link,     // a second name for a file
    Rename,   // a file gets a new name, never replacing one (the system's own way)
    Replace,  // a file gets a new name over the empty placeholder made for it
    Unlink,   // one name of a file goes
    Write,    // records appended to a file
    Truncate, // a record written in part is cut off again
    Sync,     // a file's or a folder's changes forced to the disk
};

// How a watcher makes a call fail. `WrittenInPart` is for writes: the first
// half of the bytes is written, then the disk is full. `NotSupported` is a
// file system without the call (a rename that can't refuse to replace).
enum class FileFault {
    None,
    NoSpace,
    IoError,
    Denied,
    ReadOnly,
    CrossDevice,
    NotPermitted,
    Busy,
    WrittenInPart,
    NotSupported,
    // The call's arguments refused (EINVAL): also how NFS refuses a file
    // without a name and a rename that may not replace.
    Invalid,
};

// The call's name in lower case ("create", "rename", ...), as messages and
// test reports give it.
const char *fileCallName(FileCall call);

struct FileCallEvent
{
    FileCall call = FileCall::Rename;
    bool made = false;   // false: about to be made; true: returned
    bool failed = false; // made: whether it failed
    QByteArray path;     // the file or folder the call is about
    QByteArray target;   // the second name of a link or a rename
};

// Called at each such call of every thread; what it returns before a call
// is the fault that call then reports, without being made. No watcher is
// set outside tests.
using FileCallWatcher = std::function<FileFault(const FileCallEvent &event)>;
void setFileCallWatcher(FileCallWatcher watcher);

// For this layer's own files: announce a call, and hear whether to fail it.
FileFault fileCallStarting(FileCall call, const QByteArray &path, const QByteArray &target = {});
void fileCallMade(FileCall call, bool failed, const QByteArray &path, const QByteArray &target = {});

} // namespace platform
