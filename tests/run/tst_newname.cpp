// SPDX-License-Identifier: MIT
#include "renamethem/run/newname.h"

#include <QTest>

// Covers how a new name is put together from base text, number and extension, and how findProblems
// judges the names. Everything works on lists and sets in memory and no file is made, so
// "existing" and "outside" names are only what a row says they are.
class TestNewName : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newName_data();
    void newName();
    void numbersWrapAround();
    void problems_data();
    void problems();
    // The tests from here on hold the quick way of checking a whole batch against the plain one:
    // findProblems on a NewNames must answer as findProblems on the list of the same names written
    // out.
    void batchProblemsAsForNamesGivenOneByOne_data();
    void batchProblemsAsForNamesGivenOneByOne();
    void extensionsKeepStepWithMovedRows();
    void longBatchSharedOutAmongThreads();
};

// Each expected name is base text, number, then the old name from its last dot on, dot included.
void TestNewName::newName_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("oldName");
    QTest::addColumn<QByteArray>("expected");

    // Qt Test turns a bare literal into a QString, which suits the base column; the names are
    // bytes and have to be wrapped in QByteArray.
    QTest::newRow("empty base") << "" << 0 << QByteArray("a.txt") << QByteArray("0.txt");
    QTest::newRow("no fill to a common width") << "img_" << 10 << QByteArray("x.jpg") << QByteArray("img_10.jpg");
    // The minus sign comes with the number and is not a separator: "n" and -3 give "n-3".
    QTest::newRow("negative number") << "n" << -3 << QByteArray("x.jpg") << QByteArray("n-3.jpg");
    QTest::newRow("several dots keep the last") << "a" << 1 << QByteArray("archive.tar.gz") << QByteArray("a1.gz");
    QTest::newRow("no dot no extension") << "a" << 1 << QByteArray("README") << QByteArray("a1");
    QTest::newRow("capital extension kept") << "a" << 1 << QByteArray("P.JPG") << QByteArray("a1.JPG");
    // The last dot is also the first character, and it still starts an extension: all of
    // ".profile" is kept after "x0".
    QTest::newRow("leading-dot name is all extension")
        << "x" << 0 << QByteArray(".profile") << QByteArray("x0.profile");
    QTest::newRow("Chinese base") << "照片" << 5 << QByteArray("a.png") << QByteArray("照片5.png");
    QTest::newRow("base used as typed, blanks kept") << " a " << 1 << QByteArray("b.txt") << QByteArray(" a 1.txt");
    // The byte 0xff is not valid UTF-8, so taking the old name through a QString and back would
    // replace it. The extension has to be copied as bytes.
    QTest::newRow("extension of a name that is not UTF-8 kept as bytes")
        << "b" << 2 << QByteArray("caf\xe9.t\xffxt") << QByteArray("b2.t\xffxt");
    // The dot alone is kept, unlike a name with no dot at all: "name." gives "b2." where "README"
    // gave "a1".
    QTest::newRow("a trailing dot is an empty extension") << "b" << 2 << QByteArray("name.") << QByteArray("b2.");
}

void TestNewName::newName()
{
    QFETCH(QString, base);
    QFETCH(int, number);
    QFETCH(QByteArray, oldName);
    QFETCH(QByteArray, expected);
    QCOMPARE(newFileName(base, number, oldName), expected);
}

// The number of a row is the start plus its index, in 32 bits. Past 2147483647 it goes on at
// -2147483648, and this must be done without signed overflow, which C++ leaves undefined.
void TestNewName::numbersWrapAround()
{
    QCOMPARE(renameNumber(2147483647, 0), 2147483647);
    // Written as -2147483647 - 1 because 2147483648 does not fit an int, so the literal with a
    // minus before it would have a wider type.
    QCOMPARE(renameNumber(2147483647, 1), std::int32_t(-2147483647 - 1));
    QCOMPARE(renameNumber(-3, 2), -1);
    QCOMPARE(renameNumber(9, 2), 11);
}

// "existing" is what the folder holds, the batch's own files included where a row lists them;
// problems() takes those out before it asks for clashes.
void TestNewName::problems_data()
{
    QTest::addColumn<QList<QByteArray>>("oldNames");
    QTest::addColumn<QList<QByteArray>>("newNames");
    QTest::addColumn<QList<QByteArray>>("existing");
    QTest::addColumn<QList<int>>("expected");
    // The folder's file system: "" as on Linux, "windows" as FAT and exFAT
    // (letter case does not matter, some characters are forbidden).
    QTest::addColumn<QByteArray>("fileSystem");

    // The expected values are kept as int, a type that Qt Test can store in a column and print
    // when a comparison fails.
    const auto None = int(RenameProblem::None);
    const auto Taken = int(RenameProblem::NameTaken);
    const auto Duplicate = int(RenameProblem::DuplicateInBatch);
    const auto NotAllowed = int(RenameProblem::NameNotAllowed);
    const auto TooLong = int(RenameProblem::NameTooLong);

    QTest::newRow("free names") << QList<QByteArray>{"a.txt", "b.txt"} << QList<QByteArray>{"0.txt", "1.txt"}
                                << QList<QByteArray>{"a.txt", "b.txt"} << QList<int>{None, None} << QByteArray();
    QTest::newRow("name of a file outside the batch")
        << QList<QByteArray>{"a.txt", "b.txt"} << QList<QByteArray>{"0.txt", "1.txt"}
        << QList<QByteArray>{"a.txt", "b.txt", "1.txt"} << QList<int>{None, Taken} << QByteArray();
    // Only names are given, without a word on what they belong to, so a folder "0" blocks the new
    // name "0" just as a file would.
    QTest::newRow("a folder's name is taken too")
        << QList<QByteArray>{"a", "b"} << QList<QByteArray>{"0", "1"} << QList<QByteArray>{"a", "b", "0"}
        << QList<int>{Taken, None} << QByteArray();
    // 2.txt exists and is wanted by the first row, but it belongs to the second, which gives it
    // up. The names of the batch's own files therefore count as free.
    QTest::newRow("chain within the batch is no conflict")
        << QList<QByteArray>{"1.txt", "2.txt"} << QList<QByteArray>{"2.txt", "3.txt"}
        << QList<QByteArray>{"1.txt", "2.txt"} << QList<int>{None, None} << QByteArray();
    QTest::newRow("swap within the batch is no conflict")
        << QList<QByteArray>{"2.jpg", "1.jpg"} << QList<QByteArray>{"1.jpg", "2.jpg"}
        << QList<QByteArray>{"1.jpg", "2.jpg"} << QList<int>{None, None} << QByteArray();
    // Only the later of two equal names is marked: the first "x.txt" stays None and the third row
    // gets the duplicate.
    QTest::newRow("same new name twice") << QList<QByteArray>{"a.txt", "b.txt", "c.txt"}
                                         << QList<QByteArray>{"x.txt", "y.txt", "x.txt"} << QList<QByteArray>{}
                                         << QList<int>{None, None, Duplicate} << QByteArray();
    QTest::newRow("slash in the name") << QList<QByteArray>{"a.txt", "b.txt"}
                                       << QList<QByteArray>{"sub/0.txt", "sub/1.txt"} << QList<QByteArray>{"sub"}
                                       << QList<int>{NotAllowed, NotAllowed} << QByteArray();
    QTest::newRow("dot and dot-dot") << QList<QByteArray>{"a", "b"} << QList<QByteArray>{".", ".."}
                                     << QList<QByteArray>{} << QList<int>{NotAllowed, NotAllowed} << QByteArray();
    // The limit is 255 bytes, and a name of exactly that length still passes.
    QTest::newRow("longer than a file name may be")
        << QList<QByteArray>{"a", "b"} << QList<QByteArray>{QByteArray(256, 'n'), QByteArray(255, 'n')}
        << QList<QByteArray>{} << QList<int>{TooLong, None} << QByteArray();
    QTest::newRow("letter case only: another name where case matters")
        << QList<QByteArray>{"a", "b"} << QList<QByteArray>{"X1.txt", "x2.txt"} << QList<QByteArray>{"x1.txt", "a", "b"}
        << QList<int>{None, None} << QByteArray();
    QTest::newRow("letter case only: the same name where case does not matter")
        << QList<QByteArray>{"a", "b"} << QList<QByteArray>{"X1.txt", "x2.txt"} << QList<QByteArray>{"x1.txt", "a", "b"}
        << QList<int>{Taken, None} << QByteArray("windows");
    // "img.JPG" has the same key as the file's own "IMG.JPG". That name is in the batch, so a
    // change of letter case alone is no clash.
    QTest::newRow("letter case only: a file's own name is free where case does not matter")
        << QList<QByteArray>{"IMG.JPG", "b"} << QList<QByteArray>{"img.JPG", "B"} << QList<QByteArray>{"IMG.JPG", "b"}
        << QList<int>{None, None} << QByteArray("windows");
    QTest::newRow("letter case only: twice in the batch where case does not matter")
        << QList<QByteArray>{"a", "b"} << QList<QByteArray>{"x.txt", "X.TXT"} << QList<QByteArray>{"a", "b"}
        << QList<int>{None, Duplicate} << QByteArray("windows");
    // The blank in "d 4" stands inside the name and is allowed; only one at the end would be
    // refused.
    QTest::newRow("characters Windows forbids, on its file systems")
        << QList<QByteArray>{"a", "b", "c", "d"} << QList<QByteArray>{"a?1", "b:2", "c\\3", "d 4"}
        << QList<QByteArray>{} << QList<int>{NotAllowed, NotAllowed, NotAllowed, None} << QByteArray("windows");
#ifndef Q_OS_WIN // on Windows every file system is reached through its calls, which take none of these
    QTest::newRow("characters Windows forbids, elsewhere")
        << QList<QByteArray>{"a", "b", "c"} << QList<QByteArray>{"a?1", "b:2", "c\\3"} << QList<QByteArray>{}
        << QList<int>{None, None, None} << QByteArray();
#endif
    // Each character takes three bytes in UTF-8, so the first name has 765 bytes and still passes:
    // 255 characters are the limit here, and 256 are too many.
    QTest::newRow("length in characters on Windows file systems")
        << QList<QByteArray>{"a", "b"}
        << QList<QByteArray>{QByteArray("长").repeated(255), QByteArray("长").repeated(256)} << QList<QByteArray>{}
        << QList<int>{None, TooLong} << QByteArray("windows");
    // 86 characters of three bytes are 258 bytes, three over the limit of 255; 85 would just fit.
    QTest::newRow("length in bytes elsewhere")
        << QList<QByteArray>{"a"} << QList<QByteArray>{QByteArray("长").repeated(86)} << QList<QByteArray>{}
        << QList<int>{TooLong} << QByteArray();
}

void TestNewName::problems()
{
    QFETCH(QList<QByteArray>, oldNames);
    QFETCH(QList<QByteArray>, newNames);
    QFETCH(QList<QByteArray>, existing);
    QFETCH(QList<int>, expected);
    QFETCH(QByteArray, fileSystem);
    platform::FolderTraits traits;
    traits.caseInsensitive = traits.windowsNames = fileSystem == "windows";
    // namesOutsideBatch gets the same traits as findProblems, so that the names left over and the
    // new names are compared by the same rule of letter case.
    const QList<RenameProblem> problems = findProblems(
        newNames, namesOutsideBatch(QSet<QByteArray>(existing.cbegin(), existing.cend()), oldNames, traits), traits);
    QList<int> actual;
    for (RenameProblem p : problems)
        actual.append(int(p));
    QCOMPARE(actual, expected);
}

void TestNewName::batchProblemsAsForNamesGivenOneByOne_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<QByteArray>>("oldNames");
    QTest::addColumn<QList<QByteArray>>("outside");
    // "" as on Linux, "caseless" where letter case does not matter, "windows"
    // as FAT and exFAT (case does not matter, some characters are
    // forbidden, lengths are counted in characters).
    QTest::addColumn<QByteArray>("fileSystem");
    QTest::addColumn<QList<int>>("expected");

    const auto None = int(RenameProblem::None);
    const auto Taken = int(RenameProblem::NameTaken);
    const auto NotAllowed = int(RenameProblem::NameNotAllowed);
    const auto TooLong = int(RenameProblem::NameTooLong);

    QTest::newRow("a name outside the batch")
        << "x" << 9 << QList<QByteArray>{"a.txt", "b.JPG", "c"} << QList<QByteArray>{"x10.JPG"} << QByteArray()
        << QList<int>{None, Taken, None};
    QTest::newRow("extensions that differ in letter case only, case ignored")
        << "IMG_" << 1 << QList<QByteArray>{"a.JPG", "b.jpg", "c.Jpg"} << QList<QByteArray>{"img_2.jpg"}
        << QByteArray("caseless") << QList<int>{None, Taken, None};
    // The names are x11.1, x12, x13.11 and x14. Digits at the end of the base text run into the
    // number, so a lookup that splits a name at its digits must not take "x14" for base "x" and
    // number 14.
    QTest::newRow("a base text that ends in digits")
        << "x1" << 1 << QList<QByteArray>{"a.1", "b", "c.11", "d"} << QList<QByteArray>{"x14"} << QByteArray()
        << QList<int>{None, None, None, Taken};
    // The third number wraps, so the name to look for is "n-2147483648", with the minus sign.
    QTest::newRow("numbers that wrap around")
        << "n" << 2147483646 << QList<QByteArray>{"a", "b", "c"} << QList<QByteArray>{"n-2147483648"} << QByteArray()
        << QList<int>{None, None, Taken};
    // The letters around the byte 0xff are still compared without their case: "b1.T\xffXT" clashes
    // with "B1.t\xffxt".
    QTest::newRow("names that are not UTF-8, case ignored")
        << "b" << 0 << QList<QByteArray>{"a.t\xffxt", "b.T\xffXT", "c.t\xffxt"} << QList<QByteArray>{"B1.t\xffxt"}
        << QByteArray("caseless") << QList<int>{None, Taken, None};
    QTest::newRow("names that are not UTF-8, on a Windows file system")
        << "b" << 0 << QList<QByteArray>{"a.t\xffxt", "b.T\xffXT", "c.txt"} << QList<QByteArray>{"B1.t\xffxt"}
        << QByteArray("windows") << QList<int>{None, Taken, None};
    // Case is ignored beyond ASCII as well: "Ä" in the base text matches "ä" in the outside name.
    QTest::newRow("a Chinese base text with capitals, case ignored")
        << "照片Ä" << 1 << QList<QByteArray>{"a.JPG", "b.jpg"} << QList<QByteArray>{"照片ä2.JPG"}
        << QByteArray("caseless") << QList<int>{None, Taken};
    // Nothing is outside the batch here, and the names must still be checked for what is allowed.
    QTest::newRow("names that are not allowed") << "sub/" << 0 << QList<QByteArray>{"a", "b"} << QList<QByteArray>{}
                                                << QByteArray() << QList<int>{NotAllowed, NotAllowed};
    QTest::newRow("a character Windows forbids in the base text, on its file systems")
        << "a?b" << 0 << QList<QByteArray>{"a", "b.txt"} << QList<QByteArray>{} << QByteArray("windows")
        << QList<int>{NotAllowed, NotAllowed};
    // Two extensions are refused and one is fine, so a verdict reached for one extension must not
    // spread to the other rows.
    QTest::newRow("a character Windows forbids in one extension, on its file systems")
        << "x" << 0 << QList<QByteArray>{"a.t?t", "b.txt", "c.t|t"} << QList<QByteArray>{"x1.txt"}
        << QByteArray("windows") << QList<int>{NotAllowed, Taken, NotAllowed};
    // The base text has 251 bytes. "9.tx" and "10.t" each add 4 and reach 255, "11.txt" adds 6 and
    // makes 257, and "12" makes 253. The room for an extension shrinks when the number gains a
    // digit.
    QTest::newRow("lengths at the limit, in bytes")
        << QString(251, u'n') << 9 << QList<QByteArray>{"a.tx", "b.t", "c.txt", "d"} << QList<QByteArray>{"other"}
        << QByteArray() << QList<int>{None, None, TooLong, None};
    // Counted in characters: 250 and "9.txt" make 255, 250 and "10.text" make 257, and 250 and
    // "11.t" make 254, a length that fits, so that name is looked up and found taken.
    QTest::newRow("lengths at the limit, in characters on Windows file systems")
        << QString(250, u'长') << 9 << QList<QByteArray>{"a.txt", "b.text", "c.t"}
        << QList<QByteArray>{QByteArray("长").repeated(250) + "11.t"} << QByteArray("windows")
        << QList<int>{None, TooLong, Taken};
    // 84 characters are 252 bytes; "1.t" brings them to 255, and "2.txt" to 257.
    QTest::newRow("a long Chinese name in bytes elsewhere")
        << QString(84, u'长') << 1 << QList<QByteArray>{"a.t", "b.txt"} << QList<QByteArray>{} << QByteArray()
        << QList<int>{None, TooLong};
}

// Within one batch no new name is compared with the others, since none can
// be the same as another, and each is checked from its parts: the answers
// are those of the full comparison of each name.
void TestNewName::batchProblemsAsForNamesGivenOneByOne()
{
    QFETCH(QString, base);
    QFETCH(int, start);
    QFETCH(QList<QByteArray>, oldNames);
    QFETCH(QList<QByteArray>, outside);
    QFETCH(QByteArray, fileSystem);
    QFETCH(QList<int>, expected);
    platform::FolderTraits traits;
    // "caseless" sets this trait alone, while "windows" sets both, so a row can tell the rule of
    // letter case from the rules for characters and length.
    traits.caseInsensitive = !fileSystem.isEmpty();
    traits.windowsNames = fileSystem == "windows";
    QSet<QByteArray> outsideKeys;
    for (const QByteArray &name : std::as_const(outside))
        outsideKeys.insert(platform::nameKey(name, traits));

    // The batch with its extensions made once, as the dialog has it, and
    // without them.
    const NewNames batch(base, start, oldNames, std::make_shared<BatchExtensions>(oldNames));
    const NewNames withoutExtensions(base, start, oldNames);
    // The names written out one by one are the yardstick: they go through the full comparison,
    // which knows nothing of base text and numbers.
    QList<QByteArray> oneByOne;
    for (qsizetype k = 0; k < batch.size(); ++k)
        oneByOne.append(batch.newName(k));
    const QList<RenameProblem> found = findProblems(batch, outsideKeys, traits);
    QCOMPARE(found, findProblems(oneByOne, outsideKeys, traits));
    QCOMPARE(findProblems(withoutExtensions, outsideKeys, traits), found);
    // The range from 0 to size() is the whole batch, so the answer for a range must be the same as
    // for all.
    QCOMPARE(findProblemsOf(batch, 0, batch.size(), outsideKeys, traits), found);
    QList<int> actual;
    for (RenameProblem p : found)
        actual.append(int(p));
    QCOMPARE(actual, expected);
}

// The extensions made once for a batch and moved with its rows give the
// answers of the names as they now stand.
void TestNewName::extensionsKeepStepWithMovedRows()
{
    QList<QByteArray> oldNames{"a.jpg", "b.png", "c.txt", "d.jpg", "e"};
    auto extensions = std::make_shared<BatchExtensions>(oldNames);
    // Five rows but four different extensions: ".jpg" occurs twice, and having none, as "e" does,
    // counts as one.
    QCOMPARE(extensions->distinct().size(), 4);
    // Leaves the rows as c.txt, e, d.jpg, a.jpg, b.png. Names and extensions are swapped in step,
    // since NewNames is given both and they have to agree by index.
    for (const auto &[a, b] : {std::pair{0, 2}, std::pair{4, 1}, std::pair{2, 3}}) {
        oldNames.swapItemsAt(a, b);
        extensions->swap(a, b);
    }
    // The moved rows give n1.txt, n2, n3.jpg, n4.jpg and n5.png, so the first three are taken. In
    // the old order none would be, and n4.png and n5.jpg would be hit only if the last two
    // extensions were the wrong way round.
    const QSet<QByteArray> outside{"n1.txt", "n2", "n3.jpg", "n4.png", "n5.jpg"};
    const NewNames moved(QStringLiteral("n"), 1, oldNames, extensions);
    QList<QByteArray> oneByOne;
    for (qsizetype k = 0; k < moved.size(); ++k)
        oneByOne.append(moved.newName(k));
    const QList<RenameProblem> expected = findProblems(oneByOne, outside);
    // Makes sure that the rows really clash; two lists without a problem would be equal and prove
    // nothing about the moves.
    QCOMPARE(expected.count(RenameProblem::NameTaken), 3);
    QCOMPARE(findProblems(moved, outside), expected);
}

// A batch long enough to be shared out: the same answers as one by one,
// the slices' borders included.
void TestNewName::longBatchSharedOutAmongThreads()
{
    QList<QByteArray> oldNames;
    for (int k = 0; k < 100000; ++k)
        oldNames.append("f" + QByteArray::number(k) + ".jpg");
    // The first and the last name, and numbers where a cut into thirds or at 32768 would fall.
    // n50000.JPG differs in letter case from the batch's n50000.jpg and must not count, which
    // leaves five.
    const QSet<QByteArray> outside{"n0.jpg", "n32767.jpg", "n32768.jpg", "n33333.jpg", "n99999.jpg", "n50000.JPG"};
    const NewNames batch(QStringLiteral("n"), 0, oldNames, std::make_shared<BatchExtensions>(oldNames));
    QList<QByteArray> oneByOne;
    for (qsizetype k = 0; k < batch.size(); ++k)
        oneByOne.append(batch.newName(k));
    const QList<RenameProblem> expected = findProblems(oneByOne, outside);
    QCOMPARE(expected.count(RenameProblem::NameTaken), 5);
    // One thread and three must give the same list in the same order: how the work is split must
    // not show in the answer.
    for (const int threads : {1, 3}) {
        QCOMPARE(findProblems(batch, outside, {}, nullptr, platform::WorkerPool(threads)), expected);
        // The same batch without ready-made extensions, which has to come to the same answers on
        // several threads too.
        QCOMPARE(findProblems(NewNames(QStringLiteral("n"), 0, oldNames), outside, {}, nullptr,
                              platform::WorkerPool(threads)),
                 expected);
    }
}

// A QCoreApplication is enough for these tests, so they also run where there is no display.
QTEST_GUILESS_MAIN(TestNewName)
#include "tst_newname.moc"
