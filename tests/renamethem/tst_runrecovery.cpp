// SPDX-License-Identifier: MIT
// The journal of a run and the recovery at the next start, in one process:
// a journal its run still holds is left alone; one that nobody holds any
// more (let go unfinished, as by a process that ended) is finished; and the
// box's text. tst_runcrash kills real runs at every step.
#include "platform/filerename.h"
#include "platform/nativename.h"
#include "renamethem/renamerun.h"
#include "renamethem/runjournal.h"
#include "renamethem/runrecovery.h"
#include "renamethem/runreport.h"
#include "renamethem/temporarynames.h"
#include "testsupport/fixturefolder.h"
#include "testsupport/folderstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

class TestRunRecovery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void liveRunIsLeftAlone();
    void runLetGoInACycleIsFinished();
    void recoveryReport();
};

namespace {

QByteArray journalsIn(const QByteArray &state)
{
    return QDir(QString::fromLocal8Bit(state)).entryList(QDir::Files).join(u' ').toLocal8Bit();
}

// One step of a run: recorded, taken, its outcome recorded.
bool take(RunJournal &journal, const QByteArray &folder, const RenameStep &step)
{
    if (!journal.stepStarting(step))
        return false;
    const bool done
        = platform::renameNoReplace(platform::joinPath(folder, step.from), platform::joinPath(folder, step.to))
        == platform::RenameError::None;
    journal.stepEnded(done);
    return done;
}

} // namespace

void TestRunRecovery::liveRunIsLeftAlone()
{
    FixtureFolder folder;
    QTemporaryDir state;
    QVERIFY(folderstate::fill(folder, {"a.txt"}));
    const QByteArray statePath = state.path().toLocal8Bit();
    QString error;
    const QList<RenamePlanEntry> plan{{"a.txt", "b.txt", identifyFiles(folder.path(), {"a.txt"}).first()}};
    std::unique_ptr<RunJournal> journal = RunJournal::begin(statePath, folder.path(), plan, &error);
    QVERIFY2(journal, qPrintable(error));
    QVERIFY(journal->stepStarting({RenameStep::Kind::Park, 0, "a.txt", ".quillox-1-1-a.txt"}));
    QVERIFY(recoverInterruptedRuns(statePath).isEmpty());
    QVERIFY(!journalsIn(statePath).isEmpty());
    journal->close(false);
    QVERIFY(journalsIn(statePath).isEmpty());
}

// 甲 and 乙 trade names: 甲 waits under a temporary name, 乙 takes 甲's, and
// the run ends there. The next start gives the waiting file the name that
// is free, 乙's, and removes the journal.
void TestRunRecovery::runLetGoInACycleIsFinished()
{
    FixtureFolder folder;
    QTemporaryDir state;
    QVERIFY(folderstate::fill(folder, {"甲.txt", "乙.txt"}));
    const QByteArray statePath = state.path().toLocal8Bit();
    const QList<platform::EntryIdentity> files = identifyFiles(folder.path(), {"甲.txt", "乙.txt"});
    const QList<RenamePlanEntry> plan{{"甲.txt", "乙.txt", files[0]}, {"乙.txt", "甲.txt", files[1]}};
    QString error;
    std::unique_ptr<RunJournal> journal = RunJournal::begin(statePath, folder.path(), plan, &error);
    QVERIFY2(journal, qPrintable(error));
    const QByteArray parked = temporaryName(QCoreApplication::applicationPid(), 1, "甲.txt");
    QVERIFY(take(*journal, folder.path(), {RenameStep::Kind::Park, 0, "甲.txt", parked}));
    QVERIFY(take(*journal, folder.path(), {RenameStep::Kind::Rename, 1, "乙.txt", "甲.txt"}));
    journal.reset();
    QVERIFY(!journalsIn(statePath).isEmpty());

    const QList<RecoveredRun> runs = recoverInterruptedRuns(statePath);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].folder, folder.path());
    QVERIFY(!runs[0].journalKept);
    QList<QByteArray> nowAt;
    for (const RecoveredFile &file : runs[0].files)
        nowAt.append(file.nowAt);
    std::sort(nowAt.begin(), nowAt.end());
    QCOMPARE(nowAt, (QList<QByteArray>{"乙.txt", "甲.txt"}));
    QCOMPARE(folderstate::describe(folder),
             (QList<QByteArray>{"乙.txt=" + folderstate::originalContent("甲.txt"),
                                "甲.txt=" + folderstate::originalContent("乙.txt")}));
    QVERIFY(journalsIn(statePath).isEmpty());
}

void TestRunRecovery::recoveryReport()
{
    RecoveredRun run;
    run.folder = "/home/用户/照片";
    run.journalPath = "/state/run-1.journal";
    run.files = {{"1.jpg", "2.jpg", "2.jpg", false},
                 {"2.jpg", "1.jpg", "2.jpg", false},
                 {"3.jpg", "4.jpg", "3 (1).jpg", false},
                 {"5.jpg", "6.jpg", {}, false}};
    QCOMPARE(describeRecovery({run}),
             QStringLiteral(" 上次的批量改名被中断了，现已处理完毕，每个文件都在可见的名字下。\n\n"
                            "文件夹 /home/用户/照片：\n"
                            "  1.jpg → 2.jpg：已改名\n"
                            "  2.jpg → 1.jpg：没有改名\n"
                            "  3.jpg → 4.jpg：没有改名，文件现名为 3 (1).jpg\n"
                            "  5.jpg → 6.jpg：找不到文件"));
    QVERIFY(describeRecovery({}).isEmpty());
}

QTEST_GUILESS_MAIN(TestRunRecovery)
#include "tst_runrecovery.moc"
