// SPDX-License-Identifier: MIT
#pragma once

#include "platform/files/filerename.h"

#include <QByteArray>

#include <functional>

// The name a file of a run waits under while its own name is wanted by
// another file of the run: hidden, and telling whose it is and which file
// it holds, ".quillox-<process>-<n>-<old name>". The old name is cut to
// keep the whole within 255 bytes, and left out when `withOldName` is false
// (for file systems that find even that too long).
QByteArray temporaryName(qint64 process, int n, const QByteArray &oldName, bool withOldName = true);
bool isTemporaryName(const QByteArray &name);

// "stem (n).ext" for a file that can't go back to `name`. A name that is
// all extension (".profile") counts as all stem. `shortenBy` bytes are cut
// from the end of the stem, whole UTF-8 characters at a time, for file
// systems that find the longer name too long. Empty when nothing is left
// to cut.
QByteArray numberedName(const QByteArray &name, int n, qsizetype shortenBy = 0);

// Where a file under a temporary name goes when it leaves it without its
// new name: back to its old name; where that is taken, to its new name;
// where that is taken too, to the first free "stem (n).ext" of its old name.
struct PutBackResult
{
    enum class Kind {
        Moved, // the file is under `name`
        Gone,  // nothing movable is under the temporary name any more
        // Every name was refused, or the folder went out of reach: the file
        // is still under the temporary name, as far as anyone can tell.
        Stuck,
    };
    Kind kind = Kind::Stuck;
    QByteArray name;
};
// `move` renames the file from its temporary name to the name given, never
// replacing anything, and says how it went.
PutBackResult putBack(const QByteArray &temporary, const QByteArray &oldName, const QByteArray &newName,
                      const std::function<platform::RenameError(const QByteArray &to)> &move);
