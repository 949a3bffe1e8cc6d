// SPDX-License-Identifier: MIT
// Bad input that only Unix has: names with control characters, blanks at
// the end or bytes that are not UTF-8, special files, a folder kept from
// writing by its mode bits, a folder that goes while it is shown, and
// characters that are plain in a Unix name but refused in a Windows one.
#include "badinputwindows.h"

#include "main/filetablemodel.h"
#include "main/mainwindow.h"
#include "platform/files/filesystem.h"
#include "renamethem/renamedialog.h"
#include "renamethem/run/newname.h"
#include "renamethem/run/renamerun.h"
#include "renamethem/run/runreport.h"

#include <QTest>

#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace {

bool addSocket(const FixtureFolder &folder, const QByteArray &name)
{
    const QByteArray path = folder.pathOf(name);
    sockaddr_un address{};
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd); // the socket file stays, with nobody listening
    return bound;
}

} // namespace

class TestBadInputUnix : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void oddNamesAreListedAndRenamed_data();
    void oddNamesAreListedAndRenamed();
    void specialFilesAreNotListed();
    void folderGoneWhileShown_data();
    void folderGoneWhileShown();
    void fileReplacedByAPipeBeforeItsTurn();
    void readOnlyFolder();
    void nothingLeavesTheFolder_data();
    void nothingLeavesTheFolder();

private:
    std::unique_ptr<BadInputWindows> m_windows;
};

void TestBadInputUnix::init()
{
    m_windows = std::make_unique<BadInputWindows>();
}

void TestBadInputUnix::cleanup()
{
    m_windows.reset();
}

void TestBadInputUnix::oddNamesAreListedAndRenamed_data()
{
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::addColumn<QString>("base");

    QTest::newRow("name with a newline") << QList<QByteArray>{"a\nb.txt", "c.txt"} << QString();
    QTest::newRow("name with a tab") << QList<QByteArray>{"a\tb.txt", "c.txt"} << QString();
    QTest::newRow("trailing blanks, part of the extension") << QList<QByteArray>{"a.txt  ", "c.txt"} << QString();
    QTest::newRow("only blanks") << QList<QByteArray>{"   ", "c.txt"} << QString();
    QTest::newRow("not UTF-8") << QList<QByteArray>{"caf\xe9.txt", "c.txt"} << QString();
    QTest::newRow("two names that are not UTF-8 and look alike")
        << QList<QByteArray>{"\xff.txt", "\xfe.txt", "\xff\xfe"} << QStringLiteral("x");
    QTest::newRow("base text with a newline") << QList<QByteArray>{"a.txt", "b.txt"} << QStringLiteral("1\n2");
    QTest::newRow("base text with a tab") << QList<QByteArray>{"a.txt", "b.txt"} << QStringLiteral("x\ty");
}

void TestBadInputUnix::oddNamesAreListedAndRenamed()
{
    QFETCH(QList<QByteArray>, names);
    QFETCH(QString, base);
    m_windows->oddNamesAreListedAndRenamed(names, base);
}

void TestBadInputUnix::specialFilesAreNotListed()
{
    FixtureFolder &folder = m_windows->folder();
    QVERIFY(folder.addFileWithContent("a.txt", was("a.txt")));
    QVERIFY(folder.addPipe("pipe.txt"));
    QVERIFY(addSocket(folder, "socket.txt"));
    QVERIFY(folder.addLink("dangling.txt", "nowhere.txt"));
    QVERIFY(folder.addFolder("folder.txt"));
    QVERIFY(folder.addLink("to-folder.txt", "folder.txt"));
    QVERIFY(folder.addLink("to-a.txt", "a.txt"));
    // Listing, sizes and dates look at the pipe and the socket without
    // opening them: a pipe opened for reading would wait for a writer.
    m_windows->openMainWindow();
    QCOMPARE(m_windows->listedNatives(), (QList<QByteArray>{"a.txt", "to-a.txt"}));

    m_windows->applyToAll(QStringLiteral("n"), QStringLiteral("0"));
    QCOMPARE(m_windows->completionText(), QStringLiteral(" 批量改名成功!"));
    // The link is renamed itself; everything else stays as it was.
    QCOMPARE(folder.entries(),
             (QList<QByteArray>{"dangling.txt", "folder.txt", "n0.txt", "n1.txt", "pipe.txt", "socket.txt",
                                "to-folder.txt"}));
    QCOMPARE(folder.content("n0.txt"), was("a.txt"));
}

void TestBadInputUnix::folderGoneWhileShown_data()
{
    QTest::addColumn<bool>("renamed"); // renamed away, or removed
    QTest::addColumn<bool>("beforeTheCommand");

    QTest::newRow("removed before the command") << false << true;
    QTest::newRow("renamed before the command") << true << true;
    QTest::newRow("removed while the dialog is open") << false << false;
    QTest::newRow("renamed while the dialog is open") << true << false;
}

// On Windows the shown folder is the program's current folder, which the
// system keeps from being removed or renamed.
void TestBadInputUnix::folderGoneWhileShown()
{
    QFETCH(bool, renamed);
    QFETCH(bool, beforeTheCommand);

    FixtureFolder &folder = m_windows->folder();
    QVERIFY(folder.addFolder("shown"));
    QVERIFY(folder.addFileWithContent("shown/a.txt", was("a.txt")));
    QVERIFY(folder.addFileWithContent("shown/b.txt", was("b.txt")));
    m_windows->openMainWindow("shown");
    TForm1 *form1 = m_windows->form1();
    QCOMPARE(form1->ListView1Model->rowCount(), 2);

    const auto takeAway = [&folder, renamed] {
        if (renamed) {
            QVERIFY(FixtureFolder::moveEntry(folder.pathOf("shown"), folder.pathOf("moved")));
        } else {
            QVERIFY(FixtureFolder::removeFile(folder.pathOf("shown/a.txt")));
            QVERIFY(FixtureFolder::removeFile(folder.pathOf("shown/b.txt")));
            QVERIFY(FixtureFolder::removeFolder(folder.pathOf("shown")));
        }
    };
    if (beforeTheCommand) {
        m_windows->selectAll();
        takeAway();
        form1->BitBtn1Click(); // refresh
        QCOMPARE(m_windows->fixture().messages().size(), 0);
        if (form1->ListView1Model->rowCount() < 2)
            return; // nothing left to rename, and nothing lost
    }
    m_windows->applyToAll(QStringLiteral("n"), QStringLiteral("0"),
                          beforeTheCommand ? std::function<void()>() : takeAway);

    const QString report = m_windows->completionText();
    QVERIFY(!m_windows->form2()->isVisible());
    QCOMPARE(folder.entries(), renamed ? QList<QByteArray>{"moved"} : QList<QByteArray>{});
    if (renamed && !beforeTheCommand) {
        // The batch holds the folder it listed, wherever it is moved to.
        QCOMPARE(report, QStringLiteral(" 批量改名成功!"));
        QCOMPARE(folder.content("moved/n0.txt"), was("a.txt"));
        QCOMPARE(folder.content("moved/n1.txt"), was("b.txt"));
        return;
    }
    QVERIFY2(report.contains(QStringLiteral("已改名 0 个")), qPrintable(report));
    // A folder deleted under the batch's hold can't be asked: its files are
    // not written off, the run says the folder went away.
    const QString why = problemText(beforeTheCommand ? RenameProblem::FileGone : RenameProblem::FolderUnreachable);
    QVERIFY2(report.count(why) == 2, qPrintable(report));
    if (renamed) {
        QCOMPARE(folder.content("moved/a.txt"), was("a.txt"));
        QCOMPARE(folder.content("moved/b.txt"), was("b.txt"));
    }
}

void TestBadInputUnix::fileReplacedByAPipeBeforeItsTurn()
{
    FixtureFolder &folder = m_windows->folder();
    m_windows->fileReplacedBeforeItsTurn([&folder] { return folder.addPipe("b.txt"); });
}

void TestBadInputUnix::readOnlyFolder()
{
    // The superuser may write into any folder, so the run goes to a child
    // process that gives up root for the user "nobody" first.
    FixtureFolder &folder = m_windows->folder();
    QVERIFY(folder.addFolder("shown"));
    QVERIFY(folder.addFileWithContent("shown/a.txt", was("a.txt")));
    QVERIFY(folder.addFileWithContent("shown/b.txt", was("b.txt")));
    QCOMPARE(::chmod(folder.path().constData(), 0755), 0);
    QCOMPARE(::chmod(folder.pathOf("shown").constData(), 0555), 0);
    const QByteArray shown = folder.pathOf("shown");

    int channel[2];
    QCOMPARE(::pipe(channel), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(channel[0]);
        QByteArray answer;
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            answer = "cannot become nobody";
        } else {
            const QList<platform::EntryIdentity> files = identifyFiles(shown, {"a.txt", "b.txt"});
            RenameRun run(shown, {{"a.txt", "0.txt", files[0]}, {"b.txt", "1.txt", files[1]}});
            run.renameEntry(0);
            run.renameEntry(1);
            run.finish();
            for (const RenameOutcome &outcome : run.outcomes())
                answer += (outcome.failure == RenameProblem::NoPermission ? "NoPermission " : "other ")
                    + outcome.finalName + ';';
            answer += describeRun(run.outcomes()).text.toUtf8();
        }
        const ssize_t written = ::write(channel[1], answer.constData(), size_t(answer.size()));
        ::_exit(written == answer.size() ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray answer;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, qsizetype(got));
    ::close(channel[0]);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QCOMPARE(::chmod(shown.constData(), 0755), 0);
    if (answer == "cannot become nobody")
        QSKIP("running as root without the right to become another user: a read-only folder can't be shown");
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const QString text = QString::fromUtf8(answer);
    QVERIFY2(text.startsWith(QStringLiteral("NoPermission a.txt;NoPermission b.txt;")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("已改名 0 个")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("a.txt → 0.txt：没有权限")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("b.txt → 1.txt：没有权限")), qPrintable(text));
    QCOMPARE(folder.content("shown/a.txt"), was("a.txt"));
    QCOMPARE(folder.content("shown/b.txt"), was("b.txt"));
    QCOMPARE(folder.entries(), QList<QByteArray>{"shown"});
}

void TestBadInputUnix::nothingLeavesTheFolder_data()
{
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("renamed"); // or refused

    // Plain characters of a Unix name; a Windows name refuses them
    // (tst_badinput_win.cpp).
    const QList<QByteArray> plain{"a.txt", "b.txt"};
    QTest::newRow("pipe in the base text") << plain << QStringLiteral("| touch pwned") << true;
    QTest::newRow("wildcards in the base text") << plain << QStringLiteral("*?[a]") << true;
    QTest::newRow("backslashes are plain characters here") << plain << QStringLiteral("..\\..\\") << true;
}

void TestBadInputUnix::nothingLeavesTheFolder()
{
    QFETCH(QList<QByteArray>, names);
    QFETCH(QString, base);
    QFETCH(bool, renamed);
    m_windows->nothingLeavesTheFolder(names, base, renamed);
}

QTEST_MAIN(TestBadInputUnix)
#include "tst_badinput_unix.moc"
