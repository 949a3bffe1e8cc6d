// SPDX-License-Identifier: MIT
// The navigation of what only Unix has: the path from "/" in the folder
// pane, a folder kept out by its mode bits, a shown folder removed under
// the program (Windows keeps the current folder in place), and the volume
// box, whose volumes here are mount points inside the fixture.
#include "navigationtest.h"

#include "main/filetablemodel.h"
#include "platform/controls/drivecombobox.h"
#include "platform/files/filesystem.h"
#include "platform/files/volumes.h"
#include "testsupport/folderrights.h"

#include <QAbstractItemView>
#include <QDir>
#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>

// Drives the main window by mouse and keyboard and checks after each action which folder is shown,
// how often the form was rebuilt and which volume the box names. The tests open the window first;
// those about volumes then call useTwoVolumes(), which gives the box a made-up list of the root
// and two fixture folders. Rebuilds are counted as a difference around one action, so the count
// has to be read right before it. A choice that leads elsewhere costs exactly one rebuild, and
// choosing the volume already shown costs none.
class TestNavigationUnix : public NavigationTest
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test and every data row, so volumes and remembered folders
    // do not carry over.
    void init() { setUp(); }
    // Runs after a failed or skipped test too, since the check macros merely return from the test
    // function.
    void cleanup() { tearDown(); }

    void paneShowsPathAndSubfolders();
    void folderWithoutTheRightToEnter();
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

private:
    // Reaches into m_form, so the main window has to be open before the call.
    void useTwoVolumes();
};

// Two more volumes inside the fixture, beside the root.
void TestNavigationUnix::useTwoVolumes()
{
    QVERIFY(m_folder->addFolder("vols"));
    QVERIFY(m_folder->addFolder("vols/one"));
    QVERIFY(m_folder->addFolder("vols/one/sub"));
    // The only file directly in vols/one: the list must show exactly this name after the switch.
    QVERIFY(m_folder->addFile("vols/one/disk.txt"));
    QVERIFY(m_folder->addFolder("vols/two"));
    const QByteArray one = at("vols/one");
    const QByteArray two = at("vols/two");
    // The paths are captured by value, so the source can still be asked after this function has
    // returned.
    m_form->DriveComboBox1->setVolumeSource([one, two] {
        using platform::Volume;
        using platform::VolumeKind;
        // The order matters to the keyboard tests: Down goes from the root to vols/one and then to
        // vols/two.
        return QList<Volume>{Volume{"/", VolumeKind::Fixed, QStringLiteral("/ [root]")},
                             Volume{one, VolumeKind::Ram, QString::fromUtf8(one) + QStringLiteral(" [one]")},
                             Volume{two, VolumeKind::Removable, QString::fromUtf8(two) + QStringLiteral(" [two]")}};
    });
    QCOMPARE(m_form->DriveComboBox1->count(), 3);
    // The folder shown is "start", which lies below neither new mount point, so the box has to
    // stay on the root.
    QCOMPARE(m_form->DriveComboBox1->drive(), QByteArray("/"));
}

void TestNavigationUnix::paneShowsPathAndSubfolders()
{
    openMainWindow();

    QStringList expected = {QStringLiteral("/")};
    QList<QByteArray> folders = {"/"};
    QByteArray path;
    // With "/tmp/x/start" the split gives "", "tmp", "x" and "start". The empty part before the
    // first slash is skipped, as "/" is already in both lists; the rows become "/", "tmp", "x",
    // "start" and their folders "/", "/tmp", "/tmp/x", "/tmp/x/start".
    for (const QByteArray &part : at("start").split('/')) {
        if (part.isEmpty())
            continue;
        path += '/' + part;
        expected.append(QString::fromUtf8(part));
        folders.append(path);
    }
    // Taken before the sub-folders are added, so it is the row of "start" itself: 3 in the example
    // above.
    const int current = int(expected.size()) - 1;
    // Letter case ignored; the hidden one left out.
    for (const char *name : {"Alpha", "beta", "Delta", "gamma"}) {
        expected.append(QString::fromLatin1(name));
        folders.append(at("start/") + name);
    }

    QStringList texts;
    for (int row = 0; row < pane()->count(); ++row)
        texts.append(pane()->item(row)->text());
    // Comparing the whole lists first also proves that the row counts agree, which keeps
    // folders[row] below within range.
    QCOMPARE(texts, expected);
    QCOMPARE(pane()->currentFolderRow(), current);
    QCOMPARE(pane()->currentRow(), current);
    for (int row = 0; row < pane()->count(); ++row) {
        QCOMPARE(pane()->folderOf(row), folders[row]);
        // Each path row is one level deeper than the row above, while the sub-folders share one
        // level. With the current row at 3 the levels are 0, 1, 2, 3, 4, 4, 4, 4.
        QCOMPARE(pane()->levelOf(row), row <= current ? row : current + 1);
    }

    // The current folder has a picture of its own; the path shares one, the
    // sub-folders another.
    const qint64 currentPicture = pane()->item(current)->icon().cacheKey();
    // Copies of one icon have the same cache key, so equal keys mean a shared picture.
    const qint64 pathPicture = pane()->item(0)->icon().cacheKey();
    const qint64 subfolderPicture = pane()->item(current + 1)->icon().cacheKey();
    QVERIFY(currentPicture != pathPicture);
    QVERIFY(currentPicture != subfolderPicture);
    QVERIFY(pathPicture != subfolderPicture);
    QCOMPARE(pane()->item(current - 1)->icon().cacheKey(), pathPicture);
    // Row current + 3 is the third sub-folder, "Delta", compared with the first, "Alpha".
    QCOMPARE(pane()->item(current + 3)->icon().cacheKey(), subfolderPicture);
}

void TestNavigationUnix::folderWithoutTheRightToEnter()
{
    openMainWindow();
    const QByteArray folder = at("start/beta");
    // Declared before the guard below and therefore destroyed after it: the mode is restored
    // first.
    const FolderRightsHonoured rights;
    QCOMPARE(::chmod(folder.constData(), 0), 0);
    // Also runs when the test skips or fails, so the folder can be entered again by the time
    // cleanup() runs.
    const auto restore = qScopeGuard([&folder] { ::chmod(folder.constData(), 0755); });
    // Mode 0 alone does not stop root, so the effect is tested rather than assumed.
    if (!FolderRightsHonoured::isKeptOutOf(folder))
        QSKIP("Running as root without the means to set aside root's right to enter any folder: "
              "no folder can be kept closed to this test");
    doubleClickStaysInStart(QStringLiteral("beta"), true);
}

void TestNavigationUnix::shownFolderRemovedClimbsToTheNearestExistingOne()
{
    openMainWindow();
    openByDoubleClick(QStringLiteral("Alpha"));
    openByDoubleClick(QStringLiteral("inner"));
    verifyShown(at("start/Alpha/inner"));

    // Takes away the shown folder and its parent together, so going up a single level would not
    // reach an existing folder.
    QVERIFY(QDir(QFile::decodeName(at("start/Alpha"))).removeRecursively());
    // The pane still has its old row for "Alpha"; the double click on it is what makes the program
    // notice the loss.
    openByDoubleClick(QStringLiteral("Alpha"));
    verifyShown(at("start"));
    QCOMPARE(listedNames(), startFiles);
    QCOMPARE(paneRow(QStringLiteral("Alpha")), -1);
}

void TestNavigationUnix::choosingAnotherVolumeOpensItsMountPoint()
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

// Qt Test calls this before init(), when the row's fixture does not exist yet. The rows therefore
// hold names relative to it, and the test turns them into paths with at().
void TestNavigationUnix::choosingTheShownVolumeChangesNothing_data()
{
    QTest::addColumn<QByteArray>("volume"); // empty: the root
    QTest::addColumn<QString>("openFirst");

    QTest::newRow("the root volume, working folder shown") << QByteArray() << QString();
    QTest::newRow("another volume, its mount point shown") << QByteArray("vols/one") << QString();
    QTest::newRow("another volume, a folder below its mount point shown") << QByteArray("vols/one") << "sub";
}

void TestNavigationUnix::choosingTheShownVolumeChangesNothing()
{
    QFETCH(QByteArray, volume);
    QFETCH(QString, openFirst);

    openMainWindow();
    useTwoVolumes();
    const QByteArray mountPoint = volume.isEmpty() ? QByteArray("/") : at(volume);
    if (!volume.isEmpty())
        chooseVolume(mountPoint);
    if (!openFirst.isEmpty())
        openByDoubleClick(openFirst);
    // Read from the pane because it differs by row: "start", "vols/one" or "vols/one/sub".
    const QByteArray shown = pane()->directory();
    const int before = m_form->rebuildCount();

    chooseVolume(mountPoint);

    QCOMPARE(m_form->rebuildCount(), before);
    // In the third row this shows that choosing the volume does not jump from "sub" back to the
    // mount point.
    verifyShown(shown);
    QCOMPARE(m_form->DriveComboBox1->drive(), mountPoint);
}

void TestNavigationUnix::comingBackOpensTheFolderLastShownOnTheVolume()
{
    openMainWindow();
    useTwoVolumes();

    chooseVolume(at("vols/one"));
    openByDoubleClick(QStringLiteral("sub"));
    int before = m_form->rebuildCount();
    chooseVolume("/");
    QCOMPARE(m_form->rebuildCount(), before + 1);
    // The root was never chosen before; its folder is remembered from having been shown when the
    // box moved to vols/one.
    verifyShown(at("start"));

    before = m_form->rebuildCount();
    chooseVolume(at("vols/one"));
    QCOMPARE(m_form->rebuildCount(), before + 1);
    verifyShown(at("vols/one/sub"));
}

void TestNavigationUnix::volumeThatCannotBeEntered_data()
{
    QTest::addColumn<QByteArray>("volume");
    QTest::addColumn<QByteArray>("removed");
    QTest::addColumn<QByteArray>("shownAfter");

    // vols/two was never opened, so there is no other folder on it to fall back to.
    QTest::newRow("mount point gone: the pane stays")
        << QByteArray("vols/two") << QByteArray("vols/two") << QByteArray("start");
    QTest::newRow("folder last shown there gone: its mount point instead")
        << QByteArray("vols/one") << QByteArray("vols/one/sub") << QByteArray("vols/one");
}

void TestNavigationUnix::volumeThatCannotBeEntered()
{
    QFETCH(QByteArray, volume);
    QFETCH(QByteArray, removed);
    QFETCH(QByteArray, shownAfter);

    openMainWindow();
    useTwoVolumes();
    // Leave a folder behind on the first volume.
    chooseVolume(at("vols/one"));
    openByDoubleClick(QStringLiteral("sub"));
    chooseVolume("/");
    verifyShown(at("start"));

    // rmdir() takes only empty folders, and both vols/two and vols/one/sub are empty.
    QVERIFY(QDir().rmdir(QFile::decodeName(at(removed))));
    const int before = m_form->rebuildCount();
    chooseVolume(at(volume));

    // A choice that fails still costs one rebuild, no more.
    QCOMPARE(m_form->rebuildCount(), before + 1);
    verifyShown(at(shownAfter));
    // The expected volume is worked out from the folder: "/" for "start", vols/one for itself. In
    // the first row the box must thus return from vols/two to the root.
    QCOMPARE(m_form->DriveComboBox1->drive(), m_form->DriveComboBox1->volumeOf(at(shownAfter)));
    QCOMPARE(m_form->DriveComboBox1->currentData().toByteArray(), m_form->DriveComboBox1->drive());
}

void TestNavigationUnix::keyboardStepsSwitchAtOnce()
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
    // Two steps up pass through vols/one, so two rebuilds are due, and the root opens the folder
    // it was left at.
    QCOMPARE(m_form->rebuildCount(), before + 2);
    verifyShown(at("start"));
}

void TestNavigationUnix::stepsInTheOpenListSwitchAtOnce()
{
    openMainWindow();
    useTwoVolumes();
    platform::DriveComboBox *box = m_form->DriveComboBox1;
    box->showPopup();
    QAbstractItemView *list = box->view();
    // The list may need some turns of the event loop to appear, so the check is repeated until it
    // does.
    QTRY_VERIFY(list->isVisible());

    int before = m_form->rebuildCount();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(m_form->rebuildCount(), before + 1);
    verifyShown(at("vols/one"));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(m_form->rebuildCount(), before + 2);
    verifyShown(at("vols/two"));
    QVERIFY(list->isVisible());

    before = m_form->rebuildCount();
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    // The arrow keys have already switched, so Return merely closes the list and must not open the
    // volume again.
    QCOMPARE(m_form->rebuildCount(), before);
    QCOMPARE(box->drive(), at("vols/two"));
}

void TestNavigationUnix::openingAFolderOnAnotherVolumeMovesTheBox()
{
    openMainWindow();
    useTwoVolumes();

    // The last part of the fixture's path, "x" for "/tmp/x", is the pane's row just above "start";
    // opening it goes up one level.
    openByDoubleClick(QString::fromUtf8(m_root.mid(m_root.lastIndexOf('/') + 1)));
    openByDoubleClick(QStringLiteral("vols"));
    // "vols" is still on the root volume; the border is crossed only at "one".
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

// Defines main(). The moc file is included below because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(TestNavigationUnix)
#include "tst_navigation_unix.moc"
