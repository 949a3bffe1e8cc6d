// SPDX-License-Identifier: MIT
// Bad input, end to end through the main window and the rename dialog: odd
// file names, files that are not files, folders that change under the
// program, texts far too long, names the file system refuses. Each case must
// end without a crash or a hang, lose nothing, and tell the user what did
// not happen (the completion box, an error box or the preview's marks).
#include "about/aboutbox.h"
#include "main/filetablemodel.h"
#include "main/mainwindow.h"
#include "main/shareddata.h"
#include "platform/application.h"
#include "platform/messagebox.h"
#include "platform/reportview.h"
#include "platform/strtoint.h"
#include "renamethem/newname.h"
#include "renamethem/renamedialog.h"
#include "renamethem/renamepreviewmodel.h"
#include "renamethem/renamerun.h"
#include "renamethem/runreport.h"
#include "testsupport/folderstate.h"
#include "testsupport/windowfixture.h"

#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Drives the real windows over a temporary folder and then compares the messages shown and the
// folder's content with what was expected. Each test fills the folder first, opens the main window
// on it, and in most cases lets applyToAll select the rows, fill in the dialog and apply. Files
// are written with "was " and their first name as content, so that after a run the content tells
// which file now bears a name. The read-only case alone works without windows, in a child process.
QByteArray was(const QByteArray &name)
{
    return QByteArray("was ") + name;
}

// Counts pieces, not bytes: "文" takes three bytes in UTF-8, so 85 of them make 255 bytes.
QByteArray repeated(const char *piece, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Leaves a socket file in the folder; false when the path does not fit into the address or a
// system call fails.
bool addSocket(const FixtureFolder &folder, const QByteArray &name)
{
    const QByteArray path = folder.pathOf(name);
    sockaddr_un address{};
    // A path as long as the array is refused too, which leaves room for the closing NUL; the
    // address was zeroed above, so that byte is already there.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // It is bind that creates the file; no listen is needed for it to exist.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd); // the socket file stays, with nobody listening
    return bound;
}

} // namespace

// Qt Test runs init and cleanup around each data row, so every row starts with a new folder and
// new windows. A function ending in _data supplies the rows of the test whose name it bears. The
// form pointers are null until openMainWindow has run.
class TestBadInput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Opens no window yet: a test must be able to fill the folder before the main window reads it.
    void init();
    void cleanup();

    void oddNamesAreListedAndRenamed_data();
    void oddNamesAreListedAndRenamed();
    void specialFilesAreNotListed();
    void folderGoneWhileShown_data();
    void folderGoneWhileShown();
    void fileReplacedBeforeItsTurn_data();
    void fileReplacedBeforeItsTurn();
    void readOnlyFolder();
    void longBaseText();
    void longStartNumberText_data();
    void longStartNumberText();
    void namesTheSystemRefuses_data();
    void namesTheSystemRefuses();
    void nothingLeavesTheFolder_data();
    void nothingLeavesTheFolder();

private:
    void openMainWindow(const QByteArray &relative = {});
    void selectAll();
    QList<QByteArray> listedNatives() const;
    // Opens the dialog for every row, sets both fields, runs `during` while
    // it is shown and then applies; returns the plan the run was given.
    QList<RenamePlanEntry> applyToAll(const QString &base, const QString &start,
                                      const std::function<void()> &during = {});
    QString completionText() const;

    // Owns the folder and the windows; the three plain pointers below only borrow from it and are
    // valid no longer than it lives.
    std::unique_ptr<WindowFixture> m_fixture;
    FixtureFolder *m_folder = nullptr;
    TForm1 *m_form1 = nullptr;
    TForm2 *m_form2 = nullptr;
};

void TestBadInput::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_folder = &m_fixture->folder();
}

// The borrowed pointers are cleared before their owner goes, so none of them dangles between two
// tests.
void TestBadInput::cleanup()
{
    m_form1 = nullptr;
    m_form2 = nullptr;
    m_folder = nullptr;
    m_fixture.reset();
}

// Call it after the files are in place. `relative` names a folder inside the fixture's own, and
// left empty it stands for that folder itself.
void TestBadInput::openMainWindow(const QByteArray &relative)
{
    m_fixture->openWindows(relative);
    m_form1 = m_fixture->form1();
    m_form2 = m_fixture->form2();
}

// Adds row after row to a cleared selection; Select without Clear keeps the rows that were chosen
// before.
void TestBadInput::selectAll()
{
    QItemSelectionModel *selection = m_form1->ListView1->selectionModel();
    selection->clearSelection();
    for (int row = 0; row < m_form1->ListView1Model->rowCount(); ++row)
        selection->select(m_form1->ListView1Model->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Reads the shared list behind the main window rather than the view, so names are compared as
// bytes and not as displayed. Sorting makes the result independent of the order in which the rows
// are shown.
QList<QByteArray> TestBadInput::listedNatives() const
{
    QList<QByteArray> names;
    for (const Tlist_file &row : std::as_const(list_files))
        names.append(row.nativename);
    std::sort(names.begin(), names.end());
    return names;
}

// The work on the dialog is queued before the command that opens it, and runs from the event loop
// while the dialog is shown. The lambda holds references to locals of this function, so it depends
// on N12Click not returning before the dialog has closed.
QList<RenamePlanEntry> TestBadInput::applyToAll(const QString &base, const QString &start,
                                                const std::function<void()> &during)
{
    selectAll();
    QList<RenamePlanEntry> plan;
    bool fieldsTaken = false;
    QTimer::singleShot(0, m_form2, [&] {
        m_form2->ComboBox1->setEditText(base);
        m_form2->Edit1->setText(start);
        // Read back, because a field that shortened or changed the text would have the test check
        // some other input than the one its row names.
        fieldsTaken = m_form2->ComboBox1->currentText() == base && m_form2->Edit1->text() == start;
        // The plan is worked out with the same NewNames class from the dialog's list, before
        // `during` and the click can change anything. A start text that is no integer leaves the
        // plan empty.
        if (const auto number = platform::tryStrToInt(start)) {
            const NewNames names(base, *number, rename_list);
            for (qsizetype k = 0; k < names.size(); ++k)
                plan.append({names.oldName(k), names.newName(k), {}});
        }
        if (during)
            during();
        m_form2->BitBtn1->click();
        if (m_form2->isVisible())
            m_form2->close(); // the run was refused; the test goes on with the dialog closed
    });
    m_form1->N12Click();
    // qFail records the failure but does not leave the function, so the caller still gets a plan
    // and goes on to its own checks.
    if (!fieldsTaken)
        QTest::qFail("the dialog's fields did not take the texts typed", __FILE__, __LINE__);
    return plan;
}

// Empty when no completion box was shown, which is how a test recognises a run that never started.
QString TestBadInput::completionText() const
{
    for (const platform::MessageRequest &message : m_fixture->messages()) {
        if (message.title == QStringLiteral("完成信息"))
            return message.text;
    }
    return {};
}

// An empty base gives names made of the number and the extension alone, such as 0.txt and 1.txt.
void TestBadInput::oddNamesAreListedAndRenamed_data()
{
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::addColumn<QString>("base");

    // 255 bytes is the usual limit for one name on Linux file systems, so this name is as long as
    // it can be.
    const QByteArray chinese255 = repeated("文", 85);
    QTest::newRow("name with a newline") << QList<QByteArray>{"a\nb.txt", "c.txt"} << QString();
    QTest::newRow("name with a tab") << QList<QByteArray>{"a\tb.txt", "c.txt"} << QString();
    QTest::newRow("leading blanks") << QList<QByteArray>{"  a.txt", "c.txt"} << QString();
    QTest::newRow("trailing blanks, part of the extension") << QList<QByteArray>{"a.txt  ", "c.txt"} << QString();
    QTest::newRow("only blanks") << QList<QByteArray>{"   ", "c.txt"} << QString();
    QTest::newRow("255-byte Chinese name") << QList<QByteArray>{chinese255, "c.txt"} << QString();
    QTest::newRow("not UTF-8") << QList<QByteArray>{"caf\xe9.txt", "c.txt"} << QString();
    // Bytes that are not UTF-8 may be displayed alike, so these rows hold only if files are told
    // apart by their native bytes.
    QTest::newRow("two names that are not UTF-8 and look alike")
        << QList<QByteArray>{"\xff.txt", "\xfe.txt", "\xff\xfe"} << QStringLiteral("x");
    QTest::newRow("base text with a newline") << QList<QByteArray>{"a.txt", "b.txt"} << QStringLiteral("1\n2");
    QTest::newRow("base text with a tab") << QList<QByteArray>{"a.txt", "b.txt"} << QStringLiteral("x\ty");
    QTest::newRow("base text of blanks only") << QList<QByteArray>{"a.txt", "b.txt"} << QStringLiteral("   ");
    // 84 characters of three bytes are 252; the digit and ".t" bring the new name to exactly 255
    // bytes, the longest that still fits.
    QTest::newRow("base text that makes 255-byte Chinese names")
        << QList<QByteArray>{"a.t", "b.t"} << QString::fromUtf8(repeated("文", 84));
}

void TestBadInput::oddNamesAreListedAndRenamed()
{
    QFETCH(QList<QByteArray>, names);
    QFETCH(QString, base);

    for (const QByteArray &name : std::as_const(names))
        QVERIFY2(m_folder->addFileWithContent(name, was(name)), name.constData());
    openMainWindow();
    QList<QByteArray> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(listedNatives(), sorted);

    const QList<RenamePlanEntry> plan = applyToAll(base, QStringLiteral("0"));
    // Without this check an empty plan would let the loop below pass without comparing a file.
    QCOMPARE(plan.size(), names.size());
    QCOMPARE(completionText(), QStringLiteral(" 批量改名成功!"));
    QList<QByteArray> expected;
    for (const RenamePlanEntry &entry : plan) {
        // Proves the pairing as well as the name: the file now at newName must hold the text
        // written under oldName.
        QCOMPARE(m_folder->content(entry.newName), was(entry.oldName));
        expected.append(entry.newName);
    }
    std::sort(expected.begin(), expected.end());
    // The complete list is compared, so a leftover temporary name or a lost file fails here.
    QCOMPARE(m_folder->entries(), expected);
    QCOMPARE(listedNatives(), expected); // the main list shows the new names
}

// Puts one of each kind into the folder, all with the same extension, so that what decides about
// listing is the kind of entry and not its name.
void TestBadInput::specialFilesAreNotListed()
{
    QVERIFY(m_folder->addFileWithContent("a.txt", was("a.txt")));
    QVERIFY(m_folder->addPipe("pipe.txt"));
    QVERIFY(addSocket(*m_folder, "socket.txt"));
    QVERIFY(m_folder->addLink("dangling.txt", "nowhere.txt"));
    QVERIFY(m_folder->addFolder("folder.txt"));
    QVERIFY(m_folder->addLink("to-folder.txt", "folder.txt"));
    QVERIFY(m_folder->addLink("to-a.txt", "a.txt"));
    // Listing, sizes and dates look at the pipe and the socket without
    // opening them: a pipe opened for reading would wait for a writer.
    openMainWindow();
    // A link is judged by its target: the one to a.txt is listed, the dangling one and the one to
    // a folder are not.
    QCOMPARE(listedNatives(), (QList<QByteArray>{"a.txt", "to-a.txt"}));

    applyToAll(QStringLiteral("n"), QStringLiteral("0"));
    QCOMPARE(completionText(), QStringLiteral(" 批量改名成功!"));
    // The link is renamed itself; everything else stays as it was.
    QCOMPARE(m_folder->entries(),
             (QList<QByteArray>{"dangling.txt", "folder.txt", "n0.txt", "n1.txt", "pipe.txt", "socket.txt",
                                "to-folder.txt"}));
    // Only n0.txt is read back: n1.txt is the link, and its target a.txt has just changed its
    // name.
    QCOMPARE(m_folder->content("n0.txt"), was("a.txt"));
}

void TestBadInput::folderGoneWhileShown_data()
{
    QTest::addColumn<bool>("renamed"); // renamed away, or removed
    QTest::addColumn<bool>("beforeTheCommand");

    QTest::newRow("removed before the command") << false << true;
    QTest::newRow("renamed before the command") << true << true;
    QTest::newRow("removed while the dialog is open") << false << false;
    QTest::newRow("renamed while the dialog is open") << true << false;
}

void TestBadInput::folderGoneWhileShown()
{
    QFETCH(bool, renamed);
    QFETCH(bool, beforeTheCommand);

    QVERIFY(m_folder->addFolder("shown"));
    QVERIFY(m_folder->addFileWithContent("shown/a.txt", was("a.txt")));
    QVERIFY(m_folder->addFileWithContent("shown/b.txt", was("b.txt")));
    openMainWindow("shown");
    QCOMPARE(m_form1->ListView1Model->rowCount(), 2);

    // The checks inside return from the lambda only; a failure is still recorded, but the test
    // around it goes on.
    const auto takeAway = [this, renamed] {
        if (renamed) {
            QCOMPARE(::rename(m_folder->pathOf("shown").constData(), m_folder->pathOf("moved").constData()), 0);
        } else {
            // Both files go first, since rmdir refuses a folder that has anything in it.
            QCOMPARE(::unlink(m_folder->pathOf("shown/a.txt").constData()), 0);
            QCOMPARE(::unlink(m_folder->pathOf("shown/b.txt").constData()), 0);
            QCOMPARE(::rmdir(m_folder->pathOf("shown").constData()), 0);
        }
    };
    if (beforeTheCommand) {
        selectAll();
        takeAway();
        m_form1->BitBtn1Click(); // refresh
        QCOMPARE(m_fixture->messages().size(), 0);
        // Either behaviour of the refresh is accepted. If rows are still listed, the test goes on
        // and applies to files that are gone.
        if (m_form1->ListView1Model->rowCount() < 2)
            return; // nothing left to rename, and nothing lost
    }
    // With the folder already gone nothing is run during the dialog; otherwise it is taken away
    // after the fields are filled and before the click.
    applyToAll(QStringLiteral("n"), QStringLiteral("0"), beforeTheCommand ? std::function<void()>() : takeAway);

    const QString report = completionText();
    QVERIFY2(report.contains(QStringLiteral("已改名 0 个")), qPrintable(report));
    // Both files must be reported as gone even when the folder was only renamed: the run may not
    // follow it to its new place.
    QVERIFY2(report.count(QStringLiteral("文件已不存在")) == 2, qPrintable(report));
    QVERIFY(!m_form2->isVisible());
    if (renamed) {
        QCOMPARE(m_folder->content("moved/a.txt"), was("a.txt"));
        QCOMPARE(m_folder->content("moved/b.txt"), was("b.txt"));
    }
    // No folder of the old name may come back, and nothing may be written beside it.
    QCOMPARE(m_folder->entries(), renamed ? QList<QByteArray>{"moved"} : QList<QByteArray>{});
}

void TestBadInput::fileReplacedBeforeItsTurn_data()
{
    QTest::addColumn<QByteArray>("by");
    QTest::newRow("by a folder") << QByteArray("folder");
    QTest::newRow("by a named pipe") << QByteArray("pipe");
    QTest::newRow("by another file") << QByteArray("file");
}

// Swaps b.txt for something else of the same name in the middle of a run. The run must notice that
// the name no longer leads to the file it listed, leave the newcomer alone and still rename the
// other two.
void TestBadInput::fileReplacedBeforeItsTurn()
{
    QFETCH(QByteArray, by);

    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        QVERIFY(m_folder->addFileWithContent(name, was(name)));
    openMainWindow();
    // The pauses before a file's rename: two per file; the third is the
    // first pause of b.txt's row.
    int pauses = 0;
    m_form2->setPauseForTesting([this, &pauses, by](int) {
        // With two pauses per file, a.txt has 1 and 2, b.txt 3 and 4, c.txt 5 and 6; testing for 3
        // alone makes the swap happen once.
        if (++pauses == 3) {
            const QByteArray path = m_folder->pathOf("b.txt");
            // The first file is moved aside rather than deleted. It keeps its inode, so the
            // newcomer can't be given the same one, and its content can be checked at the end.
            QCOMPARE(::rename(path.constData(), m_folder->pathOf("kept-b.txt").constData()), 0);
            if (by == "folder")
                QVERIFY(m_folder->addFolder("b.txt"));
            else if (by == "pipe")
                QVERIFY(m_folder->addPipe("b.txt"));
            else
                QVERIFY(m_folder->addFileWithContent("b.txt", "another program's"));
        }
        platform::processMessages();
    });
    applyToAll(QStringLiteral("n"), QStringLiteral("0"));

    const QString report = completionText();
    QVERIFY2(report.contains(QStringLiteral("共 3 个文件，已改名 2 个")), qPrintable(report));
    // The reason is "no longer exists" although something named b.txt is there: what counts is the
    // file that was listed.
    QVERIFY2(report.contains(QStringLiteral("b.txt → n1.txt：文件已不存在")), qPrintable(report));
    QCOMPARE(m_folder->content("n0.txt"), was("a.txt"));
    QCOMPARE(m_folder->content("n2.txt"), was("c.txt"));
    QCOMPARE(m_folder->content("kept-b.txt"), was("b.txt"));
    // The newcomer stays under its name, whatever its kind; n1.txt must not have been made from
    // it.
    QVERIFY(m_folder->exists("b.txt"));
    QVERIFY(!m_folder->exists("n1.txt"));
    if (by == "file")
        QCOMPARE(m_folder->content("b.txt"), QByteArray("another program's"));
}

void TestBadInput::readOnlyFolder()
{
    // The superuser may write into any folder, so the run goes to a child
    // process that gives up root for the user "nobody" first.
    QVERIFY(m_folder->addFolder("shown"));
    QVERIFY(m_folder->addFileWithContent("shown/a.txt", was("a.txt")));
    QVERIFY(m_folder->addFileWithContent("shown/b.txt", was("b.txt")));
    // The outer folder must be open to others, or the child could not reach the inner one after
    // changing its user.
    QCOMPARE(::chmod(m_folder->path().constData(), 0755), 0);
    // Reading and searching stay allowed, so the files can still be identified. A rename needs
    // write permission on the folder, and that is what is taken away.
    QCOMPARE(::chmod(m_folder->pathOf("shown").constData(), 0555), 0);
    const QByteArray shown = m_folder->pathOf("shown");

    int channel[2];
    // Made before the fork, so that both processes hold its ends and the child can send its result
    // back.
    QCOMPARE(::pipe(channel), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(channel[0]);
        QByteArray answer;
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. When the tests already run as an ordinary user, nothing needs to be given up.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            answer = "cannot become nobody";
        } else {
            const QList<platform::EntryIdentity> files = identifyFiles(shown, {"a.txt", "b.txt"});
            RenameRun run(shown, {{"a.txt", "0.txt", files[0]}, {"b.txt", "1.txt", files[1]}});
            run.renameEntry(0);
            run.renameEntry(1);
            run.finish();
            // Gives one piece per file, such as "NoPermission a.txt;", followed by the report's
            // text, for the parent to check. The child makes no Qt Test checks itself, as their
            // results would be lost with it.
            for (const RenameOutcome &outcome : run.outcomes())
                answer += (outcome.failure == RenameProblem::NoPermission ? "NoPermission " : "other ")
                    + outcome.finalName + ';';
            answer += describeRun(run.outcomes()).text.toUtf8();
        }
        // The child must end here and not return, or it would run the remaining tests a second
        // time. _exit also skips the exit handlers and the flushing of output buffers copied from
        // the parent.
        const ssize_t written = ::write(channel[1], answer.constData(), size_t(answer.size()));
        ::_exit(written == answer.size() ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray answer;
    char buffer[4096];
    ssize_t got = 0;
    // Ends when the child's writing end closes; the parent closed its own copy above, or this
    // would wait for ever. Reading comes before waitpid, so a child with a full pipe isn't left
    // blocked.
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, qsizetype(got));
    ::close(channel[0]);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // Write permission comes back before any check that could leave the function, so that the
    // folder can be emptied during cleanup.
    QCOMPARE(::chmod(shown.constData(), 0755), 0);
    if (answer == "cannot become nobody")
        QSKIP("running as root without the right to become another user: a read-only folder can't be shown");
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const QString text = QString::fromUtf8(answer);
    // The final names are the old ones, so no file was left under a temporary name.
    QVERIFY2(text.startsWith(QStringLiteral("NoPermission a.txt;NoPermission b.txt;")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("已改名 0 个")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("a.txt → 0.txt：没有权限")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("b.txt → 1.txt：没有权限")), qPrintable(text));
    QCOMPARE(m_folder->content("shown/a.txt"), was("a.txt"));
    QCOMPARE(m_folder->content("shown/b.txt"), was("b.txt"));
    QCOMPARE(m_folder->entries(), QList<QByteArray>{"shown"});
}

void TestBadInput::longBaseText()
{
    QVERIFY(m_folder->addFileWithContent("a.txt", was("a.txt")));
    QVERIFY(m_folder->addFileWithContent("b.txt", was("b.txt")));
    openMainWindow();
    // 10,000 characters of three bytes each make 30,000 bytes, far beyond what a file name can
    // hold.
    const QString base(10000, u'长');
    QList<RenameProblem> marked;
    applyToAll(base, QStringLiteral("0"), [&] {
        // QTRY_VERIFY keeps events running while it waits for the preview's marks. If they don't
        // come in time it leaves the lambda with `marked` empty, and the comparison after the run
        // fails.
        QTRY_VERIFY(m_form2->ListView1Model->problemsKnown());
        for (int row = 0; row < m_form2->ListView1Model->rowCount(); ++row)
            marked.append(m_form2->ListView1Model->problem(row));
    });
    QCOMPARE(marked, QList<RenameProblem>(2, RenameProblem::NameTooLong));
    const QString report = completionText();
    // Shortened for the failure message, since each new name in the report is 10,000 characters
    // long.
    QVERIFY2(report.contains(QStringLiteral("已改名 0 个")), qPrintable(report.left(200)));
    QCOMPARE(report.count(QStringLiteral("：文件名太长")), 2);
    QCOMPARE(m_folder->entries(), (QList<QByteArray>{"a.txt", "b.txt"}));
    QCOMPARE(m_folder->content("a.txt"), was("a.txt"));
}

void TestBadInput::longStartNumberText_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("newNames"); // empty: refused

    // A number of this length overflows any built-in integer type, so it must be refused rather
    // than wrapped or cut.
    QTest::newRow("10,000 digits") << QString(10000, u'9') << QStringList();
    QTest::newRow("10,000 letters") << QString(10000, u'x') << QStringList();
    // Leading blanks and, in the next row, leading zeros don't change the value: the start is 7,
    // so the two files become 7.txt and 8.txt.
    QTest::newRow("9,999 blanks, then 7")
        << QString(9999, u' ') + u'7' << QStringList{QStringLiteral("7.txt"), QStringLiteral("8.txt")};
    QTest::newRow("9,999 zeros, then 7") << QString(9999, u'0') + u'7'
                                         << QStringList{QStringLiteral("7.txt"), QStringLiteral("8.txt")};
}

void TestBadInput::longStartNumberText()
{
    QFETCH(QString, start);
    QFETCH(QStringList, newNames);

    QVERIFY(m_folder->addFileWithContent("a.txt", was("a.txt")));
    QVERIFY(m_folder->addFileWithContent("b.txt", was("b.txt")));
    openMainWindow();
    applyToAll(QString(), start);

    QList<QByteArray> expected;
    for (const QString &name : std::as_const(newNames))
        expected.append(name.toUtf8());
    if (newNames.isEmpty()) {
        // An error box for the edit and one for the apply; nothing renamed.
        const QString error = u'\'' + start + QStringLiteral("' is not a valid integer value.");
        // The middle message is the confirmation, so the errors are at 0 and 2. Both are compared
        // in full, with all 10,000 characters of the text typed.
        QCOMPARE(m_fixture->messages().count(), 3); // error, confirmation, error
        QCOMPARE(m_fixture->messages()[0].text, error);
        QCOMPARE(m_fixture->messages()[0].icon, platform::MessageIcon::Stop);
        QCOMPARE(m_fixture->messages()[2].text, error);
        QVERIFY(completionText().isEmpty());
        expected = {"a.txt", "b.txt"};
    } else {
        QCOMPARE(completionText(), QStringLiteral(" 批量改名成功!"));
    }
    QCOMPARE(m_folder->entries(), expected);
}

void TestBadInput::namesTheSystemRefuses_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("reason");

    // 300 letters, one digit and ".txt" make 305 bytes.
    QTest::newRow("longer than the file system takes") << QString(300, u'L') << QStringLiteral("文件名太长");
    // The folder "sub" does exist, so a plain rename to sub/0.txt would succeed and move the file;
    // the name has to be refused before that.
    QTest::newRow("a folder separator") << QStringLiteral("sub/") << QStringLiteral("文件名不允许");
    QTest::newRow("out of the folder") << QStringLiteral("../") << QStringLiteral("文件名不允许");
    // Joined from parts because a literal read as a C string would end at the NUL. Passed on to a
    // system call, the name would likewise be cut to "a".
    QTest::newRow("a NUL character") << QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")
                                     << QStringLiteral("文件名不允许");
}

void TestBadInput::namesTheSystemRefuses()
{
    QFETCH(QString, base);
    QFETCH(QString, reason);

    QVERIFY(m_folder->addFolder("shown"));
    QVERIFY(m_folder->addFolder("shown/sub"));
    QVERIFY(m_folder->addFileWithContent("shown/a.txt", was("a.txt")));
    QVERIFY(m_folder->addFileWithContent("shown/b.txt", was("b.txt")));
    openMainWindow("shown");
    applyToAll(base, QStringLiteral("0"));

    const QString report = completionText();
    QVERIFY2(report.contains(QStringLiteral("已改名 0 个")), qPrintable(report));
    // The colon in front ties the reason to a file's line, so this counts one refusal for each of
    // the two files.
    QCOMPARE(report.count(QStringLiteral("：") + reason), 2);
    // Looks at the folder above as well, which is where "../0.txt" would have landed.
    QCOMPARE(m_folder->entries(), QList<QByteArray>{"shown"});
    QCOMPARE(m_folder->content("shown/a.txt"), was("a.txt"));
    QCOMPARE(m_folder->content("shown/b.txt"), was("b.txt"));
    // rmdir succeeds only on an empty folder, so the call is itself the check that no file was
    // moved into it.
    QCOMPARE(::rmdir(m_folder->pathOf("shown/sub").constData()), 0); // still empty
}

// Rows with true hold text that means something to a shell or a formatter but is an ordinary file
// name. Those with false contain a slash, which would make the new name a path.
void TestBadInput::nothingLeavesTheFolder_data()
{
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("renamed"); // or refused

    const QList<QByteArray> plain{"a.txt", "b.txt"};
    QTest::newRow("command substitution in the base text") << plain << QStringLiteral("$(touch pwned)") << true;
    QTest::newRow("back quotes in the base text") << plain << QStringLiteral("`touch pwned`") << true;
    QTest::newRow("command separator in the base text") << plain << QStringLiteral("; touch pwned #") << true;
    QTest::newRow("pipe in the base text") << plain << QStringLiteral("| touch pwned") << true;
    QTest::newRow("format directives in the base text") << plain << QStringLiteral("%s%n%x") << true;
    QTest::newRow("wildcards in the base text") << plain << QStringLiteral("*?[a]") << true;
    QTest::newRow("backslashes are plain characters here") << plain << QStringLiteral("..\\..\\") << true;
    QTest::newRow("parent folder") << plain << QStringLiteral("../") << false;
    QTest::newRow("absolute path") << plain << QStringLiteral("/tmp/pwned") << false;
    QTest::newRow("home folder") << plain << QStringLiteral("~/") << false;
    // These names exist before the run, so they are tried as the source of a rename: among them
    // are one that starts with a dash and one without an extension.
    QTest::newRow("shell text in the file names")
        << QList<QByteArray>{"$(touch pwned).txt", "`touch pwned`.txt", "-rf .txt", "a;touch pwned"}
        << QStringLiteral("n") << true;
}

void TestBadInput::nothingLeavesTheFolder()
{
    QFETCH(QList<QByteArray>, names);
    QFETCH(QString, base);
    QFETCH(bool, renamed);

    QVERIFY(m_folder->addFolder("shown"));
    for (const QByteArray &name : std::as_const(names))
        QVERIFY(m_folder->addFileWithContent("shown/" + name, was(name)));
    openMainWindow("shown");
    const QList<RenamePlanEntry> plan = applyToAll(base, QStringLiteral("0"));
    QCOMPARE(plan.size(), names.size());

    // Names are used as they stand, inside the folder, or not at all.
    QList<QByteArray> expected{"shown/"};
    // Builds one line per file. Refused, a.txt gives "shown/a.txt=was a.txt"; with renaming, the
    // new name stands before the equals sign and the content still names the old one.
    for (const RenamePlanEntry &entry : plan)
        expected.append("shown/" + (renamed ? entry.newName : entry.oldName) + '=' + was(entry.oldName));
    std::sort(expected.begin(), expected.end());
    // Compares the whole tree with content, so a file called "pwned" made by running the text
    // would show up as an extra line.
    QCOMPARE(folderstate::describe(*m_folder), expected);
    // Compares two truth values, so a refused row also fails if the box reports success.
    QVERIFY2(renamed == completionText().contains(QStringLiteral("成功")), qPrintable(completionText()));
}

// Supplies main with the application object that the windows need. The moc output is included
// after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
