// SPDX-License-Identifier: MIT
#include "workerpool.h"

#include "workerthread.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace platform {

// Cuts a range of items into slices and works on them at once, one in the calling thread and the
// others in threads started for the call. sliceCount decides how many are worth having,
// forEachSlice runs and joins them, and sharedWorkers hands out pools built from one shared count.
// A count of 0 or less means one thread per processor.
WorkerPool::WorkerPool(int threads)
    : m_threads(threads > 0 ? threads : processorCount())
{
}

int WorkerPool::processorCount()
{
    return std::max(1, QThread::idealThreadCount());
}

int WorkerPool::sliceCount(qsizetype count, qsizetype minimumSlice) const
{
    // With 1000 items, a minimum of 300 and 8 threads this gives 3 slices. No items still give
    // one, empty slice.
    const qsizetype bySize = count / std::max<qsizetype>(1, minimumSlice);
    return int(std::clamp<qsizetype>(bySize, 1, m_threads));
}

void WorkerPool::forEachSlice(qsizetype count, qsizetype minimumSlice, const SliceWork &work) const
{
    const int slices = sliceCount(count, minimumSlice);
    // Neighbours compute their common border alike, so no item is missed or done twice: 10 items
    // in 3 slices start at 0, 3 and 6.
    auto sliceStart = [count, slices](int slice) { return qsizetype(qint64(count) * slice / slices); };
    if (slices == 1) {
        work(0, 0, count);
        return;
    }
    std::vector<std::exception_ptr> errors(static_cast<size_t>(slices));
    auto run = [&](int slice) {
        // An exception leaving a thread's function would end the program. Each slice stores its
        // own in its own element, so no lock is needed.
        try {
            work(slice, sliceStart(slice), sliceStart(slice + 1));
        } catch (...) {
            errors[size_t(slice)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    // Reserved beforehand, so that storing a started thread can't fail for want of memory.
    threads.reserve(size_t(slices - 1));
    try {
        for (int slice = 1; slice < slices; ++slice)
            threads.push_back(startWorkerThread([&run, slice] { run(slice); }));
    } catch (...) {
        // No thread to be had: what was not started is done here.
        for (int slice = int(threads.size()) + 1; slice < slices; ++slice)
            run(slice);
    }
    run(0);
    for (std::thread &thread : threads)
        thread.join();
    for (const std::exception_ptr &error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}

namespace {
// The shared pool's count as set; 0 for one thread on each processor.
std::atomic<int> sharedCount{0};
} // namespace

WorkerPool sharedWorkers()
{
    return WorkerPool(sharedCount.load(std::memory_order_relaxed));
}

void setSharedWorkerCount(int threads)
{
    sharedCount.store(threads, std::memory_order_relaxed);
}

} // namespace platform
