// SPDX-License-Identifier: MIT
#include "platform/files/filecalls.h"
#include "platform/files/filerename.h"
#include "testsupport/folderstate.h"

#include <QTest>

#ifndef Q_OS_WIN
#include "testsupport/folderrights.h"

#include <sys/stat.h>
#endif

using platform::RenameError;
using platform::RenameWay;

namespace {

// Windows has only the first way: its MoveFileExW refuses an existing name
// on every file system.
#ifdef Q_OS_WIN
constexpr RenameWay everyWay[] = {RenameWay::NoReplace};
#else
// A reference keeps the list's own type, size included, so that the loops and std::size below work
// on it as on the Windows array.
constexpr const auto &everyWay = platform::everyRenameWay;
#endif

// Gives the start of a row's name, so that the same case reads differently for each way. The last
// way leaves the switch by break, and so every path returns a name.
QByteArray wayName(RenameWay way)
{
    switch (way) {
    case RenameWay::NoReplace:
        return "no-replace rename";
    case RenameWay::LinkThenUnlink:
        return "hard link";
    case RenameWay::Placeholder:
        break;
    }
    return "placeholder";
}

// Calls the function of one way directly, so a row runs the way it names, even on a file system
// where another would do. On Windows there is one function, and the way is ignored.
RenameError renameBy(RenameWay way, const QByteArray &from, const QByteArray &to,
                     const platform::RenameObserver &observer = {})
{
#ifdef Q_OS_WIN
    Q_UNUSED(way);
    return platform::renameNoReplace(from, to, observer);
#else
    switch (way) {
    case RenameWay::NoReplace:
        return platform::renameNoReplace(from, to, observer);
    case RenameWay::LinkThenUnlink:
        return platform::renameByLink(from, to, observer);
    case RenameWay::Placeholder:
        break;
    }
    return platform::renameOverPlaceholder(from, to, observer);
#endif
}

} // namespace

Q_DECLARE_METATYPE(RenameWay)

class TestFileRename : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void renames_data();
    void renames();
#ifndef Q_OS_WIN
    // The hard-link and placeholder ways, which Windows does without.
    void anotherProgramMidway_data();
    void anotherProgramMidway();
    // A folder's mode bits; Windows guards folders with access lists.
    void readOnlyFolderRefuses();
#endif
};

// Every case is repeated for each way, as all of them must give the same error and leave the same
// folder. In the lists "a=A" is a file a holding A, "b/" a folder and "b->t" a symbolic link to t.
void TestFileRename::renames_data()
{
    QTest::addColumn<RenameWay>("way");
    QTest::addColumn<QList<QByteArray>>("before");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<RenameError>("expected");
    QTest::addColumn<QList<QByteArray>>("after");

    // 296 + 4 = 300 bytes, more than the 255 that common file systems allow for one name.
    const QByteArray tooLong = QByteArray(296, 'x') + ".txt";

    for (const RenameWay way : everyWay) {
        // Starts a row with its way already filled in; the caller streams the other five columns.
        // The return type is spelled out, as the lambda would otherwise try to return the row by
        // value instead of a reference to it.
        const auto row = [way](const char *name) -> QTestData & {
            return QTest::newRow((wayName(way) + ": " + name).constData()) << way;
        };
        row("free name") << QList<QByteArray>{"a=A"} << QByteArray("a") << QByteArray("b") << RenameError::None
                         << QList<QByteArray>{"b=A"};
        row("existing file is not replaced") << QList<QByteArray>{"a=A", "b=B"} << QByteArray("a") << QByteArray("b")
                                             << RenameError::TargetExists << QList<QByteArray>{"a=A", "b=B"};
        // The file inside is listed as well: b must keep its content, and a must not be moved into
        // it, as the mv command would do.
        row("existing folder is not replaced")
            << QList<QByteArray>{"a=A", "b/", "b/c=C"} << QByteArray("a") << QByteArray("b")
            << RenameError::TargetExists << QList<QByteArray>{"a=A", "b/", "b/c=C"};
#ifndef QUILLOX_TESTS_UNDER_WINE // Wine makes no symbolic links (HACKING.md)
        // A check that follows links would find nothing at b and take the name for free. The link
        // itself holds the name.
        row("dangling link is not replaced")
            << QList<QByteArray>{"a=A", "b->nowhere"} << QByteArray("a") << QByteArray("b") << RenameError::TargetExists
            << QList<QByteArray>{"a=A", "b->nowhere"};
#endif
        // The new name c is free, so only the missing file can cause the error. The list after it
        // also shows that no placeholder stays behind at c.
        row("missing file") << QList<QByteArray>{"b=B"} << QByteArray("a") << QByteArray("c") << RenameError::SourceGone
                            << QList<QByteArray>{"b=B"};
        // A missing folder on the new side gives the same error as a missing old name; Unix
        // reports both as ENOENT.
        row("missing target folder") << QList<QByteArray>{"a=A"} << QByteArray("a") << QByteArray("sub/a")
                                     << RenameError::SourceGone << QList<QByteArray>{"a=A"};
        // Here f exists but is a file, so f/a can't be made. This must not be told as a missing
        // folder.
        row("file used as a folder") << QList<QByteArray>{"a=A", "f=F"} << QByteArray("a") << QByteArray("f/a")
                                     << RenameError::NotAllowed << QList<QByteArray>{"a=A", "f=F"};
        row("name too long") << QList<QByteArray>{"a=A"} << QByteArray("a") << tooLong << RenameError::NameTooLong
                             << QList<QByteArray>{"a=A"};
#ifndef QUILLOX_TESTS_UNDER_WINE
        // Following the link would give b the content of t, or move t away. Expected is a link b
        // that still points to t, with t untouched.
        row("link is renamed itself, not its target")
            << QList<QByteArray>{"a->t", "t=T"} << QByteArray("a") << QByteArray("b") << RenameError::None
            << QList<QByteArray>{"b->t", "t=T"};
#endif
    }
}

void TestFileRename::renames()
{
    QFETCH(RenameWay, way);
    QFETCH(QList<QByteArray>, before);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(RenameError, expected);
    QFETCH(QList<QByteArray>, after);

    FixtureFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folderstate::fill(folder, before));

    // The error alone is not enough: the folder is compared too, since a refused rename must leave
    // everything as it was.
    QCOMPARE(renameBy(way, folder.pathOf(from), folder.pathOf(to)), expected);
    QCOMPARE(folderstate::describe(folder), after);
}

#ifndef Q_OS_WIN
// Another program at work while the new name exists besides the old one:
// a rename by hard link or by placeholder never takes away a name it did
// not make, and never replaces a file that is not its own placeholder.
void TestFileRename::anotherProgramMidway_data()
{
    QTest::addColumn<RenameWay>("way");
    // What the other program does: "delete X", "move X Y", "write X" (a file
    // holding "other", replacing whatever X was).
    QTest::addColumn<QByteArray>("other");
    QTest::addColumn<RenameError>("expected");
    QTest::addColumn<QList<QByteArray>>("after");

    // In these three rows b already names the file when the other program acts, so the rename
    // counts as done, whatever has become of a.
    QTest::newRow("hard link: the old name deleted meanwhile; the new one is all the file has")
        << RenameWay::LinkThenUnlink << QByteArray("delete a") << RenameError::None << QList<QByteArray>{"b=A"};
    QTest::newRow("hard link: the old name moved away meanwhile")
        << RenameWay::LinkThenUnlink << QByteArray("move a c") << RenameError::None << QList<QByteArray>{"b=A", "c=A"};
    // The old name now belongs to a different file. Removing it without a look would lose "other".
    QTest::newRow("hard link: another file put at the old name meanwhile")
        << RenameWay::LinkThenUnlink << QByteArray("write a") << RenameError::None
        << QList<QByteArray>{"a=other", "b=A"};
    QTest::newRow("placeholder: another file put in its place is not replaced")
        << RenameWay::Placeholder << QByteArray("write b") << RenameError::TargetExists
        << QList<QByteArray>{"a=A", "b=other"};
    // Nothing may remain: the file is gone, and an empty b left over would look like a renamed
    // file.
    QTest::newRow("placeholder: the file deleted meanwhile; the placeholder goes")
        << RenameWay::Placeholder << QByteArray("delete a") << RenameError::SourceGone << QList<QByteArray>{};
}

void TestFileRename::anotherProgramMidway()
{
    QFETCH(RenameWay, way);
    QFETCH(QByteArray, other);
    QFETCH(RenameError, expected);
    QFETCH(QList<QByteArray>, after);

    FixtureFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folderstate::fill(folder, {"a=A"}));
    // Right after the second name or the placeholder is made.
    bool acted = false;
    // Plays the other program from inside the rename, between its two steps. Once the action has
    // succeeded, acted keeps later calls from repeating it. Returning no fault lets the rename go
    // on as usual.
    platform::setFileCallWatcher([&](const platform::FileCallEvent &event) {
        if (acted || !event.made
            || (event.call != platform::FileCall::Link && event.call != platform::FileCall::Create))
            return platform::FileFault::None;
        // "move a c" gives three words, the other actions two, so the third is read for a move
        // only. Writing makes a separate file "new" and moves it over the path: the name then
        // stands for another file, not for the same one with new content.
        const QList<QByteArray> words = other.split(' ');
        const QByteArray path = folder.pathOf(words.at(1));
        if (words.at(0) == "delete")
            acted = FixtureFolder::removeFile(path);
        else if (words.at(0) == "move")
            acted = FixtureFolder::moveEntry(path, folder.pathOf(words.at(2)));
        else
            acted = folder.addFileWithContent("new", "other") && FixtureFolder::moveEntry(folder.pathOf("new"), path);
        return platform::FileFault::None;
    });
    // The result is kept and compared later, because a failing check leaves the function at once,
    // with the watcher still set.
    const RenameError error = renameBy(way, folder.pathOf("a"), folder.pathOf("b"));
    // The watcher refers to local variables, so it has to go before the function can end.
    platform::setFileCallWatcher({});
    // Without this, a rename that never made the awaited call would be judged as if it had been
    // disturbed.
    QVERIFY(acted);
    QCOMPARE(error, expected);
    QCOMPARE(folderstate::describe(folder), after);
}

void TestFileRename::readOnlyFolderRefuses()
{
    const FolderRightsHonoured honoured;
    FixtureFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folderstate::fill(folder, {"a=A"}));
    // Read and search but no write: names can be neither added to the folder nor taken from it,
    // whatever the rights of the file a.
    QCOMPARE(::chmod(folder.path().constData(), 0555), 0);
    // Errors are gathered and checked after the loop. A failing check inside it would return with
    // the folder still read-only.
    QList<RenameError> errors;
    for (const RenameWay way : everyWay)
        errors.append(renameBy(way, folder.pathOf("a"), folder.pathOf("b")));
    // Gives the owner the right to write back before any result is checked, so that the folder can
    // be emptied again.
    QCOMPARE(::chmod(folder.path().constData(), 0755), 0);
    // One NoPermission for each way, however many the list holds.
    QCOMPARE(errors, QList<RenameError>(qsizetype(std::size(everyWay)), RenameError::NoPermission));
    QCOMPARE(folderstate::describe(folder), QList<QByteArray>{"a=A"});
}
#endif // Q_OS_WIN

// Makes a main function without a GUI application, so the test runs without a display.
QTEST_GUILESS_MAIN(TestFileRename)
#include "tst_filerename.moc"
