// SPDX-License-Identifier: MIT
#include "folderbatches.h"

#include "filesystem.h"
#include "firsterror.h"

namespace platform {

// The system's listing tells each file's size and time with its name (a
// link's through the file it leads to), so the batches hold only what it
// read; the threads share them out once it is read.
void readFolderInBatches(const QByteArray &folder, const WorkerPool &workers, const EntryBatchWork &work)
{
    constexpr size_t batchSize = 2048;
    std::vector<std::vector<FolderEntry>> batches(1);
    readOrdinaryFiles(folder, [&batches](QByteArray &&name, const FileStat &listed) {
        if (batches.back().size() == batchSize)
            batches.emplace_back();
        batches.back().push_back(
            FolderEntry{std::move(name), listed.found ? listed.size : -1, listed.modified, !listed.found});
    });
    if (batches.back().empty())
        return;
    // A batch that throws does not keep the others from being handed out;
    // the first error is thrown once all have been.
    FirstError firstError;
    workers.forEachSlice(qsizetype(batches.size()), 1, [&](int, qsizetype begin, qsizetype end) {
        for (qsizetype number = begin; number < end; ++number) {
            try {
                work(number, std::move(batches[size_t(number)]));
            } catch (...) {
                firstError.keep();
            }
        }
    });
    firstError.rethrow();
}

} // namespace platform
