// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

#include <cstdint>

namespace platform {

// Why a rename was refused.
enum class RenameError {
    None,
    TargetExists, // something (a file, a folder, a link) has the new name
    SourceGone,   // the old path does not exist (or the new one's folder does not)
    NotAllowed,   // the file system does not accept the name
    NoPermission, // the folder or the file is protected, or read-only
    NameTooLong,
    Other,        // anything else, among it a file system that can't rename safely
};

// Renames `fromPath` to `toPath` (native paths) without ever replacing what
// already has the new name, even when another program creates it at the
// same moment: the system is asked to refuse an existing target. On file
// systems that can't be asked that, the file gets its new name as a second
// hard link, which can't replace anything either, and then loses the old
// one. Where neither works the rename is refused with Other; the file is
// never copied.
RenameError renameNoReplace(const QByteArray &fromPath, const QByteArray &toPath);

// Whether anything at all has the path: a file, a folder, a link (not
// followed, so a dangling one counts).
bool entryExists(const QByteArray &path);

// What a name holds, the name itself looked at (a link is not followed),
// and which file it is: the same file keeps its device, number and birth
// time through every rename within its folder. The birth time (zero where
// the file system does not keep one) tells a new file apart from a deleted
// one whose number it was given again.
struct EntryIdentity
{
    enum class Kind { None, File, Link, Other };
    Kind kind = Kind::None;
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    std::int64_t bornSeconds = 0;
    std::uint32_t bornNanoseconds = 0;

    bool operator==(const EntryIdentity &) const = default;
};
EntryIdentity identityOf(const QByteArray &path);

// The hard-link way of renameNoReplace on its own, for file systems without
// the system's no-replace rename. Refuses folders.
RenameError renameByLink(const QByteArray &fromPath, const QByteArray &toPath);

} // namespace platform
