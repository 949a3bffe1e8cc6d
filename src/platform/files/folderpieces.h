// SPDX-License-Identifier: MIT
#pragma once

#include "folderbatches.h"

#include <functional>
#include <vector>

namespace platform {

// A piece of a folder's listing as the system gave it: on Unix the bytes of
// one read, whose entries the thread that works on the piece makes; on
// Windows the entries themselves.
struct FolderPiece
{
    std::vector<char> bytes;
    std::vector<FolderEntry> entries;
};

// The entries of a piece that may be ordinary files.
std::vector<FolderEntry> entriesOf(FolderPiece &&piece);

// Reads a folder's listing and hands it to `take` piece by piece, as it is
// read, each piece of at most `entriesPerPiece` entries of the system's
// listing where that is above 0. Nothing when the folder can't be read.
void readFolderPieces(const QByteArray &folder, qsizetype entriesPerPiece,
                      const std::function<void(FolderPiece &&piece)> &take);

} // namespace platform
