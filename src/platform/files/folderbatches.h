// SPDX-License-Identifier: MIT
#pragma once

#include "platform/files/workerpool.h"

#include <QByteArray>

#include <functional>
#include <vector>

namespace platform {

// An entry of a folder that may be one of its ordinary files, as
// listOrdinaryFiles tells them: visible, and a regular file or perhaps a
// link to one.
struct FolderEntry
{
    QByteArray native;
    // Its size and last write (seconds since 1970 UTC) where the listing told
    // them (on Windows it does); a size of -1 where it did not.
    qint64 listedSize = -1;
    qint64 listedModified = 0;
    // Only a look-up tells whether it is an ordinary file: a link, or an
    // entry whose kind the listing did not give.
    bool kindUntold = false;
};

// One batch of entries and its place in the reading order (0, 1, ...).
using EntryBatchWork = std::function<void(qsizetype number, std::vector<FolderEntry> &&entries)>;

// Runs on the thread that called readFolderInBatches, which is held there
// until the folder has been read: once after each piece of the folder it
// has read, while the reading goes on.
using ReadingProgress = std::function<void()>;

// Reads a folder's listing and hands it out in batches as it is read, so
// that what is done with each entry (looking it up above all) overlaps the
// reading: the calling thread reads, the other threads of `workers` take each
// batch as it comes, and the reader takes batches too once it is ahead or
// done (all of them when it is the only thread). `work` runs on any of those
// threads, on several at once; each batch is handed to it once. What `work`
// or `progress` throws ends the reading and is thrown here once every batch
// read has been handed out and every thread has ended. Nothing happens when
// the folder can't be read.
void readFolderInBatches(const QByteArray &folder, const WorkerPool &workers, const EntryBatchWork &work,
                         const ReadingProgress &progress = {});

// For tests, which watch the reading piece by piece and may hold it back:
// called on the calling thread right after each piece (0, 1, ...) has been
// read and handed out (`worked` false), and on the thread that worked on it
// right after its work (`worked` true). While a watcher is set, a piece
// holds at most `entriesPerPiece` of the entries the system lists (on Unix
// those that the reading leaves out included); 0 leaves that to the system.
// No watcher is set outside tests.
using FolderPieceWatcher = std::function<void(qsizetype piece, bool worked)>;
void setFolderPieceWatcher(FolderPieceWatcher watcher, qsizetype entriesPerPiece = 0);

} // namespace platform
