// SPDX-License-Identifier: MIT
#include "folderpieces.h"

#include "filesystem.h"

#include <utility>

namespace platform {

std::vector<FolderEntry> entriesOf(FolderPiece &&piece)
{
    return std::move(piece.entries);
}

// The system's listing tells each file's size and time with its name (a
// link's through the file it leads to), so a piece holds what it read.
void readFolderPieces(const QByteArray &folder, qsizetype entriesPerPiece,
                      const std::function<void(FolderPiece &&piece)> &take)
{
    const size_t pieceSize = entriesPerPiece > 0 ? size_t(entriesPerPiece) : 2048;
    FolderPiece piece;
    readOrdinaryFiles(folder, [&](QByteArray &&name, const FileStat &listed) {
        piece.entries.push_back(
            FolderEntry{std::move(name), listed.found ? listed.size : -1, listed.modified, !listed.found});
        if (piece.entries.size() == pieceSize)
            take(std::exchange(piece, FolderPiece()));
    });
    if (!piece.entries.empty())
        take(std::move(piece));
}

} // namespace platform
