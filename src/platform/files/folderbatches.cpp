// SPDX-License-Identifier: MIT
#include "folderbatches.h"

#include "firsterror.h"
#include "folderpieces.h"
#include "workerthread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {
namespace {

// Read pieces waiting for a thread, beyond which the reader takes one
// itself: the pieces held at once stay few.
constexpr size_t mostWaiting = 4;

// A piece with its place in the reading order. Threads finish pieces in any order, so `work` can
// tell where a batch belongs only by this number.
struct NumberedPiece
{
    qsizetype number = 0;
    FolderPiece piece;
};

// Passes pieces from the reader to the threads, oldest first. `m_mutex` guards both the waiting
// pieces and the closed flag. `close` comes after the last `put`; pieces still waiting then are
// handed out before `take` returns none.
class PieceQueue
{
public:
    void put(NumberedPiece piece)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_waiting.push_back(std::move(piece));
        }
        m_ready.notify_one();
    }
    void close()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        // Every sleeping thread must wake to see the flag; one left asleep would keep the reader
        // waiting at its join.
        m_ready.notify_all();
    }
    // The next piece, waiting for one while the reader reads; none once the
    // reading is over and every piece taken.
    std::optional<NumberedPiece> take()
    {
        std::unique_lock lock(m_mutex);
        // The condition is checked under the lock, also before the first wait, so a `put` or
        // `close` that came earlier is not missed.
        m_ready.wait(lock, [this] { return !m_waiting.empty() || m_closed; });
        return takeLocked();
    }
    // The next piece when too many wait; none otherwise.
    std::optional<NumberedPiece> takeIfBehind()
    {
        const std::lock_guard lock(m_mutex);
        // With four waiting the reader reads on; a fifth makes it take the oldest.
        return m_waiting.size() > mostWaiting ? takeLocked() : std::nullopt;
    }

private:
    // The caller holds `m_mutex`; locking it again here would deadlock.
    std::optional<NumberedPiece> takeLocked()
    {
        if (m_waiting.empty())
            return std::nullopt;
        NumberedPiece piece = std::move(m_waiting.front());
        m_waiting.pop_front();
        return piece;
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<NumberedPiece> m_waiting;
    bool m_closed = false;
};

struct PieceWatch
{
    FolderPieceWatcher watcher;
    qsizetype entriesPerPiece = 0;
};

// One watch for the whole program, read without a lock by the reader and its threads, so it may
// change only while no folder is being read.
PieceWatch &pieceWatch()
{
    static PieceWatch watch;
    return watch;
}

} // namespace

void setFolderPieceWatcher(FolderPieceWatcher watcher, qsizetype entriesPerPiece)
{
    // Without a watcher the size goes back to 0, so pieces are as large as the system makes them.
    const qsizetype size = watcher ? entriesPerPiece : 0;
    pieceWatch() = PieceWatch{std::move(watcher), size};
}

void readFolderInBatches(const QByteArray &folder, const WorkerPool &workers, const EntryBatchWork &work,
                         const ReadingProgress &progress)
{
    const PieceWatch &watch = pieceWatch();
    PieceQueue queue;
    FirstError firstError;
    // Runs on the reader and on the takers alike. An error from `work` is kept rather than passed
    // on, so the thread goes on to the next piece and the reading continues.
    auto handOut = [&](NumberedPiece &&piece) {
        try {
            work(piece.number, entriesOf(std::move(piece.piece)));
        } catch (...) {
            firstError.keep();
        }
        if (watch.watcher)
            watch.watcher(piece.number, true);
    };
    auto takeAll = [&] {
        while (std::optional<NumberedPiece> piece = queue.take())
            handOut(std::move(*piece));
    };

    std::vector<std::thread> takers;
    try {
        // Counts from 1 because the calling thread is one of the workers: a count of 4 starts 3
        // takers, a count of 1 none.
        for (int k = 1; k < workers.threadCount(); ++k)
            takers.push_back(startWorkerThread(takeAll));
    } catch (...) {
        // Fewer threads: the reader takes what they would have.
    }
    try {
        qsizetype number = 0;
        readFolderPieces(folder, watch.entriesPerPiece, [&](FolderPiece &&read) {
            NumberedPiece piece{number++, std::move(read)};
            const qsizetype at = piece.number;
            // With no takers nothing else would empty the queue during the reading, so each piece
            // is worked on at once.
            if (takers.empty()) {
                handOut(std::move(piece));
            } else {
                queue.put(std::move(piece));
                if (std::optional<NumberedPiece> behind = queue.takeIfBehind())
                    handOut(std::move(*behind));
            }
            if (watch.watcher)
                watch.watcher(at, false);
            if (progress)
                progress();
        });
    } catch (...) {
        firstError.keep();
    }
    // Reached after a failed reading too. Without it `takeAll` here and in the takers would wait
    // for ever once the queue is empty.
    queue.close();
    takeAll();
    // The takers use the queue, `firstError` and `work` by reference, so they must end before this
    // function returns or throws.
    for (std::thread &taker : takers)
        taker.join();
    firstError.rethrow();
}

} // namespace platform
