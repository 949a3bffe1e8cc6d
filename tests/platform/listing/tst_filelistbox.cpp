// SPDX-License-Identifier: MIT
#include "platform/files/workerpool.h"
#include "platform/listing/filelistbox.h"
#include "testsupport/fixturefolder.h"
#include "testsupport/piecewatcher.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <stdexcept>
#include <sys/stat.h>

using platform::FileListBox;

namespace {

// Runs a FileListBox against real folders on disk and checks which names it lists, in what order,
// how often it reads, and what its hooks hear. Each test gets a fresh fixture folder that is also
// the process's current folder, because a new list starts out in the current folder; tests that
// need other contents build a folder of their own and enter it first. Reading is set off by
// update, by a changed mask or by setDirectory, and the results are then taken from items, count
// and directory. Tests of the hooks record the calls in a local list, and those of the reading
// itself count the pieces read.
QStringList textsOf(const FileListBox &list)
{
    QStringList texts;
    for (const platform::ListedName &name : list.items())
        texts.append(name.text());
    return texts;
}

// Has to come before the list is constructed, since the list takes its folder from the process at
// that moment. The path is decoded from the file system's bytes for Qt.
bool enter(const FixtureFolder &folder)
{
    return QDir::setCurrent(QFile::decodeName(folder.path()));
}

// Qt cannot remove names that are not valid UTF-8, so the fixture folder
// would stay behind: such files are removed here by their bytes.
class RawNames
{
public:
    explicit RawNames(FixtureFolder &folder)
        : m_folder(folder)
    {
    }
    ~RawNames()
    {
        for (const QByteArray &name : std::as_const(m_names))
            FixtureFolder::removeFile(m_folder.pathOf(name));
    }
    // A copy would remove the same files a second time when it is destroyed.
    RawNames(const RawNames &) = delete;
    RawNames &operator=(const RawNames &) = delete;

    bool add(const QByteArray &name)
    {
        // Noted before the file is made, so that the destructor tries to remove it even if addFile
        // reports a failure.
        m_names.append(name);
        return m_folder.addFile(name);
    }

private:
    // Only a reference: the folder must outlive this object, whose destructor still asks it for
    // paths.
    FixtureFolder &m_folder;
    QList<QByteArray> m_names;
};

// Resolves links in the path and gives it in the native form that directory() is compared with; a
// temporary folder may itself be reached through a link. For a folder that does not exist
// canonicalPath is empty, so use it only on existing ones.
QByteArray realPath(const QByteArray &path)
{
    return platform::nativeName(QDir::toNativeSeparators(QDir(QFile::decodeName(path)).canonicalPath()));
}

} // namespace

class TestFileListBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so changes made
    // to the folder by one row are not seen by the next.
    void init();

    void listing_data();
    void listing();

#ifndef QUILLOX_TESTS_UNDER_WINE // Wine makes neither these names nor links (HACKING.md)
    void namesThatAreNotUtf8KeepTheirBytes();
    void linkIsListedWithItsOwnName();
#endif

    void busyFromTheHundredAndFirstName_data();
    void busyFromTheHundredAndFirstName();
    void busyEndsAlsoWhenTheReadingFails();
    void busyComesWhileTheFolderIsRead_data();
    void busyComesWhileTheFolderIsRead();
    void eachReadingIsHeardOnce_data();
    void eachReadingIsHeardOnce();
    void aReadingThatFailsIsHeard();

    void patternWithAFolderPart_data();
    void patternWithAFolderPart();

    void sameMaskDoesNotReadAgain();
    void updateListsItsOwnFolder();
    void setDirectoryMovesTheCurrentFolder();
    void setDirectoryToAMissingFolderStaysWhereItWas();

private:
    std::unique_ptr<FixtureFolder> m_folder;
};

// One folder with everything the listing must leave out next to what it
// must show.
void TestFileListBox::init()
{
    m_folder = std::make_unique<FixtureFolder>();
    FixtureFolder &f = *m_folder;
    // If a check in init fails, Qt Test does not run the test function, so no test works on a
    // half-built folder.
    QVERIFY(f.isValid());
    QVERIFY(f.addFile("b.txt", 10));
    QVERIFY(f.addFile("A.txt", 20));
    QVERIFY(f.addFile("c.TXT"));
    QVERIFY(f.addFile("readme"));
    QVERIFY(f.addFile("readonly.txt"));
    QVERIFY(::chmod(f.pathOf("readonly.txt").constData(), 0444) == 0);
    QVERIFY(f.addFile("locked.txt"));
    // With no permission bits at all the file may not be readable even by its owner; its name must
    // be listed all the same.
    QVERIFY(::chmod(f.pathOf("locked.txt").constData(), 0000) == 0);
    QVERIFY(f.addFile("zero.txt"));
    // A modification time of 0 must not be taken for a missing file: zero.txt is among the
    // expected names.
    QVERIFY(f.setModified("zero.txt", 0));
    QVERIFY(f.addHiddenFile(".hidden.txt"));
    QVERIFY(f.addHiddenFile(".profile"));
#ifndef Q_OS_WIN // Windows keeps named pipes out of folders.
    QVERIFY(f.addPipe("pipe.txt"));
#endif
    // The name matches *.txt, so only its being a folder can keep it out of the listing.
    QVERIFY(f.addFolder("folder.txt"));
    QVERIFY(f.addFolder("sub"));
    QVERIFY(f.addFile("sub/inner.txt"));
    QVERIFY(f.addFile("sub/inner.doc"));
#ifndef QUILLOX_TESTS_UNDER_WINE // Wine makes no symbolic links (HACKING.md)
    QVERIFY(f.addLink("link.txt", "b.txt"));
    QVERIFY(f.addLink("dangling.txt", "gone.txt"));
    QVERIFY(f.addLink("folderlink.txt", "sub"));
#endif
#ifndef Q_OS_WIN // there a name that begins with "." is hidden only by its attribute
    QVERIFY(f.addLink(".hiddenlink.txt", "b.txt"));
#endif
    QVERIFY(enter(f));
}

void TestFileListBox::listing_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("expected");

    // In the order expected of the C locale, which ignores letter case: A, b, c, and not the
    // capitals first.
    QStringList allTxt{QStringLiteral("A.txt"),    QStringLiteral("b.txt"),      QStringLiteral("c.TXT"),
                       QStringLiteral("link.txt"), QStringLiteral("locked.txt"), QStringLiteral("readonly.txt"),
                       QStringLiteral("zero.txt")};
#ifdef QUILLOX_TESTS_UNDER_WINE
    allTxt.removeOne(QStringLiteral("link.txt"));
#endif
    // A file matched by two patterns is expected once for each, with its two entries side by side:
    // A.txt, A.txt, b.txt, b.txt and so on.
    QStringList twice;
    for (const QString &name : allTxt)
        twice << name << name;
    // The one visible file without the extension is added in its sorted place, as "readm" comes
    // before "reado". It has no dot, yet *.* must list it.
    QStringList all = allTxt;
    all.insert(all.indexOf(QStringLiteral("readonly.txt")), QStringLiteral("readme"));

    // Hidden names, the pipe, folders, links to folders and dangling links
    // never show; read-only and unreadable files and a link to a file do.
    QTest::newRow("star dot star lists every ordinary file") << QStringLiteral("*.*") << all;
    QTest::newRow("extension pattern ignores case") << QStringLiteral("*.txt") << allTxt;
    QTest::newRow("two patterns matching the same files list them twice, adjacent")
        << QStringLiteral("*.txt;*.TXT") << twice;
    QTest::newRow("trailing semicolon adds nothing") << QStringLiteral("*.txt;") << allTxt;
    QTest::newRow("leading semicolon adds nothing") << QStringLiteral(";*.txt") << allTxt;
    // The result is sorted as a whole and does not follow the order of the patterns: readme is
    // asked for first and comes last.
    QTest::newRow("two semicolons in a row add nothing")
        << QStringLiteral("readme;;b.txt") << QStringList{QStringLiteral("b.txt"), QStringLiteral("readme")};
    QTest::newRow("empty mask lists nothing") << QString() << QStringList();
    QTest::newRow("lone semicolon lists nothing") << QStringLiteral(";") << QStringList();
    QTest::newRow("pattern that matches nothing") << QStringLiteral("*.jpg") << QStringList();
    // The second pattern is " readme" with its blank, which names no file here; were the blank
    // trimmed, readme would be listed too.
    QTest::newRow("blank before a pattern counts") << QStringLiteral("*.txt; readme") << allTxt;
    QTest::newRow("pattern naming a hidden file finds nothing") << QStringLiteral(".profile") << QStringList();
#ifndef Q_OS_WIN
    QTest::newRow("pattern naming the pipe finds nothing") << QStringLiteral("pipe.txt") << QStringList();
#endif
    // A pattern with a folder part finds nothing; patternWithAFolderPart
    // has the rest.
    QTest::newRow("pattern with a folder part lists nothing") << QStringLiteral("sub/*.txt") << QStringList();
    QTest::newRow("absolute folder part lists nothing") << QStringLiteral("@/sub/*.doc") << QStringList();
    // sub/inner.* would match two files if the folder part were followed; only the two plain
    // patterns may add names.
    QTest::newRow("folder part adds nothing to the folder's own names")
        << QStringLiteral("sub/inner.*;readme;b.txt") << QStringList{QStringLiteral("b.txt"), QStringLiteral("readme")};
    QTest::newRow("folder part naming no folder adds nothing")
        << QStringLiteral("nosuch/*.*;readme") << QStringList{QStringLiteral("readme")};
    QTest::newRow("folder part without a name pattern finds nothing") << QStringLiteral("sub/") << QStringList();
}

void TestFileListBox::listing()
{
    QFETCH(QString, mask);
    QFETCH(QStringList, expected);

    // "@" stands for the fixture folder, which exists only once a row runs.
    mask.replace(u'@', QFile::decodeName(m_folder->path()));

    // A fixed locale keeps the expected order the same whatever the language of the machine.
    FileListBox list(QLocale::c());
    list.setMask(mask);
    // Setting the mask the list already has reads nothing, so an explicit update makes sure that
    // each row is read.
    list.update();
    QCOMPARE(textsOf(list), expected);
    QCOMPARE(list.count(), expected.size());
}

#ifndef QUILLOX_TESTS_UNDER_WINE
void TestFileListBox::namesThatAreNotUtf8KeepTheirBytes()
{
#ifdef Q_OS_WIN
    // UTF-16 with a lone surrogate, high and low, kept as WTF-8.
    const QByteArray latin1 = "caf\xed\xa0\x80.txt";
    const QByteArray broken = "caf\xed\xbf\xbf.txt";
#else
    // In UTF-8 the byte E9 opens a sequence of three, but a dot follows it, and FF occurs nowhere;
    // neither name can be decoded and encoded again without loss.
    const QByteArray latin1 = "caf\xe9.txt";
    const QByteArray broken = "caf\xff.txt";
#endif
    RawNames raw(*m_folder);
    QVERIFY(raw.add(latin1));
    QVERIFY(raw.add(broken));

    FileListBox list(QLocale::c());
    list.setMask(QStringLiteral("caf*"));
    list.update();
    QCOMPARE(list.count(), 2);
    QList<QByteArray> natives{list.items()[0].native, list.items()[1].native};
    // Both names may look the same once decoded, so the bytes are compared, sorted here to leave
    // the listing's order between the two out of this test.
    std::sort(natives.begin(), natives.end());
    QCOMPARE(natives, (QList<QByteArray>{latin1, broken}));
    // The text is for display: "caf", one replacement character and ".txt" make 3 + 1 + 4 = 8
    // units, while native keeps the real bytes.
    for (const platform::ListedName &name : list.items()) {
        const QString text = name.text();
        QVERIFY2(text.startsWith(QStringLiteral("caf")) && text.endsWith(QStringLiteral(".txt")), qPrintable(text));
        QCOMPARE(text.size(), 8); // one stand-in for the undecodable byte
    }
}

void TestFileListBox::linkIsListedWithItsOwnName()
{
    FileListBox list(QLocale::c());
    list.setMask(QStringLiteral("link.*"));
    list.update();
    QCOMPARE(list.count(), 1);
    // The link points to b.txt; that name must not take the place of the link's own.
    QCOMPARE(list.items()[0].native, QByteArray("link.txt"));
    QCOMPARE(list.items()[0].text(), QStringLiteral("link.txt"));
}
#endif

void TestFileListBox::busyFromTheHundredAndFirstName_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QList<bool>>("expected");

    QTest::newRow("100 names never show busy") << 100 << QStringLiteral("f*") << QList<bool>();
    QTest::newRow("101 names show busy once, then end it") << 101 << QStringLiteral("f*") << QList<bool>{true, false};
    QTest::newRow("many names show busy once") << 450 << QStringLiteral("f*") << QList<bool>{true, false};
    // Names are counted, not files: 51 files matched by two patterns give 102 entries, which is
    // past 100.
    QTest::newRow("51 files matched twice make 102 names")
        << 51 << QStringLiteral("f*;*.dat") << QList<bool>{true, false};
    // The files are f1000 to f1149, so f0* matches none of the 150.
    QTest::newRow("names the mask leaves out do not count") << 150 << QStringLiteral("f0*") << QList<bool>();
}

void TestFileListBox::busyFromTheHundredAndFirstName()
{
    QFETCH(int, files);
    QFETCH(QString, mask);
    QFETCH(QList<bool>, expected);

    FixtureFolder folder;
    QVERIFY(folder.isValid());
    // Adding 1000 gives every number four digits and a first digit of 1, which the f0* row relies
    // on.
    for (int i = 0; i < files; ++i)
        QVERIFY(folder.addFile(QByteArray("f") + QByteArray::number(i + 1000) + ".dat"));
    // Twenty hidden files bring the row of 100 to 120 entries in the folder; they must not count
    // towards the limit.
    for (int i = 0; i < 20; ++i)
        QVERIFY(folder.addFile(QByteArray(".f") + QByteArray::number(i) + ".dat"));
    QVERIFY(enter(folder));

    FileListBox list(QLocale::c());
    QList<bool> calls;
    list.setBusyHook([&calls](bool busy) { calls.append(busy); });
    list.setMask(mask);
    // Setting the mask may already have read the folder and called the hook; only the calls made
    // by update are compared.
    calls.clear();
    list.update();
    QCOMPARE(calls, expected);
}

void TestFileListBox::busyEndsAlsoWhenTheReadingFails()
{
    FixtureFolder folder;
    QVERIFY(folder.isValid());
    // 101 is the smallest number of names that makes the list report busy, and so the smallest
    // that reaches the throwing hook.
    for (int i = 0; i < 101; ++i)
        QVERIFY(folder.addFile("f" + QByteArray::number(i + 1000)));
    QVERIFY(enter(folder));

    FileListBox list(QLocale::c());
    QList<bool> calls;
    // Throws only on the call that begins the busy state, so the call that ends it can be recorded
    // while the error is on its way out.
    list.setBusyHook([&calls](bool busy) {
        calls.append(busy);
        if (busy)
            throw std::runtime_error("interrupted");
    });
    calls.clear();
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, list.update());
    // Without the closing false, whoever shows the busy state would be left showing it after an
    // error.
    QCOMPARE(calls, (QList<bool>{true, false}));
}

void TestFileListBox::busyComesWhileTheFolderIsRead_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread reads and matches") << 1;
    QTest::newRow("two threads") << 2;
    QTest::newRow("four threads") << 4;
}

// The reading is cut into pieces of 10 entries and slowed: it goes on only
// once every piece read so far has been matched. The 11th piece is the first
// whose names pass 100 (on Unix the 10 entries of a piece may include "."
// and "..", so 100 entries hold at most 100 names and 110 at least 108).
void TestFileListBox::busyComesWhileTheFolderIsRead()
{
    QFETCH(int, threads);

    FixtureFolder folder;
    QVERIFY(folder.isValid());
    constexpr int files = 300;
    for (int i = 0; i < files; ++i)
        QVERIFY(folder.addFile(QByteArray("f") + QByteArray::number(i + 1000) + ".dat"));
    QVERIFY(enter(folder));

    // Must exist before the mask is set, as that is the reading it slows and counts.
    const SlowedReading reading(10);
    // Declared before the list, which is given a pointer to it: locals are destroyed in reverse
    // order, so the pool outlives the list.
    platform::WorkerPool workers(threads);
    FileListBox list(QLocale::c());
    list.setWorkers(&workers);
    QList<bool> calls;
    QList<qsizetype> piecesReadAt;
    // Notes with each call how many pieces had been read by then, which shows when the call came
    // and not just that it came.
    list.setBusyHook([&](bool busy) {
        calls.append(busy);
        piecesReadAt.append(reading.piecesRead());
    });
    // This differs from the list's first mask, so it starts the one reading under test; no update
    // follows.
    list.setMask(QStringLiteral("f*"));

    QVERIFY(!reading.heldTooLong());
    QCOMPARE(list.count(), files);
    QCOMPARE(calls, (QList<bool>{true, false}));
    const qsizetype read = reading.piecesRead();
    // 300 files in pieces of 10 take at least 30 pieces, so a call at the 11th comes well before
    // the end of the reading.
    QVERIFY2(read > 11, qPrintable(QString::number(read)));
    // The first call comes at piece 11 for every thread count, the second only when all pieces
    // have been read.
    QCOMPARE(piecesReadAt, (QList<qsizetype>{11, read}));
}

// What is done to the list: "update", "mask <pattern>", "folder <name>".
void TestFileListBox::eachReadingIsHeardOnce_data()
{
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<int>("heard");

    QTest::newRow("update") << QByteArray("update") << 1;
    QTest::newRow("another pattern") << QByteArray("mask *.txt") << 1;
    // A new list starts with the mask *.*, so setting it again changes nothing and is not heard.
    QTest::newRow("the same pattern") << QByteArray("mask *.*") << 0;
    // No folder is read for this mask, but the listing changes to an empty one, and the hook has
    // to hear of that.
    QTest::newRow("a pattern that reads nothing, the listing emptied") << QByteArray("mask sub/*") << 1;
    QTest::newRow("another folder") << QByteArray("folder sub") << 1;
    QTest::newRow("the same folder") << QByteArray("folder .") << 0;
    // The list stays in its folder and reads that again, so the failed change is still heard once.
    QTest::newRow("a missing folder, the listing read again") << QByteArray("folder nosuch") << 1;
}

void TestFileListBox::eachReadingIsHeardOnce()
{
    QFETCH(QByteArray, action);
    QFETCH(int, heard);

    FileListBox list(QLocale::c());
    int readings = 0;
    list.setReadHook([&readings] { ++readings; });
    // The first word picks the call and the second is its argument; "update" has no second word,
    // and its branch asks for none. For "." the list gets its own directory() back, other folder
    // names become full paths in the fixture.
    const QList<QByteArray> words = action.split(' ');
    if (words.at(0) == "update")
        list.update();
    else if (words.at(0) == "mask")
        list.setMask(QString::fromUtf8(words.at(1)));
    else
        list.setDirectory(words.at(1) == "." ? list.directory() : m_folder->pathOf(words.at(1)));
    QCOMPARE(readings, heard);
}

// The hook hears a reading that ends by an error too, after the busy hook
// has heard its end, and the error goes on to the caller.
void TestFileListBox::aReadingThatFailsIsHeard()
{
    FixtureFolder folder;
    QVERIFY(folder.isValid());
    for (int i = 0; i < 101; ++i)
        QVERIFY(folder.addFile("f" + QByteArray::number(i + 1000)));
    QVERIFY(enter(folder));

    FileListBox list(QLocale::c());
    QStringList heard;
    list.setBusyHook([&heard](bool busy) {
        heard.append(busy ? QStringLiteral("busy") : QStringLiteral("not busy"));
        if (busy)
            throw std::runtime_error("interrupted");
    });
    list.setReadHook([&heard] { heard.append(QStringLiteral("read")); });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, list.update());
    QCOMPARE(heard, (QStringList{QStringLiteral("busy"), QStringLiteral("not busy"), QStringLiteral("read")}));

    // The next reading, undisturbed, is heard once.
    list.setBusyHook({});
    heard.clear();
    list.update();
    // The earlier error must leave nothing behind that cuts this reading short: all 101 names are
    // there, though they pass the busy limit with no busy hook set.
    QCOMPARE(list.count(), 101);
    QCOMPARE(heard, QStringList{QStringLiteral("read")});
}

// A folder hz with a.txt and b.txt, and sub inside it with files of the same
// names: a pattern with a folder part finds nothing, reads no folder, and
// leaves the other patterns' names as they are.
void TestFileListBox::patternWithAFolderPart_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("expected");
    // True where at least one pattern can match names of the folder itself; otherwise not a single
    // piece may be read.
    QTest::addColumn<bool>("readsTheFolder");

    const QStringList own{QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    QTest::newRow("folder part") << QStringLiteral("sub/*") << QStringList() << false;
    QTest::newRow("folder part with the names") << QStringLiteral("sub/a.txt;sub/b.txt") << QStringList() << false;
    QTest::newRow("folder's own patterns and a folder part") << QStringLiteral("*.txt;sub/*") << own << true;
    QTest::newRow("folder part first") << QStringLiteral("sub/*;*.txt") << own << true;
    // The path leads to the very folder being listed and still finds nothing: having a folder part
    // decides, not where it leads.
    QTest::newRow("the folder's own path") << QStringLiteral("@/*.txt") << QStringList() << false;
    QTest::newRow("through the folder above") << QStringLiteral("../hz/*.txt") << QStringList() << false;
#ifdef Q_OS_WIN
    QTest::newRow("backslash") << QStringLiteral("sub\\*") << QStringList() << false;
    QTest::newRow("backslash after the folder's own pattern") << QStringLiteral("*.txt;sub\\*") << own << true;
    QTest::newRow("drive colon") << QStringLiteral("@:*.txt") << QStringList() << false;
#else
    // Elsewhere a backslash is a character of names like any other.
    QTest::newRow("backslash is part of a name") << QStringLiteral("sub\\*") << QStringList() << true;
#endif
}

void TestFileListBox::patternWithAFolderPart()
{
    QFETCH(QString, mask);
    QFETCH(QStringList, expected);
    QFETCH(bool, readsTheFolder);

    FixtureFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folder.addFolder("hz"));
    QVERIFY(folder.addFile("hz/a.txt", 10));
    QVERIFY(folder.addFile("hz/b.txt", 20));
    QVERIFY(folder.addFolder("hz/sub"));
    // Sizes unlike those of the namesakes in hz, so that a file taken from sub by mistake shows in
    // listedSize even though its name is right.
    QVERIFY(folder.addFile("hz/sub/a.txt", 3000));
    QVERIFY(folder.addFile("hz/sub/b.txt", 4000));
    const QByteArray hz = folder.pathOf("hz");
    // "@" stands for hz, and "@:" for its drive.
    mask.replace(QStringLiteral("@:"), QFile::decodeName(hz.left(2)));
    // Comes after the replacement of "@:", since otherwise the "@" in it would already have become
    // the whole path.
    mask.replace(u'@', QFile::decodeName(hz));

    FileListBox list(QLocale::c());
    // Done before the reading is slowed and counted, so the pieces of this first reading are not
    // in the figures below.
    list.setDirectory(hz);
    // One entry a piece: reading hz takes as many pieces as it has entries;
    // reading sub as well would take more.
    SlowedReading reading(1);
    list.setMask(mask);
    // Kept now, because the counter is reset for the comparison that follows.
    const qsizetype maskPieces = reading.piecesRead();

    QCOMPARE(textsOf(list), expected);
    for (const platform::ListedName &name : list.items())
        QCOMPARE(name.listedSize, qint64(name.native == "a.txt" ? 10 : 20));
    reading.reset();
    // No row uses *.* as its mask, so this is a change in each of them and reads hz once in full,
    // giving the count to compare with.
    list.setMask(QStringLiteral("*.*"));
    QVERIFY(reading.piecesRead() > 0);
    // An equal count means that hz was read exactly once and sub not at all; a mask of nothing but
    // folder parts must have read no piece.
    QCOMPARE(maskPieces, readsTheFolder ? reading.piecesRead() : 0);
}

void TestFileListBox::sameMaskDoesNotReadAgain()
{
    FileListBox list(QLocale::c());
    list.setMask(QStringLiteral("*.txt"));
    const qsizetype before = list.count();
    // Added behind the list's back: whether it shows up tells if the folder was read again.
    QVERIFY(m_folder->addFile("new.txt"));

    list.setMask(QStringLiteral("*.txt"));
    QCOMPARE(list.count(), before);

    // Another letter case is another mask.
    list.setMask(QStringLiteral("*.TXT"));
    // The new mask matches the same files as before, since patterns ignore letter case, and the
    // fresh reading adds new.txt: 7 names become 8 where links can be made.
    QCOMPARE(list.count(), before + 1);
    QVERIFY(textsOf(list).contains(QStringLiteral("new.txt")));
}

void TestFileListBox::updateListsItsOwnFolder()
{
    FileListBox list(QLocale::c());
    list.setMask(QStringLiteral("*.txt"));
    const QStringList before = textsOf(list);
    QVERIFY(!before.isEmpty());

    // Moves the process away, so that an update reading the current folder instead of the list's
    // own would give other names.
    QVERIFY(QDir::setCurrent(QStringLiteral("/")));
    list.update();
    QCOMPARE(textsOf(list), before);
    // The update also makes the list's folder the process's current one again. Both paths are
    // resolved first, as they may be spelled differently.
    QCOMPARE(realPath(QFile::encodeName(QDir::currentPath())), realPath(m_folder->path()));
}

void TestFileListBox::setDirectoryMovesTheCurrentFolder()
{
    FileListBox list(QLocale::c());
    // A new list takes over the current folder and reports it with links resolved, in native form.
    QCOMPARE(list.directory(), realPath(m_folder->path()));

    // A relative folder is taken from the list's folder, wherever the
    // process is.
    QVERIFY(QDir::setCurrent(QStringLiteral("/")));
    list.setDirectory("sub");
    QCOMPARE(list.directory(), realPath(m_folder->pathOf("sub")));
    // The process follows the list into the new folder, so relative paths used elsewhere now start
    // from there.
    QCOMPARE(platform::nativeName(QDir::toNativeSeparators(QDir::currentPath())), list.directory());
    // No mask was set, so the first one, *.*, applies and both files in sub are listed.
    QCOMPARE(textsOf(list), (QStringList{QStringLiteral("inner.doc"), QStringLiteral("inner.txt")}));

    // A full path is taken as it is, here leading back up out of sub.
    list.setDirectory(m_folder->path());
    QCOMPARE(list.directory(), realPath(m_folder->path()));
    QVERIFY(textsOf(list).contains(QStringLiteral("readme")));
}

void TestFileListBox::setDirectoryToAMissingFolderStaysWhereItWas()
{
    FileListBox list(QLocale::c());
    list.setDirectory(m_folder->pathOf("sub"));
    // With the process elsewhere, staying in sub can only come from the folder the list itself
    // remembers.
    QVERIFY(QDir::setCurrent(QStringLiteral("/")));

    list.setDirectory(m_folder->pathOf("nosuch"));
    QCOMPARE(list.directory(), realPath(m_folder->pathOf("sub")));
    // The refused change must not empty the listing: the names are still those of sub.
    QCOMPARE(textsOf(list), (QStringList{QStringLiteral("inner.doc"), QStringLiteral("inner.txt")}));

    // A file where a folder is expected is refused the same way.
    list.setDirectory(m_folder->pathOf("b.txt"));
    QCOMPARE(list.directory(), realPath(m_folder->pathOf("sub")));
}

// The guiless main sets up a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestFileListBox)
#include "tst_filelistbox.moc"
