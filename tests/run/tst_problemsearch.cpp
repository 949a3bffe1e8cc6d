// SPDX-License-Identifier: MIT
#include "renamethem/run/newname.h"
#include "renamethem/run/problemsearch.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

// The search for the marks of the preview, on its own thread.
class TestProblemSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void handsOverWhatFindProblemsFinds();
    void aNewSearchReplacesTheOneRunning();
    void cancelledSearchIsNeverHandedOver();
    void waitingTakesTheResultWithoutTheEventLoop();

private:
    static QList<QByteArray> names(qsizetype count);
};

// Gives f0.jpg, f1.jpg and so on, so a batch with prefix "f" can be made to meet names that are
// easy to work out.
QList<QByteArray> TestProblemSearch::names(qsizetype count)
{
    QList<QByteArray> list;
    list.reserve(count);
    for (qsizetype k = 0; k < count; ++k)
        list.append("f" + QByteArray::number(k) + ".jpg");
    return list;
}

void TestProblemSearch::handsOverWhatFindProblemsFinds()
{
    // The new names are p1.txt, p2.txt and p3. The outside name p2.txt meets the second, and "x"
    // meets none.
    const NewNames batch(QStringLiteral("p"), 1, {"a.txt", "b.txt", "c"});
    const QSet<QByteArray> outside{"p2.txt", "x"};
    ProblemSearch search;
    // The spy is set up before the search starts, so that no announcement can slip past it.
    QSignalSpy finished(&search, &ProblemSearch::finished);
    search.start(batch, outside, {});
    QVERIFY(finished.wait());
    const std::optional<QList<RenameProblem>> problems = search.takeResult();
    QVERIFY(problems);
    QCOMPARE(*problems, (QList<RenameProblem>{RenameProblem::None, RenameProblem::NameTaken, RenameProblem::None}));
    QCOMPARE(*problems, findProblems(batch, outside));
    // Once only.
    QVERIFY(!search.takeResult());
}

void TestProblemSearch::aNewSearchReplacesTheOneRunning()
{
    ProblemSearch search;
    QSignalSpy finished(&search, &ProblemSearch::finished);
    // A long batch whose every name is taken, then a short one with none.
    const QList<QByteArray> many = names(300000);
    // The short batch becomes q1.jpg, q2.jpg and q3.jpg: two names taken and the third free, a
    // pattern the long batch could not give.
    const QSet<QByteArray> outside{"q1.jpg", "q2.jpg"};
    // The 300000 names make it likely that this search is still at work when the next start
    // replaces it.
    search.start(NewNames(QStringLiteral("f"), 0, many), QSet<QByteArray>(many.cbegin(), many.cend()), {});
    search.start(NewNames(QStringLiteral("q"), 1, {"a.jpg", "b.jpg", "c.jpg"}), outside, {});
    QVERIFY(finished.wait());
    const std::optional<QList<RenameProblem>> problems = search.takeResult();
    QVERIFY(problems);
    QCOMPARE(*problems,
             (QList<RenameProblem>{RenameProblem::NameTaken, RenameProblem::NameTaken, RenameProblem::None}));
    // The result has been taken and the first search was replaced, so there is nothing left to
    // wait for.
    QVERIFY(!search.waitForResult());
    QCoreApplication::processEvents();
    // Two searches were started, but one announcement came.
    QCOMPARE(finished.size(), 1);
}

void TestProblemSearch::cancelledSearchIsNeverHandedOver()
{
    ProblemSearch search;
    QSignalSpy finished(&search, &ProblemSearch::finished);
    search.start(NewNames(QStringLiteral("p"), 0, names(1000)), {}, {});
    search.cancel();
    // Waiting after a cancel must come back empty-handed and not hang.
    QVERIFY(!search.waitForResult());
    QVERIFY(!search.takeResult());
    // A search that is replaced or cancelled is announced from the thread
    // only if it was the last one: a later search announces itself alone.
    search.start(NewNames(QStringLiteral("p"), 0, {"a", "b"}), {}, {});
    QVERIFY(finished.wait());
    QCoreApplication::processEvents();
    // Counts from the start of the test, so an announcement of the cancelled search would show
    // here as a second one.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(search.takeResult(), std::optional(QList<RenameProblem>(2, RenameProblem::None)));
}

void TestProblemSearch::waitingTakesTheResultWithoutTheEventLoop()
{
    ProblemSearch search;
    QSignalSpy finished(&search, &ProblemSearch::finished);
    const QList<QByteArray> batch = names(50000);
    // The new names run from f7.jpg to f50006.jpg, as 7 + 49999 is 50006. Two outside names meet
    // the first and last entries; f50007.jpg lies one past the end and must not count.
    search.start(NewNames(QStringLiteral("f"), 7, batch), {"f7.jpg", "f50006.jpg", "f50007.jpg"}, {});
    // Blocks this thread until the result is there, without turning the event loop, so the spy has
    // seen nothing yet.
    QVERIFY(search.waitForResult());
    const std::optional<QList<RenameProblem>> problems = search.takeResult();
    QVERIFY(problems);
    QCOMPARE(problems->size(), batch.size());
    QCOMPARE(problems->count(RenameProblem::NameTaken), 2);
    QCOMPARE(problems->first(), RenameProblem::NameTaken);
    QCOMPARE(problems->last(), RenameProblem::NameTaken);
    // Taken: the thread's announcement that follows is dropped.
    QCoreApplication::processEvents();
    // The event loop has now had its chance to deliver the announcement, and still none may arrive
    // for a result already taken.
    QCOMPARE(finished.size(), 0);
}

QTEST_GUILESS_MAIN(TestProblemSearch)
#include "tst_problemsearch.moc"
