// SPDX-License-Identifier: MIT
#include "folderstate.h"
#include "platform/filerename.h"

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using platform::RenameError;

// Renames a file in two ways, platform::renameNoReplace() and platform::renameByLink(), and checks
// that neither replaces something that already has the new name. One table of cases drives both
// ways, so they have to return the same RenameError and leave the same folder behind. For each row
// a fresh fixture folder is filled from short descriptions, one call is made, and the folder is
// described again for comparison. Missing write permission is tested apart from the table, since
// it needs the folder's mode changed around the calls.
class TestFileRename : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void renames_data();
    void renames();
    void readOnlyFolderRefuses();
};

void TestFileRename::renames_data()
{
    QTest::addColumn<bool>("byLink");
    QTest::addColumn<QList<QByteArray>>("before");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<RenameError>("expected");
    QTest::addColumn<QList<QByteArray>>("after");

    // 296 + 4 = 300 bytes, more than the 255 that common file systems allow for one name.
    const QByteArray tooLong = QByteArray(296, 'x') + ".txt";

    for (const bool byLink : {false, true}) {
        const char *const way = byLink ? "hard link: " : "no-replace rename: ";
        // Fills the first column itself, so the rows below stream only the other five, in the
        // order of the columns. The prefix keeps the names of the two passes apart.
        const auto row = [way, byLink](const char *name) -> QTestData & {
            return QTest::newRow((QByteArray(way) + name).constData()) << byLink;
        };
        row("free name")
            << QList<QByteArray>{"a=A"} << QByteArray("a") << QByteArray("b") << RenameError::None
            << QList<QByteArray>{"b=A"};
        row("existing file is not replaced")
            << QList<QByteArray>{"a=A", "b=B"} << QByteArray("a") << QByteArray("b") << RenameError::TargetExists
            << QList<QByteArray>{"a=A", "b=B"};
        row("existing folder is not replaced")
            << QList<QByteArray>{"a=A", "b/", "b/c=C"} << QByteArray("a") << QByteArray("b")
            << RenameError::TargetExists << QList<QByteArray>{"a=A", "b/", "b/c=C"};
        row("dangling link is not replaced")
            << QList<QByteArray>{"a=A", "b->nowhere"} << QByteArray("a") << QByteArray("b")
            << RenameError::TargetExists << QList<QByteArray>{"a=A", "b->nowhere"};
        row("missing file")
            << QList<QByteArray>{"b=B"} << QByteArray("a") << QByteArray("c") << RenameError::SourceGone
            << QList<QByteArray>{"b=B"};
        // A missing folder in the target path gives the same error as a missing source. SourceGone
        // therefore doesn't prove that the source is gone: here "a" is still in place afterwards.
        row("missing target folder")
            << QList<QByteArray>{"a=A"} << QByteArray("a") << QByteArray("sub/a") << RenameError::SourceGone
            << QList<QByteArray>{"a=A"};
        row("file used as a folder")
            << QList<QByteArray>{"a=A", "f=F"} << QByteArray("a") << QByteArray("f/a") << RenameError::NotAllowed
            << QList<QByteArray>{"a=A", "f=F"};
        row("name too long")
            << QList<QByteArray>{"a=A"} << QByteArray("a") << tooLong << RenameError::NameTooLong
            << QList<QByteArray>{"a=A"};
        // Following the link would leave "b" as a second name of t's content instead of a link to
        // t.
        row("link is renamed itself, not its target")
            << QList<QByteArray>{"a->t", "t=T"} << QByteArray("a") << QByteArray("b") << RenameError::None
            << QList<QByteArray>{"b->t", "t=T"};
    }
}

void TestFileRename::renames()
{
    QFETCH(bool, byLink);
    QFETCH(QList<QByteArray>, before);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(RenameError, expected);
    QFETCH(QList<QByteArray>, after);

    FixtureFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folderstate::fill(folder, before));

    const RenameError error = byLink ? platform::renameByLink(folder.pathOf(from), folder.pathOf(to))
                                     : platform::renameNoReplace(folder.pathOf(from), folder.pathOf(to));
    QCOMPARE(error, expected);
    // Compared after refusals too: a failed rename must leave neither a second name nor a lost
    // one.
    QCOMPARE(folderstate::describe(folder), after);
}

void TestFileRename::readOnlyFolderRefuses()
{
    // Permission bits don't hold the superuser back, so both calls would succeed.
    if (::geteuid() == 0)
        QSKIP("the superuser may write into read-only folders");
    FixtureFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folderstate::fill(folder, {"a=A"}));
    // Renaming changes the folder's entries, so it is the folder's write permission that counts,
    // not the file's.
    QCOMPARE(::chmod(folder.path().constData(), 0555), 0);
    const RenameError error = platform::renameNoReplace(folder.pathOf("a"), folder.pathOf("b"));
    const RenameError byLink = platform::renameByLink(folder.pathOf("a"), folder.pathOf("b"));
    // Given back before the results are compared: a failing QCOMPARE returns at once and would
    // leave the folder read-only when the fixture goes.
    QCOMPARE(::chmod(folder.path().constData(), 0755), 0);
    QCOMPARE(error, RenameError::NoPermission);
    QCOMPARE(byLink, RenameError::NoPermission);
    QCOMPARE(folderstate::describe(folder), QList<QByteArray>{"a=A"});
}

QTEST_GUILESS_MAIN(TestFileRename)
#include "tst_filerename.moc"
