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
// Finer still, at every file call of the platform layer (filecalls.h), of
// the folder and of the journal alike: the run is killed right before and
// right after each call, on each of the three ways a rename can take; the
// recovery of a run so killed is itself killed at each of its calls, and
// must end as an undisturbed one when it runs again; each call of a run is
// made to fail instead, as a full or broken disk, a read-only one or a
// busy file would make it fail; and a run whose journal failed is killed
// at each call it still makes. The box of the next start must tell where
// each file is. By default the small plans of the table go through every
// call; the whole table (and the random plans) with QUILLOX_CRASH_CALLS=all,
// only the first of them, a swap, with QUILLOX_CRASH_CALLS=one.
// These tests make their folders on a memory file system where there is
// one (unless TMPDIR is set).
//
//   QUILLOX_CRASH_PLANS=1000   that many random plans as well (none unless set)
//   QUILLOX_CRASH_SEED=N       the random plans start at seed N (1 unless set)
//   QUILLOX_CRASH_CALLS=all    every plan of the table, and the random plans,
//                              at every file call on every way (~5 min)
//   QUILLOX_CRASH_CALLS=one    the swap alone at every call: the sanitizers'
//                              builds, where every child costs many times more
// One row replays alone, named after the function, as in
//   tst_runcrash "killedAtEveryCall:random plan, seed N, placeholder"
// (with the settings that listed it).
#include "crashplan.h"
#include "filecallscript.h"
#include "platform/files/filecalls.h"
#include "platform/files/nativename.h"
#include "renamethem/run/newname.h"
#include "renamethem/run/renamerun.h"
#include "renamethem/run/runjournal.h"
#include "renamethem/run/runrecovery.h"
#include "renamethem/run/runreport.h"
#include "renamethem/run/temporarynames.h"
#include "testsupport/fixturefolder.h"
#include "testsupport/folderrights.h"
#include "testsupport/folderstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <random>

namespace {

enum class Moment { Before, After };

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

// The tests at every call make their folders on a memory file system where
// the machine has one and TMPDIR names no other place: a kill ends the
// process, not the disk, so that a sync changes nothing they look at, and
// there it costs no wait for the disk.
class MemoryTempFolder
{
public:
    MemoryTempFolder()
    {
        if (!qEnvironmentVariableIsSet("TMPDIR") && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
            m_set = qputenv("TMPDIR", "/dev/shm");
    }
    ~MemoryTempFolder()
    {
        if (m_set)
            qunsetenv("TMPDIR");
    }
    MemoryTempFolder(const MemoryTempFolder &) = delete;
    MemoryTempFolder &operator=(const MemoryTempFolder &) = delete;

private:
    bool m_set = false;
};

// The plans every test of kills goes through. `small` ones go through
// every file call on each way by default as well; the others only with
// QUILLOX_CRASH_CALLS=all.
struct NamedPlan
{
    QByteArray name;
    CrashPlan crash;
    bool small = false;
};

QList<NamedPlan> tablePlans()
{
    return {
        {"chain of eight", chainOf(8), false},
        {"swap", swapPlan(), true},
        {"cycle of three", cycleOfThree(), true},
        {"reversal of twenty", reversal(20), false},
        {"fifty numbered photos renumbered from 1 in the list's order", numberedPhotos(50), false},
        {"files outside the batch in the way", filesOutsideInTheWay(), true},
        {"letter case only, the file system taken as minding no case", letterCaseOnly(), true},
        // Not in the table of steps, which has the chain of eight: a short
        // chain, moved from its end backwards, for every call.
        {"chain of three", crashPlan({"c1", "c2", "c3"}, {}, {"c1 > c2", "c2 > c3", "c3 > c4"}), true},
    };
}

QList<NamedPlan> randomPlans()
{
    QList<NamedPlan> plans;
    const quint64 count = environmentNumber("QUILLOX_CRASH_PLANS", 0);
    const quint64 firstSeed = environmentNumber("QUILLOX_CRASH_SEED", 1);
    for (quint64 seed = firstSeed; seed < firstSeed + count; ++seed)
        plans.append({"random plan, seed " + QByteArray::number(seed), randomPlan(seed), false});
    return plans;
}

bool everyCallOfEveryPlan()
{
    return qEnvironmentVariable("QUILLOX_CRASH_CALLS") == QStringLiteral("all");
}

bool everyCallOfOnePlan()
{
    return qEnvironmentVariable("QUILLOX_CRASH_CALLS") == QStringLiteral("one");
}

// The run as Quillox makes it: the journal begun, each entry in its turn
// until the journal fails, the end. Null when the journal could not begin
// (and the run is refused). The script, where given, is told whose turn it is.
std::unique_ptr<RenameRun> makeRun(const QByteArray &folder, const QByteArray &state, const CrashPlan &crash,
                                   FileCallScript *script)
{
    const QList<RenamePlanEntry> plan = planIn(folder, crash);
    QString error;
    if (script)
        script->setMark(-1);
    std::unique_ptr<RunJournal> journal = RunJournal::begin(state, folder, plan, &error, traitsOf(crash));
    if (!journal)
        return nullptr;
    auto run = std::make_unique<RenameRun>(folder, plan, traitsOf(crash));
    run->setJournal(std::move(journal));
    for (qsizetype k = 0; k < run->size(); ++k) {
        if (script)
            script->setMark(int(k));
        run->renameEntry(k);
        if (run->stoppedByJournal())
            break;
    }
    if (script)
        script->setMark(int(run->size()));
    run->finish();
    return run;
}

// Fails the test with `fault`, the plan written out first.
void failWithPlan(const CrashPlan &crash, const QByteArray &fault)
{
    for (const QByteArray &line : crash.plan)
        std::fprintf(stderr, "  plan: %s\n", line.constData());
    QTest::qFail(fault.constData(), __FILE__, __LINE__);
}

// The next start, on a file system that takes the same way.
QList<RecoveredRun> recoverOn(RenameWay way, const QByteArray &folder, const QByteArray &state)
{
    const FileCallScript script(way, folder, state);
    return recoverInterruptedRuns(state);
}

// Each line of the box that tells where a file is now, against the folder,
// where every file of the batch is visible.
QByteArray checkBox(const FixtureFolder &folder, const QString &box)
{
    QByteArray fault;
    const QHash<QByteArray, QByteArray> nameOf = namesByContent(folder, &fault);
    for (const QString &line : box.split(u'\n')) {
        const qsizetype arrow = line.indexOf(QStringLiteral(" → "));
        const qsizetype colon = line.indexOf(QStringLiteral("："), arrow + 1);
        if (!line.startsWith(QStringLiteral("  ")) || arrow < 0 || colon < 0)
            continue;
        const QByteArray oldName = platform::nativeName(line.sliced(2, arrow - 2));
        const QByteArray newName = platform::nativeName(line.sliced(arrow + 3, colon - arrow - 3));
        const QByteArray at = nameOf.value(folderstate::originalContent(oldName));
        QString truth = QStringLiteral("没有改名，文件现名为 ") + platform::displayName(at);
        if (at.isEmpty())
            truth = QStringLiteral("找不到文件");
        else if (at == newName)
            truth = QStringLiteral("已改名");
        else if (at == oldName)
            truth = QStringLiteral("没有改名");
        if (line.sliced(colon + 1) != truth)
            return "the box says \"" + line.toUtf8() + "\", but the file is at " + at;
    }
    if (box.contains(QStringLiteral("还有文件没能处理完")))
        return "the box says that files are left to do, but none is: " + box.toUtf8();
    return {};
}

// What the next start must leave after a run that ended anyhow: the
// folder as checkFolder wants it, no journal, and a box true to the folder.
// Nothing here is a reason to keep a journal: the state folder can be
// written, the run's folder is there, and every file is visible.
QByteArray whatIsWrongAfter(const FixtureFolder &folder, const CrashPlan &crash, const QByteArray &state,
                            const QList<RecoveredRun> &recovered)
{
    if (const QByteArray fault = checkFolder(folder, crash, recovered); !fault.isEmpty())
        return fault;
    const QString box = describeRecovery(recovered, std::numeric_limits<int>::max());
    if (const QByteArray left = journalsIn(state); !left.isEmpty())
        return "the journal is left: " + left + "; the box says: " + box.toUtf8();
    for (const RecoveredRun &run : recovered) {
        if (run.journalKept || run.journalStuck)
            return "the box says the journal stays, but it is gone: " + box.toUtf8();
    }
    return checkBox(folder, box);
}

// The same, with what the folder holds and what the box says when wrong.
QByteArray checkNextStart(const FixtureFolder &folder, const CrashPlan &crash, const QByteArray &state,
                          const QList<RecoveredRun> &recovered)
{
    const QByteArray fault = whatIsWrongAfter(folder, crash, state, recovered);
    if (fault.isEmpty())
        return {};
    return fault + "\n   the folder holds: " + folderstate::describe(folder).join(' ')
        + "\n   the box says: " + describeRecovery(recovered).toUtf8();
}

// After a record of the journal failed, the run takes no step but the way
// back of a file under a temporary name, writes no record, and each entry
// whose turn came later says so.
QByteArray checkStoppedByJournal(const QList<FileCallScript::Call> &calls, const RenameRun &run,
                                 const QByteArray &state)
{
    using platform::FileCall;
    qsizetype failed = -1;
    for (qsizetype i = 0; i < calls.size() && failed < 0; ++i) {
        const FileCallScript::Call &call = calls.at(i);
        if (call.fault != platform::FileFault::None && call.ofJournal && call.path != state
            && (call.call == FileCall::Write || call.call == FileCall::Sync) && call.mark >= 0
            && call.mark < run.size())
            failed = i;
    }
    if (failed < 0)
        return {};
    const QByteArray after = "after the journal's call " + QByteArray::number(failed + 1) + " failed, ";
    const auto fromTemporary
        = [](const QByteArray &path) { return isTemporaryName(path.sliced(path.lastIndexOf('/') + 1)); };
    for (qsizetype i = failed + 1; i < calls.size(); ++i) {
        const FileCallScript::Call &call = calls.at(i);
        if (call.ofJournal && call.call == FileCall::Write)
            return after + "the journal is written again";
        if (!call.ofFolder)
            continue;
        if ((call.call == FileCall::Rename || call.call == FileCall::Replace || call.call == FileCall::Link)
            && !fromTemporary(call.path))
            return after + "the run still moved " + call.path + " to " + call.target;
        if (call.call == FileCall::Create) {
            bool forWayBack = false;
            for (qsizetype j = i + 1; j < calls.size() && !forWayBack; ++j) {
                forWayBack = calls.at(j).call == FileCall::Replace && calls.at(j).target == call.path
                    && fromTemporary(calls.at(j).path);
            }
            if (!forWayBack)
                return after + "the run still made a placeholder " + call.path;
        }
    }
    const int entry = calls.at(failed).mark;
    bool notRecorded = false;
    for (qsizetype j = 0; j < run.size(); ++j) {
        const RenameOutcome &outcome = run.outcomes().at(j);
        notRecorded = notRecorded || outcome.failure == RenameProblem::NotRecorded;
        if (j > entry && !outcome.renamed && outcome.failure != RenameProblem::NotRecorded)
            return after + "in the turn of entry " + QByteArray::number(entry) + ", entry " + QByteArray::number(j)
                + " came later, but its outcome is not \"not recorded\": " + problemText(outcome.failure).toUtf8();
    }
    if (notRecorded != run.stoppedByJournal())
        return after
            + (notRecorded ? "entries say \"not recorded\", but the run does not say it stopped"
                           : "the run says it stopped, but no entry says \"not recorded\"");
    return {};
}

// Where the run says each file is, against the folder, where no file of the
// batch is gone.
QByteArray checkOutcomes(const FixtureFolder &folder, const RenameRun &run)
{
    for (const RenameOutcome &outcome : run.outcomes()) {
        const QByteArray said = "the run says " + outcome.oldName + " → " + outcome.newName;
        if (outcome.finalName.isEmpty())
            return said + " is gone";
        const QByteArray content = folder.content(outcome.finalName);
        if (content != folderstate::originalContent(outcome.oldName))
            return said + " is at " + outcome.finalName + ", which holds \"" + content + '"';
        if (outcome.renamed && outcome.finalName != outcome.newName)
            return said + " is renamed, but it is at " + outcome.finalName;
        if (outcome.hidden != isTemporaryName(outcome.finalName))
            return said + (outcome.hidden ? " is hidden at " : " is visible at ") + outcome.finalName;
    }
    return {};
}

// Where a call is made, and what it is, for the figures.
QByteArray callKind(bool ofJournal, platform::FileCall call)
{
    return QByteArray(ofJournal ? "journal " : "folder ") + platform::fileCallName(call);
}

QByteArray callKind(const FileCallScript::Call &call)
{
    return callKind(call.ofJournal, call.call);
}

QByteArray faultName(platform::FileFault fault)
{
    using platform::FileFault;
    switch (fault) {
    case FileFault::None:
        return "none";
    case FileFault::NoSpace:
        return "NoSpace";
    case FileFault::IoError:
        return "IoError";
    case FileFault::Denied:
        return "Denied";
    case FileFault::ReadOnly:
        return "ReadOnly";
    case FileFault::CrossDevice:
        return "CrossDevice";
    case FileFault::NotPermitted:
        return "NotPermitted";
    case FileFault::Busy:
        return "Busy";
    case FileFault::WrittenInPart:
        return "WrittenInPart";
    case FileFault::NotSupported:
        return "NotSupported";
    case FileFault::Invalid:
        return "Invalid";
    }
    return "?";
}

// The faults a call of the journal or of the folder is made to fail with.
QList<platform::FileFault> faultsFor(const FileCallScript::Call &call)
{
    using platform::FileFault;
    if (!call.ofJournal)
        return {FileFault::CrossDevice, FileFault::NotPermitted, FileFault::Busy, FileFault::IoError};
    QList<FileFault> faults{FileFault::NoSpace, FileFault::IoError, FileFault::Denied, FileFault::ReadOnly};
    if (call.call == platform::FileCall::Write)
        faults.append(FileFault::WrittenInPart);
    return faults;
}

// Whether the run's calls show the way it was to take.
bool tookTheWay(const QList<FileCallScript::Call> &calls, RenameWay way)
{
    const auto made = [&calls](platform::FileCall kind) {
        return std::any_of(calls.cbegin(), calls.cend(),
                           [kind](const FileCallScript::Call &call) { return call.ofFolder && call.call == kind; });
    };
    switch (way) {
    case RenameWay::NoReplace:
        return made(platform::FileCall::Rename) && !made(platform::FileCall::Link);
    case RenameWay::LinkThenUnlink:
        return made(platform::FileCall::Link) && !made(platform::FileCall::Rename);
    case RenameWay::Placeholder:
        return made(platform::FileCall::Create) && made(platform::FileCall::Replace) && !made(platform::FileCall::Link);
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(CrashPlan)
Q_DECLARE_METATYPE(RenameWay)

class TestRunCrash : public QObject
{
    Q_OBJECT
public:
    TestRunCrash()
    {
        // A row of the long mode may take longer than the five minutes Qt
        // Test gives one.
        if (everyCallOfEveryPlan() && !qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
            qputenv("QTEST_FUNCTION_TIMEOUT", "86400000");
    }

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
    void killedAtEveryCall_data() { addEveryCallRows(); }
    void killedAtEveryCall();
    void recoveryKilledAtEveryCall_data() { addEveryCallRows(); }
    void recoveryKilledAtEveryCall();
    void errorAtEveryCall_data() { addEveryCallRows(); }
    void errorAtEveryCall();
    void killedAfterAnError_data() { addEveryCallRows(); }
    void killedAfterAnError();
    void everyKindOfCallCut();
    void cleanupTestCase();

private:
    // Kills the run at each step of `crash`, recovers, checks; empty when
    // all went by the rules.
    QByteArray killEverywhere(const CrashPlan &crash);

    // The plans (the small ones, or all) on each of the three ways.
    void addEveryCallRows();
    // The calls of the run, undisturbed; empty, with the test failed, when
    // the run did not take its way.
    QList<FileCallScript::Call> callsOfRun(const CrashPlan &crash, RenameWay way);
    // The run made in a child process with `faults` and killed at call n,
    // then the next start; what is wrong afterwards, if anything.
    QByteArray killRunAt(const CrashPlan &crash, RenameWay way, int n, bool before,
                         const QHash<int, platform::FileFault> &faults = {});
    // The run made here with `faults`, to its end, then the next start.
    QByteArray runWithFaults(const CrashPlan &crash, RenameWay way, const QHash<int, platform::FileFault> &faults,
                             QList<FileCallScript::Call> *calls);

    int m_plans = 0;
    int m_kills = 0;
    // Kill points and injected errors by kind of call (callKind), and how
    // many rows of the tests at every call were listed and have run.
    QMap<QByteArray, int> m_runKills;
    QMap<QByteArray, int> m_recoveryKills;
    QMap<QByteArray, int> m_errors;
    QMap<QByteArray, int> m_killsAfterError;
    int m_callRowsListed = 0;
    int m_callRowsRun = 0;
    int m_stoppedByJournal = 0; // runs with injected errors that their journal stopped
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
    for (const NamedPlan &plan : tablePlans() + randomPlans())
        QTest::newRow(plan.name.constData()) << plan.crash;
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
        QVERIFY(journal->observer()(platform::RenameStage::WillMakeNewName, platform::RenameWay::LinkThenUnlink));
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

void TestRunCrash::addEveryCallRows()
{
    QTest::addColumn<CrashPlan>("crash");
    QTest::addColumn<RenameWay>("way");
    const bool all = everyCallOfEveryPlan();
    const bool one = everyCallOfOnePlan();
    for (const NamedPlan &plan : tablePlans() + (all ? randomPlans() : QList<NamedPlan>())) {
        if (!all && !plan.small)
            continue;
        if (one && plan.name != "swap")
            continue;
        for (const RenameWay way : platform::everyRenameWay) {
            QTest::addRow("%s, %s", plan.name.constData(), wayName(way)) << plan.crash << way;
            ++m_callRowsListed;
        }
    }
}

QList<FileCallScript::Call> TestRunCrash::callsOfRun(const CrashPlan &crash, RenameWay way)
{
    FixtureFolder folder;
    QTemporaryDir state;
    if (!folder.isValid() || !state.isValid() || !fillFolder(folder, crash)) {
        QTest::qFail("no fixture", __FILE__, __LINE__);
        return {};
    }
    const QByteArray statePath = state.path().toLocal8Bit();
    QList<FileCallScript::Call> calls;
    bool renamed = false;
    {
        FileCallScript script(way, folder.path(), statePath);
        const std::unique_ptr<RenameRun> run = makeRun(folder.path(), statePath, crash, &script);
        calls = script.calls();
        for (const RenameOutcome &outcome : run ? run->outcomes() : QList<RenameOutcome>())
            renamed = renamed || (outcome.renamed && outcome.newName != outcome.oldName);
    }
    // A random plan may keep every name, or find every new name taken.
    if (renamed && !tookTheWay(calls, way)) {
        QTest::qFail("the run did not rename the way it was to", __FILE__, __LINE__);
        return {};
    }
    return calls;
}

QByteArray TestRunCrash::killRunAt(const CrashPlan &crash, RenameWay way, int n, bool before,
                                   const QHash<int, platform::FileFault> &faults)
{
    FixtureFolder folder;
    QTemporaryDir state;
    if (!folder.isValid() || !state.isValid() || !fillFolder(folder, crash))
        return "no fixture";
    const QByteArray statePath = state.path().toLocal8Bit();
    int status = 0;
    const int signal = inChild(
        [&] {
            FileCallScript script(way, folder.path(), statePath);
            for (auto fault = faults.cbegin(); fault != faults.cend(); ++fault)
                script.failAt(fault.key(), fault.value());
            if (before)
                script.killBefore(n);
            else
                script.killAfter(n);
            makeRun(folder.path(), statePath, crash, &script);
            ::_exit(4); // the call never came
        },
        &status);
    if (signal != SIGKILL)
        return "the run was not killed (exit status " + QByteArray::number(status) + ")";
    return checkNextStart(folder, crash, statePath, recoverOn(way, folder.path(), statePath));
}

QByteArray TestRunCrash::runWithFaults(const CrashPlan &crash, RenameWay way,
                                       const QHash<int, platform::FileFault> &faults,
                                       QList<FileCallScript::Call> *calls)
{
    FixtureFolder folder;
    QTemporaryDir state;
    if (!folder.isValid() || !state.isValid() || !fillFolder(folder, crash))
        return "no fixture";
    const QByteArray statePath = state.path().toLocal8Bit();
    const QList<QByteArray> before = folderstate::describe(folder);
    std::unique_ptr<RenameRun> run;
    {
        FileCallScript script(way, folder.path(), statePath);
        for (auto fault = faults.cbegin(); fault != faults.cend(); ++fault)
            script.failAt(fault.key(), fault.value());
        run = makeRun(folder.path(), statePath, crash, &script);
        *calls = script.calls();
    }
    for (auto fault = faults.cbegin(); fault != faults.cend(); ++fault) {
        if (fault.key() > calls->size())
            return "call " + QByteArray::number(fault.key()) + " never came";
    }
    if (!run) {
        if (folderstate::describe(folder) != before)
            return "the run was refused, but the folder changed";
    } else {
        if (const QByteArray fault = checkOutcomes(folder, *run); !fault.isEmpty())
            return fault;
        if (const QByteArray fault = checkStoppedByJournal(*calls, *run, statePath); !fault.isEmpty())
            return fault;
        m_stoppedByJournal += run->stoppedByJournal() ? 1 : 0;
    }
    return checkNextStart(folder, crash, statePath, recoverOn(way, folder.path(), statePath));
}

// Killed right before and right after each file call of the run, on each
// way: before it, the call is not made (a record not written, a name not
// made); after it, the call is made and nothing after it.
void TestRunCrash::killedAtEveryCall()
{
    const MemoryTempFolder inMemory;
    QFETCH(CrashPlan, crash);
    QFETCH(RenameWay, way);
    const QList<FileCallScript::Call> calls = callsOfRun(crash, way);
    if (QTest::currentTestFailed())
        return;
    for (int n = 1; n <= calls.size(); ++n) {
        for (const bool before : {true, false}) {
            if (const QByteArray fault = killRunAt(crash, way, n, before); !fault.isEmpty())
                return failWithPlan(crash,
                                    (before ? "before " : "after ") + callKind(calls.at(n - 1)) + ", call "
                                        + QByteArray::number(n) + " of " + QByteArray::number(calls.size()) + ": "
                                        + fault);
            ++m_runKills[callKind(calls.at(n - 1))];
        }
    }
    ++m_callRowsRun;
}

// A run killed with something to undo (a file parked, a placeholder or a
// second link made), its recovery killed right before and right after each
// of its file calls, then the next start: the folder ends as an undisturbed
// recovery leaves it. The run is killed after each of its calls: a kill
// before a call leaves what the kill after the one before it leaves.
void TestRunCrash::recoveryKilledAtEveryCall()
{
    const MemoryTempFolder inMemory;
    QFETCH(CrashPlan, crash);
    QFETCH(RenameWay, way);
    const QList<FileCallScript::Call> runCalls = callsOfRun(crash, way);
    if (QTest::currentTestFailed())
        return;
    const auto killRun = [&](const FixtureFolder &folder, const QByteArray &state, int n) {
        int status = 0;
        return inChild(
            [&] {
                FileCallScript script(way, folder.path(), state);
                script.killAfter(n);
                makeRun(folder.path(), state, crash, &script);
                ::_exit(4);
            },
            &status);
    };
    for (int n = 1; n <= runCalls.size(); ++n) {
        const QByteArray where
            = "the run killed after call " + QByteArray::number(n) + " (" + callKind(runCalls.at(n - 1)) + "), ";
        // What an undisturbed recovery does, and leaves.
        QList<FileCallScript::Call> calls;
        QList<QByteArray> undisturbed;
        {
            FixtureFolder folder;
            QTemporaryDir state;
            QVERIFY(fillFolder(folder, crash));
            const QByteArray statePath = state.path().toLocal8Bit();
            QCOMPARE(killRun(folder, statePath, n), SIGKILL);
            QList<RecoveredRun> recovered;
            {
                FileCallScript script(way, folder.path(), statePath);
                recovered = recoverInterruptedRuns(statePath);
                calls = script.calls();
            }
            const QByteArray fault = checkNextStart(folder, crash, statePath, recovered);
            QVERIFY2(fault.isEmpty(), (where + "the undisturbed recovery: " + fault).constData());
            undisturbed = folderstate::describe(folder);
        }
        const bool undoes = std::any_of(calls.cbegin(), calls.cend(), [](const FileCallScript::Call &call) {
            return call.ofFolder && call.call != platform::FileCall::Sync;
        });
        if (!undoes)
            continue;
        for (int r = 1; r <= calls.size(); ++r) {
            for (const bool before : {true, false}) {
                FixtureFolder folder;
                QTemporaryDir state;
                QVERIFY(fillFolder(folder, crash));
                const QByteArray statePath = state.path().toLocal8Bit();
                QCOMPARE(killRun(folder, statePath, n), SIGKILL);
                int status = 0;
                const int signal = inChild(
                    [&] {
                        FileCallScript script(way, folder.path(), statePath);
                        if (before)
                            script.killBefore(r);
                        else
                            script.killAfter(r);
                        recoverInterruptedRuns(statePath);
                        ::_exit(4);
                    },
                    &status);
                const QByteArray at = where + "its recovery killed " + (before ? "before " : "after ")
                    + callKind(calls.at(r - 1)) + ", call " + QByteArray::number(r) + " of "
                    + QByteArray::number(calls.size()) + ": ";
                QVERIFY2(signal == SIGKILL, (at + "not killed").constData());
                const QList<RecoveredRun> again = recoverOn(way, folder.path(), statePath);
                QByteArray fault = checkNextStart(folder, crash, statePath, again);
                if (fault.isEmpty() && folderstate::describe(folder) != undisturbed)
                    fault = "the folder holds " + folderstate::describe(folder).join(' ')
                        + ", an undisturbed recovery leaves " + undisturbed.join(' ');
                if (!fault.isEmpty())
                    return failWithPlan(crash, at + fault);
                ++m_recoveryKills[callKind(calls.at(r - 1))];
            }
        }
    }
    ++m_callRowsRun;
}

// Each call of the run made to fail instead, as a full, broken or read-only
// disk fails the journal's, or a busy file or a file system without some
// call fails the folder's. The run ends by itself and says where each file
// is; after a record it could not write, it takes no step but the way back
// from a temporary name; and the next start finds every file visible. The
// cut-off of a record written in part fails too.
void TestRunCrash::errorAtEveryCall()
{
    const MemoryTempFolder inMemory;
    QFETCH(CrashPlan, crash);
    QFETCH(RenameWay, way);
    const QList<FileCallScript::Call> calls = callsOfRun(crash, way);
    if (QTest::currentTestFailed())
        return;
    for (int n = 1; n <= calls.size(); ++n) {
        const FileCallScript::Call &call = calls.at(n - 1);
        const QByteArray where
            = callKind(call) + ", call " + QByteArray::number(n) + " of " + QByteArray::number(calls.size()) + ", ";
        for (const platform::FileFault fault : faultsFor(call)) {
            QList<FileCallScript::Call> made;
            if (const QByteArray wrong = runWithFaults(crash, way, {{n, fault}}, &made); !wrong.isEmpty())
                return failWithPlan(crash, where + faultName(fault) + ": " + wrong);
            ++m_errors[callKind(call) + ' ' + faultName(fault)];
        }
        if (!call.ofJournal || call.call != platform::FileCall::Write)
            continue;
        const QHash<int, platform::FileFault> cutOffFails{{n, platform::FileFault::WrittenInPart},
                                                          {n + 1, platform::FileFault::IoError}};
        QList<FileCallScript::Call> made;
        if (const QByteArray wrong = runWithFaults(crash, way, cutOffFails, &made); !wrong.isEmpty())
            return failWithPlan(crash, where + "written in part, the cut-off failed: " + wrong);
        QVERIFY2(made.size() > n && made.at(n).call == platform::FileCall::Truncate,
                 "no cut-off after a record written in part");
        ++m_errors[callKind(made.at(n)) + ' ' + faultName(platform::FileFault::IoError)];
    }
    ++m_callRowsRun;
}

// A record of the run that the journal took in part (a write) or not at all
// (a sync), and then the run killed right before and right after each call
// that it still makes: the record cut off again, a way back from a
// temporary name, the journal's removal. For the journal's first records,
// written again under another name after the cut-off, only the cut-off.
void TestRunCrash::killedAfterAnError()
{
    const MemoryTempFolder inMemory;
    QFETCH(CrashPlan, crash);
    QFETCH(RenameWay, way);
    const QList<FileCallScript::Call> calls = callsOfRun(crash, way);
    if (QTest::currentTestFailed())
        return;
    const qsizetype entries = crash.plan.size();
    for (int n = 1; n <= calls.size(); ++n) {
        const FileCallScript::Call &call = calls.at(n - 1);
        const bool written = call.ofJournal && call.call == platform::FileCall::Write;
        const bool ofRun = call.ofJournal && call.mark >= 0 && call.mark < entries;
        if (!written && !(ofRun && call.call == platform::FileCall::Sync))
            continue;
        const platform::FileFault fault = written ? platform::FileFault::WrittenInPart : platform::FileFault::NoSpace;
        const QByteArray where = callKind(call) + ", call " + QByteArray::number(n) + " of "
            + QByteArray::number(calls.size()) + ", " + faultName(fault) + ", then killed ";
        QList<FileCallScript::Call> made;
        if (const QByteArray wrong = runWithFaults(crash, way, {{n, fault}}, &made); !wrong.isEmpty())
            return failWithPlan(crash, where + "not: " + wrong);
        const int last = std::min(ofRun ? int(made.size()) : n + 1, int(made.size()));
        for (int m = n + 1; m <= last; ++m) {
            for (const bool before : {true, false}) {
                if (const QByteArray wrong = killRunAt(crash, way, m, before, {{n, fault}}); !wrong.isEmpty())
                    return failWithPlan(crash,
                                        where + (before ? "before " : "after ") + callKind(made.at(m - 1)) + ", call "
                                            + QByteArray::number(m) + ": " + wrong);
                ++m_killsAfterError[callKind(made.at(m - 1))];
            }
        }
    }
    ++m_callRowsRun;
}

// The small plans reach every kind of call there is to cut, of the folder
// and of the journal, on the three ways.
void TestRunCrash::everyKindOfCallCut()
{
    if (m_callRowsListed == 0 || m_callRowsRun < m_callRowsListed)
        QSKIP("the tests at every call did not all run");
    using platform::FileCall;
    const auto ofJournal = [](FileCall call) { return callKind(true, call); };
    const auto ofFolder = [](FileCall call) { return callKind(false, call); };
    const QList<QByteArray> journalCalls{ofJournal(FileCall::Create), ofJournal(FileCall::Write),
                                         ofJournal(FileCall::Sync), ofJournal(FileCall::Publish),
                                         ofJournal(FileCall::Unlink)};
    const QList<QByteArray> folderCalls{ofFolder(FileCall::Create), ofFolder(FileCall::Link),
                                        ofFolder(FileCall::Rename), ofFolder(FileCall::Replace),
                                        ofFolder(FileCall::Unlink), ofFolder(FileCall::Sync)};
    for (const QByteArray &kind : journalCalls + folderCalls)
        QVERIFY2(m_runKills.value(kind) > 0, kind.constData());
    QVERIFY2(m_killsAfterError.value(ofJournal(FileCall::Truncate)) > 0, "no cut-off of a record killed");
    for (const QByteArray &kind : folderCalls
             + QList<QByteArray>{ofJournal(FileCall::Write), ofJournal(FileCall::Sync), ofJournal(FileCall::Unlink)})
        QVERIFY2(m_recoveryKills.value(kind) > 0, kind.constData());
    QList<QByteArray> errors{ofJournal(FileCall::Write) + " WrittenInPart", ofJournal(FileCall::Truncate) + " IoError"};
    for (const QByteArray &kind : journalCalls) {
        for (const char *fault : {"NoSpace", "IoError", "Denied", "ReadOnly"})
            errors.append(kind + ' ' + fault);
    }
    for (const QByteArray &kind : folderCalls) {
        for (const char *fault : {"CrossDevice", "NotPermitted", "Busy", "IoError"})
            errors.append(kind + ' ' + fault);
    }
    for (const QByteArray &error : std::as_const(errors))
        QVERIFY2(m_errors.value(error) > 0, error.constData());
    QVERIFY2(m_stoppedByJournal > 0, "no run was stopped by its journal");
}

void TestRunCrash::cleanupTestCase()
{
    std::fprintf(stderr, "%d plans, %d kills, every file found afterwards\n", m_plans, m_kills);
    const auto sum = [](const QMap<QByteArray, int> &counts) {
        int total = 0;
        for (const int count : counts)
            total += count;
        return total;
    };
    const auto list = [](const QMap<QByteArray, int> &counts) {
        QByteArray text;
        for (auto count = counts.cbegin(); count != counts.cend(); ++count)
            text += (text.isEmpty() ? "" : ", ") + count.key() + ' ' + QByteArray::number(count.value());
        return text;
    };
    std::fprintf(stderr,
                 "at every file call: %d kill points of runs, %d of recoveries, %d injected errors (%d runs stopped "
                 "by their journal), %d kill points after an error\n",
                 sum(m_runKills), sum(m_recoveryKills), sum(m_errors), m_stoppedByJournal, sum(m_killsAfterError));
    std::fprintf(stderr, "  runs killed at: %s\n", list(m_runKills).constData());
    std::fprintf(stderr, "  recoveries killed at: %s\n", list(m_recoveryKills).constData());
    std::fprintf(stderr, "  errors: %s\n", list(m_errors).constData());
    std::fprintf(stderr, "  killed after an error at: %s\n", list(m_killsAfterError).constData());
}

QTEST_GUILESS_MAIN(TestRunCrash)
#include "tst_runcrash.moc"
