// SPDX-License-Identifier: MIT
#include "renamethem/run/namefault.h"
#include "renamethem/run/newname.h"
#include "renamethem/run/renamerun.h"
#include "renamethem/run/runreport.h"
#include "testsupport/fixturefolder.h"
#include "testsupport/outcomewords.h"

#include <QTest>

// What Windows does not take as a new name: its forbidden characters, its
// device names and a dot or blank at the end, on its own file systems
// (Windows, and FAT, exFAT and NTFS elsewhere); and what the preview, the
// tooltip, the run and the completion box make of them.
class TestNameFault : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a test with its table by name alone: it calls the _data slot first, then the
    // test once for each row. Renaming one of the two without the other leaves the test without
    // its rows.
    void faults_data();
    void faults();
    void deviceNamesMarkedFromTheNumber_data();
    void deviceNamesMarkedFromTheNumber();
    void runLeavesNamesWindowsRefuses();
};

// The tooltip column does double duty: faults() reads an empty tooltip as "this name is allowed"
// and checks isAllowedName and findProblems against that. A row whose kind is not None therefore
// has to carry its text.
void TestNameFault::faults_data()
{
    // Names are bytes here, and each literal is wrapped in QByteArray because Qt Test turns a bare
    // literal into a QString, which would not match the column's type.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("windowsNames");
    QTest::addColumn<QByteArray>("kind");
    // The piece of the name at fault, in the letter case it was given: "Aux" for "Aux.txt", not
    // "AUX". It is empty for None and for NotAName.
    QTest::addColumn<QByteArray>("part");
    // The tooltip of a row with this new name; empty where it is allowed.
    QTest::addColumn<QString>("tooltip");

    // The literals hold UTF-8, and "COM²" is not ASCII, so the name is decoded with fromUtf8
    // before it goes into the text.
    const auto device = [](const char *name) {
        return QStringLiteral("文件名不允许：“%1”是 Windows 保留的设备名").arg(QString::fromUtf8(name));
    };
    const auto character = [](const char *text) {
        return QStringLiteral("文件名不允许：含有不允许的字符“%1”").arg(QString::fromUtf8(text));
    };

    QTest::newRow("CON alone") << QByteArray("CON") << true << QByteArray("DeviceName") << QByteArray("CON")
                               << device("CON");
    QTest::newRow("a device in small letters")
        << QByteArray("nul") << true << QByteArray("DeviceName") << QByteArray("nul") << device("nul");
    QTest::newRow("a device in mixed case, with an extension")
        << QByteArray("Aux.txt") << true << QByteArray("DeviceName") << QByteArray("Aux") << device("Aux");
    QTest::newRow("COM1 with the camera's extension")
        << QByteArray("COM1.JPG") << true << QByteArray("DeviceName") << QByteArray("COM1") << device("COM1");
    QTest::newRow("COM9") << QByteArray("com9.jpg") << true << QByteArray("DeviceName") << QByteArray("com9")
                          << device("com9");
    // The device name ends at the first dot, so "lpt9.tar.gz" is judged by "lpt9" and not by
    // "lpt9.tar".
    QTest::newRow("LPT9 with two extensions")
        << QByteArray("lpt9.tar.gz") << true << QByteArray("DeviceName") << QByteArray("lpt9") << device("lpt9");
    // The blanks before the dot do not hide the device, and they are not part of what is reported:
    // the part is "PRN", without its two blanks.
    QTest::newRow("PRN with blanks before the dot")
        << QByteArray("PRN  .txt") << true << QByteArray("DeviceName") << QByteArray("PRN") << device("PRN");
    QTest::newRow("COM with a superscript digit")
        << QByteArray("COM².jpg") << true << QByteArray("DeviceName") << QByteArray("COM²") << device("COM²");
    QTest::newRow("the console's input") << QByteArray("conin$.log") << true << QByteArray("DeviceName")
                                         << QByteArray("conin$") << device("conin$");
    // "COM10" begins with "COM1", so a check of the first four characters alone would refuse it.
    // Exactly one digit makes the device.
    QTest::newRow("COM10 is no device") << QByteArray("COM10.JPG") << true << QByteArray("None") << QByteArray()
                                        << QString();
    QTest::newRow("COM0 is no device") << QByteArray("COM0.JPG") << true << QByteArray("None") << QByteArray()
                                       << QString();
    QTest::newRow("a device's name inside a longer name")
        << QByteArray("CONSOLE.txt") << true << QByteArray("None") << QByteArray() << QString();
    // The piece before the first dot is "x"; a device's name counts only there.
    QTest::newRow("a device's name as the extension")
        << QByteArray("x.con") << true << QByteArray("None") << QByteArray() << QString();
    QTest::newRow("a device's name after a blank")
        << QByteArray("my CON.txt") << true << QByteArray("None") << QByteArray() << QString();
    QTest::newRow("a dot at the end") << QByteArray("x0.") << true << QByteArray("DotOrBlankEnd") << QByteArray(".")
                                      << QStringLiteral("文件名不允许：Windows 的文件名不能以点结尾");
    QTest::newRow("a blank at the end") << QByteArray("x0.jpg ") << true << QByteArray("DotOrBlankEnd")
                                        << QByteArray(" ")
                                        << QStringLiteral("文件名不允许：Windows 的文件名不能以空格结尾");
    QTest::newRow("a dot and a blank at the start are allowed")
        << QByteArray(" .x0.jpg") << true << QByteArray("None") << QByteArray() << QString();
    QTest::newRow("a character Windows forbids")
        << QByteArray("a?1.jpg") << true << QByteArray("Character") << QByteArray("?") << character("?");
    // The name is read from the left and one fault is reported: "<" at the second place, not the
    // ">" or "|" that follow.
    QTest::newRow("the first of several")
        << QByteArray("a<b>c|1") << true << QByteArray("Character") << QByteArray("<") << character("<");
    QTest::newRow("a character before a device")
        << QByteArray("COM1*.jpg") << true << QByteArray("Character") << QByteArray("*") << character("*");
    // A tab can't be seen in a tooltip, so the text names its code point, U+0009, where other
    // characters are quoted.
    QTest::newRow("a control character") << QByteArray("a\tb1") << true << QByteArray("Character") << QByteArray("\t")
                                         << QStringLiteral("文件名不允许：含有控制字符 U+0009");
    QTest::newRow("a slash, on its file systems")
        << QByteArray("sub/1.jpg") << true << QByteArray("Character") << QByteArray("/") << character("/");
    QTest::newRow("a slash, elsewhere") << QByteArray("sub/1.jpg") << false << QByteArray("Character")
                                        << QByteArray("/") << character("/");
    // The length 4 is needed: without it QByteArray would stop at the NUL and the row would test
    // the plain name "a".
    QTest::newRow("a NUL byte, elsewhere")
        << QByteArray("a\0b1", 4) << false << QByteArray("Character") << QByteArray(1, '\0')
        << QStringLiteral("文件名不允许：含有控制字符 U+0000");
    // ".." ends in a dot too, but NotAName goes ahead of DotOrBlankEnd. It has no part to show, so
    // the tooltip gives no reason after its first words.
    QTest::newRow("dot-dot") << QByteArray("..") << true << QByteArray("NotAName") << QByteArray()
                             << QStringLiteral("文件名不允许");
    QTest::newRow("Chinese is allowed") << QByteArray("杭州_1.jpg") << true << QByteArray("None") << QByteArray()
                                        << QString();
    // The same name as in the COM1 row above, with windowsNames off: the device rule belongs to
    // the file system and not to the name.
    QTest::newRow("a device elsewhere") << QByteArray("COM1.JPG") << false << QByteArray("None") << QByteArray()
                                        << QString();
    QTest::newRow("a dot at the end, elsewhere")
        << QByteArray("x0.") << false << QByteArray("None") << QByteArray() << QString();
#ifndef Q_OS_WIN // Windows' own calls take none of these, whatever the file system
    QTest::newRow("a character Windows forbids, elsewhere")
        << QByteArray("a?1.jpg") << false << QByteArray("None") << QByteArray() << QString();
#endif
}

void TestNameFault::faults()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, windowsNames);
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, part);
    QFETCH(QString, tooltip);
    platform::FolderTraits traits;
    // Both traits are switched together, as on FAT; no row here looks at one without the other.
    traits.windowsNames = traits.caseInsensitive = windowsNames;

    const NameFault fault = nameFault(name, traits);
    // Indexed by the value of fault.kind, so the words must stand in the order of the enumeration.
    // A kind added there needs its word here, or the lookup reads past the end of the array.
    const char *kinds[] = {"None", "NotAName", "Character", "DeviceName", "DotOrBlankEnd"};
    QCOMPARE(QByteArray(kinds[int(fault.kind)]), kind);
    QCOMPARE(fault.part, part);
    QCOMPARE(isAllowedName(name, traits), tooltip.isEmpty());
    // A batch of one name with nothing outside it can be neither taken nor a duplicate, which
    // leaves the fault of the name itself as the only thing to find.
    const RenameProblem problem = findProblems(QList<QByteArray>{name}, {}, traits).constFirst();
    QCOMPARE(problem, tooltip.isEmpty() ? RenameProblem::None : RenameProblem::NameNotAllowed);
    if (!tooltip.isEmpty())
        QCOMPARE(problemText(problem, name, traits), tooltip);
}

// A device name of Windows may come of the base text and the number: base
// text "COM" and numbers 1 to 9. The preview marks those names as not
// allowed, never as taken, also where another file has the name (a FAT
// stick written elsewhere may hold one), from the parts of the names as
// from the whole names.
void TestNameFault::deviceNamesMarkedFromTheNumber_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<QByteArray>>("oldNames");
    QTest::addColumn<bool>("windowsNames");
    QTest::addColumn<QByteArray>("expected");

    const QList<QByteArray> photos{"a.JPG", "b.JPG", "c.JPG"};
    // Makes COM8.JPG, COM9.JPG and COM10.JPG. The test puts COM8.JPG and COM10.JPG outside the
    // batch, yet COM8 is reported as not allowed; only COM10, which is no device, comes out as
    // taken.
    QTest::newRow("COM and 8 to 10") << "COM" << 8 << photos << true
                                     << QByteArray("NameNotAllowed NameNotAllowed NameTaken");
    QTest::newRow("lpt and 0 to 2, lpt0 taken")
        << "lpt" << 0 << photos << true << QByteArray("NameTaken NameNotAllowed NameNotAllowed");
    // Makes COM-1.JPG, COM0.JPG and COM1.JPG: neither the minus sign nor the zero gives a device,
    // only the last name does.
    QTest::newRow("COM and -1 to 1") << "COM" << -1 << photos << true << QByteArray("None None NameNotAllowed");
    QTest::newRow("COM and names without an extension")
        << "COM" << 1 << QList<QByteArray>{"a", "b.txt"} << true << QByteArray("NameNotAllowed NameNotAllowed");
    // The names are nul.x5.JPG and so on. "nul" before the first dot decides, so every number is
    // refused.
    QTest::newRow("a device with a dot in the base text")
        << "nul.x" << 5 << photos << true << QByteArray("NameNotAllowed NameNotAllowed NameNotAllowed");
    // "a." hands its bare dot on to the new name "x0.", which then ends in a dot; "x1.jpg" is
    // fine.
    QTest::newRow("an old name that ends in a dot")
        << "x" << 0 << QList<QByteArray>{"a.", "b.jpg"} << true << QByteArray("NameNotAllowed None");
    QTest::newRow("COM and 8 to 10, elsewhere")
        << "COM" << 8 << photos << false << QByteArray("NameTaken None NameTaken");
}

void TestNameFault::deviceNamesMarkedFromTheNumber()
{
    QFETCH(QString, base);
    QFETCH(int, start);
    QFETCH(QList<QByteArray>, oldNames);
    QFETCH(bool, windowsNames);
    QFETCH(QByteArray, expected);
    platform::FolderTraits traits;
    traits.windowsNames = traits.caseInsensitive = windowsNames;
    // Files outside the batch under a device's name and under a free one.
    QSet<QByteArray> outside;
    // findProblems looks names up by key, so the outside names go through nameKey with the same
    // traits; otherwise a difference in letter case would hide a clash.
    for (const QByteArray &name : QList<QByteArray>{"COM8.JPG", "COM10.JPG", "lpt0.JPG"})
        outside.insert(platform::nameKey(name, traits));

    // The same batch is asked in three ways below: with its extensions made beforehand, as a plain
    // list of whole names, and without the extensions. All three must agree, row by row.
    const NewNames batch(base, start, oldNames, std::make_shared<BatchExtensions>(oldNames));
    QList<QByteArray> oneByOne;
    for (qsizetype k = 0; k < batch.size(); ++k)
        oneByOne.append(batch.newName(k));
    const QList<RenameProblem> found = findProblems(batch, outside, traits);
    QCOMPARE(findProblems(oneByOne, outside, traits), found);
    QCOMPARE(findProblems(NewNames(base, start, oldNames), outside, traits), found);
    QList<QByteArray> words;
    for (const RenameProblem problem : found)
        words.append(problemWord(problem));
    // Joined into one line so that a failure shows the whole row of words at once.
    QCOMPARE(words.join(' '), expected);
}

// The run refuses such a name before asking the system, which would make a
// file Windows can't open where its names are not Windows' own (a stick
// renamed on Linux), or answer with an untrue reason (Windows says a device
// name is taken); the completion box says why.
void TestNameFault::runLeavesNamesWindowsRefuses()
{
    FixtureFolder folder;
    QVERIFY(folder.isValid());
    QList<QByteArray> oldNames{"a.JPG", "b.JPG", "c.JPG"};
#ifndef Q_OS_WIN // Windows takes the dot off the name it makes
    oldNames.append("d.");
#endif
    for (const QByteArray &name : oldNames)
        QVERIFY(folder.addFile(name));
    platform::FolderTraits traits = platform::folderTraits(folder.path(), {});
    // The folder as a FAT stick: Windows' rules count.
    traits.windowsNames = true;
    // Gives COM9.JPG, COM10.JPG, COM11.JPG and, where "d." exists, "COM12.": the first is a
    // device, the last ends in a dot, and the two between are free.
    const NewNames names(QStringLiteral("COM"), 9, oldNames);
    // The files must exist by now, and the identities are matched to the plan by index, so both
    // use the same order of old names.
    const QList<platform::EntryIdentity> files = identifyFiles(folder.path(), oldNames);
    QList<RenamePlanEntry> plan;
    for (qsizetype k = 0; k < names.size(); ++k)
        plan.append({names.oldName(k), names.newName(k), files.at(k)});

    RenameRun run(folder.path(), plan, traits);
    // The refused first entry must not stop the run: the entries after it are still renamed.
    for (qsizetype k = 0; k < run.size(); ++k)
        run.renameEntry(k);
    run.finish();

    QList<QByteArray> outcomes;
    // For a refused entry the final name is still the old one, since its file was not touched.
    for (const RenameOutcome &outcome : run.outcomes())
        outcomes.append(failureWord(outcome) + " -> " + outcome.finalName);
    QList<QByteArray> expected{"NameNotAllowed -> a.JPG", "renamed -> COM10.JPG", "renamed -> COM11.JPG"};
    // In byte order, where capitals come before small letters.
    QList<QByteArray> left{"COM10.JPG", "COM11.JPG", "a.JPG"};
    // Four old names mean that "d." was added above, so this needs no second check of the
    // platform.
    if (oldNames.size() == 4) {
        expected.append("NameNotAllowed -> d.");
        left.append("d.");
    }
    QCOMPARE(outcomes, expected);
    QCOMPARE(folder.entries(), left);
    const RunReport report = describeRun(run.outcomes(), traits);
    QVERIFY(!report.allRenamed);
    // The report names the old name, the new name it was meant to get and the same reason as the
    // tooltip. Only this piece is looked for, so the text around it may change.
    QVERIFY2(report.text.contains(QStringLiteral("a.JPG → COM9.JPG：文件名不允许：“COM9”是 Windows 保留的设备名")),
             qPrintable(report.text));
    if (oldNames.size() == 4)
        QVERIFY2(report.text.contains(QStringLiteral("d. → COM12.：文件名不允许：Windows 的文件名不能以点结尾")),
                 qPrintable(report.text));
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestNameFault)
#include "tst_namefault.moc"
