// SPDX-License-Identifier: MIT
#include "platform/files/filecalls.h"
#include "renamethem/run/newname.h"
#include "renamethem/run/renamebatch.h"
#include "renamethem/run/renamerun.h"
#include "renamethem/run/runjournal.h"
#include "renamethem/run/runrecovery.h"
#include "renamethem/run/runreport.h"
#include "renamethem/run/temporarynames.h"
#include "testsupport/folderstate.h"
#include "testsupport/outcomewords.h"
#ifndef Q_OS_WIN
#include "testsupport/folderrights.h"

#include <sys/stat.h>
#endif

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// "renamed -> 0.txt", "NameTaken -> a.txt", "FileGone -> " (gone).
QByteArray describeOutcome(const RenameOutcome &outcome)
{
    return failureWord(outcome) + " -> " + outcome.finalName;
}

// Gives "park 0", "rename 2" or "put back 1". OtherProgram compares this text with the <when> of
// its lines, and steps() with its expected steps, so a change of wording here has to be made in
// the tables too.
QByteArray stepText(const RenameStep &step)
{
    const char *kind = "rename";
    switch (step.kind) {
    case RenameStep::Kind::Park:
        kind = "park";
        break;
    case RenameStep::Kind::Rename:
        break;
    case RenameStep::Kind::PutBack:
        kind = "put back";
        break;
    }
    return QByteArray(kind) + ' ' + QByteArray::number(step.entry);
}

// Drops the names and keeps what the files hold, sorted: "2.jpg=was 1.jpg" becomes "was 1.jpg".
// Two folders with the same files under different names then compare equal, while a lost or
// doubled file shows.
QList<QByteArray> contentsIn(const QList<QByteArray> &description)
{
    QList<QByteArray> contents;
    for (const QByteArray &entry : description) {
        // Folders ("sub/") and links ("l.txt->t.txt") have no "=" in their description and are
        // left out.
        if (const qsizetype equals = entry.indexOf('='); equals > 0)
            contents.append(entry.sliced(equals + 1));
    }
    std::sort(contents.begin(), contents.end());
    return contents;
}

// What "another program" does to the folder while the run goes on. Each
// line is "<when>: <what>" and acts once. <when> is "turn k" (before
// renameEntry(k)) or a step of the run: "park j", "rename k",
// "put back k", where the number is the entry whose file moves. <what> is
// "delete X", "create X" (a file holding "outsider"), "folder X" (a folder
// in place of X) or "move X Y"; "@from" and "@to" stand for the step's names.
class OtherProgram
{
public:
    OtherProgram(FixtureFolder &folder, const QList<QByteArray> &lines)
        : m_folder(folder)
    {
        for (const QByteArray &line : lines) {
            // The first ": " parts the two halves. A line has to contain one, as this is not
            // checked.
            const qsizetype colon = line.indexOf(": ");
            m_pending.append({line.first(colon), line.sliced(colon + 2)});
        }
    }

    // Carries out the waiting lines for this moment, in the order they were written: "turn 1:
    // delete b.txt" followed by "turn 1: create b.txt" replaces the file. Turns pass no step, so
    // "@from" and "@to" have a meaning only in lines tied to a step.
    void at(const QByteArray &when, const RenameStep *step = nullptr)
    {
        for (Action &action : m_pending) {
            if (action.done || action.when != when)
                continue;
            // Set before the action is tried, so a line that fails is not tried again at a later
            // step with the same text.
            action.done = true;
            // Words are parted at single spaces, so a name with a space in it can't be written out
            // in a line.
            QList<QByteArray> words = action.what.split(' ');
            for (QByteArray &word : words) {
                if (step && word == "@from") {
                    word = step->from;
                    // Kept because a temporary name is known only once the step comes, and the
                    // expected folder may have to mention it.
                    m_resolvedFrom = step->from;
                }
                if (step && word == "@to") {
                    word = step->to;
                    m_resolvedTo = step->to;
                }
            }
            action.worked = perform(words);
        }
    }

    // The lines that never acted, or failed to; empty when all went as written.
    QByteArray missed() const
    {
        QByteArray lines;
        for (const Action &action : m_pending) {
            // A line whose moment never came and a line whose action failed both have worked
            // unset, so one test covers the two.
            if (!action.worked)
                lines += action.when + ": " + action.what + "; ";
        }
        return lines;
    }

    // The names that "@to" and "@from" stood for, for the expected folder.
    const QByteArray &resolvedTo() const { return m_resolvedTo; }
    const QByteArray &resolvedFrom() const { return m_resolvedFrom; }

private:
    struct Action
    {
        QByteArray when;
        QByteArray what;
        // Tells that the line had its moment, whatever came of it; worked tells whether the action
        // succeeded.
        bool done = false;
        bool worked = false;
    };

    bool perform(const QList<QByteArray> &words)
    {
        const QByteArray &verb = words.at(0);
        // value() gives an empty name where a word is missing, while at() would go out of range.
        const QByteArray path = m_folder.pathOf(words.value(1));
        if (verb == "delete")
            return FixtureFolder::removeFile(path);
        if (verb == "create")
            return m_folder.addFileWithContent(words.value(1), "outsider");
        // The file has to go first, since a folder can't be made at a name in use.
        if (verb == "folder")
            return FixtureFolder::removeFile(path) && m_folder.addFolder(words.value(1));
        if (verb == "move")
            return FixtureFolder::moveEntry(path, m_folder.pathOf(words.value(2)));
        // A misspelt verb counts as a failure, so it shows up in missed() and fails the test.
        return false;
    }

    // The fixture is not owned and has to outlive this object.
    FixtureFolder &m_folder;
    QList<Action> m_pending;
    // Holds one name: if several lines use "@to", the last one to act wins.
    QByteArray m_resolvedTo;
    QByteArray m_resolvedFrom;
};

} // namespace

// Most cases are rows of a table: runs() has the folder to itself, interference() lets
// OtherProgram change it at chosen moments, and both go through runAndCheck(). steps() looks at
// the order of the moves instead of their result. The remaining tests need a folder that moves
// away or stops answering, and also look at the journal.
class TestRenameRun : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void plainFileNames_data();
    void plainFileNames();
    void runs_data();
    void runs();
    void interference_data();
    void interference();
    void steps_data();
    void steps();
#ifndef Q_OS_WIN
    void folderMovedWhileAFileIsParked();
    void batchHoldsItsFolderFromItsStart();
    void folderThatCannotBeAskedStopsTheRun();
    void diskErrorStopsTheRun();
#endif

private:
    // Has to be called before the first addRow(), which fills these columns by position.
    static void addColumns();
    static void addRow(const char *name, const QList<QByteArray> &files, const QList<QByteArray> &plan,
                       const QList<QByteArray> &outcomes, const QList<QByteArray> &folder,
                       const QList<QByteArray> &interference = {}, int turns = -1);
    // Fetches its row by column name, so it works for any test whose data was made with
    // addColumns() and addRow().
    void runAndCheck();
};

void TestRenameRun::plainFileNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("plain");

    QTest::newRow("ordinary name") << QByteArray("photo 01.jpg") << true;
    QTest::newRow("hidden name") << QByteArray(".profile") << true;
    // Only one dot and two dots mean folders; three dots are a name like others.
    QTest::newRow("three dots") << QByteArray("...") << true;
    QTest::newRow("two dots before a name") << QByteArray("..a") << true;
    QTest::newRow("Chinese name") << QByteArray("照片.jpg") << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("dot") << QByteArray(".") << false;
    QTest::newRow("dot dot") << QByteArray("..") << false;
    QTest::newRow("slash inside") << QByteArray("sub/a.txt") << false;
    QTest::newRow("trailing slash") << QByteArray("a.txt/") << false;
    // The length is given because a string literal taken without it would end at the NUL byte and
    // leave the harmless name "a".
    QTest::newRow("NUL byte inside") << QByteArray("a\0b", 3) << false;
#ifdef Q_OS_WIN
    // The same characters are refused here and allowed in the other branch, because Windows gives
    // them a meaning inside a path.
    QTest::newRow("backslash separates folders") << QByteArray("sub\\a.txt") << false;
    QTest::newRow("colon names a drive or stream") << QByteArray("c:a.txt") << false;
#else
    QTest::newRow("backslash is an ordinary character") << QByteArray("a\\b.txt") << true;
    QTest::newRow("colon is an ordinary character") << QByteArray("a:b.txt") << true;
#endif
}

void TestRenameRun::plainFileNames()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, plain);
    QCOMPARE(isPlainFileName(name), plain);
}

void TestRenameRun::addColumns()
{
    // Files named alone hold "was <name>" (see folderstate.h).
    QTest::addColumn<QList<QByteArray>>("files");
    // "old > new", in run order.
    QTest::addColumn<QList<QByteArray>>("plan");
    // Lines for OtherProgram; empty when nothing disturbs the run.
    QTest::addColumn<QList<QByteArray>>("interference");
    // How many entries get their turn before finish(); -1 for all.
    QTest::addColumn<int>("turns");
    QTest::addColumn<QList<QByteArray>>("outcomes");
    // The whole folder afterwards.
    QTest::addColumn<QList<QByteArray>>("folder");
}

void TestRenameRun::addRow(const char *name, const QList<QByteArray> &files, const QList<QByteArray> &plan,
                           const QList<QByteArray> &outcomes, const QList<QByteArray> &folder,
                           const QList<QByteArray> &interference, int turns)
{
    // The values go in the order of addColumns(), which is not the order of the parameters:
    // interference and turns come last there so that they can have defaults.
    QTest::newRow(name) << files << plan << interference << turns << outcomes << folder;
}

// Fills a folder, runs the plan with the interference of the row and compares three things: the
// outcomes, the whole folder, and each outcome with the content of the file it names. The last
// comparison would catch a run that reports the expected words but moved the wrong file.
void TestRenameRun::runAndCheck()
{
    QFETCH(QList<QByteArray>, files);
    QFETCH(QList<QByteArray>, plan);
    QFETCH(QList<QByteArray>, interference);
    QFETCH(int, turns);
    QFETCH(QList<QByteArray>, outcomes);
    QFETCH(QList<QByteArray>, folder);

    FixtureFolder fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(folderstate::fill(fixture, files));
    // Taken before the run, to compare the contents with afterwards.
    const QList<QByteArray> before = folderstate::describe(fixture);

    QList<RenamePlanEntry> entries;
    for (const QByteArray &line : std::as_const(plan)) {
        // The separator is three bytes long. "a.txt > " has it at 5, so the new name starts at 8,
        // the end of the line, and is empty, which is how the table writes an empty new name.
        const qsizetype arrow = line.indexOf(" > ");
        QVERIFY(arrow >= 0);
        const QByteArray oldName = line.first(arrow);
        // The identity is read before any interference, so a file put at this name later is not
        // the listed one. Names missing from the folder go through here as well, for the rows with
        // files gone from the start.
        entries.append({oldName, line.sliced(arrow + 3), identifyFiles(fixture.path(), {oldName}).first()});
    }

    // Declared before the run, whose callback refers to it, so that it is destroyed after the run.
    OtherProgram other(fixture, interference);
    RenameRun run(fixture.path(), entries);
    QCOMPARE(run.size(), entries.size());
    // The callback comes right before a step is carried out, so the change lands after whatever
    // the run found out earlier.
    run.setBeforeStep([&other](const RenameStep &step) { other.at(stepText(step), &step); });
    // With turns at 1, the entries after the first never get a turn of their own, as when the user
    // stops the run.
    const qsizetype last = turns < 0 ? run.size() : turns;
    for (qsizetype k = 0; k < last; ++k) {
        // Comes before the entry's turn begins and thus before its first step, which has its own
        // moment in the callback.
        other.at(QByteArray("turn ") + QByteArray::number(k));
        run.renameEntry(k);
    }
    // Called also when entries are left without a turn, since a stopped run has to end in order
    // too.
    run.finish();
    // Without this, a row whose interference never happened could pass as an undisturbed run.
    QVERIFY2(other.missed().isEmpty(), other.missed().constData());

    QList<QByteArray> got;
    for (const RenameOutcome &outcome : run.outcomes())
        got.append(describeOutcome(outcome));
    QCOMPARE(got, outcomes);

    for (QByteArray &entry : folder) {
        // "@to=outsider" becomes the real temporary name followed by "=outsider"; the 3 and the 5
        // below are the lengths of the two placeholders.
        if (entry.startsWith("@to"))
            entry.replace(0, 3, other.resolvedTo());
        if (entry.startsWith("@from"))
            entry.replace(0, 5, other.resolvedFrom());
    }
    // Sorted after the placeholders are replaced, since the real name may belong at another place
    // in the order.
    std::sort(folder.begin(), folder.end());
    const QList<QByteArray> after = folderstate::describe(fixture);
    QCOMPARE(after, folder);

    // Every outcome tells the truth about the disk.
    qsizetype renamed = 0;
    // Outcomes keep the order of the plan even though the files may move in another one, so they
    // are compared index by index.
    for (qsizetype k = 0; k < run.size(); ++k) {
        const RenameOutcome &outcome = run.outcomes().at(k);
        QCOMPARE(outcome.oldName, entries.at(k).oldName);
        QCOMPARE(outcome.newName, entries.at(k).newName);
        // A renamed entry must carry no failure and must lie at exactly the name it was to get.
        if (outcome.renamed) {
            ++renamed;
            QCOMPARE(outcome.failure, RenameProblem::None);
            QCOMPARE(outcome.finalName, outcome.newName);
        }
        // A link holds no content of its own; the whole folder is compared above.
        if (!outcome.finalName.isEmpty() && fixture.kindOf(outcome.finalName) == FixtureFolder::Kind::File)
            QCOMPARE(fixture.content(outcome.finalName), folderstate::originalContent(outcome.oldName));
    }
    // The run's own count has to agree with its outcomes, including entries renamed during another
    // entry's turn.
    QCOMPARE(run.renamedCount(), renamed);

    // Without another program at work, every file is still there, once.
    if (interference.isEmpty())
        QCOMPARE(contentsIn(after), contentsIn(before));
}

void TestRenameRun::runs_data()
{
    addColumns();
    // 296 + 4 makes 300 bytes, above the 255 that common file systems allow for a name.
    const QByteArray tooLong = QByteArray(296, 'x') + ".txt";

    addRow("plain files get their new names", {"a.txt", "b.jpg"}, {"a.txt > 0.txt", "b.jpg > 1.jpg"},
           {"renamed -> 0.txt", "renamed -> 1.jpg"}, {"0.txt=was a.txt", "1.jpg=was b.jpg"});
    // 1.txt wants a name that 2.txt still has, so the first entry succeeds only if the second
    // moves before it.
    addRow("chain: the next file frees the name", {"1.txt", "2.txt"}, {"1.txt > 2.txt", "2.txt > 3.txt"},
           {"renamed -> 2.txt", "renamed -> 3.txt"}, {"2.txt=was 1.txt", "3.txt=was 2.txt"});
    addRow("longer chain", {"1.txt", "2.txt", "3.txt"}, {"1.txt > 2.txt", "2.txt > 3.txt", "3.txt > 4.txt"},
           {"renamed -> 2.txt", "renamed -> 3.txt", "renamed -> 4.txt"},
           {"2.txt=was 1.txt", "3.txt=was 2.txt", "4.txt=was 3.txt"});
    // Neither file can go first, so one has to step aside under a temporary name.
    addRow("swap of two names", {"1.jpg", "2.jpg"}, {"1.jpg > 2.jpg", "2.jpg > 1.jpg"},
           {"renamed -> 2.jpg", "renamed -> 1.jpg"}, {"1.jpg=was 2.jpg", "2.jpg=was 1.jpg"});
    addRow("three names in a cycle", {"a.txt", "b.txt", "c.txt"}, {"a.txt > b.txt", "b.txt > c.txt", "c.txt > a.txt"},
           {"renamed -> b.txt", "renamed -> c.txt", "renamed -> a.txt"},
           {"a.txt=was c.txt", "b.txt=was a.txt", "c.txt=was b.txt"});
    // b.txt is not in the plan, so nothing will ever free its name; the unrelated c.txt must go on
    // all the same.
    addRow("file outside the run keeps its name", {"a.txt", "b.txt", "c.txt"}, {"a.txt > b.txt", "c.txt > d.txt"},
           {"NameTaken -> a.txt", "renamed -> d.txt"}, {"a.txt=was a.txt", "b.txt=was b.txt", "d.txt=was c.txt"});
    // 2.txt can't move because 3.txt stays, and so 1.txt can't move either: the failure travels
    // back along the chain.
    addRow("file outside the run at the end of a chain stops the chain", {"1.txt", "2.txt", "3.txt"},
           {"1.txt > 2.txt", "2.txt > 3.txt"}, {"NameTaken -> 1.txt", "NameTaken -> 2.txt"},
           {"1.txt=was 1.txt", "2.txt=was 2.txt", "3.txt=was 3.txt"});
    // Here the entry at the end of the chain comes first. Its failure must be remembered when
    // a.txt asks for b.txt later.
    addRow("name kept by a file whose own rename failed is taken", {"a.txt", "b.txt", "c.txt"},
           {"b.txt > c.txt", "a.txt > b.txt"}, {"NameTaken -> b.txt", "NameTaken -> a.txt"},
           {"a.txt=was a.txt", "b.txt=was b.txt", "c.txt=was c.txt"});
    addRow("same new name twice: the later one fails", {"a.txt", "b.txt"}, {"a.txt > x.txt", "b.txt > x.txt"},
           {"renamed -> x.txt", "NameTaken -> b.txt"}, {"b.txt=was b.txt", "x.txt=was a.txt"});
    // Both a.txt and c.txt want b.txt, and a.txt comes earlier in the plan. c.txt therefore stays,
    // and x.txt, which wants c.txt, has to stay as well. Moving c.txt aside for x.txt would leave
    // it without a name to go to.
    addRow("file that would lose its new name to an earlier one is not moved aside", {"a.txt", "c.txt", "x.txt"},
           {"x.txt > c.txt", "a.txt > b.txt", "c.txt > b.txt"},
           {"NameTaken -> x.txt", "renamed -> b.txt", "NameTaken -> c.txt"},
           {"b.txt=was a.txt", "c.txt=was c.txt", "x.txt=was x.txt"});
    // The slash in sub/b.txt rules the new name out, so a.txt keeps its own and x.txt can't have
    // it.
    addRow("file whose own new name is not allowed is not moved aside", {"a.txt", "x.txt"},
           {"x.txt > a.txt", "a.txt > sub/b.txt"}, {"NameTaken -> x.txt", "NameNotAllowed -> a.txt"},
           {"a.txt=was a.txt", "x.txt=was x.txt"});
    // The name y.txt is never used: one file gets one new name, and the second entry reports where
    // it lies.
    addRow("file listed twice: the second tells where the first put it", {"a.txt"}, {"a.txt > x.txt", "a.txt > y.txt"},
           {"renamed -> x.txt", "AlreadyRenamed -> x.txt"}, {"x.txt=was a.txt"});
    // After the first two entries, 2.txt holds what was 1.txt. A third entry going by name alone
    // would rename that file to 4.txt; by identity it finds its own file at 3.txt.
    addRow("file listed twice: its name since given to another file of the run", {"1.txt", "2.txt"},
           {"1.txt > 2.txt", "2.txt > 3.txt", "2.txt > 4.txt"},
           {"renamed -> 2.txt", "renamed -> 3.txt", "AlreadyRenamed -> 3.txt"}, {"2.txt=was 1.txt", "3.txt=was 2.txt"});
    // The first entry stays a failure, but its final name becomes c.txt, because that is where its
    // file lies once the second entry has moved it.
    addRow("file listed twice: the second tries when the first failed", {"a.txt", "b.txt"},
           {"a.txt > b.txt", "a.txt > c.txt"}, {"NameTaken -> c.txt", "renamed -> c.txt"},
           {"b.txt=was b.txt", "c.txt=was a.txt"});
    addRow("file that has its new name already counts as renamed", {"a.txt", "b.txt"},
           {"a.txt > a.txt", "b.txt > c.txt"}, {"renamed -> a.txt", "renamed -> c.txt"},
           {"a.txt=was a.txt", "c.txt=was b.txt"});
    // The holder of a.txt does have a turn, but it never gives the name up, so it counts as taken.
    addRow("file keeping its name is not moved aside", {"a.txt", "x.txt"}, {"x.txt > a.txt", "a.txt > a.txt"},
           {"NameTaken -> x.txt", "renamed -> a.txt"}, {"a.txt=was a.txt", "x.txt=was x.txt"});
    // A file that is gone has an empty final name, as there is no place to point to.
    addRow("file missing from the start", {"b.txt"}, {"a.txt > x.txt", "b.txt > y.txt"},
           {"FileGone -> ", "renamed -> y.txt"}, {"y.txt=was b.txt"});
    // The folder sub exists, so the system would carry out this move; the name has to be refused
    // before the call is made.
    addRow("slash moves nothing, not even into an existing folder", {"a.txt", "sub/"}, {"a.txt > sub/a.txt"},
           {"NameNotAllowed -> a.txt"}, {"a.txt=was a.txt", "sub/"});
    addRow("dot is not a new name", {"a.txt"}, {"a.txt > ."}, {"NameNotAllowed -> a.txt"}, {"a.txt=was a.txt"});
    addRow("dot dot is not a new name", {"a.txt"}, {"a.txt > .."}, {"NameNotAllowed -> a.txt"}, {"a.txt=was a.txt"});
    addRow("empty new name", {"a.txt"}, {"a.txt > "}, {"NameNotAllowed -> a.txt"}, {"a.txt=was a.txt"});
    // The failure concerns one name only, so the next entry is renamed as usual.
    addRow("new name too long", {"a.txt", "b.txt"}, {"a.txt > " + tooLong, "b.txt > 1.txt"},
           {"NameTooLong -> a.txt", "renamed -> 1.txt"}, {"1.txt=was b.txt", "a.txt=was a.txt"});
#ifndef QUILLOX_TESTS_UNDER_WINE // Wine makes no symbolic links (HACKING.md)
    // Once t.txt is renamed, the link points at nothing. It must still be found and renamed as an
    // entry of its own, with its old target unchanged.
    addRow("link whose target the run renamed is renamed itself", {"t.txt", "l.txt->t.txt"},
           {"t.txt > 0.txt", "l.txt > 1.txt"}, {"renamed -> 0.txt", "renamed -> 1.txt"},
           {"0.txt=was t.txt", "1.txt->t.txt"});
#endif
}

void TestRenameRun::runs()
{
    runAndCheck();
}

void TestRenameRun::interference_data()
{
    addColumns();
    const QByteArray longA = QByteArray(251, 'a') + ".txt"; // 255 bytes, the most most file systems take
    const QByteArray longB = QByteArray(251, 'b') + ".txt";
    // 247 letters, 4 bytes for " (1)" and 4 for ".txt" make 255 again: the stem gives up four
    // letters and the extension stays whole.
    const QByteArray longANumbered = QByteArray(247, 'a') + " (1).txt";

    addRow("file deleted before its turn", {"a.txt", "b.txt"}, {"a.txt > 0.txt", "b.txt > 1.txt"},
           {"renamed -> 0.txt", "FileGone -> "}, {"0.txt=was a.txt"}, {"turn 1: delete b.txt"});
    // Unlike the row above, the file is still there when its turn begins and disappears just
    // before the system call.
    addRow("file deleted right before its rename", {"a.txt", "b.txt"}, {"a.txt > 0.txt", "b.txt > 1.txt"},
           {"renamed -> 0.txt", "FileGone -> "}, {"0.txt=was a.txt"}, {"rename 1: delete @from"});
    // The file still exists as elsewhere.txt, but the run doesn't search for it and reports it
    // gone from its name.
    addRow("file renamed away before its turn", {"a.txt", "b.txt"}, {"a.txt > 0.txt", "b.txt > 1.txt"},
           {"renamed -> 0.txt", "FileGone -> "}, {"0.txt=was a.txt", "elsewhere.txt=was b.txt"},
           {"turn 1: move b.txt elsewhere.txt"});
    // The outsider at a.txt must stay where it is: the second entry stands for the file that
    // already moved to x.txt.
    addRow("file listed twice: a new file at its name is not the listed one", {"a.txt"},
           {"a.txt > x.txt", "a.txt > y.txt"}, {"renamed -> x.txt", "AlreadyRenamed -> x.txt"},
           {"a.txt=outsider", "x.txt=was a.txt"}, {"turn 1: create a.txt"});
    // The second entry fails because b.txt has just been created, so its file is at a.txt again
    // for the third entry, which takes it to c.txt. The second outcome then names c.txt too,
    // though its failure stays.
    addRow("file listed twice: back under its name after a failure, the second entry renames it", {"a.txt", "x.txt"},
           {"x.txt > a.txt", "a.txt > b.txt", "a.txt > c.txt"},
           {"FileGone -> ", "NameTaken -> c.txt", "renamed -> c.txt"}, {"b.txt=outsider", "c.txt=was a.txt"},
           {"rename 0: delete @from", "rename 1: create @to"});
    addRow("folder put in place of a file is not renamed", {"a.txt", "b.txt"}, {"a.txt > 0.txt", "b.txt > 1.txt"},
           {"renamed -> 0.txt", "FileGone -> "}, {"0.txt=was a.txt", "b.txt/"}, {"turn 1: folder b.txt"});
    // The plan counts on b.txt moving on, but what is there now is not the listed file. It stays,
    // and so the name stays taken.
    addRow("folder put at a waiting file's name is not moved aside", {"a.txt", "b.txt"},
           {"a.txt > b.txt", "b.txt > c.txt"}, {"NameTaken -> a.txt", "FileGone -> "}, {"a.txt=was a.txt", "b.txt/"},
           {"turn 0: folder b.txt"});
    // The rename may not replace what is at the new name, even when it appeared at the last
    // moment; the outsider's content must survive.
    addRow("file created at the new name right before the rename", {"a.txt", "b.txt"},
           {"a.txt > 0.txt", "b.txt > 1.txt"}, {"NameTaken -> a.txt", "renamed -> 1.txt"},
           {"0.txt=outsider", "1.txt=was b.txt", "a.txt=was a.txt"}, {"rename 0: create @to"});
    // 2.txt has already moved to 3.txt when the outsider takes the freed name. That move stands,
    // and 1.txt simply keeps its name.
    addRow("file created at a freed name right before it is taken", {"1.txt", "2.txt"},
           {"1.txt > 2.txt", "2.txt > 3.txt"}, {"NameTaken -> 1.txt", "renamed -> 3.txt"},
           {"1.txt=was 1.txt", "2.txt=outsider", "3.txt=was 2.txt"}, {"rename 0: create @to"});
    // "@to" is here the first temporary name tried. The run has to choose another and leave the
    // outsider alone, and the swap still succeeds.
    addRow("temporary name in use is passed over", {"1.jpg", "2.jpg"}, {"1.jpg > 2.jpg", "2.jpg > 1.jpg"},
           {"renamed -> 2.jpg", "renamed -> 1.jpg"}, {"1.jpg=was 2.jpg", "2.jpg=was 1.jpg", "@to=outsider"},
           {"park 0: create @to"});
    // Both lines have to act, so both renames are tried; neither succeeds, and 2.txt keeps its
    // name and content.
    addRow("chain whose end is taken meanwhile moves nothing", {"1.txt", "2.txt"}, {"1.txt > 2.txt", "2.txt > 3.txt"},
           {"FileGone -> ", "NameTaken -> 2.txt"}, {"2.txt=was 2.txt", "3.txt=outsider"},
           {"rename 0: delete @from", "rename 1: create @to"});
    // 1.jpg is parked and 2.jpg has become 1.jpg when the outsider appears at 2.jpg. The parked
    // file can go neither forward nor back, so it gets "1 (1).jpg", a name the user can find,
    // instead of staying hidden.
    addRow("parked file whose old and new names are taken gets a numbered name", {"1.jpg", "2.jpg"},
           {"1.jpg > 2.jpg", "2.jpg > 1.jpg"}, {"NameTaken -> 1 (1).jpg", "renamed -> 1.jpg"},
           {"1 (1).jpg=was 1.jpg", "1.jpg=was 2.jpg", "2.jpg=outsider"}, {"rename 0: create @to"});
    // The same as above with "1 (1).jpg" in the folder from the start, so counting goes on to 2.
    addRow("numbered names in use are passed over", {"1.jpg", "2.jpg", "1 (1).jpg"}, {"1.jpg > 2.jpg", "2.jpg > 1.jpg"},
           {"NameTaken -> 1 (2).jpg", "renamed -> 1.jpg"},
           {"1 (1).jpg=was 1 (1).jpg", "1 (2).jpg=was 1.jpg", "1.jpg=was 2.jpg", "2.jpg=outsider"},
           {"rename 0: create @to"});
    addRow("numbered name is shortened where it would be too long", {longA, longB},
           {longA + " > " + longB, longB + " > " + longA}, {"NameTaken -> " + longANumbered, "renamed -> " + longA},
           {longA + "=was " + longB, longANumbered + "=was " + longA, longB + "=outsider"}, {"rename 0: create @to"});
    // The deleted file leaves 2.jpg free, so the parked file can still take it.
    addRow("file of a cycle deleted before it moves frees the name", {"1.jpg", "2.jpg"},
           {"1.jpg > 2.jpg", "2.jpg > 1.jpg"}, {"renamed -> 2.jpg", "FileGone -> "}, {"2.jpg=was 1.jpg"},
           {"rename 1: delete @from"});
    // The swap is carried out in the turn of its first entry. Stopping after that turn leaves no
    // half-done cycle, and the second entry counts as renamed without a turn of its own.
    addRow("run stopped after the first entry: the cycle was whole in its turn", {"1.jpg", "2.jpg"},
           {"1.jpg > 2.jpg", "2.jpg > 1.jpg"}, {"renamed -> 2.jpg", "renamed -> 1.jpg"},
           {"1.jpg=was 2.jpg", "2.jpg=was 1.jpg"}, {}, 1);
    // The same for a chain: the turn of 1.jpg had to move 2.jpg first.
    addRow("run stopped after the first entry: the chain was whole in its turn", {"1.jpg", "2.jpg"},
           {"1.jpg > 2.jpg", "2.jpg > 3.jpg"}, {"renamed -> 2.jpg", "renamed -> 3.jpg"},
           {"2.jpg=was 1.jpg", "3.jpg=was 2.jpg"}, {}, 1);
    // The second entry was not tried, so it is untouched and not failed, yet its final name is
    // empty because the file is no longer there.
    addRow("run stopped before the turn of a file deleted meanwhile", {"a.txt", "b.txt"},
           {"a.txt > 0.txt", "b.txt > 1.txt"}, {"renamed -> 0.txt", "untouched -> "}, {"0.txt=was a.txt"},
           {"turn 0: delete b.txt"}, 1);
    // The name is back, but with another file behind it, so finding something at the old name is
    // not enough.
    addRow("file put in place of a deleted one is not the listed one", {"a.txt", "b.txt"},
           {"a.txt > 0.txt", "b.txt > 1.txt"}, {"renamed -> 0.txt", "FileGone -> "},
           {"0.txt=was a.txt", "b.txt=outsider"}, {"turn 1: delete b.txt", "turn 1: create b.txt"});
    addRow("folder put in place of a file right before its rename stays", {"a.txt", "b.txt"},
           {"a.txt > 0.txt", "b.txt > 1.txt"}, {"renamed -> 0.txt", "FileGone -> "}, {"0.txt=was a.txt", "b.txt/"},
           {"rename 1: folder @from"});
    // The folder stays at 2.jpg, so that name is never freed and 1.jpg can't have it.
    addRow("folder put in place of a file of the chain right before it moves stays", {"1.jpg", "2.jpg"},
           {"1.jpg > 2.jpg", "2.jpg > 3.jpg"}, {"NameTaken -> 1.jpg", "FileGone -> "}, {"1.jpg=was 1.jpg", "2.jpg/"},
           {"rename 1: folder @from"});
    // "@from" is the temporary name here. The parked file was deleted and a folder stands in its
    // place; the run must not give the folder the file's new name or its old one, so it remains
    // where it is.
    addRow("folder put in place of a parked file is not put back", {"1.jpg", "2.jpg"},
           {"1.jpg > 2.jpg", "2.jpg > 1.jpg"}, {"FileGone -> ", "renamed -> 1.jpg"}, {"1.jpg=was 2.jpg", "@from/"},
           {"rename 0: folder @from"});
    // The refusal of the name comes first as the failure, while the empty final name still tells
    // that the file is gone.
    addRow("file gone before a turn whose new name is not allowed is reported gone", {"a.txt", "b.txt"},
           {"a.txt > sub/0.txt", "b.txt > 1.txt"}, {"NameNotAllowed -> ", "renamed -> 1.txt"}, {"1.txt=was b.txt"},
           {"turn 0: delete a.txt"});
}

void TestRenameRun::interference()
{
    runAndCheck();
}

// The system steps a run takes: a chain from its end, so that no file waits
// under a temporary name; a cycle with one file parked, and never more
// than one file parked at a time.
void TestRenameRun::steps_data()
{
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<QList<QByteArray>>("plan"); // "old > new"
    // Passed to the run as a trait, so both kinds of file system can be tested whatever the
    // fixture lies on.
    QTest::addColumn<bool>("caseInsensitive");
    // "kind entry: from > to", T for the temporary name.
    QTest::addColumn<QList<QByteArray>>("steps");

    QTest::newRow("chain is renamed from its end")
        << QList<QByteArray>{"1.txt", "2.txt", "3.txt"}
        << QList<QByteArray>{"1.txt > 2.txt", "2.txt > 3.txt", "3.txt > 4.txt"} << false
        << QList<QByteArray>{"rename 2: 3.txt > 4.txt", "rename 1: 2.txt > 3.txt", "rename 0: 1.txt > 2.txt"};
    QTest::newRow("swap parks one file") << QList<QByteArray>{"1.jpg", "2.jpg"}
                                         << QList<QByteArray>{"1.jpg > 2.jpg", "2.jpg > 1.jpg"} << false
                                         << QList<QByteArray>{"park 0: 1.jpg > T", "rename 1: 2.jpg > 1.jpg",
                                                              "rename 0: T > 2.jpg"};
    // Parking a frees its name, c takes it, b takes the name of c, and the parked file comes last,
    // when b is free. Three files take four steps.
    QTest::newRow("cycle of three parks one file")
        << QList<QByteArray>{"a", "b", "c"} << QList<QByteArray>{"a > b", "b > c", "c > a"} << false
        << QList<QByteArray>{"park 0: a > T", "rename 2: c > a", "rename 1: b > c", "rename 0: T > b"};
    // There are two cycles, 1 with 4 and 2 with 3. The second is not opened until the first is
    // closed, so two files are never hidden at the same time.
    QTest::newRow("reversal parks one file per cycle")
        << QList<QByteArray>{"1", "2", "3", "4"} << QList<QByteArray>{"1 > 4", "2 > 3", "3 > 2", "4 > 1"} << false
        << QList<QByteArray>{"park 0: 1 > T", "rename 3: 4 > 1", "rename 0: T > 4",
                             "park 1: 2 > T", "rename 2: 3 > 2", "rename 1: T > 3"};
    // 1.jpg keeps its name and takes no step. The other three form a chain from 10.jpg to 4.jpg,
    // which the turn of 10.jpg works off from its end.
    QTest::newRow("renumbering in the list's order")
        << QList<QByteArray>{"1.jpg", "10.jpg", "2.jpg", "3.jpg"}
        << QList<QByteArray>{"1.jpg > 1.jpg", "10.jpg > 2.jpg", "2.jpg > 3.jpg", "3.jpg > 4.jpg"} << false
        << QList<QByteArray>{"rename 3: 3.jpg > 4.jpg", "rename 2: 2.jpg > 3.jpg", "rename 1: 10.jpg > 2.jpg"};
    // These are attempts and not successes: failed steps are reported as well. Each file is tried
    // once in its own turn, and nothing is parked for a chain that can't move.
    QTest::newRow("file outside the run at the end of a chain moves nothing")
        << QList<QByteArray>{"1.txt", "2.txt", "3.txt"} << QList<QByteArray>{"1.txt > 2.txt", "2.txt > 3.txt"} << false
        << QList<QByteArray>{"rename 0: 1.txt > 2.txt", "rename 1: 2.txt > 3.txt"};
    // Both spellings mean the same entry there, so the new name looks taken by the file itself.
    // Going through a temporary name avoids that.
    QTest::newRow("letter case only, where the file system does not mind case")
        << QList<QByteArray>{"IMG.JPG"} << QList<QByteArray>{"IMG.JPG > img.JPG"} << true
        << QList<QByteArray>{"park 0: IMG.JPG > T", "rename 0: T > img.JPG"};
    // Here the two spellings are different names, and one direct step is enough.
    QTest::newRow("letter case only, where the file system minds case")
        << QList<QByteArray>{"IMG.JPG"} << QList<QByteArray>{"IMG.JPG > img.JPG"} << false
        << QList<QByteArray>{"rename 0: IMG.JPG > img.JPG"};
}

void TestRenameRun::steps()
{
    QFETCH(QList<QByteArray>, files);
    QFETCH(QList<QByteArray>, plan);
    QFETCH(bool, caseInsensitive);
    QFETCH(QList<QByteArray>, steps);

    FixtureFolder fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(folderstate::fill(fixture, files));
    QList<RenamePlanEntry> entries;
    for (const QByteArray &line : std::as_const(plan)) {
        const qsizetype arrow = line.indexOf(" > ");
        const QByteArray oldName = line.first(arrow);
        entries.append({oldName, line.sliced(arrow + 3), identifyFiles(fixture.path(), {oldName}).first()});
    }
    platform::FolderTraits traits;
    traits.caseInsensitive = caseInsensitive;
    RenameRun run(fixture.path(), entries, traits);

    // Temporary names are not known beforehand, so the table writes T for any of them.
    const auto shown = [](const QByteArray &name) { return isTemporaryName(name) ? QByteArray("T") : name; };
    QList<QByteArray> taken;
    qsizetype mostParked = 0;
    // Called after each attempt, whether it worked or not; the error is ignored because only the
    // order matters here.
    run.setAfterStep([&](const RenameStep &step, platform::RenameError) {
        taken.append(stepText(step) + ": " + shown(step.from) + " > " + shown(step.to));
        const QList<QByteArray> names = fixture.entries();
        // Counts what really lies in the folder after the step, not what the run believes. The
        // cast gives std::max two arguments of the same type.
        mostParked = std::max(mostParked, qsizetype(std::count_if(names.cbegin(), names.cend(), isTemporaryName)));
    });
    for (qsizetype k = 0; k < run.size(); ++k)
        run.renameEntry(k);
    run.finish();
    QCOMPARE(taken, steps);
    QVERIFY(mostParked <= 1);
}

#ifndef Q_OS_WIN
namespace {

// A swap is the smallest plan that needs a parked file: 1.jpg waits while 2.jpg moves. The
// identities come back in the order of the names asked for.
QList<RenamePlanEntry> swapOf(const QByteArray &folder)
{
    const QList<platform::EntryIdentity> files = identifyFiles(folder, {"1.jpg", "2.jpg"});
    return {{"1.jpg", "2.jpg", files[0]}, {"2.jpg", "1.jpg", files[1]}};
}

bool writeFile(const QByteArray &path, const QByteArray &content)
{
    QFile file(QString::fromLocal8Bit(path));
    // A short write counts as a failure too.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray contentOf(const QByteArray &path)
{
    QFile file(QString::fromLocal8Bit(path));
    // A file that can't be opened gives an empty content, which never equals the "was ..." texts
    // it is compared with.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names of the files in the state folder, joined by spaces. Empty means that no journal is
// left.
QByteArray journalsIn(const QByteArray &state)
{
    return QDir(QString::fromLocal8Bit(state)).entryList(QDir::Files).join(u' ').toLocal8Bit();
}

} // namespace

// A file manager moves the folder away while 1.jpg waits under a temporary
// name: the run follows its folder, finishes there, and nothing stays
// hidden.
void TestRenameRun::folderMovedWhileAFileIsParked()
{
    QTemporaryDir root;
    // The journals lie apart from the photos, so moving the photo folder does not take them along.
    QTemporaryDir state;
    const QByteArray folder = root.path().toLocal8Bit() + "/photos";
    const QByteArray away = root.path().toLocal8Bit() + "/photos moved";
    QVERIFY(QDir().mkdir(QString::fromLocal8Bit(folder)));
    QVERIFY(writeFile(folder + "/1.jpg", "was 1.jpg"));
    QVERIFY(writeFile(folder + "/2.jpg", "was 2.jpg"));
    // Has to come before the move, as it reads the files' identities by the folder's path.
    const QList<RenamePlanEntry> plan = swapOf(folder);
    QString error;
    std::unique_ptr<RunJournal> journal = RunJournal::begin(state.path().toLocal8Bit(), folder, plan, &error);
    QVERIFY2(journal, qPrintable(error));
    RenameRun run(folder, plan);
    // The run owns the journal from here on; the local pointer is empty afterwards.
    run.setJournal(std::move(journal));
    bool moved = false;
    run.setAfterStep([&](const RenameStep &step, platform::RenameError) {
        // The swap has one Park step, so the folder moves once, at the moment when 1.jpg has only
        // its temporary name.
        if (step.kind == RenameStep::Kind::Park)
            moved = FixtureFolder::moveEntry(folder, away);
    });
    for (qsizetype k = 0; k < run.size(); ++k)
        run.renameEntry(k);
    run.finish();

    // Shows that the folder really moved; otherwise the rest would test an ordinary swap.
    QVERIFY(moved);
    QVERIFY(!run.hasStopped());
    QCOMPARE(describeOutcome(run.outcomes().at(0)), QByteArray("renamed -> 2.jpg"));
    QCOMPARE(describeOutcome(run.outcomes().at(1)), QByteArray("renamed -> 1.jpg"));
    // Exactly these two names: a temporary one left behind would be a third.
    QCOMPARE(FixtureFolder::namesIn(away), (QList<QByteArray>{"1.jpg", "2.jpg"}));
    QCOMPARE(contentOf(away + "/1.jpg"), QByteArray("was 2.jpg"));
    QCOMPARE(contentOf(away + "/2.jpg"), QByteArray("was 1.jpg"));
    // A run that ended in order removes its journal, so the next start has nothing to recover.
    QCOMPARE(journalsIn(state.path().toLocal8Bit()), QByteArray());
}

// The folder moved away after the files were chosen and before the run:
// the batch has held it since, and renames the files it listed, there.
void TestRenameRun::batchHoldsItsFolderFromItsStart()
{
    QTemporaryDir root;
    QTemporaryDir state;
    const QByteArray folder = root.path().toLocal8Bit() + "/photos";
    const QByteArray away = root.path().toLocal8Bit() + "/photos moved";
    QVERIFY(QDir().mkdir(QString::fromLocal8Bit(folder)));
    for (const QByteArray name : {"a.jpg", "b.jpg"})
        QVERIFY(writeFile(folder + '/' + name, "was " + name));
    // The folder is taken hold of here, before it moves. The path alone would lead to the other
    // folder later on.
    RenameBatch batch(folder, {"a.jpg", "b.jpg"});
    QVERIFY(FixtureFolder::moveEntry(folder, away));
    // Another folder at the old path, with files of the same names.
    QVERIFY(QDir().mkdir(QString::fromLocal8Bit(folder)));
    // Its content differs, so a rename in the wrong folder could not pass unnoticed.
    QVERIFY(writeFile(folder + "/a.jpg", "another a.jpg"));

    QString error;
    // An empty pointer means that the run could not start, and error then says why.
    const std::unique_ptr<RenameRun> run = batch.startRun(
        batch.plan(NewNames(QStringLiteral("x"), 0, {"a.jpg", "b.jpg"})), state.path().toLocal8Bit(), &error);
    QVERIFY2(run, qPrintable(error));
    for (qsizetype k = 0; k < run->size(); ++k)
        run->renameEntry(k);
    run->finish();

    QCOMPARE(run->renamedCount(), 2);
    QCOMPARE(FixtureFolder::namesIn(away), (QList<QByteArray>{"x0.jpg", "x1.jpg"}));
    QCOMPARE(contentOf(away + "/x0.jpg"), QByteArray("was a.jpg"));
    // The folder now at the old path is as it was made: its a.jpg was neither renamed nor taken
    // for the listed one.
    QCOMPARE(FixtureFolder::namesIn(folder), QList<QByteArray>{"a.jpg"});
    QCOMPARE(journalsIn(state.path().toLocal8Bit()), QByteArray());
}

// The folder can't be asked any more once 1.jpg waits under a temporary
// name (here its rights taken away; a card pulled out or a failing disk
// answer the same way): neither file is written off as gone, the run
// stops, the journal stays and says where 1.jpg waits, and the next start,
// with the folder back, puts it back.
void TestRenameRun::folderThatCannotBeAskedStopsTheRun()
{
    FixtureFolder folder;
    QTemporaryDir state;
    QVERIFY(folderstate::fill(folder, {"1.jpg", "2.jpg"}));
    const QByteArray statePath = state.path().toLocal8Bit();
    const QList<RenamePlanEntry> plan = swapOf(folder.path());
    QString error;
    std::unique_ptr<RunJournal> journal = RunJournal::begin(statePath, folder.path(), plan, &error);
    QVERIFY2(journal, qPrintable(error));
    RenameRun run(folder.path(), plan);
    run.setJournal(std::move(journal));
    {
        const FolderRightsHonoured honoured;
        // The rights go right after the park step, the worst moment: 1.jpg has left its old name
        // and has no new one yet.
        run.setAfterStep([&](const RenameStep &step, platform::RenameError) {
            if (step.kind == RenameStep::Kind::Park)
                ::chmod(folder.path().constData(), 0);
        });
        for (qsizetype k = 0; k < run.size(); ++k)
            run.renameEntry(k);
        run.finish();
    }
    // Given back before the folder is read again below, and so that the fixture can be cleared
    // away at the end.
    QCOMPARE(::chmod(folder.path().constData(), 0755), 0);

    QVERIFY(run.stoppedByFolder());
    // The file is known to wait under its temporary name, so the outcome gives that name instead
    // of calling the file gone.
    QCOMPARE(failureWord(run.outcomes().at(0)), QByteArray("hidden"));
    QVERIFY(isTemporaryName(run.outcomes().at(0).finalName));
    // A folder that doesn't answer says nothing about its files: 2.jpg keeps its old name in the
    // outcome.
    QCOMPARE(describeOutcome(run.outcomes().at(1)), QByteArray("FolderUnreachable -> 2.jpg"));
    const QString report = describeRun(run.outcomes()).text;
    QVERIFY2(report.contains(problemText(RenameProblem::FolderUnreachable)), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("改名记录已保留")), qPrintable(report));
    // The journal is what the next start needs to find 1.jpg, so it may not be removed at the end
    // of a stopped run.
    QVERIFY(!journalsIn(statePath).isEmpty());

    const QList<RecoveredRun> runs = recoverInterruptedRuns(statePath);
    QCOMPARE(runs.size(), 1);
    // Recovery brought everything to rest, so its journal is no longer kept.
    QVERIFY2(!runs.first().journalKept, qPrintable(describeRecovery(runs)));
    // The swap is undone and not completed: both files are back under their old names with their
    // own contents.
    QCOMPARE(folderstate::describe(folder), (QList<QByteArray>{"1.jpg=was 1.jpg", "2.jpg=was 2.jpg"}));
    QCOMPARE(journalsIn(statePath), QByteArray());
}

// The card answers a rename with an I/O error (pulled out as it was
// written): the run stops right there instead of going on with the next
// file, the journal stays, and the next start finds every file.
void TestRenameRun::diskErrorStopsTheRun()
{
    FixtureFolder folder;
    QTemporaryDir state;
    QVERIFY(folderstate::fill(folder, {"a.jpg", "b.jpg", "c.jpg"}));
    const QByteArray statePath = state.path().toLocal8Bit();
    // The plan gives x0.jpg, x1.jpg and x2.jpg, so the fault on b.jpg falls in the middle, with
    // one entry done and one still to come.
    RenameBatch batch(folder.path(), {"a.jpg", "b.jpg", "c.jpg"});
    QString error;
    const std::unique_ptr<RenameRun> run
        = batch.startRun(batch.plan(NewNames(QStringLiteral("x"), 0, {"a.jpg", "b.jpg", "c.jpg"})), statePath, &error);
    QVERIFY2(run, qPrintable(error));
    platform::setFileCallWatcher([](const platform::FileCallEvent &event) {
        const bool ofB = event.call == platform::FileCall::Rename && event.path.endsWith("/b.jpg");
        // The fault is given before the call is made, and for the rename of b.jpg alone; calls on
        // the other files go through.
        return !event.made && ofB ? platform::FileFault::IoError : platform::FileFault::None;
    });
    for (qsizetype k = 0; k < run->size(); ++k)
        run->renameEntry(k);
    run->finish();
    // The watcher is set for the whole process, so it is removed before recovery makes its own
    // calls.
    platform::setFileCallWatcher({});

    QVERIFY(run->stoppedByFolder());
    QCOMPARE(describeOutcome(run->outcomes().at(0)), QByteArray("renamed -> x0.jpg"));
    QCOMPARE(describeOutcome(run->outcomes().at(1)), QByteArray("FolderUnreachable -> b.jpg"));
    // c.jpg itself never met an error. It gets the same failure because the run ended before
    // reaching it.
    QCOMPARE(describeOutcome(run->outcomes().at(2)), QByteArray("FolderUnreachable -> c.jpg"));
    QVERIFY(!journalsIn(statePath).isEmpty());
    // One run was interrupted, so one is recovered, although no file waits under a temporary name.
    const QList<RecoveredRun> runs = recoverInterruptedRuns(statePath);
    QCOMPARE(runs.size(), 1);
    QVERIFY2(!runs.first().journalKept, qPrintable(describeRecovery(runs)));
    // Recovery leaves the finished rename as it is: a.jpg stays x0.jpg, and the other two were
    // never moved.
    QCOMPARE(folderstate::describe(folder),
             (QList<QByteArray>{"b.jpg=was b.jpg", "c.jpg=was c.jpg", "x0.jpg=was a.jpg"}));
}
#endif

// The tests need no GUI; a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestRenameRun)
#include "tst_renamerun.moc"
