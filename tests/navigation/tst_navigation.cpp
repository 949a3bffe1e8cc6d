// SPDX-License-Identifier: MIT
// The main window's navigation: the start-up folder, the folder pane, the
// volume box and the filter field, driven with the mouse and the keyboard
// over a temporary folder tree. Rebuilds are counted through
// TForm1::rebuildCount().
#include "testsupport/folderrights.h"

#include "main/filetablemodel.h"
#include "main/mainwindow.h"
#include "main/shareddata.h"
#include "platform/directorylistbox.h"
#include "platform/drivecombobox.h"
#include "platform/filesystem.h"
#include "platform/filtercombobox.h"
#include "platform/messagebox.h"
#include "testsupport/windowfixture.h"

#include <QAbstractItemView>
#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>

namespace {

// Resolves symbolic links, "." and ".." through realpath(), so that a path can be compared byte by
// byte with the working folder the system reports. A path that cannot be resolved comes back
// unchanged.
QByteArray canonical(const QByteArray &path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : path;
}

// Chooses an entry in a drop-down list with the mouse.
void chooseInList(QComboBox *box, int row)
{
    // Opens the list, waits for it, clicks the row and waits until the list has closed, so the
    // caller can check the outcome straight away. A failed check ends only this helper: the test
    // is marked as failed, but the caller runs on.
    box->showPopup();
    QAbstractItemView *list = box->view();
    QTRY_VERIFY(list->isVisible());
    const QModelIndex index = list->model()->index(row, 0);
    // A row outside the visible part has no place to click, so it is scrolled into view before its
    // rectangle is taken. visualRect() counts in viewport coordinates, which is why the mouse
    // events go to the viewport and not to the list.
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!list->isVisible());
}

// In the order the main window lists them, because the tests compare whole lists. The names also
// serve the filter tests: "b.JPG" must match *.jpg, "e.htm" must stay out of *.html, and "readme"
// has no extension.
const QStringList startFiles = {QStringLiteral("a.jpg"),  QStringLiteral("b.JPG"), QStringLiteral("c.txt"),
                                QStringLiteral("d.html"), QStringLiteral("e.htm"), QStringLiteral("readme")};

enum class Gesture { DoubleClick, ClickThenEnter, ClickOnly, ArrowKeysOnly };

enum class Obstacle { Removed, NoRights };

} // namespace

// Qt Test runs init() and cleanup() around each test and each data row, so every row gets a fresh
// folder tree. No window is open after init(): a test calls openMainWindow() first, then
// useTwoVolumes() if it needs more volumes. The helpers that reach the pane, the box or the list
// rely on m_form being set by then.
class TestNavigation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void startsOnTheWorkingFolderAndBuildsOnce();
    void paneShowsPathAndSubfolders();
    void opening_data();
    void opening();
    void folderThatCannotBeEntered_data();
    void folderThatCannotBeEntered();
    void shownFolderRemovedClimbsToTheNearestExistingOne();

    void choosingAnotherVolumeOpensItsMountPoint();
    void choosingTheShownVolumeChangesNothing_data();
    void choosingTheShownVolumeChangesNothing();
    void comingBackOpensTheFolderLastShownOnTheVolume();
    void volumeThatCannotBeEntered_data();
    void volumeThatCannotBeEntered();
    void keyboardStepsSwitchAtOnce();
    void stepsInTheOpenListSwitchAtOnce();
    void openingAFolderOnAnotherVolumeMovesTheBox();

    void filterTypeAhead_data();
    void filterTypeAhead();
    void choosingAFilterInTheListRebuildsOnce();

private:
    void openMainWindow();
    void useTwoVolumes();
    // Turns a path relative to the fixture into an absolute one. An empty argument would leave a
    // slash at the end, so tests that mean the fixture folder itself use m_root.
    QByteArray at(const QByteArray &relative) const { return m_root + '/' + relative; }
    platform::DirectoryListBox *pane() const { return m_form->DirectoryListBox1; }
    // Returns -1 when no row has this text; click() and doubleClick() refuse that value.
    int paneRow(const QString &text) const;
    void doubleClick(int row);
    void click(int row);
    void openByDoubleClick(const QString &text);
    void chooseVolume(const QByteArray &mountPoint);
    QStringList listedNames() const;
    void verifyShown(const QByteArray &folder);

    // Owns both the folder tree and the window; m_folder and m_form only point into it and are
    // valid no longer than it is.
    std::unique_ptr<WindowFixture> m_fixture;
    FixtureFolder *m_folder = nullptr;
    QByteArray m_root; // the fixture, as the system reports it
    TForm1 *m_form = nullptr;
};

// Builds the tree but opens no window. The folder above "start" and two of its sub-folders hold a
// file of their own, so the names in the list show which folder was really opened.
void TestNavigation::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_folder = &m_fixture->folder();
    QVERIFY(m_folder->isValid());
    // The temporary folder may be reached through a symbolic link. Without resolving it, the
    // comparisons with the process's working folder in verifyShown() could fail although the right
    // folder is shown.
    m_root = canonical(m_folder->path());
    QVERIFY(m_folder->addFile("up.txt"));
    QVERIFY(m_folder->addFolder("start"));
    for (const QString &name : startFiles)
        QVERIFY(m_folder->addFile("start/" + name.toUtf8()));
    // Mixed letter case and an unsorted order of creation let the pane's sorting show, and
    // ".hidden" must not appear in it. "start/Alpha" has to come before "start/Alpha/inner".
    // "gamma" stays empty, since one test removes it with rmdir().
    for (const char *name :
         {"start/beta", "start/Alpha", "start/gamma", "start/Delta", "start/.hidden", "start/Alpha/inner"})
        QVERIFY(m_folder->addFolder(name));
    QVERIFY(m_folder->addFile("start/Alpha/photo.jpg"));
    QVERIFY(m_folder->addFile("start/beta/notes.txt"));
}

// Runs after failed and skipped tests too. The borrowed pointers are cleared before the fixture
// that owns their targets goes.
void TestNavigation::cleanup()
{
    m_form = nullptr;
    m_folder = nullptr;
    m_fixture.reset();
}

void TestNavigation::openMainWindow()
{
    // The window starts on "start" and not on the fixture's top folder, so there is a known folder
    // above it to go to.
    m_fixture->openWindows("start");
    m_form = m_fixture->form1();
    m_form->show();
    // Mouse positions are worked out from the rows' rectangles, so the window has to be on the
    // screen before a test clicks.
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

// Two more volumes inside the fixture, beside the root.
void TestNavigation::useTwoVolumes()
{
    // Needs the open window. The volumes are plain folders that the box is told are mount points,
    // so nothing has to be mounted. The keyboard tests count on the order given here: the root,
    // then "one", then "two".
    QVERIFY(m_folder->addFolder("vols"));
    QVERIFY(m_folder->addFolder("vols/one"));
    QVERIFY(m_folder->addFolder("vols/one/sub"));
    QVERIFY(m_folder->addFile("vols/one/disk.txt"));
    QVERIFY(m_folder->addFolder("vols/two"));
    const QByteArray one = at("vols/one");
    const QByteArray two = at("vols/two");
    // The paths are captured by value, so the source still works when the box asks it after this
    // function has returned.
    m_form->DriveComboBox1->setVolumeSource([one, two] {
        using platform::Volume;
        using platform::VolumeKind;
        return QList<Volume>{Volume{"/", VolumeKind::Fixed, QStringLiteral("/ [root]")},
                             Volume{one, VolumeKind::Ram, QString::fromUtf8(one) + QStringLiteral(" [one]")},
                             Volume{two, VolumeKind::Removable, QString::fromUtf8(two) + QStringLiteral(" [two]")}};
    });
    QCOMPARE(m_form->DriveComboBox1->count(), 3);
    // "start" lies under neither of the two new mount points, so the box must stand on the root
    // volume. The tests that follow take this as their starting point.
    QCOMPARE(m_form->DriveComboBox1->drive(), QByteArray("/"));
}

int TestNavigation::paneRow(const QString &text) const
{
    // Sub-folders come after the current folder; look there first.
    for (int row = pane()->count() - 1; row >= 0; --row) {
        // With equal texts the lowest row wins. If a folder on the path were also called "beta",
        // the sub-folder "beta" would still be the one found.
        if (pane()->item(row)->text() == text)
            return row;
    }
    return -1;
}

void TestNavigation::doubleClick(int row)
{
    // Stops the -1 of paneRow() here, before it is used to ask the pane for an item.
    QVERIFY(row >= 0);
    // What a widget gets from a double click: press, release, double click,
    // release.
    const QPoint point = pane()->visualItemRect(pane()->item(row)).center();
    // All four events use the point worked out beforehand. The double click may refill the pane,
    // and the last release must still land where the button went down.
    QTest::mousePress(pane()->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(pane()->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(pane()->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(pane()->viewport(), Qt::LeftButton, {}, point);
}

void TestNavigation::click(int row)
{
    QVERIFY(row >= 0);
    const QPoint point = pane()->visualItemRect(pane()->item(row)).center();
    QTest::mouseClick(pane()->viewport(), Qt::LeftButton, {}, point);
}

// For steps that must succeed: it also checks that opening the folder rebuilt the file list
// exactly once, so callers need not count again.
void TestNavigation::openByDoubleClick(const QString &text)
{
    const int before = m_form->rebuildCount();
    doubleClick(paneRow(text));
    QCOMPARE(m_form->rebuildCount(), before + 1);
}

void TestNavigation::chooseVolume(const QByteArray &mountPoint)
{
    platform::DriveComboBox *box = m_form->DriveComboBox1;
    // The entries carry their mount point as data, so the row is found by path and not by the
    // caption, which has a label added to it.
    const int row = box->findData(mountPoint);
    QVERIFY(row >= 0);
    chooseInList(box, row);
}

// Keeps the model's row order, so a comparison with an expected list checks the sorting as well as
// the names.
QStringList TestNavigation::listedNames() const
{
    QStringList names;
    for (int row = 0; row < m_form->ListView1Model->rowCount(); ++row)
        names.append(m_form->ListView1Model->index(row, FileTableModel::Name).data().toString());
    return names;
}

// The pane, the hidden file list and the process all stand on `folder`,
// and the pane highlights it.
void TestNavigation::verifyShown(const QByteArray &folder)
{
    QCOMPARE(pane()->directory(), folder);
    QCOMPARE(m_form->FileListBox1.directory(), folder);
    QCOMPARE(platform::currentFolder(), folder);
    // currentRow() is the highlight, currentFolderRow() the row of the folder that is open. A
    // single click or an arrow key parts the two; after a folder has been opened they must agree
    // again.
    QCOMPARE(pane()->currentRow(), pane()->currentFolderRow());
    QCOMPARE(pane()->folderOf(pane()->currentFolderRow()), folder);
    // No message box may have been asked for since the fixture was made. Tests of folders that
    // cannot be entered thereby also check that the failure is silent.
    QVERIFY(m_fixture->messages().isEmpty());
}

void TestNavigation::startsOnTheWorkingFolderAndBuildsOnce()
{
    openMainWindow();
    // Filling in the folder, the volume and the filter at start must come to one rebuild together,
    // not one for each.
    QCOMPARE(m_form->rebuildCount(), 1);
    verifyShown(at("start"));
    QCOMPARE(listedNames(), startFiles);
    QCOMPARE(m_form->ComboBox1->currentText(), QStringLiteral("*.*"));
    QCOMPARE(m_form->FileListBox1.mask(), QStringLiteral("*.*"));

    platform::DriveComboBox *box = m_form->DriveComboBox1;
    QVERIFY(!box->drive().isEmpty());
    // This test keeps the machine's real volumes, so the expected mount point is worked out from
    // the mounted ones. The check for an empty value before it keeps two empty results from
    // passing as equal.
    QCOMPARE(box->drive(), platform::volumeHolding(platform::mountedVolumes(), at("start")));
    QCOMPARE(box->currentData().toByteArray(), box->drive());
}

void TestNavigation::paneShowsPathAndSubfolders()
{
    openMainWindow();

    // The expected rows are the root, one row for each part of the path down to "start", then the
    // sub-folders of "start". For a fixture at /tmp/x that gives "/", "tmp", "x", "start",
    // "Alpha", "beta", "Delta", "gamma".
    QStringList expected = {QStringLiteral("/")};
    QList<QByteArray> folders = {"/"};
    QByteArray path;
    for (const QByteArray &part : at("start").split('/')) {
        // The path begins with a slash, so split() yields an empty first part; the root already
        // has its row.
        if (part.isEmpty())
            continue;
        path += '/' + part;
        expected.append(QString::fromUtf8(part));
        folders.append(path);
    }
    // Taken before the sub-folders are added, so it is the index of "start": 3 for a fixture at
    // /tmp/x.
    const int current = int(expected.size()) - 1;
    // Letter case ignored; the hidden one left out.
    for (const char *name : {"Alpha", "beta", "Delta", "gamma"}) {
        expected.append(QString::fromLatin1(name));
        folders.append(at("start/") + name);
    }

    QStringList texts;
    for (int row = 0; row < pane()->count(); ++row)
        texts.append(pane()->item(row)->text());
    QCOMPARE(texts, expected);
    QCOMPARE(pane()->currentFolderRow(), current);
    QCOMPARE(pane()->currentRow(), current);
    for (int row = 0; row < pane()->count(); ++row) {
        QCOMPARE(pane()->folderOf(row), folders[row]);
        // On the path the level equals the row; the sub-folders all share the level below the
        // current folder. With "start" in row 3, rows 4 to 7 are all on level 4.
        QCOMPARE(pane()->levelOf(row), row <= current ? row : current + 1);
    }

    // The current folder has a picture of its own; the path shares one, the
    // sub-folders another.
    const qint64 currentPicture = pane()->item(current)->icon().cacheKey();
    // Copies of one QIcon share a cache key, so equal keys mean the same picture without comparing
    // pixels.
    const qint64 pathPicture = pane()->item(0)->icon().cacheKey();
    const qint64 subfolderPicture = pane()->item(current + 1)->icon().cacheKey();
    QVERIFY(currentPicture != pathPicture);
    QVERIFY(currentPicture != subfolderPicture);
    QVERIFY(pathPicture != subfolderPicture);
    QCOMPARE(pane()->item(current - 1)->icon().cacheKey(), pathPicture);
    // The fourth and last sub-folder, "gamma", against the first one, "Alpha".
    QCOMPARE(pane()->item(current + 3)->icon().cacheKey(), subfolderPicture);
}

void TestNavigation::opening_data()
{
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<QString>("entry");     // "." the current folder, ".." the one above
    QTest::addColumn<QByteArray>("opened"); // relative to the fixture
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("rebuilds");

    QTest::newRow("double click opens a sub-folder") << Gesture::DoubleClick << "Alpha" << QByteArray("start/Alpha")
                                                     << QStringList{QStringLiteral("photo.jpg")} << 1;
    // "gamma" is empty, so the list must also lose the names it showed before.
    QTest::newRow("Enter opens the highlighted sub-folder")
        << Gesture::ClickThenEnter << "gamma" << QByteArray("start/gamma") << QStringList{} << 1;
    // An empty "opened" stands for the fixture folder itself.
    QTest::newRow("double click opens the folder above")
        << Gesture::DoubleClick << ".." << QByteArray("") << QStringList{QStringLiteral("up.txt")} << 1;
    QTest::newRow("Enter opens the folder above")
        << Gesture::ClickThenEnter << ".." << QByteArray("") << QStringList{QStringLiteral("up.txt")} << 1;
    QTest::newRow("a single click only highlights")
        << Gesture::ClickOnly << "beta" << QByteArray("start") << startFiles << 0;
    QTest::newRow("the arrow keys only move the highlight")
        << Gesture::ArrowKeysOnly << "." << QByteArray("start") << startFiles << 0;
    QTest::newRow("double click on the current folder does nothing")
        << Gesture::DoubleClick << "." << QByteArray("start") << startFiles << 0;
    QTest::newRow("Enter on the current folder does nothing")
        << Gesture::ClickThenEnter << "." << QByteArray("start") << startFiles << 0;
}

void TestNavigation::opening()
{
    QFETCH(Gesture, gesture);
    QFETCH(QString, entry);
    QFETCH(QByteArray, opened);
    QFETCH(QStringList, names);
    QFETCH(int, rebuilds);

    openMainWindow();
    const int current = pane()->currentFolderRow();
    // The pane has one row for each level of the path, so the folder above is the row just before
    // the current one. It is not looked up by its text, because the fixture's name is not fixed.
    const int row = entry == u"." ? current : entry == u".." ? current - 1 : paneRow(entry);
    QVERIFY(row >= 0);
    const int before = m_form->rebuildCount();

    switch (gesture) {
    case Gesture::DoubleClick:
        doubleClick(row);
        break;
    case Gesture::ClickThenEnter:
        click(row);
        // The click alone must not rebuild; the one rebuild expected further down then belongs to
        // the Enter key.
        QCOMPARE(m_form->rebuildCount(), before);
        QTest::keyClick(pane(), Qt::Key_Return);
        break;
    case Gesture::ClickOnly:
        click(row);
        QCOMPARE(pane()->currentRow(), row);
        break;
    case Gesture::ArrowKeysOnly:
        // Two steps down and one up from the current folder end one row below it. This needs at
        // least two sub-folders, or the second step down would have nowhere to go.
        pane()->setFocus();
        QTest::keyClick(pane(), Qt::Key_Down);
        QTest::keyClick(pane(), Qt::Key_Down);
        QTest::keyClick(pane(), Qt::Key_Up);
        QCOMPARE(pane()->currentRow(), row + 1);
        break;
    }

    QCOMPARE(m_form->rebuildCount(), before + rebuilds);
    // verifyShown() cannot be used for all rows here: after a mere click or arrow key the
    // highlight rightly stands away from the open folder. It is compared below only where a
    // rebuild was expected.
    const QByteArray folder = opened.isEmpty() ? m_root : at(opened);
    QCOMPARE(pane()->directory(), folder);
    QCOMPARE(m_form->FileListBox1.directory(), folder);
    QCOMPARE(platform::currentFolder(), folder);
    QCOMPARE(listedNames(), names);
    if (rebuilds > 0)
        QCOMPARE(pane()->currentRow(), pane()->currentFolderRow());
    QVERIFY(m_fixture->messages().isEmpty());
}

void TestNavigation::folderThatCannotBeEntered_data()
{
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("stillListed");

    // rmdir() takes only empty folders, hence "gamma". The folder is removed after the pane has
    // listed it, and the refill after the failed opening must drop its row. "beta" still exists
    // and stays listed.
    QTest::newRow("removed since it was listed") << Obstacle::Removed << "gamma" << false;
    QTest::newRow("without the right to enter it") << Obstacle::NoRights << "beta" << true;
}

void TestNavigation::folderThatCannotBeEntered()
{
    QFETCH(Obstacle, obstacle);
    QFETCH(QString, entry);
    QFETCH(bool, stillListed);

    openMainWindow();
    const QByteArray folder = at("start/" + entry.toUtf8());
    // Declared before the guard below and so destroyed after it: the folder gets its rights back
    // while this object still exists.
    std::unique_ptr<FolderRightsHonoured> rights;
    if (obstacle == Obstacle::Removed) {
        QVERIFY(QDir().rmdir(QFile::decodeName(folder)));
    } else {
        rights = std::make_unique<FolderRightsHonoured>();
        QCOMPARE(::chmod(folder.constData(), 0), 0);
    }
    // Runs on every way out, failed checks and the skip included. A folder left without rights
    // could keep the fixture from clearing away its tree.
    const auto restore = qScopeGuard([&folder, obstacle] {
        if (obstacle == Obstacle::NoRights)
            ::chmod(folder.constData(), 0755);
    });
    // Tried on the folder itself after chmod(), because root may enter a folder whatever its mode
    // says.
    if (obstacle == Obstacle::NoRights && !FolderRightsHonoured::isKeptOutOf(folder))
        QSKIP("Running as root without the means to set aside root's right to enter any folder: "
              "no folder can be kept closed to this test");

    const int before = m_form->rebuildCount();
    doubleClick(paneRow(entry));

    // The failed opening still rebuilds once, although the same folder stays open; that is how a
    // vanished folder leaves the pane.
    QCOMPARE(m_form->rebuildCount(), before + 1);
    verifyShown(at("start"));
    QCOMPARE(listedNames(), startFiles);
    QCOMPARE(paneRow(entry) >= 0, stillListed);
}

void TestNavigation::shownFolderRemovedClimbsToTheNearestExistingOne()
{
    openMainWindow();
    openByDoubleClick(QStringLiteral("Alpha"));
    openByDoubleClick(QStringLiteral("inner"));
    verifyShown(at("start/Alpha/inner"));

    // Removes the folder that is open, "inner", together with the one above it, while the process
    // still stands in it.
    QVERIFY(QDir(QFile::decodeName(at("start/Alpha"))).removeRecursively());
    // With "inner" open, "Alpha" is a row of the path, not a sub-folder. It no longer exists, so
    // the window must go on up to "start", in one rebuild for the whole climb.
    openByDoubleClick(QStringLiteral("Alpha"));
    verifyShown(at("start"));
    QCOMPARE(listedNames(), startFiles);
    QCOMPARE(paneRow(QStringLiteral("Alpha")), -1);
}

void TestNavigation::choosingAnotherVolumeOpensItsMountPoint()
{
    openMainWindow();
    useTwoVolumes();
    const int before = m_form->rebuildCount();

    chooseVolume(at("vols/one"));

    QCOMPARE(m_form->rebuildCount(), before + 1);
    verifyShown(at("vols/one"));
    QCOMPARE(listedNames(), QStringList{QStringLiteral("disk.txt")});
    QCOMPARE(m_form->DriveComboBox1->drive(), at("vols/one"));
    QCOMPARE(m_form->DriveComboBox1->currentData().toByteArray(), at("vols/one"));
}

void TestNavigation::choosingTheShownVolumeChangesNothing_data()
{
    // The root needs a value of its own because at() can only name paths inside the fixture.
    QTest::addColumn<QByteArray>("volume"); // empty: the root
    QTest::addColumn<QString>("openFirst");

    QTest::newRow("the root volume, working folder shown") << QByteArray() << QString();
    QTest::newRow("another volume, its mount point shown") << QByteArray("vols/one") << QString();
    QTest::newRow("another volume, a folder below its mount point shown") << QByteArray("vols/one") << "sub";
}

void TestNavigation::choosingTheShownVolumeChangesNothing()
{
    QFETCH(QByteArray, volume);
    QFETCH(QString, openFirst);

    openMainWindow();
    useTwoVolumes();
    const QByteArray mountPoint = volume.isEmpty() ? QByteArray("/") : at(volume);
    // The root row skips this step, since useTwoVolumes() leaves the root volume shown.
    if (!volume.isEmpty())
        chooseVolume(mountPoint);
    if (!openFirst.isEmpty())
        openByDoubleClick(openFirst);
    // Taken after the preparing steps. In the third row this is "vols/one/sub", and choosing the
    // volume again must not lead back to its mount point.
    const QByteArray shown = pane()->directory();
    const int before = m_form->rebuildCount();

    chooseVolume(mountPoint);

    QCOMPARE(m_form->rebuildCount(), before);
    verifyShown(shown);
    QCOMPARE(m_form->DriveComboBox1->drive(), mountPoint);
}

void TestNavigation::comingBackOpensTheFolderLastShownOnTheVolume()
{
    openMainWindow();
    useTwoVolumes();

    chooseVolume(at("vols/one"));
    openByDoubleClick(QStringLiteral("sub"));
    int before = m_form->rebuildCount();
    // The root volume was left while "start" was open, so the box must return there and not to
    // "/".
    chooseVolume("/");
    QCOMPARE(m_form->rebuildCount(), before + 1);
    verifyShown(at("start"));

    before = m_form->rebuildCount();
    chooseVolume(at("vols/one"));
    QCOMPARE(m_form->rebuildCount(), before + 1);
    verifyShown(at("vols/one/sub"));
}

void TestNavigation::volumeThatCannotBeEntered_data()
{
    QTest::addColumn<QByteArray>("volume");
    QTest::addColumn<QByteArray>("removed");
    QTest::addColumn<QByteArray>("shownAfter");

    // "vols/two" has not been shown before, so there is no other folder on it to fall back to, and
    // "start" stays open.
    QTest::newRow("mount point gone: the pane stays")
        << QByteArray("vols/two") << QByteArray("vols/two") << QByteArray("start");
    QTest::newRow("folder last shown there gone: its mount point instead")
        << QByteArray("vols/one") << QByteArray("vols/one/sub") << QByteArray("vols/one");
}

void TestNavigation::volumeThatCannotBeEntered()
{
    QFETCH(QByteArray, volume);
    QFETCH(QByteArray, removed);
    QFETCH(QByteArray, shownAfter);

    openMainWindow();
    useTwoVolumes();
    // Leave a folder behind on the first volume.
    chooseVolume(at("vols/one"));
    openByDoubleClick(QStringLiteral("sub"));
    // Going back to the root makes the box leave "sub" as the folder last shown on "one", and
    // takes the process out of it before it is removed.
    chooseVolume("/");
    verifyShown(at("start"));

    QVERIFY(QDir().rmdir(QFile::decodeName(at(removed))));
    const int before = m_form->rebuildCount();
    chooseVolume(at(volume));

    // One rebuild in both rows, even where the pane ends on the folder it showed before.
    QCOMPARE(m_form->rebuildCount(), before + 1);
    verifyShown(at(shownAfter));
    // The box must name the volume the pane ended on, not the one that was chosen. After the
    // failed switch to "two" it has to go back from that entry to the volume of "start".
    QCOMPARE(m_form->DriveComboBox1->drive(), m_form->DriveComboBox1->volumeOf(at(shownAfter)));
    QCOMPARE(m_form->DriveComboBox1->currentData().toByteArray(), m_form->DriveComboBox1->drive());
}

void TestNavigation::keyboardStepsSwitchAtOnce()
{
    openMainWindow();
    useTwoVolumes();
    platform::DriveComboBox *box = m_form->DriveComboBox1;
    box->setFocus();

    int before = m_form->rebuildCount();
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(m_form->rebuildCount(), before + 1);
    verifyShown(at("vols/one"));

    before = m_form->rebuildCount();
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(m_form->rebuildCount(), before + 1);
    verifyShown(at("vols/two"));

    before = m_form->rebuildCount();
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    // Each step counts: the first Up opens "one" on the way, the second the root volume with the
    // folder last shown there, "start".
    QCOMPARE(m_form->rebuildCount(), before + 2);
    verifyShown(at("start"));
}

void TestNavigation::stepsInTheOpenListSwitchAtOnce()
{
    openMainWindow();
    useTwoVolumes();
    platform::DriveComboBox *box = m_form->DriveComboBox1;
    box->showPopup();
    QAbstractItemView *list = box->view();
    QTRY_VERIFY(list->isVisible());

    int before = m_form->rebuildCount();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(m_form->rebuildCount(), before + 1);
    verifyShown(at("vols/one"));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(m_form->rebuildCount(), before + 2);
    verifyShown(at("vols/two"));
    // The steps switch the volume but must leave the list open; only Enter closes it.
    QVERIFY(list->isVisible());

    before = m_form->rebuildCount();
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    // The volume was already opened by the arrow key, so confirming it must not rebuild again.
    QCOMPARE(m_form->rebuildCount(), before);
    QCOMPARE(box->drive(), at("vols/two"));
}

void TestNavigation::openingAFolderOnAnotherVolumeMovesTheBox()
{
    openMainWindow();
    useTwoVolumes();

    // The text of the row above "start" is the last part of the fixture's path: "x" for /tmp/x.
    openByDoubleClick(QString::fromUtf8(m_root.mid(m_root.lastIndexOf('/') + 1)));
    openByDoubleClick(QStringLiteral("vols"));
    // "vols" holds both mount points but lies on neither volume, so the box must not move yet.
    QCOMPARE(m_form->DriveComboBox1->drive(), QByteArray("/"));
    openByDoubleClick(QStringLiteral("one"));
    verifyShown(at("vols/one"));
    QCOMPARE(m_form->DriveComboBox1->drive(), at("vols/one"));
    QCOMPARE(m_form->DriveComboBox1->currentData().toByteArray(), at("vols/one"));

    // Choosing that volume now is choosing the shown one.
    const int before = m_form->rebuildCount();
    chooseVolume(at("vols/one"));
    QCOMPARE(m_form->rebuildCount(), before);
}

void TestNavigation::filterTypeAhead_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("rebuilt"); // after each key: 1 rebuilt once, 0 not
    QTest::addColumn<QStringList>("names");

    // Both spellings match *.jpg, so the filter has to ignore letter case.
    const QStringList jpgs = {QStringLiteral("a.jpg"), QStringLiteral("b.JPG")};
    QTest::newRow("star shows *.* with .* selected and rebuilds") << "*"
                                                                  << "*.*"
                                                                  << ".*"
                                                                  << "1" << startFiles;
    QTest::newRow("full stop leaves *.* with * selected, no rebuild") << "*."
                                                                      << "*.*"
                                                                      << "*"
                                                                      << "10" << startFiles;
    // The digits follow the text from key to key: "*" gives *.* (1), "." leaves *.* as it is (0),
    // "j" turns it into *.jpg (1).
    QTest::newRow("j shows *.jpg with pg selected and rebuilds") << "*.j"
                                                                 << "*.jpg"
                                                                 << "pg"
                                                                 << "101" << jpgs;
    QTest::newRow("p rebuilds nothing") << "*.jp"
                                        << "*.jpg"
                                        << "g"
                                        << "1010" << jpgs;
    QTest::newRow("g rebuilds nothing") << "*.jpg"
                                        << "*.jpg"
                                        << ""
                                        << "10100" << jpgs;
    // Nothing is completed here, so the text changes with each key. "r" and "re" match no file,
    // and "re*" at last finds "readme".
    QTest::newRow("characters no item begins with rebuild after each")
        << "re*"
        << "re*"
        << ""
        << "111" << QStringList{QStringLiteral("readme")};
}

void TestNavigation::filterTypeAhead()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    QFETCH(QString, rebuilt);
    QFETCH(QStringList, names);

    openMainWindow();
    platform::FilterComboBox *field = m_form->ComboBox1;
    int before = m_form->rebuildCount();
    // Emptying the field from the program must not rebuild, and it makes the first key a real
    // change of the text.
    field->setEditText(QString());
    QCOMPARE(m_form->rebuildCount(), before);
    field->setFocus();

    QString seen;
    for (QChar key : keys) {
        before = m_form->rebuildCount();
        // Keys are sent one at a time so that each rebuild can be put down to the key that caused
        // it.
        QTest::keyClicks(field, QString(key));
        const int times = m_form->rebuildCount() - before;
        // More than one rebuild gives "!", which no expected string contains, so the comparison
        // fails and its output shows at which key.
        seen += times == 0 ? u'0' : times == 1 ? u'1' : u'!';
    }
    QCOMPARE(seen, rebuilt);
    QCOMPARE(field->currentText(), text);
    QCOMPARE(field->lineEdit()->selectedText(), selected);
    // The filter in force is the whole text, the completed and still selected part included.
    QCOMPARE(m_form->FileListBox1.mask(), text);
    QCOMPARE(listedNames(), names);
    QVERIFY(m_fixture->messages().isEmpty());
}

void TestNavigation::choosingAFilterInTheListRebuildsOnce()
{
    openMainWindow();
    const int before = m_form->rebuildCount();
    // Row 5 is the entry *.html, as the check of the text below confirms; a change to the order of
    // the filter list needs a new number here.
    chooseInList(m_form->ComboBox1, 5);
    QCOMPARE(m_form->rebuildCount(), before + 1);
    QCOMPARE(m_form->ComboBox1->currentText(), QStringLiteral("*.html"));
    QCOMPARE(listedNames(), QStringList{QStringLiteral("d.html")});
}

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
