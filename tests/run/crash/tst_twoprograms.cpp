// SPDX-License-Identifier: MIT
// Two rename runs on one folder at once, as two Quillox of one user make
// them, and a third start of the program while one of them still runs.
//
// Run A lives: a child process that halts where the case says, holding its
// journal and, in most cases, a file under a temporary name. Run B goes on
// in another child, over other files of the same folder whose names meet
// A's, and is killed with SIGKILL. The test then recovers, as the next start
// does, while A still halts: B's run is finished; A's journal and every name
// that is not B's stay as they were. Then A goes on to its end. Afterwards
// every file of both batches is in the folder once, under its old name, its
// new name or "stem (n).ext"; the files outside both batches are as they
// were; no hidden name and no journal is left; and A's box and the
// recovery's box say where each file is.
//
// Each child halts at every point of its run (before and after each step,
// before and after each call that changes a file) and waits there for a
// byte from the test, so the two runs go in the order the case writes.
#include "renamethem/run/renamerun.h"
#include "renamethem/run/runjournal.h"
#include "renamethem/run/runrecovery.h"
#include "renamethem/run/runreport.h"
#include "renamethem/run/temporarynames.h"
#include "testsupport/fixturefolder.h"
#include "testsupport/folderstate.h"

#include "platform/files/filecalls.h"
#include "renameways.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

struct TwoRuns
{
    QList<QByteArray> planA; // "old > new", in run order
    QList<QByteArray> planB;
    QList<QByteArray> outside; // in the folder, in neither batch
    QList<QByteArray> empty;   // files of a batch made empty; the others hold "was <name>"
    RenameWay way = RenameWay::NoReplace;
    // The state folder's file system can't make a file without a name: a
    // journal is made under a hidden draft name first.
    bool draftJournal = false;
};

TwoRuns twoRuns(const QList<QByteArray> &planA, const QList<QByteArray> &planB, RenameWay way = RenameWay::NoReplace)
{
    TwoRuns runs;
    runs.planA = planA;
    runs.planB = planB;
    runs.outside = {"x.txt"};
    runs.way = way;
    return runs;
}

QByteArray oldOf(const QByteArray &line)
{
    return line.first(line.indexOf(" > "));
}

QByteArray newOf(const QByteArray &line)
{
    return line.sliced(line.indexOf(" > ") + 3);
}

QByteArray contentOf(const TwoRuns &runs, const QByteArray &name)
{
    return runs.empty.contains(name) ? QByteArray() : folderstate::originalContent(name);
}

QByteArray baseName(const QByteArray &path)
{
    return path.sliced(path.lastIndexOf('/') + 1);
}

bool isIn(const QByteArray &folder, const QByteArray &path)
{
    return path == folder || path.startsWith(folder + '/');
}

// What the file system of the case answers where it lacks a call.
platform::FileFault missingCall(const TwoRuns &runs, const QByteArray &folder, const platform::FileCallEvent &event)
{
    if (event.made)
        return platform::FileFault::None;
    if (isIn(folder, event.path)) {
        return wayRefusal(runs.way, event.call);
    } else if (event.call == platform::FileCall::Create && runs.draftJournal && !baseName(event.path).startsWith('.')) {
        return platform::FileFault::NotSupported; // a file without a name
    }
    return platform::FileFault::None;
}

bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t written = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// One line from a pipe; nothing at its end.
std::optional<QByteArray> readLine(int fd)
{
    QByteArray line;
    for (;;) {
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        if (c == '\n')
            return line;
        line.append(c);
    }
}

// The ends of pipes the test holds; a child lets go of them all at once.
QList<int> &testEnds()
{
    static QList<int> ends;
    return ends;
}

// The child's side: it tells each point it reaches ("before 2 rename",
// "1 link made folder", with the names after a tab) and waits there for the
// test's go. Once the test has closed its end, the child goes on without
// halting.
class Halts
{
public:
    Halts(int commands, int reports)
        : m_commands(commands)
        , m_reports(reports)
    {
    }

    void at(const QByteArray &point, const QByteArray &names)
    {
        if (m_free)
            return;
        send(point + '\t' + names);
        char go = 0;
        ssize_t got = 0;
        do {
            got = ::read(m_commands, &go, 1);
        } while (got < 0 && errno == EINTR);
        m_free = got <= 0;
    }

    void send(const QByteArray &line) const
    {
        if (!writeAll(m_reports, line + '\n'))
            ::_exit(5);
    }

private:
    int m_commands;
    int m_reports;
    bool m_free = false;
};

// A run as Quillox makes it, halting at every point; at its end it tells
// its outcomes and its box.
[[noreturn]] void liveRun(const QByteArray &folder, const QByteArray &state, const TwoRuns &runs,
                          const QList<QByteArray> &lines, Halts &halts)
{
    QList<RenamePlanEntry> plan;
    for (const QByteArray &line : lines)
        plan.append({oldOf(line), newOf(line), identifyFiles(folder, {oldOf(line)}).first()});
    int step = 0;
    platform::setFileCallWatcher([&](const platform::FileCallEvent &event) {
        const platform::FileFault fault = missingCall(runs, folder, event);
        const QByteArray how = !event.made ? " will " : event.failed ? " failed " : " made ";
        QByteArray names = baseName(event.path);
        if (!event.target.isEmpty())
            names += '\t' + baseName(event.target);
        halts.at(QByteArray::number(step) + ' ' + platform::fileCallName(event.call) + how
                     + (isIn(folder, event.path) ? "folder" : "state"),
                 names);
        return fault;
    });
    QString error;
    std::unique_ptr<RunJournal> journal = RunJournal::begin(state, folder, plan, &error);
    if (!journal)
        ::_exit(3);
    RenameRun run(folder, plan);
    run.setJournal(std::move(journal));
    run.setBeforeStep([&](const RenameStep &taken) {
        ++step;
        halts.at("before " + QByteArray::number(step) + ' ' + journalStepWord(taken.kind),
                 taken.from + '\t' + taken.to);
    });
    run.setAfterStep([&](const RenameStep &taken, platform::RenameError result) {
        halts.at("after " + QByteArray::number(step) + ' ' + journalStepWord(taken.kind)
                     + (result == platform::RenameError::None ? "" : " failed"),
                 taken.from + '\t' + taken.to);
    });
    for (qsizetype k = 0; k < run.size(); ++k)
        run.renameEntry(k);
    run.finish();
    platform::setFileCallWatcher({});
    for (const RenameOutcome &outcome : run.outcomes()) {
        halts.send("outcome x" + outcome.oldName.toHex() + " x" + outcome.newName.toHex() + ' '
                   + (outcome.renamed ? '1' : '0') + " x" + outcome.finalName.toHex() + ' '
                   + (outcome.hidden ? '1' : '0'));
    }
    halts.send("box x" + describeRun(run.outcomes()).text.toUtf8().toHex());
    ::_exit(0);
}

// The test's side of one child run.
class Child
{
public:
    explicit Child(QByteArray label, QList<QByteArray> *trace)
        : m_label(std::move(label))
        , m_trace(trace)
    {
    }
    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            reap();
        }
        closeEnds();
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    bool started() const { return m_pid > 0 || m_ended; }
    pid_t pid() const { return m_pid > 0 ? m_pid : m_endedPid; }
    const QList<QByteArray> &points() const { return m_points; }

    bool start(const std::function<void(Halts &)> &work)
    {
        int commands[2] = {-1, -1};
        int reports[2] = {-1, -1};
        if (::pipe(commands) != 0 || ::pipe(reports) != 0)
            return false;
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child < 0)
            return false;
        if (child == 0) {
            for (const int end : std::as_const(testEnds()))
                ::close(end);
            ::close(commands[1]);
            ::close(reports[0]);
            Halts halts(commands[0], reports[1]);
            work(halts);
            ::_exit(4);
        }
        ::close(commands[0]);
        ::close(reports[1]);
        m_pid = child;
        m_commands = commands[1];
        m_reports = reports[0];
        testEnds() << m_commands << m_reports;
        return true;
    }

    // Lets the child go on until it halts at `point`; empty when it does,
    // otherwise why not.
    QByteArray runTo(const QByteArray &point)
    {
        if (m_halted && !writeAll(m_commands, "g"))
            return m_label + " can't be told to go on";
        m_halted = false;
        for (;;) {
            const std::optional<QByteArray> line = readLine(m_reports);
            if (!line || line->startsWith("outcome ") || line->startsWith("box "))
                return m_label + " never came to \"" + point + "\"";
            m_points.append(*line);
            m_trace->append(m_label + ": " + *line);
            if (line->first(line->indexOf('\t')) == point) {
                m_halted = true;
                return {};
            }
            if (!writeAll(m_commands, "g"))
                return m_label + " can't be told to go on";
        }
    }

    QByteArray kill()
    {
        if (m_pid <= 0)
            return m_label + " is not running";
        ::kill(m_pid, SIGKILL);
        const int status = reap();
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
            return m_label + " was not killed";
        return {};
    }

    // Lets the child run to its end; its outcomes and box, or why not.
    QByteArray finish(QList<RenameOutcome> &outcomes, QString &box)
    {
        if (m_pid <= 0)
            return m_label + " is not running";
        testEnds().removeOne(m_commands);
        ::close(m_commands);
        m_commands = -1;
        while (const std::optional<QByteArray> line = readLine(m_reports)) {
            const QList<QByteArray> fields = line->split(' ');
            if (fields.first() == "outcome" && fields.size() == 6) {
                RenameOutcome outcome;
                outcome.oldName = QByteArray::fromHex(fields.at(1).sliced(1));
                outcome.newName = QByteArray::fromHex(fields.at(2).sliced(1));
                outcome.renamed = fields.at(3) == "1";
                outcome.finalName = QByteArray::fromHex(fields.at(4).sliced(1));
                outcome.hidden = fields.at(5) == "1";
                outcomes.append(outcome);
            } else if (fields.first() == "box" && fields.size() == 2) {
                box = QString::fromUtf8(QByteArray::fromHex(fields.at(1).sliced(1)));
            }
        }
        const int status = reap();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return m_label + " did not end well (status " + QByteArray::number(status) + ")";
        return {};
    }

private:
    int reap()
    {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
        m_endedPid = m_pid;
        m_pid = -1;
        m_ended = true;
        return status;
    }

    void closeEnds()
    {
        for (int *end : {&m_commands, &m_reports}) {
            if (*end >= 0) {
                testEnds().removeOne(*end);
                ::close(*end);
            }
            *end = -1;
        }
    }

    QByteArray m_label;
    QList<QByteArray> *m_trace;
    QList<QByteArray> m_points; // every point passed, with its names
    pid_t m_pid = -1;
    pid_t m_endedPid = -1;
    bool m_ended = false;
    bool m_halted = false;
    int m_commands = -1;
    int m_reports = -1;
};

QHash<QByteArray, QByteArray> contentsOf(const FixtureFolder &folder)
{
    QHash<QByteArray, QByteArray> contents;
    for (const QByteArray &name : folder.entries())
        contents.insert(name, folder.content(name));
    return contents;
}

bool hasTemporaryNameOf(const FixtureFolder &folder, pid_t pid)
{
    const QByteArray ofProcess = ".quillox-" + QByteArray::number(pid) + '-';
    for (const QByteArray &name : folder.entries()) {
        if (name.startsWith(ofProcess))
            return true;
    }
    return false;
}

QList<QByteArray> stateFiles(const QByteArray &state)
{
    QList<QByteArray> names;
    for (const QString &name : QDir(QString::fromLocal8Bit(state)).entryList(QDir::Files | QDir::Hidden | QDir::System))
        names.append(name.toLocal8Bit());
    return names;
}

// Whether another process holds the file's lock.
bool isHeld(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

QByteArray bytesOf(const QByteArray &path)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(gone)");
}

// The journals of a process in the state folder (a draft too).
QList<QByteArray> journalsOf(const QByteArray &state, pid_t pid)
{
    const QByteArray stem = "run-" + QByteArray::number(pid) + '-';
    QList<QByteArray> found;
    for (const QByteArray &name : stateFiles(state)) {
        if (name.startsWith(stem) || name.startsWith('.' + stem))
            found.append(name);
    }
    return found;
}

// The names a run of `plan` may leave a file of `oldName` under.
bool isAllowedName(const QList<QByteArray> &plan, const QByteArray &oldName, const QByteArray &at)
{
    if (at == oldName)
        return true;
    for (const QByteArray &line : plan) {
        if (oldOf(line) == oldName && newOf(line) == at)
            return true;
    }
    for (int n = 1; n < 20; ++n) {
        if (at == numberedName(oldName, n))
            return true;
    }
    return false;
}

QString shown(const QByteArray &name)
{
    return QString::fromUtf8(name);
}

// The recovery's line for a file, as the folder has it.
QString recoveryLine(const QByteArray &oldName, const QByteArray &newName, const QByteArray &at)
{
    QString where = QStringLiteral("没有改名，文件现名为 ") + shown(at);
    if (at == newName)
        where = QStringLiteral("已改名");
    else if (at == oldName)
        where = QStringLiteral("没有改名");
    return shown(oldName) + QStringLiteral(" → ") + shown(newName) + QStringLiteral("：") + where;
}

// After both runs: every file once, under a name of its own run, where the
// recovery said for B's; nothing else; and A's outcomes and box true of the
// folder. Empty when all went by the rules.
QByteArray checkEnd(const TwoRuns &runs, const FixtureFolder &folder, const QList<RecoveredRun> &recovered,
                    const QList<RenameOutcome> &outcomes, const QString &box)
{
    QHash<QByteArray, QByteArray> nameOf; // content -> name
    for (const QByteArray &name : folder.entries()) {
        const QByteArray content = folder.content(name);
        if (nameOf.contains(content))
            return "the content of " + name + " is found twice";
        nameOf.insert(content, name);
    }
    for (const QByteArray &name : runs.outside) {
        if (nameOf.value("outside " + name) != name)
            return "the file " + name + " outside both batches has changed";
    }
    for (const QList<QByteArray> &plan : {runs.planA, runs.planB}) {
        for (const QByteArray &line : plan) {
            const QByteArray content = contentOf(runs, oldOf(line));
            if (!nameOf.contains(content))
                return oldOf(line) + " is lost";
            const QByteArray at = nameOf.value(content);
            if (!isAllowedName(plan, oldOf(line), at))
                return oldOf(line) + " is under " + at + ", neither its old name, its new name nor a numbered one";
        }
    }
    if (folder.entries().size() != runs.planA.size() + runs.planB.size() + runs.outside.size())
        return "the folder holds names it did not hold: " + folder.entries().join(' ');
    for (const RecoveredRun &run : recovered) {
        for (const RecoveredFile &file : run.files) {
            if (nameOf.value(contentOf(runs, file.oldName)) != file.nowAt)
                return "the recovery said " + file.oldName + " is at " + file.nowAt + ", and A moved it";
        }
    }

    if (outcomes.size() != runs.planA.size())
        return "A told " + QByteArray::number(outcomes.size()) + " outcomes";
    bool allRenamed = true;
    for (const RenameOutcome &outcome : outcomes) {
        const QByteArray at = nameOf.value(contentOf(runs, outcome.oldName));
        if (outcome.finalName != at || outcome.hidden)
            return "A says " + outcome.oldName + " is at " + outcome.finalName + ", but it is at " + at;
        if (outcome.renamed != (at == outcome.newName))
            return "A says " + outcome.oldName + (outcome.renamed ? " was" : " was not") + " renamed";
        allRenamed = allRenamed && outcome.renamed;
        if (outcome.renamed)
            continue;
        const QString line = shown(outcome.oldName) + QStringLiteral(" → ") + shown(outcome.newName);
        const QString nowAt = QStringLiteral("（文件现名为 ") + shown(at) + QStringLiteral("）");
        if (!box.contains(line) || box.contains(nowAt) != (at != outcome.oldName))
            return "A's box is not true of " + outcome.oldName + ": " + box.toUtf8();
    }
    if ((box == QStringLiteral(" 批量改名成功!")) != allRenamed)
        return "A's box is not true: " + box.toUtf8();
    return {};
}

} // namespace

Q_DECLARE_METATYPE(TwoRuns)

class TestTwoPrograms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void recoveryBesideALiveRun_data();
    void recoveryBesideALiveRun();
    void cleanup();

private:
    // Recovers while A halts, and checks what that may change; empty when
    // all went by the rules.
    QByteArray recoverBeside(const TwoRuns &runs, FixtureFolder &folder, const QByteArray &state, const Child &a,
                             const Child &b, const QByteArray &aHolds);

    QList<QByteArray> m_trace; // the points the children passed, for a failed case
    QList<RecoveredRun> m_recovered;
};

void TestTwoPrograms::initTestCase()
{
    // A child that has ended is seen at its pipe, not by a signal.
    ::signal(SIGPIPE, SIG_IGN);
}

void TestTwoPrograms::cleanup()
{
    if (QTest::currentTestFailed()) {
        for (const QByteArray &line : std::as_const(m_trace))
            std::fprintf(stderr, "  %s\n", line.constData());
    }
    m_trace.clear();
    m_recovered.clear();
}

// Each row is a script: "A <point>" and "B <point>" let that run (started at
// its first mention) go on until it halts at the point; "kill B" kills B
// where it halts; "recover" is the third start. A goes on to its end after
// the script. `aHolds` tells what A holds at the recovery: its "journal" or
// its journal's "draft", and a "parked" file (or the placeholder of one)
// under a temporary name; `bParked` whether B has one when it is killed.
void TestTwoPrograms::recoveryBesideALiveRun_data()
{
    QTest::addColumn<TwoRuns>("runs");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QByteArray>("aHolds");
    QTest::addColumn<bool>("bParked");

    const QList<QByteArray> swapA{"1.jpg > 2.jpg", "2.jpg > 1.jpg"};
    const QList<QByteArray> swapB{"3.jpg > 4.jpg", "4.jpg > 3.jpg"};
    // A first gives 3.jpg, the old name of B's parked file, then swaps.
    const QList<QByteArray> takesB3{"6.jpg > 3.jpg", "1.jpg > 2.jpg", "2.jpg > 1.jpg"};
    const QList<QByteArray> wantsA1{"5.jpg > 1.jpg", "3.jpg > 4.jpg", "4.jpg > 3.jpg"};

    QTest::newRow("names apart, A parked, B killed with its file parked")
        << twoRuns(swapA, swapB) << QByteArray("A after 1 park, B after 1 park, kill B, recover")
        << QByteArray("journal parked") << true;
    QTest::newRow("names apart, A held before its park, B killed before its park")
        << twoRuns(swapA, swapB) << QByteArray("A before 1 park, B before 1 park, kill B, recover")
        << QByteArray("journal") << false;
    QTest::newRow("B takes the old name of A's parked file, and is killed with its own parked")
        << twoRuns(swapA, wantsA1) << QByteArray("A after 1 park, B after 2 park, kill B, recover")
        << QByteArray("journal parked") << true;
    QTest::newRow("B wants the old name of A's file before A parks it")
        << twoRuns(swapA, wantsA1) << QByteArray("A before 1 park, B after 2 park, kill B, recover")
        << QByteArray("journal") << true;
    QTest::newRow("A takes the old name of B's parked file before the recovery")
        << twoRuns(takesB3, swapB) << QByteArray("A before 1 rename, B after 1 park, kill B, A after 2 park, recover")
        << QByteArray("journal parked") << true;
    QTest::newRow("both want one new name, B gives it and is killed before its park")
        << twoRuns({"1.jpg > 2.jpg", "2.jpg > 1.jpg", "7.jpg > 10.jpg"},
                   {"8.jpg > 10.jpg", "3.jpg > 4.jpg", "4.jpg > 3.jpg"})
        << QByteArray("A after 1 park, B before 2 park, kill B, recover") << QByteArray("journal parked") << false;
    QTest::newRow("both want one new name, A gives it first")
        << twoRuns({"7.jpg > 10.jpg", "1.jpg > 2.jpg", "2.jpg > 1.jpg"},
                   {"8.jpg > 10.jpg", "3.jpg > 4.jpg", "4.jpg > 3.jpg"})
        << QByteArray("A after 2 park, B after 2 park, kill B, recover") << QByteArray("journal parked") << true;
    // B's cycle breaks on the name A took: its file is on its way to "3 (1).jpg".
    QTest::newRow("B killed on its way back, both its names taken")
        << twoRuns(takesB3, swapB)
        << QByteArray("A before 1 rename, B after 1 park, A after 2 park, B before 6 back, kill B, recover")
        << QByteArray("journal parked") << true;

    QTest::newRow("link then unlink: each run between the link and the unlink of its park")
        << twoRuns(swapA, swapB, RenameWay::LinkThenUnlink)
        << QByteArray("A 1 link made folder, B 1 link made folder, kill B, recover") << QByteArray("journal parked")
        << true;
    QTest::newRow("link then unlink: A takes the old name of B's parked file")
        << twoRuns(takesB3, swapB, RenameWay::LinkThenUnlink)
        << QByteArray("A before 1 rename, B after 1 park, kill B, A after 2 park, recover")
        << QByteArray("journal parked") << true;
    // B has said it will link its file to 3.jpg; A gives that name first.
    QTest::newRow("link then unlink: A gives the name B was about to link")
        << twoRuns(takesB3, swapB, RenameWay::LinkThenUnlink)
        << QByteArray("B 2 link will folder, kill B, A after 2 park, recover") << QByteArray("journal parked") << true;

    QTest::newRow("placeholder: each run holding the empty placeholder of its park")
        << twoRuns(swapA, swapB, RenameWay::Placeholder)
        << QByteArray("A 1 create made folder, B 1 create made folder, kill B, recover") << QByteArray("journal parked")
        << true;
    QTest::newRow("placeholder: A takes the old name of B's parked file")
        << twoRuns(takesB3, swapB, RenameWay::Placeholder)
        << QByteArray("A before 1 rename, B after 1 park, kill B, A after 2 park, recover")
        << QByteArray("journal parked") << true;
    // B has said it will make a placeholder at 3.jpg; A gives that name first.
    QTest::newRow("placeholder: A gives the name B was about to make its placeholder at")
        << twoRuns(takesB3, swapB, RenameWay::Placeholder)
        << QByteArray("B 2 create will folder, kill B, A after 2 park, recover") << QByteArray("journal parked")
        << true;
    TwoRuns emptyFile = twoRuns({"e.txt > 3.jpg", "1.jpg > 2.jpg", "2.jpg > 1.jpg"}, swapB, RenameWay::Placeholder);
    emptyFile.empty = {"e.txt"};
    QTest::newRow("placeholder: A gives an empty file the name B was about to make its placeholder at")
        << emptyFile << QByteArray("B 2 create will folder, kill B, A after 2 park, recover")
        << QByteArray("journal parked") << true;

    QTest::newRow("A making its journal, not named yet")
        << twoRuns(swapA, swapB) << QByteArray("A 0 create made state, B after 1 park, kill B, recover") << QByteArray()
        << true;
    TwoRuns drafted = twoRuns(swapA, swapB);
    drafted.draftJournal = true;
    QTest::newRow("A's journal drafted and held, not named yet")
        << drafted << QByteArray("A 0 publish will state, B after 1 park, kill B, recover") << QByteArray("draft")
        << true;
    // Made a moment ago and not held yet: still A's, not one left by a run that ended.
    QTest::newRow("A's journal drafted, not held yet")
        << drafted << QByteArray("A 0 create made state, B after 1 park, kill B, recover") << QByteArray() << true;
}

QByteArray TestTwoPrograms::recoverBeside(const TwoRuns &runs, FixtureFolder &folder, const QByteArray &state,
                                          const Child &a, const Child &b, const QByteArray &aHolds)
{
    const bool aParked = aHolds.contains("parked");
    if (hasTemporaryNameOf(folder, a.pid()) != aParked)
        return aParked ? "A has nothing under a temporary name" : "A has a file under a temporary name";
    // A's journal as it is, and whether A holds it.
    QHash<QByteArray, QByteArray> journalsOfA;
    QList<QByteArray> heldByA;
    QByteArray held;
    for (const QByteArray &name : journalsOf(state, a.pid())) {
        const QByteArray path = state + '/' + name;
        journalsOfA.insert(path, bytesOf(path));
        if (isHeld(path)) {
            heldByA.append(path);
            held += name.startsWith('.') ? "draft" : "journal";
        }
    }
    if (held != aHolds.split(' ').first())
        return "A holds \"" + held + "\" in the state folder: " + stateFiles(state).join(' ');
    // What B made on its way and may have left: a second name, a placeholder.
    QList<QByteArray> madeByB;
    for (const QByteArray &point : b.points()) {
        const QList<QByteArray> fields = point.split('\t');
        if (fields.first().endsWith(" create made folder"))
            madeByB.append(fields.at(1));
        else if (fields.first().endsWith(" link made folder"))
            madeByB.append(fields.at(2));
    }
    QList<QByteArray> contentsOfB;
    for (const QByteArray &line : runs.planB)
        contentsOfB.append(contentOf(runs, oldOf(line)));

    const QHash<QByteArray, QByteArray> before = contentsOf(folder);
    platform::setFileCallWatcher(
        [&](const platform::FileCallEvent &event) { return missingCall(runs, folder.path(), event); });
    m_recovered = recoverInterruptedRuns(state);
    platform::setFileCallWatcher({});
    const QHash<QByteArray, QByteArray> after = contentsOf(folder);

    for (auto journal = journalsOfA.cbegin(); journal != journalsOfA.cend(); ++journal) {
        if (bytesOf(journal.key()) != journal.value())
            return "the recovery changed A's journal " + journal.key();
        if (heldByA.contains(journal.key()) && !isHeld(journal.key()))
            return "A no longer holds its journal " + journal.key();
    }
    // Only B's files move, and only what B made goes.
    for (auto was = before.cbegin(); was != before.cend(); ++was) {
        if (!contentsOfB.contains(was.value()) && !madeByB.contains(was.key())
            && (!after.contains(was.key()) || after.value(was.key()) != was.value()))
            return "the recovery changed " + was.key() + ", which is not B's";
    }
    for (auto is = after.cbegin(); is != after.cend(); ++is) {
        if (!contentsOfB.contains(is.value()) && before.value(is.key()) != is.value())
            return "the recovery made " + is.key() + ", which is not B's";
    }

    if (m_recovered.size() != 1)
        return "the recovery finished " + QByteArray::number(m_recovered.size()) + " runs, not B's alone";
    const RecoveredRun &run = m_recovered.first();
    if (!baseName(run.journalPath).startsWith("run-" + QByteArray::number(b.pid()) + '-'))
        return "the recovery finished " + run.journalPath + ", which is not B's journal";
    if (run.journalKept || run.folderMissing || run.journalStuck)
        return "the recovery did not finish B's run";
    if (!journalsOf(state, b.pid()).isEmpty())
        return "B's journal is left";
    const QString box = describeRecovery(m_recovered);
    for (const QByteArray &line : runs.planB) {
        const QByteArray oldName = oldOf(line);
        const auto file = std::find_if(run.files.cbegin(), run.files.cend(),
                                       [&](const RecoveredFile &f) { return f.oldName == oldName; });
        if (file == run.files.cend())
            return "the recovery says nothing of " + oldName;
        if (file->nowAt.isEmpty() || after.value(file->nowAt) != contentOf(runs, oldName))
            return "the recovery says " + oldName + " is at " + file->nowAt + ", but it is not";
        if (file->hidden || file->unseen || isTemporaryName(file->nowAt))
            return "the recovery left " + oldName + " hidden";
        if (!box.contains(recoveryLine(oldName, newOf(line), file->nowAt)))
            return "the recovery's box is not true of " + oldName + ": " + box.toUtf8();
    }
    return {};
}

void TestTwoPrograms::recoveryBesideALiveRun()
{
    QFETCH(TwoRuns, runs);
    QFETCH(QByteArray, script);
    QFETCH(QByteArray, aHolds);
    QFETCH(bool, bParked);

    FixtureFolder folder;
    QTemporaryDir stateDir;
    QVERIFY(folder.isValid() && stateDir.isValid());
    const QByteArray state = stateDir.path().toLocal8Bit();
    for (const QList<QByteArray> &plan : {runs.planA, runs.planB}) {
        for (const QByteArray &line : plan) {
            QVERIFY(folder.addFileWithContent(oldOf(line), contentOf(runs, oldOf(line))));
            // The user's empty files were written long before a run: an empty
            // file written since a step said it would make its placeholder
            // can't be told from that placeholder.
            if (runs.empty.contains(oldOf(line)))
                QVERIFY(folder.setModified(oldOf(line), QDateTime::currentSecsSinceEpoch() - 3600));
        }
    }
    for (const QByteArray &name : std::as_const(runs.outside))
        QVERIFY(folder.addFileWithContent(name, "outside " + name));

    Child a("A", &m_trace);
    Child b("B", &m_trace);
    bool recovered = false;
    for (const QByteArray &part : script.split(',')) {
        const QByteArray move = part.trimmed();
        if (move == "kill B") {
            QCOMPARE(hasTemporaryNameOf(folder, b.pid()), bParked);
            const QByteArray fault = b.kill();
            QVERIFY2(fault.isEmpty(), fault.constData());
        } else if (move == "recover") {
            const QByteArray fault = recoverBeside(runs, folder, state, a, b, aHolds);
            QVERIFY2(fault.isEmpty(), fault.constData());
            recovered = true;
        } else {
            Child &child = move.startsWith("A ") ? a : b;
            const QList<QByteArray> &plan = move.startsWith("A ") ? runs.planA : runs.planB;
            if (!child.started()) {
                QVERIFY(child.start([&](Halts &halts) { liveRun(folder.path(), state, runs, plan, halts); }));
            }
            const QByteArray fault = child.runTo(move.sliced(2));
            QVERIFY2(fault.isEmpty(), fault.constData());
        }
    }
    QVERIFY(recovered);

    QList<RenameOutcome> outcomes;
    QString box;
    const QByteArray ended = a.finish(outcomes, box);
    QVERIFY2(ended.isEmpty(), ended.constData());

    const QByteArray fault = checkEnd(runs, folder, m_recovered, outcomes, box);
    QVERIFY2(fault.isEmpty(), fault.constData());
    QCOMPARE(stateFiles(state), QList<QByteArray>());
}

QTEST_GUILESS_MAIN(TestTwoPrograms)
#include "tst_twoprograms.moc"
