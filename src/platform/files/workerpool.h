// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <functional>

namespace platform {

// A few threads that share out work made of independent parts: a range of
// items is cut into one slice for each thread, in order, and each thread
// works on its own slice. The calling thread takes the first slice; the
// others get a thread each, started for the call and ended with it, which
// costs far less than a slice worth sharing out. Nothing here may touch a
// widget.
class WorkerPool
{
public:
    // `threads` in all, the calling thread included; 0 for one on each
    // processor the process may use.
    explicit WorkerPool(int threads = 0);

    int threadCount() const { return m_threads; }

    // The number of slices forEachSlice cuts `count` items into: one for
    // each thread, but none shorter than `minimumSlice` (at least one slice).
    int sliceCount(qsizetype count, qsizetype minimumSlice) const;

    using SliceWork = std::function<void(int slice, qsizetype begin, qsizetype end)>;
    // Runs `work` once for each slice of [0, count), slice 0 first in the
    // range, and returns when every slice has ended. What a slice throws is
    // thrown here once all have ended; of several, the lowest slice's.
    void forEachSlice(qsizetype count, qsizetype minimumSlice, const SliceWork &work) const;

    // The processors the process may use.
    static int processorCount();

private:
    int m_threads = 1;
};

// The pool the program's own work uses; one thread on each processor unless
// set otherwise (the benchmark compares counts). Each use has a copy of its
// own: a count set while work runs elsewhere reaches only the work begun
// after it.
WorkerPool sharedWorkers();
void setSharedWorkerCount(int threads);

} // namespace platform
