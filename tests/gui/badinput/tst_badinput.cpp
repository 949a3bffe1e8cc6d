// SPDX-License-Identifier: MIT
// Bad input, end to end through the main window and the rename dialog: odd
// file names, files replaced under the program, texts far too long, names
// the file system refuses. Each case must end without a crash or a hang,
// lose nothing, and tell the user what did not happen (the completion box,
// an error box or the preview's marks). What only one system has is in
// tst_badinput_unix.cpp and tst_badinput_win.cpp.
#include "badinputwindows.h"

#include "renamethem/renamedialog.h"
#include "renamethem/renamepreviewmodel.h"

#include <QTest>

#include <memory>

namespace {

QByteArray repeated(const char *piece, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

class TestBadInput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void oddNamesAreListedAndRenamed_data();
    void oddNamesAreListedAndRenamed();
    void fileReplacedBeforeItsTurn_data();
    void fileReplacedBeforeItsTurn();
#ifndef QUILLOX_TESTS_UNDER_WINE // Wine cuts names too long for Windows short (HACKING.md)
    void longBaseText();
#endif
    void longStartNumberText_data();
    void longStartNumberText();
    void namesTheSystemRefuses_data();
    void namesTheSystemRefuses();
    void nothingLeavesTheFolder_data();
    void nothingLeavesTheFolder();

private:
    std::unique_ptr<BadInputWindows> m_windows;
};

void TestBadInput::init()
{
    m_windows = std::make_unique<BadInputWindows>();
}

void TestBadInput::cleanup()
{
    m_windows.reset();
}

void TestBadInput::oddNamesAreListedAndRenamed_data()
{
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::addColumn<QString>("base");

    QTest::newRow("leading blanks") << QList<QByteArray>{"  a.txt", "c.txt"} << QString();
    QTest::newRow("255-byte Chinese name") << QList<QByteArray>{repeated("文", 85), "c.txt"} << QString();
    QTest::newRow("base text of blanks only") << QList<QByteArray>{"a.txt", "b.txt"} << QStringLiteral("   ");
    QTest::newRow("base text that makes 255-byte Chinese names")
        << QList<QByteArray>{"a.t", "b.t"} << QString::fromUtf8(repeated("文", 84));
}

void TestBadInput::oddNamesAreListedAndRenamed()
{
    QFETCH(QList<QByteArray>, names);
    QFETCH(QString, base);
    m_windows->oddNamesAreListedAndRenamed(names, base);
}

void TestBadInput::fileReplacedBeforeItsTurn_data()
{
    QTest::addColumn<QByteArray>("by");
    QTest::newRow("by a folder") << QByteArray("folder");
    QTest::newRow("by another file") << QByteArray("file");
}

void TestBadInput::fileReplacedBeforeItsTurn()
{
    QFETCH(QByteArray, by);

    FixtureFolder &folder = m_windows->folder();
    m_windows->fileReplacedBeforeItsTurn([&folder, by] {
        return by == "folder" ? folder.addFolder("b.txt") : folder.addFileWithContent("b.txt", "another program's");
    });
    if (by == "file" && !QTest::currentTestFailed())
        QCOMPARE(folder.content("b.txt"), QByteArray("another program's"));
}

#ifndef QUILLOX_TESTS_UNDER_WINE
void TestBadInput::longBaseText()
{
    FixtureFolder &folder = m_windows->folder();
    QVERIFY(folder.addFileWithContent("a.txt", was("a.txt")));
    QVERIFY(folder.addFileWithContent("b.txt", was("b.txt")));
    m_windows->openMainWindow();
    const QString base(10000, u'长');
    QList<RenameProblem> marked;
    TForm2 *form2 = m_windows->form2();
    m_windows->applyToAll(base, QStringLiteral("0"), [&] {
        QTRY_VERIFY(form2->ListView1Model->problemsKnown());
        for (int row = 0; row < form2->ListView1Model->rowCount(); ++row)
            marked.append(form2->ListView1Model->problem(row));
    });
    QCOMPARE(marked, QList<RenameProblem>(2, RenameProblem::NameTooLong));
    const QString report = m_windows->completionText();
    QVERIFY2(report.contains(QStringLiteral("已改名 0 个")), qPrintable(report.left(200)));
    QCOMPARE(report.count(QStringLiteral("：文件名太长")), 2);
    QCOMPARE(folder.entries(), (QList<QByteArray>{"a.txt", "b.txt"}));
    QCOMPARE(folder.content("a.txt"), was("a.txt"));
}
#endif

void TestBadInput::longStartNumberText_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("newNames"); // empty: refused

    QTest::newRow("10,000 digits") << QString(10000, u'9') << QStringList();
    QTest::newRow("10,000 letters") << QString(10000, u'x') << QStringList();
    QTest::newRow("9,999 blanks, then 7")
        << QString(9999, u' ') + u'7' << QStringList{QStringLiteral("7.txt"), QStringLiteral("8.txt")};
    QTest::newRow("9,999 zeros, then 7") << QString(9999, u'0') + u'7'
                                         << QStringList{QStringLiteral("7.txt"), QStringLiteral("8.txt")};
}

void TestBadInput::longStartNumberText()
{
    QFETCH(QString, start);
    QFETCH(QStringList, newNames);

    FixtureFolder &folder = m_windows->folder();
    QVERIFY(folder.addFileWithContent("a.txt", was("a.txt")));
    QVERIFY(folder.addFileWithContent("b.txt", was("b.txt")));
    m_windows->openMainWindow();
    m_windows->applyToAll(QString(), start);

    QList<QByteArray> expected;
    for (const QString &name : std::as_const(newNames))
        expected.append(name.toUtf8());
    const QList<platform::MessageRequest> &messages = m_windows->fixture().messages();
    if (newNames.isEmpty()) {
        // An error box for the edit and one for the apply; nothing renamed.
        const QString error = u'\'' + start + QStringLiteral("' is not a valid integer value.");
        QCOMPARE(messages.count(), 3); // error, confirmation, error
        QCOMPARE(messages[0].text, error);
        QCOMPARE(messages[0].icon, platform::MessageIcon::Stop);
        QCOMPARE(messages[2].text, error);
        QVERIFY(m_windows->completionText().isEmpty());
        expected = {"a.txt", "b.txt"};
    } else {
        QCOMPARE(m_windows->completionText(), QStringLiteral(" 批量改名成功!"));
    }
    QCOMPARE(folder.entries(), expected);
}

void TestBadInput::namesTheSystemRefuses_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("reason");

    QTest::newRow("longer than the file system takes") << QString(300, u'L') << QStringLiteral("文件名太长");
    QTest::newRow("a folder separator") << QStringLiteral("sub/") << QStringLiteral("文件名不允许");
    QTest::newRow("out of the folder") << QStringLiteral("../") << QStringLiteral("文件名不允许");
    QTest::newRow("a NUL character") << QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")
                                     << QStringLiteral("文件名不允许");
}

void TestBadInput::namesTheSystemRefuses()
{
    QFETCH(QString, base);
    QFETCH(QString, reason);

    FixtureFolder &folder = m_windows->folder();
    QVERIFY(folder.addFolder("shown"));
    QVERIFY(folder.addFolder("shown/sub"));
    QVERIFY(folder.addFileWithContent("shown/a.txt", was("a.txt")));
    QVERIFY(folder.addFileWithContent("shown/b.txt", was("b.txt")));
    m_windows->openMainWindow("shown");
    m_windows->applyToAll(base, QStringLiteral("0"));

    const QString report = m_windows->completionText();
    QVERIFY2(report.contains(QStringLiteral("已改名 0 个")), qPrintable(report));
    QCOMPARE(report.count(QStringLiteral("：") + reason), 2);
    QCOMPARE(folder.entries(), QList<QByteArray>{"shown"});
    QCOMPARE(folder.content("shown/a.txt"), was("a.txt"));
    QCOMPARE(folder.content("shown/b.txt"), was("b.txt"));
    QVERIFY(FixtureFolder::removeFolder(folder.pathOf("shown/sub"))); // still empty
}

void TestBadInput::nothingLeavesTheFolder_data()
{
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("renamed"); // or refused

    const QList<QByteArray> plain{"a.txt", "b.txt"};
    QTest::newRow("command substitution in the base text") << plain << QStringLiteral("$(touch pwned)") << true;
    QTest::newRow("back quotes in the base text") << plain << QStringLiteral("`touch pwned`") << true;
    QTest::newRow("command separator in the base text") << plain << QStringLiteral("; touch pwned #") << true;
    QTest::newRow("format directives in the base text") << plain << QStringLiteral("%s%n%x") << true;
    QTest::newRow("parent folder") << plain << QStringLiteral("../") << false;
    QTest::newRow("absolute path") << plain << QStringLiteral("/tmp/pwned") << false;
    QTest::newRow("home folder") << plain << QStringLiteral("~/") << false;
    QTest::newRow("shell text in the file names")
        << QList<QByteArray>{"$(touch pwned).txt", "`touch pwned`.txt", "-rf .txt", "a;touch pwned"}
        << QStringLiteral("n") << true;
}

void TestBadInput::nothingLeavesTheFolder()
{
    QFETCH(QList<QByteArray>, names);
    QFETCH(QString, base);
    QFETCH(bool, renamed);
    m_windows->nothingLeavesTheFolder(names, base, renamed);
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
