// SPDX-License-Identifier: MIT
// The texts of a row: size, type and date, and the table built from a listing.
// Runs with TZ=Europe/Berlin.
#include "main/filetable.h"
#include "platform/files/workerpool.h"
#include "testsupport/fixturefolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Only the name of each item is filled in. Size and date keep the defaults of ListedName, so
// `buildFileTable` has to look each file up on disk. Tests about figures told by a listing set
// `listedSize` and `listedModified` on the items afterwards.
QList<platform::ListedName> listed(const QList<QByteArray> &names)
{
    QList<platform::ListedName> items;
    for (const QByteArray &name : names)
        items.append(platform::ListedName{name});
    return items;
}

// The time separator for tests that are not about separators; it turns a time into "14:05:09".
const QString colon = QStringLiteral(":");

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once per row of
// its `_data` partner. The tests write real files into a fresh fixture folder, name them through
// `listed()` or a `FileListBox`, and compare the texts of the rows `buildFileTable` returns.
// `datesFarAhead` needs no files at all, and the two separator tests call only the functions that
// choose the separator. Expected dates are local times in Berlin, so they hold only with that time
// zone set.
class TestFileTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sizeText_data();
    void sizeText();

    void typeText_data();
    void typeText();

    void dateText_data();
    void dateText();
    void dateTextSeparators_data();
    void dateTextSeparators();
    void datesFarAhead_data();
    void datesFarAhead();

    void timeSeparatorOfLocale_data();
    void timeSeparatorOfLocale();
    void timeSeparatorOfFormat_data();
    void timeSeparatorOfFormat();

#ifndef QUILLOX_TESTS_UNDER_WINE // Wine makes no symbolic links, nor names with a lone surrogate (HACKING.md)
    void linkShowsItsTargetsSizeAndDate();
#endif
    void fileGoneBeforeItsRowKeepsTheRow();
    void rowsTakeOnlyTheNamesHandedOver();
    void fileTheListingFoundGoneIsNotAskedAgain();
#ifndef QUILLOX_TESTS_UNDER_WINE
    void rowKeepsTheNameAsTheSystemGaveIt();
#endif
    void rowsSharedOutAmongThreadsAreTheSame();
};

// The figure is the byte count divided by 1000 and cut off, never below 1. Thus 0, 1 and 1999
// bytes all read "1 KB".
void TestFileTable::sizeText_data()
{
    // The values below are cast because a row's value must have exactly the type its column was
    // declared with; a plain `int` would stop the test program.
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty file is 1 KB") << qint64(0) << QStringLiteral("1 KB");
    QTest::newRow("one byte is 1 KB") << qint64(1) << QStringLiteral("1 KB");
    QTest::newRow("1999 bytes are 1 KB") << qint64(1999) << QStringLiteral("1 KB");
    // This tells thousands from 1024s: 2000 / 1000 is 2, while 2000 / 1024 would be cut to 1.
    QTest::newRow("2000 bytes are 2 KB") << qint64(2000) << QStringLiteral("2 KB");
    QTest::newRow("thousands, not 1024s") << qint64(1024 * 10) << QStringLiteral("10 KB");
    QTest::newRow("1234567 bytes are 1234 KB, no group separator") << qint64(1234567) << QStringLiteral("1234 KB");
    // 5000000000 lies above 4294967295, the largest unsigned 32-bit number, so a size narrowed on
    // its way to the text would show a wrong figure.
    QTest::newRow("5000000000 bytes need 64 bits") << qint64(5000000000) << QStringLiteral("5000000 KB");
}

void TestFileTable::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, expected);

    FixtureFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folder.addFile("file.bin", bytes));
    const QList<Tlist_file> table = buildFileTable(folder.path(), listed({"file.bin"}), colon);
    QCOMPARE(table.size(), 1);
    QCOMPARE(table[0].filesize(), expected);
}

// The type runs from the last dot to the end of the name, the dot included: "archive.tar.gz" gives
// ".gz". A name without a dot gives an empty text. A dot in first or last place counts like one
// elsewhere, hence ".profile" for ".profile" and "." for "notes.".
void TestFileTable::typeText_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("extension keeps its letter case") << QByteArray("photo.JPG") << QStringLiteral(".JPG");
    QTest::newRow("only the last extension") << QByteArray("archive.tar.gz") << QStringLiteral(".gz");
    QTest::newRow("no dot, no type") << QByteArray("README") << QString();
    QTest::newRow("leading dot only: the name is its own type") << QByteArray(".profile") << QStringLiteral(".profile");
    QTest::newRow("trailing dot is a type of its own") << QByteArray("notes.") << QStringLiteral(".");
    QTest::newRow("Chinese name, Latin extension") << QByteArray("照片.jpg") << QStringLiteral(".jpg");
    QTest::newRow("Chinese extension") << QByteArray("报告.文档") << QStringLiteral(".文档");
    QTest::newRow("Chinese name without a dot") << QByteArray("说明") << QString();
    // The stop in this name is U+3002, a character of its own and not the ASCII dot, so the name
    // has no type.
    QTest::newRow("full-width full stop is no dot") << QByteArray("报告。txt") << QString();
    QTest::newRow("blank inside the extension") << QByteArray("a.my ext") << QStringLiteral(".my ext");
}

void TestFileTable::typeText()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, expected);

    // The folder's own dot must not lend the file a type.
    FixtureFolder folder;
    QVERIFY(folder.isValid());
    // With README in "album.2024", a search for the last dot over the whole path would find the
    // folder's and give ".2024/README" where an empty text is expected.
    QVERIFY(folder.addFolder("album.2024"));
    QVERIFY(folder.addFile("album.2024/" + name));
    const QList<Tlist_file> table = buildFileTable(folder.pathOf("album.2024"), listed({name}), colon);
    QCOMPARE(table.size(), 1);
    QCOMPARE(table[0].filetype(), expected);
    QCOMPARE(table[0].filename(), QString::fromUtf8(name));
}

// Time stamps are seconds since 1970 in UTC. The first row, 1078664709, is 13:05:09 UTC on 7 March
// 2004 and shows as 14:05:09 in Berlin's winter time.
void TestFileTable::dateText_data()
{
    QTest::addColumn<qint64>("modified");
    QTest::addColumn<QString>("expected");

    QTest::newRow("winter: one hour ahead of UTC") << qint64(1078664709) << QStringLiteral("2004--03--07 , 14:05:09");
    // The offset must be that of the file's date, not of the day the test runs: 10:00 UTC in July
    // gives 12:00 in winter too.
    QTest::newRow("summer: two hours ahead, whatever the season now")
        << qint64(1626343200) << QStringLiteral("2021--07--15 , 12:00:00");
    QTest::newRow("odd second shown as it is") << qint64(1626343201) << QStringLiteral("2021--07--15 , 12:00:01");
    // This row and the next are one second apart, yet the clock goes back from 02:59:59 to
    // 02:00:00, as summer time ends at 01:00 UTC.
    QTest::newRow("last summer second") << qint64(1635641999) << QStringLiteral("2021--10--31 , 02:59:59");
    QTest::newRow("first winter second") << qint64(1635642000) << QStringLiteral("2021--10--31 , 02:00:00");
    // At 01:00 UTC on this day the clock jumps from 02:00 to 03:00, so no local time from 02:00:00
    // to 02:59:59 may appear.
    QTest::newRow("first summer second") << qint64(1616893200) << QStringLiteral("2021--03--28 , 03:00:00");
    // In UTC this is still 23:30 on 31 December 2003. Day, month and year all have to follow the
    // hour's offset.
    QTest::newRow("local time crosses into the new year")
        << qint64(1072913400) << QStringLiteral("2004--01--01 , 00:30:00");
    QTest::newRow("zero time stamp") << qint64(0) << QStringLiteral("1970--01--01 , 01:00:00");
    // Negative stamps are valid dates; -1 must not be taken for a missing one.
    QTest::newRow("before 1970") << qint64(-1) << QStringLiteral("1970--01--01 , 00:59:59");
    // 7258118400 does not fit in 32 bits, signed or unsigned.
    QTest::newRow("after 2107") << qint64(7258118400) << QStringLiteral("2200--01--01 , 01:00:00");
}

void TestFileTable::dateText()
{
    QFETCH(qint64, modified);
    QFETCH(QString, expected);

    FixtureFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folder.addFile("before.txt"));
    QVERIFY(folder.addFile("file.txt"));
    QVERIFY(folder.addFile("after.txt"));
    QVERIFY(folder.setModified("file.txt", modified));
    // Rows come back in the order of the names handed in, not sorted, so "file.txt" is row 1 with
    // a neighbour on either side.
    const QList<Tlist_file> table
        = buildFileTable(folder.path(), listed({"before.txt", "file.txt", "after.txt"}), colon);
    QCOMPARE(table.size(), 3);
    QCOMPARE(table[1].filedate(), expected);
    // Whatever the date, the rows around it are complete.
    QVERIFY(!table[0].filedate().isEmpty());
    QVERIFY(!table[2].filedate().isEmpty());
    QCOMPARE(table[2].filesize(), QStringLiteral("1 KB"));
}

// The separator goes only between hours, minutes and seconds. The "--" of the date and the " , "
// before the time stay the same, and an empty separator joins the digits to "140509".
void TestFileTable::dateTextSeparators_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");

    QTest::newRow("colon") << QStringLiteral(":") << QStringLiteral("2004--03--07 , 14:05:09");
    QTest::newRow("full stop") << QStringLiteral(".") << QStringLiteral("2004--03--07 , 14.05.09");
    QTest::newRow("no separator at all") << QString() << QStringLiteral("2004--03--07 , 140509");
}

void TestFileTable::dateTextSeparators()
{
    QFETCH(QString, separator);
    QFETCH(QString, expected);

    FixtureFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folder.addFile("file.txt"));
    QVERIFY(folder.setModified("file.txt", 1078664709));
    const QList<Tlist_file> table = buildFileTable(folder.path(), listed({"file.txt"}), separator);
    QCOMPARE(table.size(), 1);
    QCOMPARE(table[0].filedate(), expected);
}

// Dates far ahead, as the listing tells them: a row keeps every year
// to a million, and shows none beyond rather than a wrong one.
void TestFileTable::datesFarAhead_data()
{
    QTest::addColumn<qint64>("modified");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a year of five digits") << qint64(884541384000) << QStringLiteral("30000--01--01 , 13:00:00");
#ifndef Q_OS_WIN
    // 1048575 is 2 to the power of 20, less one. The stamp in the next row is 86400 seconds later,
    // on the first day of year 1048576, and its text is empty.
    QTest::newRow("the last year a row keeps")
        << qint64(33027695265600) << QStringLiteral("1048575--12--31 , 13:00:00");
    QTest::newRow("a year beyond it") << qint64(33027695352000) << QString();
#endif
}

void TestFileTable::datesFarAhead()
{
    QFETCH(qint64, modified);
    QFETCH(QString, expected);

    QList<platform::ListedName> items = listed({"far.txt", "near.txt"});
    // With size and date both set, the rows are made from the listing's figures, so neither file
    // needs to exist in the folder ".".
    items[0].listedSize = 1000;
    items[0].listedModified = modified;
    items[1].listedSize = 1000;
    items[1].listedModified = 1078664709;
    const QList<Tlist_file> table = buildFileTable(QByteArrayLiteral("."), items, QStringLiteral("."));
    QCOMPARE(table.size(), 2);
    // The table is built with a full stop while the data rows are written with colons, so the
    // expected text is converted first: "13:00:00" becomes "13.00.00". An empty text stays empty.
    QCOMPARE(table[0].filedate(), QString(expected).replace(u':', u'.'));
    // A date that cannot be shown in the row before must not disturb this one.
    QCOMPARE(table[1].filedate(), QStringLiteral("2004--03--07 , 14.05.09"));
}

// A locale's separator is taken only if it is at most one character long; otherwise a colon stands
// in for it. Canadian French has three characters, blank, "h" and blank, and so gets ":".
void TestFileTable::timeSeparatorOfLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    QTest::newRow("C") << QLocale::c() << QStringLiteral(":");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QStringLiteral(":");
    QTest::newRow("Chinese") << QLocale(QLocale::Chinese, QLocale::China) << QStringLiteral(":");
    QTest::newRow("US English, hours before AM/PM")
        << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral(":");
    QTest::newRow("Finnish uses a full stop") << QLocale(QLocale::Finnish, QLocale::Finland) << QStringLiteral(".");
    QTest::newRow("Danish uses a full stop") << QLocale(QLocale::Danish, QLocale::Denmark) << QStringLiteral(".");
    QTest::newRow("Canadian French separates by ' h ', too long: colon")
        << QLocale(QLocale::French, QLocale::Canada) << QStringLiteral(":");
    QTest::newRow("Japanese separates by a colon") << QLocale(QLocale::Japanese, QLocale::Japan) << QStringLiteral(":");
}

void TestFileTable::timeSeparatorOfLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(timeSeparator(locale), expected);
}

// The separator is what stands between the hours and the minutes, with the quotes resolved. Text
// before the hours does not count: in "'Kl'. H.mm" the first full stop is passed over and the one
// after H is taken.
void TestFileTable::timeSeparatorOfFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    QTest::newRow("colon") << QStringLiteral("HH:mm:ss") << QStringLiteral(":");
    QTest::newRow("full stop, one-digit hours") << QStringLiteral("H.mm") << QStringLiteral(".");
    QTest::newRow("12-hour clock after the day period") << QStringLiteral("AP h:mm") << QStringLiteral(":");
    QTest::newRow("quoted text before the hours") << QStringLiteral("'Kl'. H.mm") << QStringLiteral(".");
    QTest::newRow("quoted letter between hours and minutes") << QStringLiteral("HH'h'mm") << QStringLiteral("h");
    // Once unquoted, the text between is " h ", three characters, so the colon is used. Without
    // the blanks, as in the row above, the single "h" is kept.
    QTest::newRow("quoted hour letter with blanks is too long") << QStringLiteral("HH 'h' mm") << QStringLiteral(":");
    QTest::newRow("two characters are too long") << QStringLiteral("HH: mm") << QStringLiteral(":");
    QTest::newRow("escaped quote is one character") << QStringLiteral("HH''mm") << QStringLiteral("'");
    // Hours directly followed by minutes give an empty separator, which is a valid answer. The
    // colon is the fallback only where hours or minutes are missing or the text between them is
    // too long.
    QTest::newRow("nothing between hours and minutes") << QStringLiteral("HHmm") << QString();
    QTest::newRow("no hours") << QStringLiteral("mm:ss") << QStringLiteral(":");
    QTest::newRow("no minutes") << QStringLiteral("HH 'Uhr'") << QStringLiteral(":");
    QTest::newRow("empty format") << QString() << QStringLiteral(":");
}

void TestFileTable::timeSeparatorOfFormat()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(timeSeparatorOf(format), expected);
}

#ifndef QUILLOX_TESTS_UNDER_WINE
// The name and type belong to the link, the size and date to its target. The target's 3500 bytes
// give "3 KB", and the type is ".txt" although the target ends in ".bin".
void TestFileTable::linkShowsItsTargetsSizeAndDate()
{
    FixtureFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folder.addFile("target.bin", 3500));
    QVERIFY(folder.setModified("target.bin", 1078664709));
    QVERIFY(folder.addLink("link.txt", "target.bin"));
    const QList<Tlist_file> table = buildFileTable(folder.path(), listed({"link.txt"}), colon);
    QCOMPARE(table.size(), 1);
    QCOMPARE(table[0].filetype(), QStringLiteral(".txt"));
    QCOMPARE(table[0].filesize(), QStringLiteral("3 KB"));
    QCOMPARE(table[0].filedate(), QStringLiteral("2004--03--07 , 14:05:09"));
}
#endif

void TestFileTable::fileTheListingFoundGoneIsNotAskedAgain()
{
    // The listing read the name, then found no file when it looked it up;
    // one has come back under the name since: the row tells what the
    // rebuild's one look-up found, and the others are as the listing told.
    FixtureFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folder.addFile("back.txt", 2500));
    QVERIFY(folder.addFile("told.txt", 2500));
    QList<platform::ListedName> items = listed({"back.txt", "told.txt", "asked.txt"});
    // `gone` marks a look-up that found no file. Asking the disk again would find 2500 bytes and
    // show "2 KB"; the expected size and date are empty.
    items[0].listedSize = platform::ListedName::gone;
    // The told size differs from the 2500 bytes on disk on purpose: "7 KB" in the row proves that
    // the listing's figure was used.
    items[1].listedSize = 7000;
    items[1].listedModified = 1626343200;
    QVERIFY(folder.addFile("asked.txt", 3500));
    const QList<Tlist_file> table = buildFileTable(folder.path(), items, colon);
    QCOMPARE(table.size(), 3);
    QCOMPARE(table[0].filename(), QStringLiteral("back.txt"));
    QCOMPARE(table[0].filesize(), QString());
    QCOMPARE(table[0].filedate(), QString());
    QCOMPARE(table[1].filesize(), QStringLiteral("7 KB"));
    // "asked.txt" carries no figures from the listing, so its row has to come from the disk: 3500
    // bytes, "3 KB".
    QCOMPARE(table[2].filesize(), QStringLiteral("3 KB"));
    QVERIFY(!table[2].filedate().isEmpty());
}

void TestFileTable::fileGoneBeforeItsRowKeepsTheRow()
{
    FixtureFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folder.addFile("a.txt", 2500));
    QVERIFY(folder.addFile("b.txt", 2500));
    QVERIFY(folder.addFile("c.txt", 2500));
    // The list box is given no path; it lists the current directory, so the test has to enter the
    // folder before `update()`.
    QVERIFY(QDir::setCurrent(QFile::decodeName(folder.path())));
    platform::FileListBox list(QLocale::c());
    list.update();
    QCOMPARE(list.count(), 3);

    // The removal has to come after `update()` and before the table is built, or the listing would
    // not hold "b.txt" at all.
    QVERIFY(FixtureFolder::removeFile(folder.pathOf("b.txt")));
    const QList<Tlist_file> table = buildFileTable(list.directory(), list.items(), colon);
    QCOMPARE(table.size(), 3);
    QCOMPARE(table[1].filename(), QStringLiteral("b.txt"));
    QCOMPARE(table[1].filetype(), QStringLiteral(".txt"));
    // The size and the date came with the listing, before the file went.
    QCOMPARE(table[1].filesize(), QStringLiteral("2 KB"));
    QVERIFY(!table[1].filedate().isEmpty());
    for (int i : {0, 2}) {
        QCOMPARE(table[i].filesize(), QStringLiteral("2 KB"));
        QVERIFY(!table[i].filedate().isEmpty());
    }
    QCOMPARE(table[2].filename(), QStringLiteral("c.txt"));
}

// The rows take the names of a listing handed over to them, and leave those
// of a listing that is only lent, which its holder still reads.
void TestFileTable::rowsTakeOnlyTheNamesHandedOver()
{
    FixtureFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folder.addFile("a.txt", 10));
    QVERIFY(folder.addFile("b.txt", 10));
    QVERIFY(QDir::setCurrent(QFile::decodeName(folder.path())));
    platform::FileListBox list(QLocale::c());
    list.update();

    // The lent listing has to come first, because `takeItems()` further down leaves the box empty.
    const QList<Tlist_file> lent = buildFileTable(list.directory(), list.items(), colon);
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.items()[0].native, QByteArray("a.txt"));
    QCOMPARE(list.items()[1].native, QByteArray("b.txt"));

    const QList<Tlist_file> taken = buildFileTable(list.directory(), list.takeItems(), colon);
    QCOMPARE(list.count(), 0);
    // Both tables are checked after the items were taken, so the rows of the first must still hold
    // their names by then.
    for (const QList<Tlist_file> &table : {lent, taken}) {
        QCOMPARE(table.size(), 2);
        QCOMPARE(table[0].filename(), QStringLiteral("a.txt"));
        QCOMPARE(table[1].filename(), QStringLiteral("b.txt"));
        QCOMPARE(table[1].filesize(), QStringLiteral("1 KB"));
    }
}

#ifndef QUILLOX_TESTS_UNDER_WINE
void TestFileTable::rowKeepsTheNameAsTheSystemGaveIt()
{
    FixtureFolder folder;
    QVERIFY(folder.isValid());
#ifdef Q_OS_WIN
    const QByteArray raw = "lone-\xed\xa0\x80.jpg"; // a lone surrogate (WTF-8): not valid UTF-16
#else
    const QByteArray raw = "gbk-\xd5\xd5\xc6\xac.jpg"; // "照片" in GBK: not UTF-8
#endif
    QVERIFY(folder.addFile(raw, 4000));
    QVERIFY(QDir::setCurrent(QFile::decodeName(folder.path())));
    platform::FileListBox list(QLocale::c());
    list.update();
    const QList<Tlist_file> table = buildFileTable(list.directory(), list.items(), colon);
    // Qt cannot remove such a name; the folder can once it is gone.
    FixtureFolder::removeFile(folder.pathOf(raw));

    // The comparisons wait until the file is removed, since a failing one returns from the test at
    // once and would leave the file behind.
    QCOMPARE(table.size(), 1);
    QCOMPARE(table[0].nativename, raw);
    // Only the part up to the hyphen is compared, "gbk-" or "lone-", as the odd bytes after it
    // have no faithful form as text. The exact bytes are checked through `nativename` above.
    QVERIFY(table[0].filename().startsWith(QString::fromLatin1(raw.first(raw.indexOf('-') + 1))));
    QCOMPARE(table[0].filetype(), QStringLiteral(".jpg"));
    QCOMPARE(table[0].filesize(), QStringLiteral("4 KB"));
    QVERIFY(!table[0].filedate().isEmpty());
}
#endif

// A table large enough to be shared out among threads: every row as one
// thread makes it, each in its place.
void TestFileTable::rowsSharedOutAmongThreadsAreTheSame()
{
    FixtureFolder folder;
    QVERIFY(folder.isValid());
    QList<QByteArray> names;
    for (int i = 0; i < 5000; ++i) {
        // The types alternate with i: 0 gives ".txt", 1 gives ".JPG" and 2 gives none, so a row
        // put in a neighbour's place shows up in its type as well as its name.
        const QByteArray name = "f" + QByteArray::number(i) + (i % 3 == 0 ? ".txt" : i % 3 == 1 ? ".JPG" : "");
        QVERIFY(folder.addFile(name, qint64(i) * 100));
        // 2004-03-07 14:05:08 and on, an hour more for each file.
        QVERIFY(folder.setModified(name, 1078664708 + qint64(i) * 3600));
        names.append(name);
    }
    // A name whose file has gone keeps its row, also on a thread of its own.
    names.insert(4321, "gone.txt");

    // Turns the rows into plain lists of texts, which can be compared as a whole whatever pool
    // made them.
    auto texts = [](const QList<Tlist_file> &table) {
        QList<QStringList> rows;
        for (const Tlist_file &row : table)
            rows.append({row.filename(), row.filetype(), row.filesize(), row.filedate()});
        return rows;
    };
    // The table of a single thread is the yardstick for the others, so some of its rows are first
    // checked against fixed texts; otherwise a mistake common to all pools would pass.
    const QList<QStringList> onOne
        = texts(buildFileTable(folder.path(), listed(names), colon, platform::WorkerPool(1)));
    QCOMPARE(onOne.size(), names.size());
    QCOMPARE(onOne[0],
             (QStringList{QStringLiteral("f0.txt"), QStringLiteral(".txt"), QStringLiteral("1 KB"),
                          QStringLiteral("2004--03--07 , 14:05:08")}));
    QCOMPARE(onOne[4321], (QStringList{QStringLiteral("gone.txt"), QStringLiteral(".txt"), QString(), QString()}));
    // f4997 leaves 2 when divided by 3, so it has no type, and its 499700 bytes give "499 KB". Its
    // date is 4997 hours, or 208 days and 5 hours, after the first: 18:05:08 UTC on 1 October,
    // which is 20:05:08 in summer time.
    QCOMPARE(onOne[4998],
             (QStringList{QStringLiteral("f4997"), QString(), QStringLiteral("499 KB"),
                          QStringLiteral("2004--10--01 , 20:05:08")}));
    // 5001 rows divide evenly by 3 but leave one over for 2 and 4, so uneven shares are covered
    // too.
    for (const int threads : {2, 3, 4})
        QCOMPARE(texts(buildFileTable(folder.path(), listed(names), colon, platform::WorkerPool(threads))), onOne);
}

// Starts a QCoreApplication, so the tests need no display. The moc output is included below
// because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestFileTable)
#include "tst_filetable.moc"
