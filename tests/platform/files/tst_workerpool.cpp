// SPDX-License-Identifier: MIT
#include "platform/files/workerpool.h"

#include <QTest>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

using platform::WorkerPool;

// Checks how a pool cuts a range of items into slices, which threads run them, and how errors and
// count changes behave. Slices run at the same time, so what the callbacks record is guarded by a
// mutex or kept in atomics, and is compared only after forEachSlice has returned. The last test
// works on the process-wide shared pool instead of one of its own, and so has to put its thread
// count back.
class TestWorkerPool : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void slicesCoverTheRangeInOrder_data();
    void slicesCoverTheRangeInOrder();
    void eachSliceHasAThreadOfItsOwn();
    void errorOfASliceReachesTheCaller();
    void sharedCountSetWhileWorkRuns();
};

void TestWorkerPool::slicesCoverTheRangeInOrder_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<qsizetype>("minimum");
    QTest::addColumn<int>("slices");

    // 999 items cannot fill one slice of 1000, yet the work still has to be done, so one short
    // slice is expected.
    QTest::newRow("fewer items than a slice: one") << 4 << qsizetype(999) << qsizetype(1000) << 1;
    QTest::newRow("one slice for each thread") << 3 << qsizetype(10001) << qsizetype(1000) << 3;
    // 5500 items hold five slices of at least 1000, so three of the eight threads get none.
    QTest::newRow("no slice shorter than the least") << 8 << qsizetype(5500) << qsizetype(1000) << 5;
    QTest::newRow("one thread, one slice") << 1 << qsizetype(100000) << qsizetype(10) << 1;
    QTest::newRow("nothing to do is one empty slice") << 4 << qsizetype(0) << qsizetype(1) << 1;
}

void TestWorkerPool::slicesCoverTheRangeInOrder()
{
    QFETCH(int, threads);
    QFETCH(qsizetype, count);
    QFETCH(qsizetype, minimum);
    QFETCH(int, slices);

    const WorkerPool pool(threads);
    QCOMPARE(pool.sliceCount(count, minimum), slices);
    std::mutex mutex;
    std::vector<std::tuple<int, qsizetype, qsizetype>> seen;
    pool.forEachSlice(count, minimum, [&](int slice, qsizetype begin, qsizetype end) {
        const std::lock_guard lock(mutex);
        seen.emplace_back(slice, begin, end);
    });
    // Slices may finish in any order; the slice number comes first in the tuple, so sorting
    // restores their order.
    std::sort(seen.begin(), seen.end());
    QCOMPARE(int(seen.size()), slices);
    qsizetype next = 0;
    for (int k = 0; k < slices; ++k) {
        const auto [slice, begin, end] = seen[size_t(k)];
        QCOMPARE(slice, k);
        QCOMPARE(begin, next);
        QVERIFY(end >= begin);
        // A lone slice may be shorter than the minimum, as with 999 items of 1000 or with none.
        if (slices > 1)
            QVERIFY2(end - begin >= minimum, qPrintable(QStringLiteral("slice %1 has %2").arg(k).arg(end - begin)));
        next = end;
    }
    QCOMPARE(next, count);
}

void TestWorkerPool::eachSliceHasAThreadOfItsOwn()
{
    const WorkerPool pool(4);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    // Slice 0 is expected on the calling thread itself, so four slices need only three further
    // threads.
    std::thread::id first;
    pool.forEachSlice(4000, 1000, [&](int slice, qsizetype, qsizetype) {
        const std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
        if (slice == 0)
            first = std::this_thread::get_id();
    });
    QCOMPARE(threads.size(), size_t(4));
    QCOMPARE(first, std::this_thread::get_id());
}

void TestWorkerPool::errorOfASliceReachesTheCaller()
{
    const WorkerPool pool(3);
    std::atomic<int> ended = 0;
    try {
        // Slices 1 and 2 both throw, in either order in time; the caller must get the error of the
        // lower-numbered slice.
        pool.forEachSlice(3, 1, [&](int slice, qsizetype, qsizetype) {
            ++ended;
            if (slice == 2)
                throw std::runtime_error("slice 2");
            if (slice == 1)
                throw std::logic_error("slice 1");
        });
        QFAIL("nothing was thrown");
    } catch (const std::logic_error &error) {
        QCOMPARE(QByteArray(error.what()), QByteArray("slice 1"));
    }
    // Counted on entry: an error in one slice must not keep another from being run.
    QCOMPARE(ended.load(), 3);
}

// The benchmark sets the shared pool's count between its steps; set while
// another thread works with the pool, it must reach none of that work
// midway: each use cuts its work into as many slices as it was told it has
// threads. (Under ThreadSanitizer a count set under a running use is also
// reported as a race.)
void TestWorkerPool::sharedCountSetWhileWorkRuns()
{
    std::atomic<bool> stop = false;
    std::atomic<int> uses = 0;
    std::atomic<int> cutOtherwise = 0;
    std::thread user([&] {
        while (!stop.load()) {
            const WorkerPool &workers = platform::sharedWorkers();
            const int threads = workers.threadCount();
            std::atomic<int> slices = 0;
            // With a minimum of 1, 64 items give every thread a slice as long as there are no more
            // than 64 threads, so slices and threads must agree.
            workers.forEachSlice(64, 1, [&](int, qsizetype, qsizetype) { ++slices; });
            if (slices.load() != threads)
                ++cutOtherwise;
            ++uses;
        }
    });
    // The count runs through 1, 2, 3, 4 and starts again, until the other thread has finished 300
    // uses.
    for (int k = 0; uses.load() < 300; ++k)
        platform::setSharedWorkerCount(1 + k % 4);
    // The loop in the other thread ends only on this flag, so it must be set before join.
    stop.store(true);
    user.join();
    // A count of 0 brings back the processor count, as the last comparison checks.
    platform::setSharedWorkerCount(0);
    QCOMPARE(cutOtherwise.load(), 0);
    QCOMPARE(platform::sharedWorkers().threadCount(), WorkerPool::processorCount());
}

QTEST_GUILESS_MAIN(TestWorkerPool)
#include "tst_workerpool.moc"
