// SPDX-License-Identifier: MIT
#include "folderbatches.h"

#include "firsterror.h"
#include "visibleentry_unix.h"
#include "workerthread.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {
namespace {

// What one getdents64 call fills: a few thousand entries of a large folder.
constexpr size_t readSize = 64 * 1024;
// Read batches waiting for a thread, beyond which the reader takes one
// itself: the batches held at once stay few.
constexpr size_t mostWaiting = 4;

struct ReadBatch
{
    qsizetype number = 0;
    std::vector<char> bytes; // as the kernel wrote them
};

std::vector<FolderEntry> entriesOf(const std::vector<char> &bytes)
{
    std::vector<FolderEntry> entries;
    entries.reserve(bytes.size() / 32);
    for (size_t at = 0; at < bytes.size();) {
        const auto *entry = reinterpret_cast<const dirent64 *>(bytes.data() + at);
        at += entry->d_reclen;
        const ListedKind kind = listedKind(entry->d_name, entry->d_type, DT_REG);
        if (kind != ListedKind::LeftOut)
            entries.push_back(FolderEntry{QByteArray(entry->d_name), -1, 0, kind == ListedKind::AskTheSystem});
    }
    return entries;
}

class BatchQueue
{
public:
    void put(ReadBatch batch)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_waiting.push_back(std::move(batch));
        }
        m_ready.notify_one();
    }
    void close()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_ready.notify_all();
    }
    // The next batch, waiting for one while the reader reads; none once the
    // reading is over and every batch taken.
    std::optional<ReadBatch> take()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_waiting.empty() || m_closed; });
        return takeLocked();
    }
    // The next batch when too many wait; none otherwise.
    std::optional<ReadBatch> takeIfBehind()
    {
        const std::lock_guard lock(m_mutex);
        return m_waiting.size() > mostWaiting ? takeLocked() : std::nullopt;
    }

private:
    std::optional<ReadBatch> takeLocked()
    {
        if (m_waiting.empty())
            return std::nullopt;
        ReadBatch batch = std::move(m_waiting.front());
        m_waiting.pop_front();
        return batch;
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<ReadBatch> m_waiting;
    bool m_closed = false;
};

} // namespace

void readFolderInBatches(const QByteArray &folder, const WorkerPool &workers, const EntryBatchWork &work)
{
    const int fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    BatchQueue queue;
    FirstError firstError;
    auto handOut = [&](ReadBatch &&batch) {
        try {
            work(batch.number, entriesOf(batch.bytes));
        } catch (...) {
            firstError.keep();
        }
    };
    auto takeAll = [&] {
        while (std::optional<ReadBatch> batch = queue.take())
            handOut(std::move(*batch));
    };

    std::vector<std::thread> takers;
    try {
        for (int k = 1; k < workers.threadCount(); ++k)
            takers.push_back(startWorkerThread(takeAll));
    } catch (...) {
        // Fewer threads: the reader takes what they would have.
    }
    try {
        qsizetype number = 0;
        for (;;) {
            std::vector<char> bytes(readSize);
            const ssize_t got = ::getdents64(fd, bytes.data(), bytes.size());
            if (got <= 0)
                break;
            bytes.resize(size_t(got));
            queue.put(ReadBatch{number++, std::move(bytes)});
            if (std::optional<ReadBatch> behind = queue.takeIfBehind())
                handOut(std::move(*behind));
        }
    } catch (...) {
        firstError.keep();
    }
    queue.close();
    takeAll();
    for (std::thread &taker : takers)
        taker.join();
    ::close(fd);
    firstError.rethrow();
}

} // namespace platform
