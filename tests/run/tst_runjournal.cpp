// SPDX-License-Identifier: MIT
// The run's journal as it is written and read back, on every system: a
// journal cut at any byte, a record the disk takes only in part, lines that
// can't be read, names that point out of the folder, a journal that another
// start finds while it is being made, and the files a process leaves
// behind when it ends before its journal has a single record.
#include "platform/files/filecalls.h"
#include "platform/files/lockedfile.h"
#include "platform/files/nativename.h"
#include "renamethem/run/renamerun.h"
#include "renamethem/run/runjournal.h"
#include "renamethem/run/runrecovery.h"
#include "renamethem/run/runreport.h"
#include "renamethem/run/temporarynames.h"
#include "testsupport/fixturefolder.h"
#include "testsupport/folderstate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray journalsIn(const QByteArray &state)
{
    return QDir(QString::fromLocal8Bit(state))
        .entryList(QDir::Files | QDir::Hidden | QDir::System)
        .join(u' ')
        .toLocal8Bit();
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

QList<RenamePlanEntry> planFor(const QByteArray &folder, const QList<QPair<QByteArray, QByteArray>> &names)
{
    QList<RenamePlanEntry> plan;
    for (const auto &[oldName, newName] : names)
        plan.append({oldName, newName, identifyFiles(folder, {oldName}).first()});
    return plan;
}

// Fails the journal's calls of one kind with `fault`, from the `from`-th
// such call on; the folder's calls go through.
class JournalFault
{
public:
    JournalFault(QByteArray state, platform::FileCall call, platform::FileFault fault, int from = 1)
    {
        platform::setFileCallWatcher(
            [this, state = std::move(state), call, fault, from](const platform::FileCallEvent &event) {
                if (event.made || event.call != call || !event.path.startsWith(state))
                    return platform::FileFault::None;
                return ++m_calls >= from ? fault : platform::FileFault::None;
            });
    }
    // How many of those calls were asked for.
    int calls() const { return m_calls; }
    ~JournalFault() { platform::setFileCallWatcher({}); }
    JournalFault(const JournalFault &) = delete;
    JournalFault &operator=(const JournalFault &) = delete;

private:
    int m_calls = 0;
};

} // namespace

Q_DECLARE_METATYPE(platform::RenameWay)

class TestRunJournal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cutAtEveryByte();
    void wordsOfTheWays_data();
    void wordsOfTheWays();
    void unknownWordIsNoRecord();
    void recordWrittenInPart_data();
    void recordWrittenInPart();
    void fullDiskStopsTheRun();
    void unreadableLinesAreSkipped();
    void namesOutOfTheFolder_data();
    void namesOutOfTheFolder();
    void journalNotSeenBeforeItIsHeld();
    void journalWithoutRecords_data();
    void journalWithoutRecords();
#ifndef Q_OS_WIN
    void journalWhereNoFileIsMadeWithoutAName();
#endif
};

// A journal cut at any byte, as power loss may leave it, reads as the whole
// records before the cut.
void TestRunJournal::cutAtEveryByte()
{
    FixtureFolder folder;
    QTemporaryDir state;
    QVERIFY(folderstate::fill(folder, {"1.jpg", "2.jpg"}));
    const QByteArray statePath = state.path().toLocal8Bit();
    QString error;
    std::unique_ptr<RunJournal> journal = RunJournal::begin(
        statePath, folder.path(), planFor(folder.path(), {{"1.jpg", "2.jpg"}, {"2.jpg", "1.jpg"}}), &error);
    QVERIFY2(journal, qPrintable(error));
    QVERIFY(journal->stepStarting({RenameStep::Kind::Park, 0, "1.jpg", ".quillox-1-1-1.jpg"}));
    journal->stepEnded(true);
    QVERIFY(journal->stepStarting({RenameStep::Kind::Rename, 1, "2.jpg", "1.jpg"}));
    QVERIFY(journal->observer()(platform::RenameStage::WillMakeNewName, platform::RenameWay::LinkThenUnlink));
    journal->stepEnded(true);
    QVERIFY(journal->stepStarting({RenameStep::Kind::Rename, 0, ".quillox-1-1-1.jpg", "2.jpg"}));
    // Let go first: on Windows a journal that is held can't be read by others.
    const QByteArray path = journal->path();
    journal->close(true);
    const QByteArray whole = contentOf(path);
    QVERIFY(QFile::remove(QString::fromLocal8Bit(path)));

    const JournalContents all = readJournal(whole);
    QVERIFY(all.complete);
    QCOMPARE(all.folder, folder.path());
    QVERIFY(all.place);
    QCOMPARE(all.plan.size(), 2);
    QCOMPARE(all.steps.size(), 3);
    QCOMPARE(all.steps.at(0).outcome, JournalStep::Outcome::Done);
    QCOMPARE(all.steps.at(1).making, std::optional(platform::RenameWay::LinkThenUnlink));
    QCOMPARE(all.steps.at(2).outcome, JournalStep::Outcome::Unknown);
    qsizetype lastSteps = 0;
    for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
        const QByteArray part = whole.first(cut);
        const JournalContents read = readJournal(part);
        QCOMPARE(read.complete, part.contains("\nbegin\n"));
        QVERIFY(read.steps.size() >= lastSteps);
        lastSteps = read.steps.size();
        if (cut > 0 && part.endsWith('\n'))
            QCOMPARE(read.steps.size(), qsizetype(part.count("\nstep ")));
        for (const JournalStep &step : read.steps)
            QVERIFY(step.step.entry < read.plan.size());
    }
}

// A disk that fills in the middle of a record: the part is cut off again,
// the journal reads as before it, and the records written next start a line
// of their own.
// What a way is about to make is written in a word that journals left by
// earlier runs hold too, and read back from it.
void TestRunJournal::wordsOfTheWays_data()
{
    QTest::addColumn<platform::RenameWay>("way");
    QTest::addColumn<QByteArray>("word");
    QTest::newRow("link then unlink") << platform::RenameWay::LinkThenUnlink << QByteArray("link");
    QTest::newRow("placeholder") << platform::RenameWay::Placeholder << QByteArray("placeholder");
}

void TestRunJournal::wordsOfTheWays()
{
    QFETCH(platform::RenameWay, way);
    QFETCH(QByteArray, word);

    FixtureFolder folder;
    QTemporaryDir state;
    QVERIFY(folderstate::fill(folder, {"1.jpg"}));
    QString error;
    std::unique_ptr<RunJournal> journal = RunJournal::begin(state.path().toLocal8Bit(), folder.path(),
                                                            planFor(folder.path(), {{"1.jpg", "2.jpg"}}), &error);
    QVERIFY2(journal, qPrintable(error));
    QVERIFY(journal->stepStarting({RenameStep::Kind::Rename, 0, "1.jpg", "2.jpg"}));
    QVERIFY(journal->observer()(platform::RenameStage::WillMakeNewName, way));
    const QByteArray path = journal->path();
    journal->close(true);
    const QByteArray written = contentOf(path);
    QVERIFY(QFile::remove(QString::fromLocal8Bit(path)));
    QVERIFY2(written.contains("\nwill 1 " + word + ' '), written.constData());

    // As an earlier run wrote it.
    const QByteArray earlier = "quillox-journal 1\n"
                               "folder x2f70686f746f73\n"
                               "entry 0 x312e6a7067 x322e6a7067 1 2049 88001 1700000000 0 12 1700000000 0\n"
                               "begin\n"
                               "step 1 rename 0 x312e6a7067 x322e6a7067\n"
                               "will 1 "
        + word + " 1700000000\n";
    for (const QByteArray &data : {written, earlier}) {
        const JournalContents contents = readJournal(data);
        QCOMPARE(contents.steps.size(), 1);
        QCOMPARE(contents.steps.at(0).making, std::optional(way));
    }
    QCOMPARE(readJournal(earlier).steps.at(0).makingSince, qint64(1700000000));
}

// A word of no way the program knows makes no record: the step made
// nothing that the recovery takes away.
void TestRunJournal::unknownWordIsNoRecord()
{
    const JournalContents contents = readJournal("quillox-journal 1\n"
                                                 "folder x2f70686f746f73\n"
                                                 "entry 0 x312e6a7067 x322e6a7067 1 2049 88001 1700000000 0 12 "
                                                 "1700000000 0\n"
                                                 "begin\n"
                                                 "step 1 rename 0 x312e6a7067 x322e6a7067\n"
                                                 "will 1 copy 1700000000\n"
                                                 "will 1 rename 1700000000\n");
    QCOMPARE(contents.steps.size(), 1);
    QVERIFY(!contents.steps.at(0).making);
}

void TestRunJournal::recordWrittenInPart_data()
{
    QTest::addColumn<platform::FileFault>("fault");
    QTest::newRow("written in part") << platform::FileFault::WrittenInPart;
    QTest::newRow("no space at all") << platform::FileFault::NoSpace;
    QTest::newRow("input/output error") << platform::FileFault::IoError;
}

void TestRunJournal::recordWrittenInPart()
{
    QFETCH(platform::FileFault, fault);
    QTemporaryDir state;
    const QByteArray statePath = state.path().toLocal8Bit();
    QString error;
    platform::LockedFile file = platform::LockedFile::create(statePath, "records", "first\n", &error);
    QVERIFY2(file.isValid(), qPrintable(error));
    {
        const JournalFault failing(statePath, platform::FileCall::Write, fault);
        QVERIFY(!file.append("second record\n", true));
    }
    QCOMPARE(file.readAll(), QByteArray("first\n"));
    QVERIFY(file.append("third\n", true));
    QCOMPARE(file.readAll(), QByteArray("first\nthird\n"));
    QVERIFY(file.remove());
}

// A step whose record the full disk refuses is not taken, and neither is
// any step after it; the file that waits under a temporary name goes back,
// and no outcome is written for a step that was never recorded.
void TestRunJournal::fullDiskStopsTheRun()
{
    FixtureFolder folder;
    QTemporaryDir state;
    QVERIFY(folderstate::fill(folder, {"1.jpg", "2.jpg", "3.jpg"}));
    const QByteArray statePath = state.path().toLocal8Bit();
    const QList<RenamePlanEntry> plan
        = planFor(folder.path(), {{"1.jpg", "2.jpg"}, {"2.jpg", "1.jpg"}, {"3.jpg", "4.jpg"}});
    QString error;
    std::unique_ptr<RunJournal> journal = RunJournal::begin(statePath, folder.path(), plan, &error);
    QVERIFY2(journal, qPrintable(error));
    RenameRun run(folder.path(), plan);
    run.setJournal(std::move(journal));
    {
        // The park of 1.jpg is recorded, and its outcome along with the next
        // step's record, 2.jpg → 1.jpg, which the disk refuses: the third
        // write, and the last one asked for.
        const JournalFault failing(statePath, platform::FileCall::Write, platform::FileFault::NoSpace, 3);
        for (qsizetype k = 0; k < run.size(); ++k)
            run.renameEntry(k);
        run.finish();
        QCOMPARE(failing.calls(), 3);
    }
    QVERIFY(run.stoppedByJournal());
    QCOMPARE(folderstate::describe(folder),
             (QList<QByteArray>{"1.jpg=was 1.jpg", "2.jpg=was 2.jpg", "3.jpg=was 3.jpg"}));
    for (const RenameOutcome &outcome : run.outcomes()) {
        QVERIFY(!outcome.renamed);
        QCOMPARE(outcome.failure, RenameProblem::NotRecorded);
        QCOMPARE(outcome.finalName, outcome.oldName);
    }
    QVERIFY(describeRun(run.outcomes()).text.contains(problemText(RenameProblem::NotRecorded)));
    QCOMPARE(journalsIn(statePath), QByteArray());
}

// A line that can't be read (damaged on the disk) is no record, and the
// records after it still count: the parked file of a later step is found.
void TestRunJournal::unreadableLinesAreSkipped()
{
    FixtureFolder folder;
    QTemporaryDir state;
    QVERIFY(folderstate::fill(folder, {"1.jpg", "2.jpg"}));
    const QByteArray statePath = state.path().toLocal8Bit();
    QString error;
    std::unique_ptr<RunJournal> journal = RunJournal::begin(
        statePath, folder.path(), planFor(folder.path(), {{"1.jpg", "2.jpg"}, {"2.jpg", "1.jpg"}}), &error);
    QVERIFY2(journal, qPrintable(error));
    const QByteArray path = journal->path();
    QVERIFY(journal->stepStarting({RenameStep::Kind::Rename, 1, "2.jpg", "9.jpg"}));
    journal->stepEnded(false);
    const QByteArray parked = temporaryName(1, 1, "1.jpg");
    QVERIFY(journal->stepStarting({RenameStep::Kind::Park, 0, "1.jpg", parked}));
    QVERIFY(
        QFile::rename(QString::fromLocal8Bit(folder.pathOf("1.jpg")), QString::fromLocal8Bit(folder.pathOf(parked))));
    journal->stepEnded(true);
    journal->close(true);

    QByteArray damaged = contentOf(path);
    const qsizetype at = damaged.indexOf("failed 1");
    QVERIFY(at > 0);
    damaged.replace(at, 8, "f\x01iled 1");
    damaged.insert(damaged.indexOf("step 2"), "step 7 park x x\nquillox-journal 1\n\n");
    QFile::remove(QString::fromLocal8Bit(path));
    QVERIFY(writeFile(path, damaged));

    const JournalContents read = readJournal(damaged);
    QCOMPARE(read.steps.size(), 2);
    QCOMPARE(read.steps.at(0).outcome, JournalStep::Outcome::Unknown);
    QCOMPARE(read.steps.at(1).step.to, parked);
    QCOMPARE(read.steps.at(1).outcome, JournalStep::Outcome::Done);

    const QList<RecoveredRun> recovered = recoverInterruptedRuns(statePath);
    QCOMPARE(recovered.size(), 1);
    QCOMPARE(folderstate::describe(folder), (QList<QByteArray>{"1.jpg=was 1.jpg", "2.jpg=was 2.jpg"}));
    QCOMPARE(recovered.first().files.first().nowAt, QByteArray("1.jpg"));
    QCOMPARE(journalsIn(statePath), QByteArray());
}

// Every name a journal gives must be one plain name of its folder, and the
// folder a whole path: a journal that breaks this is left alone, reported,
// and nothing is moved by it.
void TestRunJournal::namesOutOfTheFolder_data()
{
    QTest::addColumn<QByteArray>("folderField"); // "here": the fixture folder
    QTest::addColumn<QByteArray>("parkedName");
    QTest::newRow("parked name up and into another folder")
        << QByteArray("here") << QByteArray("../elsewhere/secret.txt");
    QTest::newRow("parked name in a subfolder") << QByteArray("here") << QByteArray("sub/secret.txt");
    QTest::newRow("parked name ..") << QByteArray("here") << QByteArray("..");
    QTest::newRow("folder not a whole path") << QByteArray("elsewhere") << QByteArray("secret.txt");
}

void TestRunJournal::namesOutOfTheFolder()
{
    QFETCH(QByteArray, folderField);
    QFETCH(QByteArray, parkedName);
    QTemporaryDir root;
    QTemporaryDir state;
    const QByteArray rootPath = root.path().toLocal8Bit();
    const QByteArray here = platform::joinPath(rootPath, "here");
    const QByteArray elsewhere = platform::joinPath(rootPath, "elsewhere");
    QVERIFY(QDir().mkpath(QString::fromLocal8Bit(here)));
    QVERIFY(QDir().mkpath(QString::fromLocal8Bit(platform::joinPath(here, "sub"))));
    QVERIFY(QDir().mkpath(QString::fromLocal8Bit(elsewhere)));
    QVERIFY(writeFile(platform::joinPath(elsewhere, "secret.txt"), "secret"));
    QVERIFY(writeFile(platform::joinPath(platform::joinPath(here, "sub"), "secret.txt"), "secret"));
    const QByteArray folder = folderField == "here" ? here : folderField;
    const QByteArray journal = "quillox-journal 1\nfolder x" + folder.toHex() + "\nentry 0 x"
        + QByteArray("a.txt").toHex() + " x" + QByteArray("b.txt").toHex() + " 1 0 0 0 0 6 0 0\nbegin\nstep 1 park 0 x"
        + QByteArray("a.txt").toHex() + " x" + parkedName.toHex() + "\ndone 1\n";
    const JournalContents read = readJournal(journal);
    QVERIFY(read.breaksRules);
    for (const JournalStep &step : read.steps)
        QVERIFY(!step.step.to.contains('/') && step.step.to != "..");

    const QByteArray statePath = state.path().toLocal8Bit();
    const QByteArray journalPath = platform::joinPath(statePath, "run-1-1.journal");
    QVERIFY(writeFile(journalPath, journal));
    const QList<RecoveredRun> recovered = recoverInterruptedRuns(statePath);
    QCOMPARE(recovered.size(), 1);
    QVERIFY(recovered.first().journalRefused);
    QCOMPARE(FixtureFolder::namesIn(here), QList<QByteArray>{"sub"});
    QCOMPARE(FixtureFolder::namesIn(elsewhere), QList<QByteArray>{"secret.txt"});
    QCOMPARE(contentOf(journalPath), journal);
    const QString text = describeRecovery(recovered);
    QVERIFY2(text.contains(QString::fromLocal8Bit(journalPath)), qPrintable(text));
}

// Another start of the program that looks for journals while one is being
// made sees none, or one it can't take: the journal is held before its name
// can be seen, and holds its first records by then.
void TestRunJournal::journalNotSeenBeforeItIsHeld()
{
    FixtureFolder folder;
    QTemporaryDir state;
    QVERIFY(folderstate::fill(folder, {"a.txt"}));
    const QByteArray statePath = state.path().toLocal8Bit();
    int looks = 0;
    QList<RecoveredRun> found;
    bool looking = false;
    platform::setFileCallWatcher([&](const platform::FileCallEvent &) {
        if (looking)
            return platform::FileFault::None;
        looking = true;
        ++looks;
        found += recoverInterruptedRuns(statePath);
        looking = false;
        return platform::FileFault::None;
    });
    QString error;
    std::unique_ptr<RunJournal> journal
        = RunJournal::begin(statePath, folder.path(), planFor(folder.path(), {{"a.txt", "b.txt"}}), &error);
    platform::setFileCallWatcher({});
    QVERIFY2(journal, qPrintable(error));
    QVERIFY(looks >= 3); // made, written, synced
    QCOMPARE(found.size(), 0);
    const QByteArray path = journal->path();
    journal->close(true);
    const JournalContents read = readJournal(contentOf(path));
    QVERIFY(read.complete);
    QCOMPARE(read.plan.size(), 1);
}

// A journal whose process ended before its first record was whole moved
// nothing: it goes without a word. A file that is not a journal of this
// program stays.
void TestRunJournal::journalWithoutRecords_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("removed");
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("first line cut short") << QByteArray("quillox-jour") << true;
    QTest::newRow("header cut short") << QByteArray("quillox-journal 1\nfolder x2f746d70\nentry 0 x61 x62") << true;
    QTest::newRow("another program's file") << QByteArray("something else\n") << false;
}

void TestRunJournal::journalWithoutRecords()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, removed);
    QTemporaryDir state;
    const QByteArray statePath = state.path().toLocal8Bit();
    QVERIFY(writeFile(platform::joinPath(statePath, "run-1-1.journal"), content));
    QVERIFY(recoverInterruptedRuns(statePath).isEmpty());
    QCOMPARE(journalsIn(statePath), removed ? QByteArray() : QByteArray("run-1-1.journal"));
}

#ifndef Q_OS_WIN
// A home folder on NFS: no file is made without a name, and no rename
// refuses to replace (each answered "invalid argument"). The journal is made
// under a draft name and given its own by a second link; the run renames by
// a second link too.
void TestRunJournal::journalWhereNoFileIsMadeWithoutAName()
{
    FixtureFolder folder;
    QTemporaryDir state;
    QVERIFY(folderstate::fill(folder, {"a.txt"}));
    const QByteArray statePath = state.path().toLocal8Bit();
    QList<platform::FileCall> refused;
    platform::setFileCallWatcher([&](const platform::FileCallEvent &event) {
        const QByteArray name = event.path.sliced(event.path.lastIndexOf('/') + 1);
        const bool unnamed
            = event.call == platform::FileCall::Create && event.path.startsWith(statePath) && !name.startsWith('.');
        const bool noReplace = event.call == platform::FileCall::Publish || event.call == platform::FileCall::Rename;
        if (event.made || !(unnamed || noReplace))
            return platform::FileFault::None;
        refused.append(event.call);
        return platform::FileFault::Invalid;
    });
    QString error;
    const QList<RenamePlanEntry> plan = planFor(folder.path(), {{"a.txt", "b.txt"}});
    std::unique_ptr<RunJournal> journal = RunJournal::begin(statePath, folder.path(), plan, &error);
    QVERIFY2(journal, qPrintable(error));
    QVERIFY(!journal->path().sliced(statePath.size() + 1).startsWith('.'));
    QCOMPARE(journalsIn(statePath), journal->path().sliced(statePath.size() + 1));
    RenameRun run(folder.path(), plan);
    run.setJournal(std::move(journal));
    run.renameEntry(0);
    run.finish();
    platform::setFileCallWatcher({});

    QVERIFY(refused.contains(platform::FileCall::Create));
    QVERIFY(refused.contains(platform::FileCall::Publish));
    QVERIFY(refused.contains(platform::FileCall::Rename));
    QVERIFY(run.outcomes().first().renamed);
    QCOMPARE(folderstate::describe(folder), QList<QByteArray>{"b.txt=was a.txt"});
    QCOMPARE(journalsIn(statePath), QByteArray());
}
#endif

QTEST_GUILESS_MAIN(TestRunJournal)
#include "tst_runjournal.moc"
