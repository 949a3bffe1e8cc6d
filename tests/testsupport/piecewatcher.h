// SPDX-License-Identifier: MIT
#pragma once

#include "platform/files/folderbatches.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// While it lives, folders are read in pieces of `entriesPerPiece` entries,
// and slowly: the reading goes past a piece only once every piece read so
// far has been worked on. Then `onPiece` is told, on the reading thread, how
// many pieces have been read.
class SlowedReading
{
public:
    explicit SlowedReading(qsizetype entriesPerPiece, std::function<void(qsizetype piecesRead)> onPiece = {})
        : m_onPiece(std::move(onPiece))
    {
        platform::setFolderPieceWatcher([this](qsizetype, bool worked) { watch(worked); }, entriesPerPiece);
    }
    ~SlowedReading() { platform::setFolderPieceWatcher({}); }
    SlowedReading(const SlowedReading &) = delete;
    SlowedReading &operator=(const SlowedReading &) = delete;

    qsizetype piecesRead() const
    {
        const std::lock_guard lock(m_mutex);
        return m_read;
    }
    // Whether a piece was never worked on: the reading went on after a minute.
    bool heldTooLong() const
    {
        const std::lock_guard lock(m_mutex);
        return m_heldTooLong;
    }
    void reset()
    {
        const std::lock_guard lock(m_mutex);
        m_read = m_worked = 0;
    }

private:
    void watch(bool worked)
    {
        std::unique_lock lock(m_mutex);
        if (worked) {
            ++m_worked;
            m_pieceWorked.notify_all();
            return;
        }
        const qsizetype read = ++m_read;
        if (!m_pieceWorked.wait_for(lock, std::chrono::minutes(1), [this] { return m_worked == m_read; }))
            m_heldTooLong = true;
        lock.unlock();
        if (m_onPiece)
            m_onPiece(read);
    }

    std::function<void(qsizetype)> m_onPiece;
    mutable std::mutex m_mutex;
    std::condition_variable m_pieceWorked;
    qsizetype m_read = 0;
    qsizetype m_worked = 0;
    bool m_heldTooLong = false;
};
