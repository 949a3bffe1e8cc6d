// SPDX-License-Identifier: MIT
// Bad input that only Windows has: files kept out of the listing by their
// attributes, a read-only file, and characters a Windows name refuses.
#include "badinputwindows.h"

#include "platform/files/nativename_win.h"

#include <QTest>

#include <windows.h>

#include <memory>

namespace {

DWORD attributesOf(const FixtureFolder &folder, const QByteArray &name)
{
    return ::GetFileAttributesW(platform::toWide(folder.pathOf(name)).c_str());
}

bool addAttributes(const FixtureFolder &folder, const QByteArray &name, DWORD attributes)
{
    const DWORD old = attributesOf(folder, name);
    return old != INVALID_FILE_ATTRIBUTES
        && ::SetFileAttributesW(platform::toWide(folder.pathOf(name)).c_str(), old | attributes);
}

} // namespace

class TestBadInputWin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void hiddenAndSystemFilesAreLeftAlone();
    void readOnlyFileIsRenamedAndStaysReadOnly();
    void namesWindowsRefuses_data();
    void namesWindowsRefuses();

private:
    std::unique_ptr<BadInputWindows> m_windows;
};

void TestBadInputWin::init()
{
    m_windows = std::make_unique<BadInputWindows>();
}

void TestBadInputWin::cleanup()
{
    m_windows.reset();
}

void TestBadInputWin::hiddenAndSystemFilesAreLeftAlone()
{
    FixtureFolder &folder = m_windows->folder();
    QVERIFY(folder.addFileWithContent("a.txt", was("a.txt")));
    QVERIFY(folder.addFileWithContent("b.txt", was("b.txt")));
    QVERIFY(folder.addFileWithContent("hidden.txt", was("hidden.txt")));
    QVERIFY(addAttributes(folder, "hidden.txt", FILE_ATTRIBUTE_HIDDEN));
    QVERIFY(folder.addFileWithContent("system.txt", was("system.txt")));
    QVERIFY(addAttributes(folder, "system.txt", FILE_ATTRIBUTE_SYSTEM));
    QVERIFY(folder.addFolder("folder.txt"));
    m_windows->openMainWindow();
    QCOMPARE(m_windows->listedNatives(), (QList<QByteArray>{"a.txt", "b.txt"}));

    m_windows->applyToAll(QStringLiteral("n"), QStringLiteral("0"));
    QCOMPARE(m_windows->completionText(), QStringLiteral(" 批量改名成功!"));
    QCOMPARE(folder.entries(), (QList<QByteArray>{"folder.txt", "hidden.txt", "n0.txt", "n1.txt", "system.txt"}));
    QCOMPARE(folder.content("hidden.txt"), was("hidden.txt"));
    QCOMPARE(folder.content("system.txt"), was("system.txt"));
}

void TestBadInputWin::readOnlyFileIsRenamedAndStaysReadOnly()
{
    // Read-only keeps a file's content, not its name.
    FixtureFolder &folder = m_windows->folder();
    QVERIFY(folder.addFileWithContent("a.txt", was("a.txt")));
    QVERIFY(addAttributes(folder, "a.txt", FILE_ATTRIBUTE_READONLY));
    QVERIFY(folder.addFileWithContent("b.txt", was("b.txt")));
    m_windows->openMainWindow();
    m_windows->applyToAll(QStringLiteral("n"), QStringLiteral("0"));
    QCOMPARE(m_windows->completionText(), QStringLiteral(" 批量改名成功!"));
    QCOMPARE(folder.entries(), (QList<QByteArray>{"n0.txt", "n1.txt"}));
    QCOMPARE(folder.content("n0.txt"), was("a.txt"));
    QVERIFY(attributesOf(folder, "n0.txt") & FILE_ATTRIBUTE_READONLY);
    QVERIFY(::SetFileAttributesW(platform::toWide(folder.pathOf("n0.txt")).c_str(), FILE_ATTRIBUTE_NORMAL));
}

void TestBadInputWin::namesWindowsRefuses_data()
{
    QTest::addColumn<QString>("base");

    QTest::newRow("pipe") << QStringLiteral("| touch pwned");
    QTest::newRow("wildcards") << QStringLiteral("*?[a]");
    QTest::newRow("backslashes, the folder separator") << QStringLiteral("..\\..\\");
    QTest::newRow("a colon, as for a drive or a stream") << QStringLiteral("c:pwned");
    QTest::newRow("angle brackets and quotes") << QStringLiteral("<\"a\">");
    QTest::newRow("a newline") << QStringLiteral("1\n2");
    QTest::newRow("a tab") << QStringLiteral("x\ty");
}

void TestBadInputWin::namesWindowsRefuses()
{
    QFETCH(QString, base);
    m_windows->nothingLeavesTheFolder({"a.txt", "b.txt"}, base, false);
    QVERIFY2(m_windows->completionText().count(QStringLiteral("：文件名不允许")) == 2,
             qPrintable(m_windows->completionText()));
}

QTEST_MAIN(TestBadInputWin)
#include "tst_badinput_win.moc"
