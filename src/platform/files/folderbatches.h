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

// Reads a folder's listing and hands it out in batches as it is read, so
// that what is done with each entry (looking it up above all) overlaps the
// reading: one of the threads reads, the others take each batch as it
// comes, and the reader takes batches too once it is ahead or done. `work`
// runs on any of those threads, on several at once; each batch is handed to
// it once. What it throws is thrown here once every batch has been handed
// out and every thread has ended. Nothing happens when the folder can't be
// read.
void readFolderInBatches(const QByteArray &folder, const WorkerPool &workers, const EntryBatchWork &work);

} // namespace platform
