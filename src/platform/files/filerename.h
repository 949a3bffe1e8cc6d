// SPDX-License-Identifier: MIT
#pragma once

#include "heldfolder.h"

#include <QByteArray>

#include <cstdint>
#include <functional>

namespace platform {

// Why a rename was refused.
enum class RenameError {
    None,
    TargetExists, // something (a file, a folder, a link) has the new name
    SourceGone,   // the old path does not exist (or the new one's folder does not)
    NotAllowed,   // the file system does not accept the name
    NoPermission, // the folder or the file is protected, or read-only
    NameTooLong,
    // The folder or its disk can't be reached: the disk was pulled out or
    // failed, its file system's program is gone, the folder was deleted.
    Unreachable,
    Other, // anything else
};

struct EntryIdentity;

// The ways a rename that replaces nothing can take, in the order
// renameNoReplace tries them (see there). Whatever keeps a record of a
// rename (the run's journal, its recovery) goes through a switch over
// these, so that the compiler names each place a new way must reach.
enum class RenameWay {
    NoReplace,      // the system's rename that refuses an existing target
    LinkThenUnlink, // the new name as a second hard link, then the old one removed
    Placeholder,    // an empty placeholder made under the new name, the file renamed over it
};
inline constexpr RenameWay everyRenameWay[] = {RenameWay::NoReplace, RenameWay::LinkThenUnlink, RenameWay::Placeholder};

// The moments inside a rename when the file system may come to hold a
// second name besides the old one: the new name made by the way told (as a
// hard link, or as an empty placeholder). `WillMakeNewName` is told right
// before the call that makes it, when the new name was free a moment ago,
// so that a journal can say so first; an observer that answers false stops
// the rename there, with nothing made. `LeftBehind` tells, after the fact,
// that the rename failed and the second name that way made could not be
// taken away again.
enum class RenameStage { WillMakeNewName, LeftBehind };
using RenameObserver = std::function<bool(RenameStage stage, RenameWay way)>;

// Renames `from` to `to` (whole native paths, or names in a held folder)
// without ever replacing what already has the new name. Three ways, the
// first the file system takes:
//  1. the system's rename that refuses an existing target, which holds
//     even when another program makes the new name at the same moment;
//  2. the new name as a second hard link, then the old one removed;
//  3. the new name made as an empty placeholder that only this call can
//     have made, and the file renamed over exactly that placeholder.
// The second and third ways look at the new name right before they make
// it; the system offers them no way to take it and ask in one call. A file
// that another program makes under the new name in the moment between the
// look and the call is not replaced, but in a run cut short right then,
// an empty one may be taken for the placeholder and removed.
// The file is never copied. Links are renamed themselves, not followed.
// Where the file system's numbers do not last (`lastingNumbers` false: many
// user-space file systems number each name on its own), two names of one
// file can't be told apart from two files, so the second way is left out.
RenameError renameNoReplace(const FilePlace &from, const FilePlace &to, const RenameObserver &observer = {},
                            bool lastingNumbers = true);

// The second and third ways on their own, for file systems without the
// first, and for tests. renameByLink refuses folders.
RenameError renameByLink(const FilePlace &from, const FilePlace &to, const RenameObserver &observer = {});
RenameError renameOverPlaceholder(const FilePlace &from, const FilePlace &to, const RenameObserver &observer = {});

// Whether anything at all has the path: a file, a folder, a link (not
// followed, so a dangling one counts).
bool entryExists(const FilePlace &place);

// Removes one name of a file or link (never a folder); whether it did.
bool removeName(const FilePlace &place);

// What a name holds, the name itself looked at (a link is not followed),
// and which file it is: the same file keeps its device, number and birth
// time through every rename within its folder. The birth time (zero where
// the file system does not keep one) tells a new file apart from a deleted
// one whose number it was given again. Size and last write are kept for
// file systems whose numbers do not last (see isSameFile).
struct EntryIdentity
{
    enum class Kind { None, File, Link, Folder, Other };
    Kind kind = Kind::None;
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    std::int64_t bornSeconds = 0;
    std::uint32_t bornNanoseconds = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::uint32_t modifiedNanoseconds = 0;
    // The look itself failed (kind None): the folder or its disk could not
    // be asked, so nothing is known of the name, not even that it is free.
    bool unreachable = false;

    // A file or a link: something a rename run may move.
    bool isMovable() const { return kind == Kind::File || kind == Kind::Link; }
};
EntryIdentity identityOf(const FilePlace &place);

// Whether two looks found the same file. Where file numbers last as long as
// the file (`lastingNumbers`), device, number and birth time decide. Some
// user-space file systems hand out numbers per mount or per look-up; there
// the same device with the same number, or with the same kind, size and
// last write, counts as the same file.
bool isSameFile(const EntryIdentity &a, const EntryIdentity &b, bool lastingNumbers = true);

} // namespace platform
