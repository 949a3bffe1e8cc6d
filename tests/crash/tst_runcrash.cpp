// SPDX-License-Identifier: MIT
// The rename run killed at every moment, and the recovery that follows.
//
// For each plan the run goes once without harm to learn its steps; then,
// for every step, a child process makes the real run with its journal and
// is killed with SIGKILL right before that step (its record on the disk,
// the system not yet asked) and right after it (the system has answered,
// the journal not yet told). Recovery runs afterwards, as the next start of
// the program does, and the folder must hold every file of the batch once,
// with its contents, under its old name, its new name or "stem (n).ext";
// every file outside the batch as it was; nothing else; and no journal.
//
//   QUILLOX_CRASH_PLANS=1000   that many random plans as well (none unless set)
//   QUILLOX_CRASH_SEED=N       the random plans start at seed N (1 unless set)
#include "platform/filelistbox.h"
#include "renamethem/newname.h"
#include "renamethem/renamerun.h"
#include "renamethem/runjournal.h"
#include "renamethem/runrecovery.h"
#include "renamethem/runreport.h"
#include "renamethem/temporarynames.h"
#include "testsupport/fixturefolder.h"
#include "testsupport/folderrights.h"
#include "testsupport/folderstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>

namespace {

struct CrashPlan
{
    QList<QByteArray> files;   // in the batch, each holding "was <name>"
    QList<QByteArray> outside; // in the folder, not in the batch
    QList<QByteArray> plan;    // "old > new", in run order
    bool caseInsensitive = false;
};

CrashPlan crashPlan(const QList<QByteArray> &files, const QList<QByteArray> &outside, const QList<QByteArray> &plan,
                    bool caseInsensitive = false)
{
    CrashPlan crash;
    crash.files = files;
    crash.outside = outside;
    crash.plan = plan;
    crash.caseInsensitive = caseInsensitive;
    return crash;
}

enum class Moment { Before, After };

QList<RenamePlanEntry> planIn(const QByteArray &folder, const CrashPlan &crash)
{
    QList<RenamePlanEntry> entries;
    for (const QByteArray &line : crash.plan) {
        const qsizetype arrow = line.indexOf(" > ");
        const QByteArray oldName = line.first(arrow);
        entries.append({oldName, line.sliced(arrow + 3), identifyFiles(folder, {oldName}).first()});
    }
    return entries;
}

platform::FolderTraits traitsOf(const CrashPlan &crash)
{
    platform::FolderTraits traits;
    traits.caseInsensitive = crash.caseInsensitive;
    return traits;
}

bool fillFolder(FixtureFolder &folder, const CrashPlan &crash)
{
    for (const QByteArray &name : crash.outside) {
        if (!folder.addFileWithContent(name, "outside " + name))
            return false;
    }
    return folderstate::fill(folder, crash.files);
}

// The steps of the whole run, undisturbed.
int countSteps(const CrashPlan &crash)
{
    FixtureFolder folder;
    if (!folder.isValid() || !fillFolder(folder, crash))
        return -1;
    RenameRun run(folder.path(), planIn(folder.path(), crash), traitsOf(crash));
    int steps = 0;
    run.setAfterStep([&steps](const RenameStep &, platform::RenameError) { ++steps; });
    for (qsizetype k = 0; k < run.size(); ++k)
        run.renameEntry(k);
    run.finish();
    return steps;
}

// Runs `work` in a child process and tells how the child ended: the
// signal that killed it, or -1 with the exit status in `status`.
template <typename Work>
int inChild(Work &&work, int *status)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return -2;
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int wstatus = 0;
    while (::waitpid(child, &wstatus, 0) < 0) { }
    if (WIFSIGNALED(wstatus))
        return WTERMSIG(wstatus);
    *status = WEXITSTATUS(wstatus);
    return -1;
}

// The run as Quillox makes it, killed at `step` (counted from 1).
void runAndDie(const QByteArray &folder, const QByteArray &state, const CrashPlan &crash, int step, Moment moment)
{
    QString error;
    const QList<RenamePlanEntry> plan = planIn(folder, crash);
    std::unique_ptr<RunJournal> journal = RunJournal::begin(state, folder, plan, &error);
    if (!journal)
        ::_exit(3);
    RenameRun run(folder, plan, traitsOf(crash));
    run.setJournal(std::move(journal));
    int at = 0;
    run.setBeforeStep([&](const RenameStep &) {
        if (++at == step && moment == Moment::Before)
            ::raise(SIGKILL);
    });
    run.setAfterStep([&](const RenameStep &, platform::RenameError) {
        if (at == step && moment == Moment::After)
            ::raise(SIGKILL);
    });
    for (qsizetype k = 0; k < run.size(); ++k)
        run.renameEntry(k);
    run.finish();
    ::_exit(4); // the step never came
}

// Empty when the folder keeps the promise; otherwise what is wrong.
QByteArray checkFolder(const FixtureFolder &folder, const CrashPlan &crash, const QList<RecoveredRun> &recovered)
{
    QHash<QByteArray, QByteArray> nameOf; // content -> name
    for (const QByteArray &name : folder.entries()) {
        const QByteArray content = folder.content(name);
        if (nameOf.contains(content))
            return "content " + content + " is found twice";
        nameOf.insert(content, name);
    }
    qsizetype expected = 0;
    for (const QByteArray &name : crash.outside) {
        ++expected;
        if (nameOf.value("outside " + name) != name)
            return "the file " + name + " outside the batch has changed";
    }
    const QList<RenamePlanEntry> plan = planIn(folder.path(), crash);
    for (const QByteArray &name : crash.files) {
        ++expected;
        const QByteArray content = folderstate::originalContent(name);
        if (!nameOf.contains(content))
            return name + " is lost";
        const QByteArray at = nameOf.value(content);
        bool allowed = at == name;
        for (const RenamePlanEntry &entry : plan)
            allowed = allowed || (entry.oldName == name && entry.newName == at);
        for (int n = 1; n < 20 && !allowed; ++n)
            allowed = at == numberedName(name, n);
        if (!allowed)
            return name + " is under " + at + ", neither its old name, its new name nor a numbered one";
        for (const RecoveredRun &run : recovered) {
            for (const RecoveredFile &file : run.files) {
                if (file.oldName == name && file.nowAt != at)
                    return "the recovery says " + name + " is at " + file.nowAt + ", but it is at " + at;
            }
        }
    }
    if (nameOf.size() != expected)
        return "the folder holds names it did not hold: " + folder.entries().join(' ');
    return {};
}

QByteArray journalsIn(const QByteArray &state)
{
    return QDir(QString::fromLocal8Bit(state)).entryList(QDir::Files).join(u' ').toLocal8Bit();
}

CrashPlan numberedPhotos(int count)
{
    CrashPlan crash;
    for (int i = 1; i <= count; ++i)
        crash.files.append(QByteArray::number(i) + ".jpg");
    // The order of the main list, where "10.jpg" comes before "2.jpg".
    FixtureFolder folder;
    fillFolder(folder, crash);
    const QByteArray back = QDir::currentPath().toLocal8Bit();
    platform::FileListBox list(QLocale::c());
    list.setDirectory(folder.path());
    for (qsizetype k = 0; k < list.count(); ++k) {
        const QByteArray &name = list.items().at(k).native;
        crash.plan.append(name + " > " + newFileName(QString(), renameNumber(1, k), name));
    }
    QDir::setCurrent(QString::fromLocal8Bit(back));
    return crash;
}

CrashPlan reversal(int count)
{
    CrashPlan crash;
    for (int i = 1; i <= count; ++i)
        crash.files.append("r" + QByteArray::number(i).rightJustified(2, '0'));
    for (int i = 0; i < count; ++i)
        crash.plan.append(crash.files.at(i) + " > " + crash.files.at(count - 1 - i));
    return crash;
}

// A random batch: numbered files, some in the batch in a random order, new
// names numbered from a random start, so that chains and cycles are common;
// sometimes a file outside the batch in the way.
CrashPlan randomPlan(quint64 seed)
{
    std::mt19937_64 rng(seed);
    const auto pick = [&rng](int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng); };
    CrashPlan crash;
    const int count = 2 + pick(10);
    QList<QByteArray> names;
    for (int i = 0; i < count; ++i)
        names.append("p" + QByteArray::number(i) + (pick(3) ? ".jpg" : ".txt"));
    std::shuffle(names.begin(), names.end(), rng);
    const int inBatch = 1 + pick(count);
    crash.files = names.mid(0, inBatch);
    crash.outside = names.mid(inBatch, pick(count - inBatch + 1));
    QList<QByteArray> order = crash.files;
    std::shuffle(order.begin(), order.end(), rng);
    const int start = pick(count);
    for (qsizetype k = 0; k < order.size(); ++k)
        crash.plan.append(order.at(k) + " > " + newFileName(QStringLiteral("p"), renameNumber(start, k), order.at(k)));
    return crash;
}

quint64 environmentNumber(const char *name, quint64 fallback)
{
    bool ok = false;
    const quint64 value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

} // namespace

Q_DECLARE_METATYPE(CrashPlan)

class TestRunCrash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedAtEveryStep_data();
    void killedAtEveryStep();
    void recoveryKilledAndRunAgain_data();
    void recoveryKilledAndRunAgain();
    void folderOutOfReach_data();
    void folderOutOfReach();
    void runThatMovedNothingEndsSilently();
    void sameFileUnderBothNames_data();
    void sameFileUnderBothNames();
    void cleanupTestCase();

private:
    // Kills the run at each step of `crash`, recovers, checks; empty when
    // all went by the rules.
    QByteArray killEverywhere(const CrashPlan &crash);

    int m_plans = 0;
    int m_kills = 0;
};

QByteArray TestRunCrash::killEverywhere(const CrashPlan &crash)
{
    const int steps = countSteps(crash);
    if (steps < 0)
        return "no fixture";
    ++m_plans;
    for (int step = 1; step <= steps; ++step) {
        for (const Moment moment : {Moment::Before, Moment::After}) {
            const QByteArray where = QByteArray(moment == Moment::Before ? "before" : "after") + " step "
                + QByteArray::number(step) + " of " + QByteArray::number(steps) + ": ";
            FixtureFolder folder;
            QTemporaryDir state;
            if (!folder.isValid() || !state.isValid() || !fillFolder(folder, crash))
                return where + "no fixture";
            const QByteArray statePath = state.path().toLocal8Bit();
            int status = 0;
            const int signal = inChild([&] { runAndDie(folder.path(), statePath, crash, step, moment); }, &status);
            if (signal != SIGKILL)
                return where + "the run was not killed (exit status " + QByteArray::number(status) + ")";
            ++m_kills;
            if (journalsIn(statePath).isEmpty())
                return where + "the killed run left no journal";
            const QList<RecoveredRun> recovered = recoverInterruptedRuns(statePath);
            if (const QByteArray fault = checkFolder(folder, crash, recovered); !fault.isEmpty())
                return where + fault;
            if (const QByteArray left = journalsIn(statePath); !left.isEmpty())
                return where + "the journal is left: " + left;
        }
    }
    return {};
}

void TestRunCrash::killedAtEveryStep_data()
{
    QTest::addColumn<CrashPlan>("crash");

    CrashPlan chain;
    for (int i = 1; i <= 8; ++i)
        chain.files.append("f" + QByteArray::number(i) + ".txt");
    for (int i = 1; i <= 8; ++i)
        chain.plan.append("f" + QByteArray::number(i) + ".txt > f" + QByteArray::number(i + 1) + ".txt");
    QTest::newRow("chain of eight") << chain;
    QTest::newRow("swap") << crashPlan({"1.jpg", "2.jpg"}, {}, {"1.jpg > 2.jpg", "2.jpg > 1.jpg"});
    QTest::newRow("cycle of three") << crashPlan({"a", "b", "c"}, {}, {"a > b", "b > c", "c > a"});
    QTest::newRow("reversal of twenty") << reversal(20);
    QTest::newRow("fifty numbered photos renumbered from 1 in the list's order") << numberedPhotos(50);
    QTest::newRow("files outside the batch in the way")
        << crashPlan({"a.txt", "b.txt", "c.txt", "e.txt", "g.txt"}, {"d.txt", "a (1).txt"},
                     {"a.txt > b.txt", "b.txt > a.txt", "c.txt > d.txt", "e.txt > c.txt", "g.txt > h.txt"});
    QTest::newRow("letter case only, the file system taken as minding no case")
        << crashPlan({"IMG.JPG", "b.jpg"}, {}, {"IMG.JPG > img.JPG", "b.jpg > B.jpg"}, true);

    const quint64 randomPlans = environmentNumber("QUILLOX_CRASH_PLANS", 0);
    const quint64 firstSeed = environmentNumber("QUILLOX_CRASH_SEED", 1);
    for (quint64 seed = firstSeed; seed < firstSeed + randomPlans; ++seed)
        QTest::addRow("random plan, seed %llu", static_cast<unsigned long long>(seed)) << randomPlan(seed);
}

void TestRunCrash::killedAtEveryStep()
{
    QFETCH(CrashPlan, crash);
    // A random plan may keep every name; a plan of the table must move files.
    if (!QByteArray(QTest::currentDataTag()).startsWith("random"))
        QVERIFY(countSteps(crash) > 0);
    const QByteArray fault = killEverywhere(crash);
    if (!fault.isEmpty()) {
        for (const QByteArray &line : std::as_const(crash.plan))
            std::fprintf(stderr, "  plan: %s\n", line.constData());
        QFAIL(fault.constData());
    }
}

// A recovery that is itself killed ends the same when it runs again.
void TestRunCrash::recoveryKilledAndRunAgain_data()
{
    QTest::addColumn<CrashPlan>("crash");
    QTest::addColumn<int>("runStep"); // the run is killed after this step, with a file parked
    QTest::newRow("swap, the parked file's old name taken")
        << crashPlan({"1.jpg", "2.jpg"}, {}, {"1.jpg > 2.jpg", "2.jpg > 1.jpg"}) << 2;
    QTest::newRow("cycle of three, parked at once") << crashPlan({"a", "b", "c"}, {}, {"a > b", "b > c", "c > a"}) << 1;
}

void TestRunCrash::recoveryKilledAndRunAgain()
{
    QFETCH(CrashPlan, crash);
    QFETCH(int, runStep);

    // What an undisturbed recovery leaves.
    QList<QByteArray> undisturbed;
    {
        FixtureFolder folder;
        QTemporaryDir state;
        QVERIFY(fillFolder(folder, crash));
        int status = 0;
        QCOMPARE(inChild([&] { runAndDie(folder.path(), state.path().toLocal8Bit(), crash, runStep, Moment::After); },
                         &status),
                 SIGKILL);
        recoverInterruptedRuns(state.path().toLocal8Bit());
        undisturbed = folderstate::describe(folder);
        QVERIFY(checkFolder(folder, crash, {}).isEmpty());
    }
    for (int recoveryStep = 1;; ++recoveryStep) {
        FixtureFolder folder;
        QTemporaryDir state;
        QVERIFY(fillFolder(folder, crash));
        const QByteArray statePath = state.path().toLocal8Bit();
        int status = 0;
        QCOMPARE(inChild([&] { runAndDie(folder.path(), statePath, crash, runStep, Moment::After); }, &status),
                 SIGKILL);
        const int signal = inChild(
            [&] {
                int at = 0;
                recoverInterruptedRuns(statePath, [&](const RenameStep &) {
                    if (++at == recoveryStep)
                        ::raise(SIGKILL);
                });
            },
            &status);
        if (signal != SIGKILL)
            break; // the recovery has fewer steps
        QVERIFY2(!journalsIn(statePath).isEmpty(), "the killed recovery dropped the journal");
        const QList<RecoveredRun> again = recoverInterruptedRuns(statePath);
        QCOMPARE(folderstate::describe(folder), undisturbed);
        QVERIFY(journalsIn(statePath).isEmpty());
        QCOMPARE(again.size(), 1);
        const QByteArray fault = checkFolder(folder, crash, again);
        QVERIFY2(fault.isEmpty(), fault.constData());
        ++m_kills;
    }
}

// Where the folder can't be changed, or is not there, the journal stays and
// the box says so; once the folder is back, the next start finishes it.
void TestRunCrash::folderOutOfReach_data()
{
    QTest::addColumn<QByteArray>("how");
    QTest::newRow("folder renamed") << QByteArray("renamed");
    QTest::newRow("folder read-only") << QByteArray("read-only");
    QTest::newRow("folder deleted") << QByteArray("deleted");
    // An empty folder in its place, as a mount point whose stick is out.
    QTest::newRow("folder emptied") << QByteArray("emptied");
}

void TestRunCrash::folderOutOfReach()
{
    QFETCH(QByteArray, how);
    QTemporaryDir root;
    QTemporaryDir state;
    const QByteArray statePath = state.path().toLocal8Bit();
    const QByteArray shown = root.path().toLocal8Bit() + "/photos";
    const QByteArray away = root.path().toLocal8Bit() + "/photos-renamed";
    QVERIFY(QDir().mkdir(QString::fromLocal8Bit(shown)));
    for (const char *name : {"1.jpg", "2.jpg"}) {
        QFile file(QString::fromLocal8Bit(shown) + u'/' + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(folderstate::originalContent(name));
    }
    const CrashPlan swap = crashPlan({"1.jpg", "2.jpg"}, {}, {"1.jpg > 2.jpg", "2.jpg > 1.jpg"});
    int status = 0;
    // Killed with 1.jpg parked.
    QCOMPARE(inChild([&] { runAndDie(shown, statePath, swap, 1, Moment::After); }, &status), SIGKILL);

    std::optional<FolderRightsHonoured> honoured;
    if (how == "renamed" || how == "emptied") {
        QCOMPARE(::rename(shown.constData(), away.constData()), 0);
        if (how == "emptied")
            QCOMPARE(::mkdir(shown.constData(), 0755), 0);
    } else if (how == "deleted") {
        QVERIFY(QDir(QString::fromLocal8Bit(shown)).removeRecursively());
    } else {
        honoured.emplace();
        QCOMPARE(::chmod(shown.constData(), 0555), 0);
    }
    const QList<RecoveredRun> first = recoverInterruptedRuns(statePath);
    const auto undo = [&] {
        if (how == "read-only")
            ::chmod(shown.constData(), 0755);
        honoured.reset();
    };
    QCOMPARE(first.size(), 1);
    const RecoveredRun &run = first.first();
    QCOMPARE(run.folder, shown);
    QCOMPARE(run.folderMissing, how != "read-only");
    QVERIFY(run.journalKept);
    QVERIFY(!journalsIn(statePath).isEmpty());
    const QString text = describeRecovery(first);
    QVERIFY2(text.contains(QStringLiteral("改名记录保留在 ") + QString::fromLocal8Bit(run.journalPath)),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("1.jpg → 2.jpg：仍在临时名 .quillox-")), qPrintable(text));
    undo();

    if (how == "deleted")
        return; // nothing can come back; the journal stays for the user to see
    if (how == "emptied")
        QCOMPARE(::rmdir(shown.constData()), 0);
    if (how == "renamed" || how == "emptied")
        QCOMPARE(::rename(away.constData(), shown.constData()), 0);
    const QList<RecoveredRun> second = recoverInterruptedRuns(statePath);
    QCOMPARE(second.size(), 1);
    QVERIFY(!second.first().journalKept);
    QVERIFY(journalsIn(statePath).isEmpty());
    QCOMPARE(QDir(QString::fromLocal8Bit(shown)).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("1.jpg"), QStringLiteral("2.jpg")}));
}

// The run ended in a step whose two names hold the same file: a second
// link that the step made (the journal says so) goes again; two names
// that were there before stay, for the step never happened.
void TestRunCrash::sameFileUnderBothNames_data()
{
    QTest::addColumn<bool>("linkRecorded");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("the step's own link") << true << QStringList{QStringLiteral("a.txt")};
    QTest::newRow("links made before the run")
        << false << QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")};
}

void TestRunCrash::sameFileUnderBothNames()
{
    QFETCH(bool, linkRecorded);
    QFETCH(QStringList, left);
    FixtureFolder folder;
    QTemporaryDir state;
    QVERIFY(folderstate::fill(folder, {"a.txt"}));
    QCOMPARE(::link(folder.pathOf("a.txt").constData(), folder.pathOf("b.txt").constData()), 0);
    const QByteArray statePath = state.path().toLocal8Bit();
    QString error;
    const QList<RenamePlanEntry> plan{{"a.txt", "b.txt", identifyFiles(folder.path(), {"a.txt"}).first()}};
    std::unique_ptr<RunJournal> journal = RunJournal::begin(statePath, folder.path(), plan, &error);
    QVERIFY2(journal, qPrintable(error));
    QVERIFY(journal->stepStarting({RenameStep::Kind::Rename, 0, "a.txt", "b.txt"}));
    if (linkRecorded)
        QVERIFY(journal->observer()(platform::RenameStage::WillLink));
    journal.reset(); // let go unfinished, as by a process that ended

    const QList<RecoveredRun> recovered = recoverInterruptedRuns(statePath);
    QCOMPARE(recovered.size(), 1);
    QCOMPARE(recovered.first().files.first().nowAt, QByteArray("a.txt"));
    QCOMPARE(QDir(QString::fromLocal8Bit(folder.path())).entryList(QDir::Files | QDir::Hidden), left);
    QCOMPARE(folder.content("a.txt"), folderstate::originalContent("a.txt"));
    QVERIFY(journalsIn(statePath).isEmpty());
}

void TestRunCrash::runThatMovedNothingEndsSilently()
{
    for (const Moment moment : {Moment::Before}) {
        FixtureFolder folder;
        QTemporaryDir state;
        const CrashPlan crash = crashPlan({"a.txt"}, {}, {"a.txt > b.txt"});
        QVERIFY(fillFolder(folder, crash));
        int status = 0;
        QCOMPARE(inChild([&] { runAndDie(folder.path(), state.path().toLocal8Bit(), crash, 1, moment); }, &status),
                 SIGKILL);
        // The step was written, not taken: the box tells that nothing changed.
        const QList<RecoveredRun> recovered = recoverInterruptedRuns(state.path().toLocal8Bit());
        QCOMPARE(recovered.size(), 1);
        QCOMPARE(recovered.first().files.first().nowAt, QByteArray("a.txt"));
        QVERIFY(journalsIn(state.path().toLocal8Bit()).isEmpty());
    }
    // Killed while the list of entries was written: no step, no box.
    QTemporaryDir state;
    QFile cut(state.path() + QStringLiteral("/run-1-1.journal"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write("quillox-journal 1\nfolder x2f746d70\nentry 0 x61 x62");
    cut.close();
    QVERIFY(recoverInterruptedRuns(state.path().toLocal8Bit()).isEmpty());
    QVERIFY(journalsIn(state.path().toLocal8Bit()).isEmpty());
    // A file of another kind is not touched.
    QFile other(state.path() + QStringLiteral("/run-2-2.journal"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("something else\n");
    other.close();
    QVERIFY(recoverInterruptedRuns(state.path().toLocal8Bit()).isEmpty());
    QCOMPARE(journalsIn(state.path().toLocal8Bit()), QByteArray("run-2-2.journal"));
}

void TestRunCrash::cleanupTestCase()
{
    std::fprintf(stderr, "%d plans, %d kills, every file found afterwards\n", m_plans, m_kills);
}

QTEST_GUILESS_MAIN(TestRunCrash)
#include "tst_runcrash.moc"
