// SPDX-License-Identifier: MIT
#include "platform/files/terminationrequests.h"
#include "platform/files/workerpool.h"
#include "platform/files/workerthread.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

// The system's requests to end the program arrive as a signal of the event
// loop, each with its number, and the old handling is back afterwards.
class TestTerminationRequests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void arriveThroughTheEventLoop_data();
    void arriveThroughTheEventLoop();
    void requestOnAnotherThreadDuringTeardown();
    void workerThreadsLeaveThemToTheMainThread();
};

void TestTerminationRequests::arriveThroughTheEventLoop_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM: a logout or a shutdown") << int(SIGTERM);
    QTest::newRow("SIGINT: Ctrl+C in a terminal") << int(SIGINT);
    QTest::newRow("SIGHUP: the terminal closed") << int(SIGHUP);
}

void TestTerminationRequests::arriveThroughTheEventLoop()
{
    QFETCH(int, number);
    struct sigaction before = {};
    QCOMPARE(::sigaction(number, nullptr, &before), 0);
    {
        platform::TerminationRequests requests;
        QSignalSpy spy(&requests, &platform::TerminationRequests::requested);
        QCOMPARE(::raise(number), 0);
        QCOMPARE(spy.size(), 0); // nothing happens inside the system's handler
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().toInt(), number);
        QCOMPARE(::raise(number), 0);
        QCOMPARE(::raise(number), 0);
        QTRY_COMPARE(spy.size(), 3);
    }
    struct sigaction after = {};
    QCOMPARE(::sigaction(number, nullptr, &after), 0);
    QVERIFY(after.sa_handler == before.sa_handler);
}

// Qt's threads and those of other libraries don't block the requests, so a
// handler may run on any thread, at any moment of the requests' going. It
// must neither end the process (a write to a pipe whose reader is gone
// raises SIGPIPE) nor write into a file opened meanwhile under a number the
// requests gave up. The request is raised on a thread of its own, again and
// again, while the requests come and go many times and another thread opens
// a file and closes it as fast as it can.
void TestTerminationRequests::requestOnAnotherThreadDuringTeardown()
{
    // SIGHUP's own handling would end the process whenever the requests
    // have put it back.
    struct sigaction ignored = {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    struct sigaction before = {};
    QCOMPARE(::sigaction(SIGHUP, &ignored, &before), 0);

    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray file = QFile::encodeName(folder.filePath(QStringLiteral("opened meanwhile")));
    std::atomic<bool> stop{false};
    auto raiseAgainAndAgain = [&stop] {
        while (!stop.load())
            ::raise(SIGHUP); // on this thread
    };
    std::thread requesters[] = {std::thread(raiseAgainAndAgain), std::thread(raiseAgainAndAgain)};
    std::thread opener([&stop, &file] {
        // A new descriptor takes the lowest free number: often one that the
        // requests have just given up.
        while (!stop.load()) {
            const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            if (fd >= 0)
                ::close(fd);
        }
    });
    for (int k = 0; k < 20000; ++k)
        platform::TerminationRequests requests;
    stop.store(true);
    for (std::thread &requester : requesters)
        requester.join();
    opener.join();
    QCOMPARE(::sigaction(SIGHUP, &before, nullptr), 0);

    QCOMPARE(QFileInfo(QFile::decodeName(file)).size(), 0);
}

// The program's own threads block the requests, so that the system hands
// them to the main thread; the thread that starts one keeps its own mask.
void TestTerminationRequests::workerThreadsLeaveThemToTheMainThread()
{
    const auto blockedHere = [] {
        sigset_t mask;
        sigemptyset(&mask);
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        return QList<bool>{sigismember(&mask, SIGTERM) == 1, sigismember(&mask, SIGINT) == 1,
                           sigismember(&mask, SIGHUP) == 1};
    };
    const QList<bool> none{false, false, false};
    const QList<bool> all{true, true, true};
    QCOMPARE(blockedHere(), none);

    QList<bool> onItsOwn;
    std::thread started = platform::startWorkerThread([&] { onItsOwn = blockedHere(); });
    started.join();
    QCOMPARE(onItsOwn, all);

    std::mutex mutex;
    QList<QList<bool>> bySlice(3);
    platform::WorkerPool(3).forEachSlice(3, 1, [&](int slice, qsizetype, qsizetype) {
        const QList<bool> blocked = blockedHere();
        const std::lock_guard lock(mutex);
        bySlice[slice] = blocked;
    });
    QCOMPARE(bySlice, (QList<QList<bool>>{none, all, all})); // slice 0 on this thread
    QCOMPARE(blockedHere(), none);
}

QTEST_GUILESS_MAIN(TestTerminationRequests)
#include "tst_terminationrequests.moc"
