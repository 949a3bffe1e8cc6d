// SPDX-License-Identifier: MIT
// How Windows spells folders: drive roots and network shares, either slash,
// letter case that does not count, and the drive-relative "C:".
#include "platform/files/folderpath.h"

#include <QTest>

// Checks how Windows folder paths are split, climbed, joined, compared and cut out of a file
// pattern. Each test has a _data function that fills a table, and Qt Test runs the test once per
// row, so the column names and types there must match the QFETCH lines. The expected values are
// exact bytes or lengths, so the direction of a slash or a closing separator counts as part of the
// answer.
class TestFolderPathWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void split_data();
    void split();
    void parentAndChild_data();
    void parentAndChild();
    void sameAndInside_data();
    void sameAndInside();
    void folderPartOfAPattern_data();
    void folderPartOfAPattern();
};

void TestFolderPathWindows::split_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<QList<QByteArray>>("names");

    // A root keeps its closing separator and has no names below it.
    QTest::newRow("a drive's root") << QByteArray("C:\\") << QByteArray("C:\\") << QList<QByteArray>{};
    QTest::newRow("folders on a drive") << QByteArray("C:\\Work\\照片") << QByteArray("C:\\")
                                        << QList<QByteArray>{"Work", "照片"};
    // The root comes back with the slash it was given, "D:/" and not "D:\".
    QTest::newRow("forward slashes") << QByteArray("D:/a/b") << QByteArray("D:/") << QList<QByteArray>{"a", "b"};
    // Runs of separators count as one and the last one adds no empty name, so exactly "a" and "b"
    // remain.
    QTest::newRow("doubled separators") << QByteArray("C:\\\\a\\\\b\\") << QByteArray("C:\\")
                                        << QList<QByteArray>{"a", "b"};
    // Server and share form the root together, so "a" is the first name and "share" is not one.
    QTest::newRow("a network share") << QByteArray("\\\\server\\share\\a") << QByteArray("\\\\server\\share\\")
                                     << QList<QByteArray>{"a"};
    QTest::newRow("a network share's root")
        << QByteArray("\\\\server\\share") << QByteArray("\\\\server\\share\\") << QList<QByteArray>{};
}

void TestFolderPathWindows::split()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, root);
    QFETCH(QList<QByteArray>, names);
    const platform::FolderPath path = platform::splitFolder(folder);
    QCOMPARE(path.root, root);
    QCOMPARE(path.names, names);
}

void TestFolderPathWindows::parentAndChild_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("parent");
    QTest::addColumn<QByteArray>("child"); // of "x"

    // Code that climbs by parentFolder must stop when the result equals its input, as it never
    // turns empty at a drive's root.
    QTest::newRow("a drive's root is its own parent")
        << QByteArray("C:\\") << QByteArray("C:\\") << QByteArray("C:\\x");
    QTest::newRow("a folder on the root") << QByteArray("C:\\Work") << QByteArray("C:\\") << QByteArray("C:\\Work\\x");
    QTest::newRow("deeper") << QByteArray("C:\\Work\\照片") << QByteArray("C:\\Work")
                            << QByteArray("C:\\Work\\照片\\x");
    QTest::newRow("a network share") << QByteArray("\\\\s\\p\\a") << QByteArray("\\\\s\\p\\")
                                     << QByteArray("\\\\s\\p\\a\\x");
}

void TestFolderPathWindows::parentAndChild()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, parent);
    QFETCH(QByteArray, child);
    QCOMPARE(platform::parentFolder(folder), parent);
    // A separator is added only where the folder lacks one: "C:\" gives "C:\x", "C:\Work" gives
    // "C:\Work\x".
    QCOMPARE(platform::childFolder(folder, "x"), child);
}

void TestFolderPathWindows::sameAndInside_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<bool>("same");
    QTest::addColumn<bool>("inside");

    // A folder counts as inside itself, so both answers are true.
    QTest::newRow("letter case does not count") << QByteArray("c:\\WORK") << QByteArray("C:\\work") << true << true;
    // Lowering only A to Z would fail here, as these letters lie outside ASCII.
    QTest::newRow("nor does it for Greek") << QByteArray("C:\\ΑΒΓ") << QByteArray("C:\\αβγ") << true << true;
    QTest::newRow("below") << QByteArray("C:\\Work\\a") << QByteArray("C:\\work") << false << true;
    QTest::newRow("below a root") << QByteArray("C:\\Work") << QByteArray("C:\\") << false << true;
    // The folder's text is a prefix of the path, but the next character is "s" and not a
    // separator.
    QTest::newRow("a longer name is not below")
        << QByteArray("C:\\Workshop") << QByteArray("C:\\Work") << false << false;
    QTest::newRow("another drive") << QByteArray("D:\\Work") << QByteArray("C:\\") << false << false;
}

void TestFolderPathWindows::sameAndInside()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, folder);
    QFETCH(bool, same);
    QFETCH(bool, inside);
    QCOMPARE(platform::isSameFolder(path, folder), same);
    QCOMPARE(platform::isInsideFolder(path, folder), inside);
}

void TestFolderPathWindows::folderPartOfAPattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("length");

    QTest::newRow("no folder") << QStringLiteral("*.txt") << 0;
    // The length includes the separator: "sub\" is 4, which leaves "*.txt".
    QTest::newRow("backslash") << QStringLiteral("sub\\*.txt") << 4;
    QTest::newRow("slash") << QStringLiteral("sub/*.txt") << 4;
    QTest::newRow("a drive's own folder") << QStringLiteral("C:*.txt") << 2;
    // The cut comes after the last separator: "C:\" and "Work\" make 3 + 5 = 8.
    QTest::newRow("absolute") << QStringLiteral("C:\\Work\\*.jpg") << 8;
}

void TestFolderPathWindows::folderPartOfAPattern()
{
    QFETCH(QString, pattern);
    QFETCH(int, length);
    QCOMPARE(platform::folderPartLength(pattern), qsizetype(length));
}

QTEST_APPLESS_MAIN(TestFolderPathWindows)
#include "tst_folderpath_win.moc"
