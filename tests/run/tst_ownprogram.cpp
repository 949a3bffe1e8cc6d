// SPDX-License-Identifier: MIT
#include "platform/files/folderpath.h"
#include "platform/files/nativename.h"
#include "platform/files/programfiles.h"
#include "renamethem/run/newname.h"
#include "renamethem/run/ownprogram.h"
#include "renamethem/run/renamerun.h"
#include "renamethem/run/runreport.h"
#include "testsupport/fixturefolder.h"
#include "testsupport/outcomewords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>

namespace {

#ifdef Q_OS_WIN
// The fixture's second name for the test program. It goes into old names, new names and expected
// outcomes alike, so the same rows serve both platforms.
const QByteArray programName = "quillox.exe";
#else
const QByteArray programName = "quillox";
#endif

QByteArray ownExecutable()
{
    // Qt gives the path with forward slashes, so the separators are turned into the system's own
    // before the path becomes bytes.
    return platform::nativeName(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
}

// One line per outcome, in the order of the plan: a file left alone because it is the program's
// reads "ProgramFile -> " and the name it still has.
QList<QByteArray> outcomeWords(const RenameRun &run)
{
    QList<QByteArray> words;
    for (const RenameOutcome &outcome : run.outcomes())
        words.append(failureWord(outcome) + " -> " + outcome.finalName);
    return words;
}

} // namespace

// The running program's own files are never renamed: the preview marks
// them and the run leaves them, whatever names the batch gives. A second
// name of the test program's own file stands for the program in a folder.
class TestOwnProgram : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void programFiles_data();
    void programFiles();
    void runningProgramKnownByItsFile();
    void previewMarksProgramFiles();
    void runLeavesProgramFiles_data();
    void runLeavesProgramFiles();

private:
    // A folder on the test program's own file system with a second name of
    // the test program and two photos.
    bool makeProgramFolder(FixtureFolder &folder);
};

void TestOwnProgram::programFiles_data()
{
    QTest::addColumn<bool>("librariesBeside");
    // Listed in byte order, capitals before small letters, because the found paths are sorted that
    // way before they are compared.
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::newRow("Windows: the libraries, plug-ins and translations beside it")
        << true << QList<QByteArray>{"LIBGCC_S_SEH-1.DLL",          "Qt6Core.dll", "Styles/qwindowsvistastyle.dll",
                                     "platforms/qwindows.dll",      "quillox.exe", "translations/notes.txt",
                                     "translations/qtbase_zh_CN.qm"};
    // The same folder is filled for this row, so the libraries are there and must be passed over.
    QTest::newRow("elsewhere: the executable alone") << false << QList<QByteArray>{"quillox.exe"};
}

// What an unpacked zip holds, and files of the user's beside it.
void TestOwnProgram::programFiles()
{
    QFETCH(bool, librariesBeside);
    QFETCH(QList<QByteArray>, expected);
    FixtureFolder folder;
    QVERIFY(folder.isValid());
    for (const QByteArray &folderName : QList<QByteArray>{"platforms", "Styles", "translations", "photos"})
        QVERIFY(folder.addFolder(folderName));
    for (const QByteArray &name : QList<QByteArray>{"quillox.exe", "Qt6Core.dll", "LIBGCC_S_SEH-1.DLL", "photo.jpg",
                                                    "readme.txt", "notes.dll.txt", "platforms/qwindows.dll",
                                                    "Styles/qwindowsvistastyle.dll", "translations/qtbase_zh_CN.qm",
                                                    "translations/notes.txt", "photos/other.dll", "photos/a.jpg"})
        QVERIFY(folder.addFile(name));

    QList<QByteArray> found;
    // Cutting this prefix off leaves paths relative to the folder, such as
    // "platforms/qwindows.dll", which can stand in a fixed table.
    const QByteArray prefix = folder.pathOf("");
    for (QByteArray path : platform::programFilesOf(folder.pathOf("quillox.exe"), librariesBeside)) {
        QVERIFY2(path.startsWith(prefix), path.constData());
        path = path.sliced(prefix.size());
        // Makes Windows paths comparable with the expected ones, which are written with slashes.
        path.replace('\\', '/');
        found.append(path);
    }
    std::sort(found.begin(), found.end());
    QCOMPARE(found, expected);
}

void TestOwnProgram::runningProgramKnownByItsFile()
{
    const OwnProgram &program = OwnProgram::running();
    // The program is looked up by the identity of its file and not by its path, which is what lets
    // a hard link stand for it in the other tests.
    QVERIFY(program.holds(platform::identityOf(ownExecutable())));
    QVERIFY(platform::runningProgramFiles().contains(platform::executablePath()));
    // A copy is a file of its own.
    FixtureFolder folder;
    // The copy even bears the program's name: a check by name would take it for the program.
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), QFile::decodeName(folder.pathOf(programName))));
    QVERIFY(!program.holds(platform::identityOf(folder.pathOf(programName))));
    // The copy is an ordinary entry that a run may move, so the answer above does not come from a
    // file that could not be found.
    QVERIFY(platform::identityOf(folder.pathOf(programName)).isMovable());
}

bool TestOwnProgram::makeProgramFolder(FixtureFolder &folder)
{
    // A hard link is one more name for the same file, so it has the identity of the running
    // executable while lying in a folder the test may fill. The chain stops at the first step that
    // fails.
    return folder.isValid() && folder.addHardLink(programName, ownExecutable()) && folder.addFile("a.jpg")
        && folder.addFile("b.jpg");
}

void TestOwnProgram::previewMarksProgramFiles()
{
    // Hard links can't cross file systems, so the folder is made next to the test program and not
    // in the usual place for temporary files.
    FixtureFolder folder(QCoreApplication::applicationDirPath());
    QVERIFY2(makeProgramFolder(folder), "a second name for the test program in its own folder");
    const QList<QByteArray> oldNames{"a.jpg", programName, "b.jpg"};
    // Names and identities belong together by position. The answer holds names, which the preview
    // can look up without asking the disk again.
    const QSet<QByteArray> own = OwnProgram::running().filesAmong(oldNames, identifyFiles(folder.path(), oldNames));
    QCOMPARE(own, QSet<QByteArray>{programName});

    NewNames names(QStringLiteral("x"), 0, oldNames, std::make_shared<BatchExtensions>(oldNames));
    names.setProgramFiles(std::make_shared<const QSet<QByteArray>>(own));
    // The program's file is marked although nothing else wants its new name, and its neighbours
    // get no mark because of it.
    const QList<RenameProblem> expected{RenameProblem::None, RenameProblem::ProgramFile, RenameProblem::None};
    QCOMPARE(findProblems(names, {}), expected);
    // The search over a range, here the whole batch from 0 to 3, must give the same marks as the
    // full search.
    QCOMPARE(findProblemsOf(names, 0, names.size(), {}), expected);
    // The same batch without the shared extensions: the marks must not depend on how the names
    // were built.
    NewNames whole(QStringLiteral("x"), 0, oldNames);
    whole.setProgramFiles(std::make_shared<const QSet<QByteArray>>(own));
    QCOMPARE(findProblems(whole, {}), expected);
}

void TestOwnProgram::runLeavesProgramFiles_data()
{
    QTest::addColumn<QList<QByteArray>>("oldNames");
    QTest::addColumn<QList<QByteArray>>("newNames");
    QTest::addColumn<QList<QByteArray>>("outcomes");
    // The name x1 is free, so nothing but the program's own mark keeps the file in place.
    QTest::newRow("renamed with the others")
        << QList<QByteArray>{"a.jpg", programName, "b.jpg"} << QList<QByteArray>{"x0.jpg", "x1", "x2.jpg"}
        << QList<QByteArray>{"renamed -> x0.jpg", "ProgramFile -> " + programName, "renamed -> x2.jpg"};
    // The program's file would have to move first, to free its name: it
    // stays, and its name stays taken.
    QTest::newRow("its name wanted by an earlier file")
        << QList<QByteArray>{"a.jpg", programName} << QList<QByteArray>{programName, "moved"}
        << QList<QByteArray>{"NameTaken -> a.jpg", "ProgramFile -> " + programName};
    // A swap normally goes through a temporary name. Here the program's file may not be parked
    // either, so a.jpg finds its new name taken.
    QTest::newRow("its name and its own swapped")
        << QList<QByteArray>{programName, "a.jpg"} << QList<QByteArray>{"a.jpg", programName}
        << QList<QByteArray>{"ProgramFile -> " + programName, "NameTaken -> a.jpg"};
}

void TestOwnProgram::runLeavesProgramFiles()
{
    QFETCH(QList<QByteArray>, oldNames);
    QFETCH(QList<QByteArray>, newNames);
    QFETCH(QList<QByteArray>, outcomes);
    FixtureFolder folder(QCoreApplication::applicationDirPath());
    QVERIFY2(makeProgramFolder(folder), "a second name for the test program in its own folder");
    const platform::FolderTraits traits = platform::folderTraits(folder.path(), {});
    // Identities are read before the run starts, since the run tells the program's file by them.
    const QList<platform::EntryIdentity> files = identifyFiles(folder.path(), oldNames);
    QList<RenamePlanEntry> plan;
    for (qsizetype k = 0; k < oldNames.size(); ++k)
        plan.append({oldNames.at(k), newNames.at(k), files.at(k)});

    RenameRun run(folder.path(), plan, traits);
    for (qsizetype k = 0; k < run.size(); ++k)
        run.renameEntry(k);
    run.finish();

    QCOMPARE(outcomeWords(run), outcomes);
    // The name still leads to the program's own file, also in the rows where a.jpg was to take
    // that name.
    QVERIFY(OwnProgram::running().holds(platform::identityOf(folder.pathOf(programName))));
    const RunReport report = describeRun(run.outcomes(), traits);
    // Each row has the program's file in its plan, so no report may claim that all went through.
    QVERIFY(!report.allRenamed);
    QVERIFY2(report.text.contains(platform::displayName(programName) + QStringLiteral(" → ")), qPrintable(report.text));
    QVERIFY2(report.text.contains(QStringLiteral("这是 Quillox 自己的程序文件")), qPrintable(report.text));
}

// Starts a QCoreApplication without a GUI; the application paths used above need one.
QTEST_GUILESS_MAIN(TestOwnProgram)
#include "tst_ownprogram.moc"
