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
    void copiesOnAnotherCard_data();
    void copiesOnAnotherCard();
    void placeholderDatedByTheFoldersClock();
    void recordsThatTheDiskLost();
    void whatAStepCutShortMade_data();
    void whatAStepCutShortMade();
#ifndef Q_OS_WIN
    void journalThatCannotBeWritten();
    void stateFolderThatCannotBeRead();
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

// Each file of a folder that is no fixture's, "name=content".
QList<QByteArray> describePath(const QByteArray &folder)
{
    QList<QByteArray> out;
    for (const QByteArray &name : FixtureFolder::namesIn(folder))
        out.append(name + '=' + contentOf(folder + '/' + name));
    return out;
}

// The journal without its lines that begin with `word`, and with `added`
// after its "folder" line.
bool rewriteJournal(const QByteArray &path, const QList<QByteArray> &words, const QByteArray &added = {})
{
    QList<QByteArray> lines = contentOf(path).split('\n');
    for (const QByteArray &word : words)
        lines.removeIf([&word](const QByteArray &line) { return line.startsWith(word + ' '); });
    if (!added.isEmpty()) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).startsWith("folder ")) {
                lines.insert(i + 1, added);
                break;
            }
        }
    }
    return QFile::remove(QString::fromLocal8Bit(path)) && writeFile(path, lines.join('\n'));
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

// A run on card A is cut short with 1.jpg parked; at the next start card B,
// a copy of A's photos with the same sizes and times, is in the slot, its
// folder at the same path. Where the cards can be told apart by what they
// call themselves, B is another card; where nothing tells them apart, a
// file the journal says waits under a temporary name and is not there
// tells that the folder is not the run's. Either way nothing on B is
// touched and the journal stays; with A back, its photo comes back.
void TestRunRecovery::copiesOnAnotherCard_data()
{
    QTest::addColumn<QByteArray>("volume"); // the journal's line on the card; empty: none
    QTest::newRow("nothing tells the cards apart") << QByteArray();
    QTest::newRow("the cards call themselves otherwise")
        << QByteArray("volume x") + QByteArray("exfat uuid 1A2B-3C4D").toHex();
}

void TestRunRecovery::copiesOnAnotherCard()
{
    QFETCH(QByteArray, volume);
    QTemporaryDir root;
    QTemporaryDir state;
    const QByteArray statePath = state.path().toLocal8Bit();
    const QByteArray slot = root.path().toLocal8Bit() + "/DCIM";
    const QByteArray cardA = root.path().toLocal8Bit() + "/card A";
    QVERIFY(QDir().mkdir(QString::fromLocal8Bit(slot)));
    const QDateTime taken = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    for (const QByteArray name : {"1.jpg", "2.jpg"}) {
        QVERIFY(writeFile(slot + '/' + name, folderstate::originalContent(name)));
        QFile file(QString::fromLocal8Bit(slot + '/' + name));
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(taken, QFileDevice::FileModificationTime));
    }
    const QByteArray journalPath = swapLetGoWithAFileParked(slot, statePath);
    QVERIFY(!journalPath.isEmpty());
    // A card's root has the same number on every card of its kind.
    QVERIFY(rewriteJournal(journalPath, {"place", "volume"}, volume));

    QVERIFY(QDir().rename(QString::fromLocal8Bit(slot), QString::fromLocal8Bit(cardA)));
    QVERIFY(QDir().mkdir(QString::fromLocal8Bit(slot)));
    for (const QByteArray name : {"1.jpg", "2.jpg"}) {
        QVERIFY(writeFile(slot + '/' + name, folderstate::originalContent(name)));
        QFile file(QString::fromLocal8Bit(slot + '/' + name));
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(taken, QFileDevice::FileModificationTime));
    }
    const QList<QByteArray> cardB = describePath(slot);
    const QList<RecoveredRun> first = recoverInterruptedRuns(statePath);
    QCOMPARE(first.size(), 1);
    QVERIFY(first.first().journalKept);
    QVERIFY(!first.first().changedNow);
    QCOMPARE(first.first().otherFolder, !volume.isEmpty());
    QCOMPARE(first.first().journalDisagrees, volume.isEmpty());
    QCOMPARE(describePath(slot), cardB);
    QCOMPARE(journalsIn(statePath), journalPath.sliced(statePath.size() + 1));
    const QString text = describeRecovery(first);
    QVERIFY2(text.contains(QStringLiteral("改名记录保留在 ")), qPrintable(text));
    QVERIFY2(text.contains(volume.isEmpty() ? QStringLiteral("与改名记录不符")
                                            : QStringLiteral("已不是上次改名时的那个文件夹")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("仍在临时名")), qPrintable(text));

    // Card A back (here its identity can't be read either).
    QVERIFY(QDir(QString::fromLocal8Bit(slot)).removeRecursively());
    QVERIFY(QDir().rename(QString::fromLocal8Bit(cardA), QString::fromLocal8Bit(slot)));
    QVERIFY(rewriteJournal(journalPath, {"volume"}));
    const QList<RecoveredRun> second = recoverInterruptedRuns(statePath);
    QCOMPARE(second.size(), 1);
    QVERIFY2(!second.first().journalKept, qPrintable(describeRecovery(second)));
    QCOMPARE(describePath(slot), (QList<QByteArray>{"1.jpg=was 1.jpg", "2.jpg=was 2.jpg"}));
    QVERIFY(journalsIn(statePath).isEmpty());
}

// A placeholder is dated by the folder's file system, and so is the
// journal's word that it is about to be made: a server or a card whose
// clock lags this machine's (the test runs with its own clock set ahead)
// can't make the run's own empty placeholder look older than the word.
void TestRunRecovery::placeholderDatedByTheFoldersClock()
{
    FixtureFolder folder;
    QTemporaryDir state;
    QVERIFY(folderstate::fill(folder, {"a.txt"}));
    const platform::HeldFolder held(folder.path());
    if (QDateTime::currentSecsSinceEpoch() - held.lastChange() < 4)
        QSKIP("this machine's clock and the folder's agree: run with the clock set ahead (faketime)");
    const QByteArray statePath = state.path().toLocal8Bit();
    QString error;
    std::unique_ptr<RunJournal> journal
        = RunJournal::begin(statePath, held, {{"a.txt", "b.txt", identifyFiles(held, {"a.txt"}).first()}}, &error);
    QVERIFY2(journal, qPrintable(error));
    QVERIFY(journal->stepStarting({RenameStep::Kind::Rename, 0, "a.txt", "b.txt"}));
    QVERIFY(journal->observer(&held)(platform::RenameStage::WillMakeNewName, platform::RenameWay::Placeholder));
    journal->close(true);
    QVERIFY(folder.addFileWithContent("b.txt", {})); // dated by the folder's clock

    const QList<RecoveredRun> runs = recoverInterruptedRuns(statePath);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(folderstate::describe(folder), QList<QByteArray>{"a.txt=was a.txt"});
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
        QVERIFY(journal->observer()(platform::RenameStage::WillMakeNewName, platform::RenameWay::Placeholder));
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

// A state folder that can't be listed (left to root by a start with sudo)
// hides whatever journal it holds: the start says so, with its path.
void TestRunRecovery::stateFolderThatCannotBeRead()
{
    FixtureFolder folder;
    QTemporaryDir state;
    QVERIFY(folderstate::fill(folder, {"1.jpg", "2.jpg"}));
    const QByteArray statePath = state.path().toLocal8Bit();
    QVERIFY(!swapLetGoWithAFileParked(folder.path(), statePath).isEmpty());
    const QList<QByteArray> before = folderstate::describe(folder);

    QList<RecoveredRun> runs;
    {
        const FolderRightsHonoured honoured;
        QCOMPARE(::chmod(statePath.constData(), 0), 0);
        runs = recoverInterruptedRuns(statePath);
        ::chmod(statePath.constData(), 0755);
    }
    QCOMPARE(runs.size(), 1);
    QVERIFY(runs.first().stateFolderUnreadable);
    const QString text = describeRecovery(runs);
    QVERIFY2(!text.contains(u'\n') && text.contains(QString::fromLocal8Bit(statePath))
                 && text.contains(QStringLiteral("无法读取")),
             qPrintable(text));
    QCOMPARE(folderstate::describe(folder), before);
    QVERIFY(!journalsIn(statePath).isEmpty());
}
#endif

QTEST_GUILESS_MAIN(TestRunRecovery)
#include "tst_runrecovery.moc"
