// SPDX-License-Identifier: MIT
// The journal of a run and the recovery at the next start, in one process:
// a journal its run still holds is left alone; one that nobody holds any
// more (let go unfinished, as by a process that ended) is finished; and the
// box's text. tst_runcrash kills real runs at every step.
#include "platform/files/filerename.h"
#include "platform/files/nativename.h"
#include "renamethem/run/renamerun.h"
#include "renamethem/run/runjournal.h"
#include "renamethem/run/runrecovery.h"
#include "renamethem/run/runreport.h"
#include "renamethem/run/temporarynames.h"
#include "testsupport/fixturefolder.h"
#include "testsupport/folderstate.h"
#ifndef Q_OS_WIN
#include "testsupport/folderrights.h"

#include <sys/stat.h>
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

class TestRunRecovery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void liveRunIsLeftAlone();
    void runLetGoInACycleIsFinished();
    void anotherFolderAtTheSamePath_data();
    void anotherFolderAtTheSamePath();
    void recordsThatTheDiskLost();
    void whatAStepCutShortMade_data();
    void whatAStepCutShortMade();
#ifndef Q_OS_WIN
    void journalThatCannotBeWritten();
#endif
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

QByteArray contentOf(const QByteArray &path)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QByteArray &path, const QByteArray &content)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A swap of 1.jpg and 2.jpg in `folder`, ended with 1.jpg parked; the
// journal's path.
QByteArray swapLetGoWithAFileParked(const QByteArray &folder, const QByteArray &state)
{
    const QList<platform::EntryIdentity> files = identifyFiles(folder, {"1.jpg", "2.jpg"});
    const QList<RenamePlanEntry> plan{{"1.jpg", "2.jpg", files[0]}, {"2.jpg", "1.jpg", files[1]}};
    QString error;
    std::unique_ptr<RunJournal> journal = RunJournal::begin(state, folder, plan, &error);
    if (!journal)
        return {};
    const QByteArray path = journal->path();
    const QByteArray parked = temporaryName(QCoreApplication::applicationPid(), 1, "1.jpg");
    if (!take(*journal, folder, {RenameStep::Kind::Park, 0, "1.jpg", parked}))
        return {};
    journal->close(true);
    return path;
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
    QVERIFY2(!runs[0].journalKept, qPrintable(describeRecovery(runs)));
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

// A camera card taken out in the middle of a run, with a file parked, and
// another put in its slot, whose folder has the same path and a photo of
// the same name: nothing is decided there, the journal stays, and the box
// says why. Once the first card is back, its file comes back.
void TestRunRecovery::anotherFolderAtTheSamePath_data()
{
    QTest::addColumn<bool>("placeKnown"); // the journal's line on the folder itself can be read
    QTest::newRow("the folder told apart by its number") << true;
    QTest::newRow("the folder unknown; the parked file is missing") << false;
}

void TestRunRecovery::anotherFolderAtTheSamePath()
{
    QFETCH(bool, placeKnown);
    QTemporaryDir root;
    QTemporaryDir state;
    const QByteArray statePath = state.path().toLocal8Bit();
    const QByteArray slot = root.path().toLocal8Bit() + "/DCIM";
    const QByteArray away = root.path().toLocal8Bit() + "/first-card";
    QVERIFY(QDir().mkdir(QString::fromLocal8Bit(slot)));
    QVERIFY(writeFile(slot + "/1.jpg", folderstate::originalContent("1.jpg")));
    QVERIFY(writeFile(slot + "/2.jpg", folderstate::originalContent("2.jpg")));
    const QByteArray journalPath = swapLetGoWithAFileParked(slot, statePath);
    QVERIFY(!journalPath.isEmpty());
    if (!placeKnown) {
        QByteArray journal = contentOf(journalPath);
        const qsizetype place = journal.indexOf("\nplace ");
        QVERIFY(place > 0);
        journal.remove(place + 1, journal.indexOf('\n', place + 1) - place);
        QVERIFY(QFile::remove(QString::fromLocal8Bit(journalPath)));
        QVERIFY(writeFile(journalPath, journal));
    }

    QVERIFY(QDir().rename(QString::fromLocal8Bit(slot), QString::fromLocal8Bit(away)));
    QVERIFY(QDir().mkdir(QString::fromLocal8Bit(slot)));
    QVERIFY(writeFile(slot + "/1.jpg", "another card's photo"));
    const QList<RecoveredRun> first = recoverInterruptedRuns(statePath);
    QCOMPARE(first.size(), 1);
    QVERIFY(first.first().journalKept);
    QCOMPARE(first.first().otherFolder, placeKnown);
    QCOMPARE(FixtureFolder::namesIn(slot), QList<QByteArray>{"1.jpg"});
    QCOMPARE(contentOf(slot + "/1.jpg"), QByteArray("another card's photo"));
    QCOMPARE(journalsIn(statePath), journalPath.sliced(statePath.size() + 1));
    const QString text = describeRecovery(first);
    QVERIFY2(text.contains(QStringLiteral("改名记录保留在 ") + QString::fromLocal8Bit(journalPath)), qPrintable(text));
    QVERIFY2(text.contains(placeKnown ? QStringLiteral("已不是上次改名时的那个文件夹")
                                      : QStringLiteral("不在上次改名留下的任何名字下")),
             qPrintable(text));

    QVERIFY(QDir(QString::fromLocal8Bit(slot)).removeRecursively());
    QVERIFY(QDir().rename(QString::fromLocal8Bit(away), QString::fromLocal8Bit(slot)));
    const QList<RecoveredRun> second = recoverInterruptedRuns(statePath);
    QCOMPARE(second.size(), 1);
    QVERIFY2(!second.first().journalKept, qPrintable(describeRecovery(second)));
    QCOMPARE(FixtureFolder::namesIn(slot), (QList<QByteArray>{"1.jpg", "2.jpg"}));
    QCOMPARE(contentOf(slot + "/1.jpg"), folderstate::originalContent("1.jpg"));
    QVERIFY(journalsIn(statePath).isEmpty());
}

// A power cut lost the renames of a chain on the folder's disk while the
// journal, on another disk, kept their records: the box tells what the
// folder holds.
void TestRunRecovery::recordsThatTheDiskLost()
{
    FixtureFolder folder;
    QTemporaryDir state;
    QVERIFY(folderstate::fill(folder, {"f2", "f3"}));
    const QByteArray statePath = state.path().toLocal8Bit();
    const QList<platform::EntryIdentity> files = identifyFiles(folder.path(), {"f2", "f3"});
    QString error;
    std::unique_ptr<RunJournal> journal
        = RunJournal::begin(statePath, folder.path(), {{"f2", "f3", files[0]}, {"f3", "f4", files[1]}}, &error);
    QVERIFY2(journal, qPrintable(error));
    for (const RenameStep &step :
         {RenameStep{RenameStep::Kind::Rename, 1, "f3", "f4"}, RenameStep{RenameStep::Kind::Rename, 0, "f2", "f3"}}) {
        QVERIFY(journal->stepStarting(step));
        journal->stepEnded(true); // said, but never on the folder's disk
    }
    journal->close(true);

    const QList<RecoveredRun> runs = recoverInterruptedRuns(statePath);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().files.size(), 2);
    QCOMPARE(runs.first().files.at(0).nowAt, QByteArray("f2"));
    QCOMPARE(runs.first().files.at(1).nowAt, QByteArray("f3"));
    QVERIFY2(describeRecovery(runs).contains(QStringLiteral("f2 → f3：没有改名\n  f3 → f4：没有改名")),
             qPrintable(describeRecovery(runs)));
    QCOMPARE(folderstate::describe(folder), (QList<QByteArray>{"f2=was f2", "f3=was f3"}));
    QVERIFY(journalsIn(statePath).isEmpty());
}

// A run that ended inside a step that had said it would make an empty
// placeholder at its target: the empty file there goes, whatever its
// number (the disk may have been mounted again since), but only where the
// step said so, and only an empty one.
void TestRunRecovery::whatAStepCutShortMade_data()
{
    QTest::addColumn<bool>("said");
    QTest::addColumn<QByteArray>("atTarget");
    QTest::addColumn<QList<QByteArray>>("left");
    QTest::newRow("said, empty") << true << QByteArray() << QList<QByteArray>{"a.txt=was a.txt"};
    QTest::newRow("said, but another program wrote there")
        << true << QByteArray("saved") << QList<QByteArray>{"a.txt=was a.txt", "b.txt=saved"};
    QTest::newRow("not said") << false << QByteArray() << QList<QByteArray>{"a.txt=was a.txt", "b.txt="};
}

void TestRunRecovery::whatAStepCutShortMade()
{
    QFETCH(bool, said);
    QFETCH(QByteArray, atTarget);
    QFETCH(QList<QByteArray>, left);
    FixtureFolder folder;
    QTemporaryDir state;
    QVERIFY(folderstate::fill(folder, {"a.txt"}));
    const QByteArray statePath = state.path().toLocal8Bit();
    QString error;
    std::unique_ptr<RunJournal> journal = RunJournal::begin(
        statePath, folder.path(), {{"a.txt", "b.txt", identifyFiles(folder.path(), {"a.txt"}).first()}}, &error);
    QVERIFY2(journal, qPrintable(error));
    QVERIFY(journal->stepStarting({RenameStep::Kind::Rename, 0, "a.txt", "b.txt"}));
    if (said)
        QVERIFY(journal->observer()(platform::RenameStage::WillMakePlaceholder));
    journal->close(true);
    QVERIFY(folder.addFileWithContent("b.txt", atTarget));

    const QList<RecoveredRun> runs = recoverInterruptedRuns(statePath);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().files.first().nowAt, QByteArray("a.txt"));
    QCOMPARE(folderstate::describe(folder), left);
    QVERIFY(journalsIn(statePath).isEmpty());
}

#ifndef Q_OS_WIN
// A journal that can't be written (a read-only state folder, a journal of
// another user's): read all the same, the parked file put back, and the box
// says where the journal is. At the next start, with nothing left to do,
// one line says so again, and nothing is done twice.
void TestRunRecovery::journalThatCannotBeWritten()
{
    FixtureFolder folder;
    QTemporaryDir state;
    QVERIFY(folderstate::fill(folder, {"1.jpg", "2.jpg"}));
    const QByteArray statePath = state.path().toLocal8Bit();
    const QByteArray journalPath = swapLetGoWithAFileParked(folder.path(), statePath);
    QVERIFY(!journalPath.isEmpty());
    const QByteArray written = contentOf(journalPath);

    const FolderRightsHonoured honoured;
    QCOMPARE(::chmod(journalPath.constData(), 0444), 0);
    QCOMPARE(::chmod(statePath.constData(), 0555), 0);
    const QList<RecoveredRun> first = recoverInterruptedRuns(statePath);
    const QList<RecoveredRun> second = recoverInterruptedRuns(statePath);
    ::chmod(statePath.constData(), 0755);

    QCOMPARE(folderstate::describe(folder), (QList<QByteArray>{"1.jpg=was 1.jpg", "2.jpg=was 2.jpg"}));
    QCOMPARE(contentOf(journalPath), written);
    QCOMPARE(first.size(), 1);
    QVERIFY(first.first().journalStuck);
    QVERIFY(first.first().changedNow);
    const QString firstText = describeRecovery(first);
    QVERIFY2(firstText.contains(QStringLiteral("1.jpg → 2.jpg：没有改名")), qPrintable(firstText));
    QVERIFY2(firstText.contains(QString::fromLocal8Bit(journalPath) + QStringLiteral(" 无法删除")),
             qPrintable(firstText));
    QCOMPARE(second.size(), 1);
    QVERIFY(!second.first().changedNow);
    const QString secondText = describeRecovery(second);
    QVERIFY2(!secondText.contains(u'\n') && secondText.contains(QString::fromLocal8Bit(journalPath)),
             qPrintable(secondText));
}
#endif

QTEST_GUILESS_MAIN(TestRunRecovery)
#include "tst_runrecovery.moc"
