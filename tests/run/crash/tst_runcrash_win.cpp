// SPDX-License-Identifier: MIT
// The rename run ended by TerminateProcess at every step, and the recovery
// that follows, on Windows.
//
// For each plan the run goes once without harm to learn its steps; then,
// for every step, this program starts itself again as a child that makes
// the real run with its journal and stops right before that step (its
// record on the disk, the system not yet asked) or right after it (the
// system has answered, the journal not yet told). It says so on its output
// and waits; the test ends it with QProcess::kill(), which is
// TerminateProcess. Recovery runs afterwards, as the next start of the
// program does, and the folder must hold every file of the batch once, with
// its contents, under its old name, its new name or "stem (n).ext"; every
// file outside the batch as it was; nothing else; and no journal.
//
// The child is started as
//   tst_runcrash_win --child <folder> <state folder> <plan> <step> <before|after>
// with both folders in hexadecimal (their bytes as the system names them).
#include "crashplan.h"
#include "renamethem/run/renamerun.h"
#include "renamethem/run/runjournal.h"
#include "renamethem/run/runrecovery.h"
#include "renamethem/run/temporarynames.h"
#include "testsupport/fixturefolder.h"
#include "testsupport/folderstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The plans, each with its name.
QList<std::pair<QByteArray, CrashPlan>> crashPlans()
{
    return {
        {"swap", swapPlan()},
        {"cycle of three", cycleOfThree()},
        {"chain of eight", chainOf(8)},
        {"files outside the batch in the way", filesOutsideInTheWay()},
    };
}

// The steps of the whole run, undisturbed.
int countSteps(const CrashPlan &crash)
{
    FixtureFolder folder;
    if (!folder.isValid() || !fillFolder(folder, crash))
        return -1;
    RenameRun run(folder.path(), planIn(folder.path(), crash));
    int steps = 0;
    run.setAfterStep([&steps](const RenameStep &, platform::RenameError) { ++steps; });
    for (qsizetype k = 0; k < run.size(); ++k)
        run.renameEntry(k);
    run.finish();
    return steps;
}

// The child: the run as Quillox makes it, stopped at `step` (counted from
// 1) until it is ended. Its exit code tells what went wrong otherwise.
int runAndWait(const QByteArray &folder, const QByteArray &state, const CrashPlan &crash, int step, bool before)
{
    QString error;
    const QList<RenamePlanEntry> plan = planIn(folder, crash);
    std::unique_ptr<RunJournal> journal = RunJournal::begin(state, folder, plan, &error);
    if (!journal)
        return 3;
    RenameRun run(folder, plan);
    run.setJournal(std::move(journal));
    const auto waitToBeEnded = [step] {
        std::printf("at step %d\n", step);
        std::fflush(stdout);
        char line[16];
        // Ended by the test while it waits here; stdin closes only when
        // the test itself has gone.
        while (std::fgets(line, sizeof line, stdin)) { }
        std::exit(5);
    };
    int at = 0;
    run.setBeforeStep([&](const RenameStep &) {
        if (++at == step && before)
            waitToBeEnded();
    });
    run.setAfterStep([&](const RenameStep &, platform::RenameError) {
        if (at == step && !before)
            waitToBeEnded();
    });
    for (qsizetype k = 0; k < run.size(); ++k)
        run.renameEntry(k);
    run.finish();
    return 4; // the step never came
}

int childMain(int argc, char **argv)
{
    const QList<std::pair<QByteArray, CrashPlan>> plans = crashPlans();
    if (argc != 7)
        return 2;
    const int index = std::atoi(argv[4]);
    if (index < 0 || index >= plans.size())
        return 2;
    return runAndWait(QByteArray::fromHex(argv[2]), QByteArray::fromHex(argv[3]), plans.at(index).second,
                      std::atoi(argv[5]), std::strcmp(argv[6], "before") == 0);
}

} // namespace

class TestRunCrashWin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endedAtEveryStep_data();
    void endedAtEveryStep();
    void cleanupTestCase();

private:
    // Starts the child at `step`, waits until it says it is there and ends
    // it; empty when it was ended there.
    QByteArray endChildAt(const QByteArray &folder, const QByteArray &state, int plan, int step, bool before);

    int m_plans = 0;
    int m_kills = 0;
};

QByteArray TestRunCrashWin::endChildAt(const QByteArray &folder, const QByteArray &state, int plan, int step,
                                       bool before)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), QString::fromLatin1(folder.toHex()), QString::fromLatin1(state.toHex()),
                 QString::number(plan), QString::number(step),
                 before ? QStringLiteral("before") : QStringLiteral("after")});
    if (!child.waitForStarted(30000))
        return "the child did not start: " + child.errorString().toUtf8();
    // The child ends by itself only when something went wrong; otherwise
    // it waits at the step for as long as it takes.
    QByteArray said;
    while (!said.contains('\n')) {
        if (!child.waitForReadyRead(60000))
            break;
        said += child.readAllStandardOutput();
    }
    if (said.trimmed() != "at step " + QByteArray::number(step)) {
        child.kill();
        child.waitForFinished(30000);
        return "the child did not reach the step (it said \"" + said.trimmed() + "\", exit code "
            + QByteArray::number(child.exitCode()) + ")";
    }
    child.kill();
    // Its journal is let go only once the process has ended.
    if (!child.waitForFinished(30000))
        return "the child did not end";
    if (child.exitStatus() != QProcess::CrashExit)
        return "the child was not ended by the test (exit code " + QByteArray::number(child.exitCode()) + ")";
    ++m_kills;
    return {};
}

void TestRunCrashWin::endedAtEveryStep_data()
{
    QTest::addColumn<int>("index");
    const QList<std::pair<QByteArray, CrashPlan>> plans = crashPlans();
    for (qsizetype i = 0; i < plans.size(); ++i)
        QTest::newRow(plans.at(i).first.constData()) << int(i);
}

void TestRunCrashWin::endedAtEveryStep()
{
    QFETCH(int, index);
    const CrashPlan crash = crashPlans().at(index).second;
    const int steps = countSteps(crash);
    QVERIFY(steps > 0);
    ++m_plans;
    for (int step = 1; step <= steps; ++step) {
        for (const bool before : {true, false}) {
            const QByteArray where = QByteArray(before ? "before" : "after") + " step " + QByteArray::number(step)
                + " of " + QByteArray::number(steps) + ": ";
            FixtureFolder folder;
            QTemporaryDir state;
            QVERIFY(folder.isValid() && state.isValid() && fillFolder(folder, crash));
            const QByteArray statePath = state.path().toLocal8Bit();
            if (const QByteArray fault = endChildAt(folder.path(), statePath, index, step, before); !fault.isEmpty())
                QFAIL((where + fault).constData());
            QVERIFY2(!journalsIn(statePath).isEmpty(), (where + "the ended run left no journal").constData());
            const QList<RecoveredRun> recovered = recoverInterruptedRuns(statePath);
            if (const QByteArray fault = checkFolder(folder, crash, recovered); !fault.isEmpty())
                QFAIL((where + fault).constData());
            if (const QByteArray left = journalsIn(statePath); !left.isEmpty())
                QFAIL((where + "the journal is left: " + left).constData());
        }
    }
}

void TestRunCrashWin::cleanupTestCase()
{
    std::fprintf(stderr, "%d plans, %d runs ended by TerminateProcess, then recovered\n", m_plans, m_kills);
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestRunCrashWin test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runcrash_win.moc"
