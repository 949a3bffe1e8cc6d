// SPDX-License-Identifier: MIT
#include "platform/files/terminationrequests.h"

#include <QSignalSpy>
#include <QTest>

#include <signal.h>

// The system's requests to end the program arrive as a signal of the event
// loop, each with its number, and the old handling is back afterwards.
class TestTerminationRequests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void arriveThroughTheEventLoop_data();
    void arriveThroughTheEventLoop();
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

QTEST_GUILESS_MAIN(TestTerminationRequests)
#include "tst_terminationrequests.moc"
