// SPDX-License-Identifier: MIT
// A photo folder deep under long Chinese names, past the length Windows
// takes without "\\?\": listed however its path is written, entered from
// the main window's folder pane and listed there, its files renamed by a
// run with its journal, a run cut short there finished by the next start
// from a state folder with a long path, and the folder the drive
// remembers. The fixture is made and read through the conversion the
// platform uses, so that it holds on Windows as under Wine.
#include "main/filetablemodel.h"
#include "main/mainwindow.h"
#include "platform/controls/directorylistbox.h"
#include "platform/files/filerename.h"
#include "platform/files/filesystem.h"
#include "platform/files/folderpath.h"
#include "platform/files/foldersnapshot.h"
#include "platform/files/foldertraits.h"
#include "platform/files/lockedfile.h"
#include "platform/files/nativename.h"
#include "platform/files/nativename_win.h"
#include "platform/files/systempath_win.h"
#include "renamethem/run/renamerun.h"
#include "renamethem/run/runjournal.h"
#include "renamethem/run/runrecovery.h"
#include "renamethem/run/temporarynames.h"
#include "testsupport/windowfixture.h"

#include <QCoreApplication>
#include <QSet>
#include <QTest>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QByteArray firstPhoto = "西湖断桥残雪日出时分的湖面与远山倒影第一张.jpg";
const QByteArray secondPhoto = "西湖断桥残雪日出时分的湖面与远山倒影第二张.jpg";
const QByteArray templePhoto = "灵隐寺飞来峰石窟造像与冷泉亭的清晨.jpg";
const QByteArray cameraPhoto = "IMG_0001.JPG";
const QByteArray subfolder = "精选";

qsizetype unitsOf(const QByteArray &path)
{
    return platform::displayName(path).size();
}

QByteArray originalContent(const QByteArray &name)
{
    return "was " + name;
}

QList<QByteArray> sorted(QList<QByteArray> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

bool makeFolder(const QByteArray &path)
{
    return ::CreateDirectoryW(platform::toSystemPath(path).c_str(), nullptr);
}

bool makeFile(const QByteArray &path, const QByteArray &content)
{
    const HANDLE file = ::CreateFileW(platform::toSystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = ::WriteFile(file, content.constData(), DWORD(content.size()), &written, nullptr)
        && written == DWORD(content.size());
    return ::CloseHandle(file) && ok;
}

// Also a file another process holds, as a run holds its journal; empty
// where there is none.
QByteArray contentOf(const QByteArray &path)
{
    const HANDLE file
        = ::CreateFileW(platform::toSystemPath(path).c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    QByteArray data;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        data.append(buffer, qsizetype(got));
    ::CloseHandle(file);
    return data;
}

void removeTree(const QByteArray &folder)
{
    for (const QByteArray &name : platform::folderNames(folder)) {
        const QByteArray path = platform::joinPath(folder, name);
        const std::wstring wide = platform::toSystemPath(path);
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            removeTree(path);
        else
            ::DeleteFileW(wide.c_str());
    }
    ::RemoveDirectoryW(platform::toSystemPath(folder).c_str());
}

// Folder names from a photo collection's, two digits at their end, each 20
// UTF-16 units long but the last, which makes the path under `top` exactly
// `length` units long.
QList<QByteArray> folderNamesReaching(const QByteArray &top, qsizetype length)
{
    const QString words = QStringLiteral("二〇二四年夏天杭州西湖苏堤白堤断桥灵隐寺龙井村九溪十八涧").repeated(2);
    QList<QByteArray> names;
    qsizetype size = unitsOf(top);
    for (int n = 1; size < length; ++n) {
        const qsizetype room = length - size - 1;
        const qsizetype units = room > 40 ? 20 : room;
        const QString number = QString::number(n).rightJustified(2, u'0');
        names.append(platform::nativeName(words.left(units - number.size()) + number));
        size += 1 + units;
    }
    return names;
}

} // namespace

class TestLongPaths : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void listedHoweverWritten_data();
    void listedHoweverWritten();
    void enteredFromTheFolderPane_data();
    void enteredFromTheFolderPane();
    void renamedByARunWithItsJournal_data();
    void renamedByARunWithItsJournal();
    void runCutShortIsFinishedFromALongStateFolder();
    void folderTheDriveRemembers();

private:
    void addLengths();
    // The photo folder, `length` UTF-16 units long, under the fixture.
    void makePhotoFolder(qsizetype length);
    // The program's windows, started in the fixture.
    TForm1 *openMainWindow();
    QList<QByteArray> listedInTheMainWindow(const TForm1 *form) const;
    // A double click on the pane's entry `name`; false where it has none.
    bool doubleClick(platform::DirectoryListBox *pane, const QByteArray &name);

    std::unique_ptr<WindowFixture> m_fixture;
    QList<QByteArray> m_chain; // the folders from the fixture down to the photo folder
    QByteArray m_photos;       // the photo folder's path
    QList<QByteArray> m_files; // its files, sorted
    std::optional<std::wstring> m_savedAppData;
};

void TestLongPaths::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    QVERIFY(m_fixture->folder().isValid());
}

void TestLongPaths::cleanup()
{
    // Windows removes no folder that is a process's current one.
    platform::setCurrentFolder(m_fixture->folder().path());
    if (!m_chain.isEmpty())
        removeTree(platform::joinPath(m_fixture->folder().path(), m_chain.first()));
    m_fixture.reset();
    m_chain.clear();
    m_photos.clear();
    m_files.clear();
    if (m_savedAppData)
        ::SetEnvironmentVariableW(L"LOCALAPPDATA", m_savedAppData->empty() ? nullptr : m_savedAppData->c_str());
    m_savedAppData.reset();
}

void TestLongPaths::addLengths()
{
    QTest::addColumn<qsizetype>("length");
    // The folder itself can be entered on every Windows; its files' paths
    // are past 260 units, which Windows reaches behind "\\?\" alone unless
    // long paths are enabled.
    QTest::newRow("folder of 240 units, its files past 260") << qsizetype(240);
    QTest::newRow("folder of 320 units") << qsizetype(320);
}

void TestLongPaths::makePhotoFolder(qsizetype length)
{
    const QByteArray top = m_fixture->folder().path();
    // Room for one name of 20 units at least.
    QVERIFY2(unitsOf(top) + 21 <= length, top.constData());
    m_chain = folderNamesReaching(top, length);
    m_photos = top;
    for (const QByteArray &name : m_chain) {
        m_photos = platform::joinPath(m_photos, name);
        QVERIFY2(makeFolder(m_photos), m_photos.constData());
    }
    QCOMPARE(unitsOf(m_photos), length);
    m_files = sorted({firstPhoto, secondPhoto, templePhoto, cameraPhoto});
    for (const QByteArray &name : std::as_const(m_files))
        QVERIFY(makeFile(platform::joinPath(m_photos, name), originalContent(name)));
    QVERIFY(makeFolder(platform::joinPath(m_photos, subfolder)));
    QVERIFY(makeFile(platform::joinPath(platform::joinPath(m_photos, subfolder), "封面.jpg"), "cover"));
    QVERIFY(unitsOf(platform::joinPath(m_photos, templePhoto)) > 260);
}

TForm1 *TestLongPaths::openMainWindow()
{
    m_fixture->openWindows();
    TForm1 *form = m_fixture->form1();
    form->show();
    return QTest::qWaitForWindowExposed(form) ? form : nullptr;
}

QList<QByteArray> TestLongPaths::listedInTheMainWindow(const TForm1 *form) const
{
    QList<QByteArray> names;
    for (int row = 0; row < form->ListView1Model->rowCount(); ++row)
        names.append(platform::nativeName(form->ListView1Model->index(row, FileTableModel::Name).data().toString()));
    return sorted(names);
}

bool TestLongPaths::doubleClick(platform::DirectoryListBox *pane, const QByteArray &name)
{
    // Sub-folders come after the current folder: look there first.
    int row = pane->count() - 1;
    while (row >= 0 && pane->item(row)->text() != platform::displayName(name))
        --row;
    if (row < 0)
        return false;
    const QPoint point = pane->visualItemRect(pane->item(row)).center();
    QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, point);
    return true;
}

void TestLongPaths::listedHoweverWritten_data()
{
    addLengths();
}

// Each way of writing the folder reaches it: the conversion makes the path
// full before the prefix, which takes neither "/" nor "..", nor doubled
// separators, nor a relative path.
void TestLongPaths::listedHoweverWritten()
{
    QFETCH(qsizetype, length);
    makePhotoFolder(length);
    if (QTest::currentTestFailed())
        return;
    QByteArray withSlashes = m_photos;
    withSlashes.replace('\\', '/');
    const QByteArray throughSubfolder = platform::joinPath(platform::joinPath(m_photos, subfolder), "..");
    const QByteArray doubled = m_photos + "\\\\";

    for (const QByteArray &folder : {m_photos, withSlashes, throughSubfolder, doubled}) {
        QVERIFY2(platform::folderExists(folder), folder.constData());
        QCOMPARE(sorted(platform::listOrdinaryFiles(folder)), m_files);
        QCOMPARE(platform::listSubfolders(folder), QList<QByteArray>{subfolder});
        const platform::OpenFolder open(folder);
        for (const QByteArray &name : std::as_const(m_files)) {
            QCOMPARE(open.stat(name).size, originalContent(name).size());
            QCOMPARE(platform::statFile(platform::joinPath(folder, name)).size, originalContent(name).size());
            QCOMPARE(platform::identityOf(platform::joinPath(folder, name)).kind, platform::EntryIdentity::Kind::File);
        }
    }
    QSet<QByteArray> names = platform::folderNames(m_photos);
    QCOMPARE(names, QSet<QByteArray>({firstPhoto, secondPhoto, templePhoto, cameraPhoto, subfolder}));
    platform::readOrdinaryFiles(m_photos, [](QByteArray &&name, const platform::FileStat &listed) {
        QVERIFY(listed.found);
        QCOMPARE(listed.size, originalContent(name).size());
    });
    // IMG_0001.JPG is found as img_0001.jpg: the look-up went through.
    QVERIFY(platform::folderTraits(m_photos, names).caseInsensitive);

    // Relative to the current folder, as the program's file list reads it.
    QVERIFY(platform::setCurrentFolder(m_photos));
    QCOMPARE(platform::currentFolder(), m_photos);
    QCOMPARE(sorted(platform::listOrdinaryFiles({})), m_files);
    QCOMPARE(platform::OpenFolder({}).stat(templePhoto).size, originalContent(templePhoto).size());
    QCOMPARE(platform::statFile(cameraPhoto).size, originalContent(cameraPhoto).size());
}

void TestLongPaths::enteredFromTheFolderPane_data()
{
    addLengths();
}

// From the fixture down, one double click a folder, into the sub-folder and
// back up: each time the pane, the file list and the process stand on the
// folder, the pane shows the path down to it with its sub-folder below, and
// the main list shows its files.
void TestLongPaths::enteredFromTheFolderPane()
{
    QFETCH(qsizetype, length);
    makePhotoFolder(length);
    if (QTest::currentTestFailed())
        return;
    TForm1 *form = openMainWindow();
    QVERIFY(form);
    platform::DirectoryListBox *pane = form->DirectoryListBox1;
    QByteArray folder = pane->directory();
    for (const QByteArray &name : std::as_const(m_chain)) {
        const int rebuilds = form->rebuildCount();
        QVERIFY2(doubleClick(pane, name), name.constData());
        QCOMPARE(form->rebuildCount(), rebuilds + 1);
        folder = platform::childFolder(folder, name);
        QCOMPARE(pane->directory(), folder);
    }
    QVERIFY(platform::isSameFolder(folder, m_photos));
    QCOMPARE(form->FileListBox1.directory(), folder);
    QCOMPARE(platform::currentFolder(), folder);
    QCOMPARE(listedInTheMainWindow(form), m_files);
    QCOMPARE(pane->currentRow(), pane->currentFolderRow());
    QCOMPARE(pane->folderOf(pane->currentFolderRow()), folder);
    QCOMPARE(pane->item(pane->currentFolderRow())->text(), platform::displayName(m_chain.last()));
    QCOMPARE(pane->count(), pane->currentFolderRow() + 2);
    QCOMPARE(pane->item(pane->count() - 1)->text(), platform::displayName(subfolder));

    QVERIFY(doubleClick(pane, subfolder));
    const QByteArray inside = platform::childFolder(folder, subfolder);
    QCOMPARE(pane->directory(), inside);
    QCOMPARE(platform::currentFolder(), inside);
    QCOMPARE(listedInTheMainWindow(form), QList<QByteArray>{"封面.jpg"});

    QVERIFY(doubleClick(pane, m_chain.last()));
    QCOMPARE(pane->directory(), folder);
    QCOMPARE(platform::currentFolder(), folder);
    QCOMPARE(listedInTheMainWindow(form), m_files);
    QVERIFY(m_fixture->messages().isEmpty());
}

void TestLongPaths::renamedByARunWithItsJournal_data()
{
    addLengths();
}

// Two photos trade names (one waits under a temporary name meanwhile), one
// gets a longer name and one only another letter case; the journal, in a
// state folder with a long path too, names the folder and every step, and
// goes when the run ends.
void TestLongPaths::renamedByARunWithItsJournal()
{
    QFETCH(qsizetype, length);
    makePhotoFolder(length);
    if (QTest::currentTestFailed())
        return;
    const QByteArray state = platform::joinPath(m_photos, "状态");
    const QByteArray longerName = "杭州二〇二四年夏天旅行照片精选合集第〇〇一号作品.jpg";
    const QList<QPair<QByteArray, QByteArray>> names{
        {firstPhoto, secondPhoto}, {secondPhoto, firstPhoto}, {templePhoto, longerName}, {cameraPhoto, "img_0001.jpg"}};
    QList<QByteArray> oldNames;
    for (const auto &[oldName, newName] : names)
        oldNames.append(oldName);
    const QList<platform::EntryIdentity> files = identifyFiles(m_photos, oldNames);
    QList<RenamePlanEntry> plan;
    for (qsizetype k = 0; k < names.size(); ++k) {
        QVERIFY(files[k].isMovable());
        plan.append({names[k].first, names[k].second, files[k]});
    }
    const platform::FolderTraits traits = platform::folderTraits(m_photos, platform::folderNames(m_photos));

    QString error;
    std::unique_ptr<RunJournal> journal = RunJournal::begin(state, m_photos, plan, &error, traits);
    QVERIFY2(journal, qPrintable(error));
    const QByteArray journalPath = journal->path();
    QVERIFY(unitsOf(journalPath) > 260);
    RenameRun run(m_photos, plan, traits);
    run.setJournal(std::move(journal));
    QList<RenameStep::Kind> steps;
    QByteArray recorded;
    run.setAfterStep([&](const RenameStep &step, platform::RenameError) {
        steps.append(step.kind);
        recorded = contentOf(journalPath);
    });
    for (qsizetype k = 0; k < run.size(); ++k)
        run.renameEntry(k);
    run.finish();

    for (const RenameOutcome &outcome : run.outcomes()) {
        QVERIFY2(outcome.renamed, outcome.oldName.constData());
        QCOMPARE(outcome.finalName, outcome.newName);
    }
    QList<QByteArray> newNames;
    for (const auto &[oldName, newName] : names) {
        newNames.append(newName);
        QCOMPARE(contentOf(platform::joinPath(m_photos, newName)), originalContent(oldName));
    }
    QCOMPARE(sorted(platform::listOrdinaryFiles(m_photos)), sorted(newNames));

    // The trade went through a temporary name; every step was recorded.
    QVERIFY(steps.contains(RenameStep::Kind::Park));
    const JournalContents read = readJournal(recorded);
    QCOMPARE(read.folder, m_photos);
    QCOMPARE(read.plan.size(), plan.size());
    QCOMPARE(read.steps.size(), steps.size());
    QVERIFY(!platform::entryExists(journalPath));
}

// A run that ended with a photo under a temporary name, its journal in
// %LOCALAPPDATA%\quillox where that is a long path: the next start finds
// the journal, puts the photo back and removes the journal.
void TestLongPaths::runCutShortIsFinishedFromALongStateFolder()
{
    makePhotoFolder(320);
    if (QTest::currentTestFailed())
        return;
    std::vector<wchar_t> saved(32768);
    const DWORD savedLength = ::GetEnvironmentVariableW(L"LOCALAPPDATA", saved.data(), DWORD(saved.size()));
    m_savedAppData = std::wstring(saved.data(), savedLength);
    const QByteArray appData = platform::joinPath(platform::parentFolder(m_photos), "本地应用数据");
    QVERIFY(::SetEnvironmentVariableW(L"LOCALAPPDATA", platform::toWide(appData).c_str()));
    const QByteArray state = platform::stateFolder("quillox");
    QCOMPARE(state, platform::joinPath(appData, "quillox"));

    const QList<platform::EntryIdentity> files = identifyFiles(m_photos, {firstPhoto, secondPhoto});
    const QList<RenamePlanEntry> plan{{firstPhoto, secondPhoto, files[0]}, {secondPhoto, firstPhoto, files[1]}};
    QString error;
    std::unique_ptr<RunJournal> journal = RunJournal::begin(state, m_photos, plan, &error);
    QVERIFY2(journal, qPrintable(error));
    const QByteArray parked = temporaryName(QCoreApplication::applicationPid(), 1, firstPhoto);
    QVERIFY(journal->stepStarting({RenameStep::Kind::Park, 0, firstPhoto, parked}));
    const bool done
        = platform::renameNoReplace(platform::joinPath(m_photos, firstPhoto), platform::joinPath(m_photos, parked))
        == platform::RenameError::None;
    journal->stepEnded(done);
    QVERIFY(done);
    journal.reset();
    QCOMPARE(platform::listOrdinaryFiles(state).size(), 1);

    const QList<RecoveredRun> runs = recoverInterruptedRuns(state);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].folder, m_photos);
    QVERIFY(!runs[0].folderMissing);
    QVERIFY(!runs[0].journalKept);
    QVERIFY(runs[0].changedNow);
    QCOMPARE(contentOf(platform::joinPath(m_photos, firstPhoto)), originalContent(firstPhoto));
    QCOMPARE(contentOf(platform::joinPath(m_photos, secondPhoto)), originalContent(secondPhoto));
    QVERIFY(!platform::entryExists(platform::joinPath(m_photos, parked)));
    QVERIFY(platform::listOrdinaryFiles(state).isEmpty());
}

// The drive box goes to the folder the drive was last used in, which may
// be long.
void TestLongPaths::folderTheDriveRemembers()
{
    makePhotoFolder(320);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(platform::setCurrentFolder(m_photos));
    QByteArray remembered = platform::currentFolderOnVolume(platform::splitFolder(m_photos).root);
    // Wine writes it with a separator at its end.
    if (remembered.endsWith('\\'))
        remembered.chop(1);
    QCOMPARE(remembered, m_photos);
}

QTEST_MAIN(TestLongPaths)
#include "tst_longpaths_win.moc"
