// SPDX-License-Identifier: MIT
#include "navigationtest.h"

#include "main/filetablemodel.h"
#include "platform/controls/drivecombobox.h"
#include "platform/files/filesystem.h"
#include "platform/files/nativename.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

// A path as the system reports it, links and short names resolved.
QByteArray canonical(const QByteArray &path)
{
    const QString resolved = QFileInfo(platform::displayName(path)).canonicalFilePath();
    return resolved.isEmpty() ? path : platform::nativeName(QDir::toNativeSeparators(resolved));
}

} // namespace

// Chooses an entry in a drop-down list with the mouse.
void chooseInList(QComboBox *box, int row)
{
    box->showPopup();
    QAbstractItemView *list = box->view();
    QTRY_VERIFY(list->isVisible());
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!list->isVisible());
}

const QStringList startFiles = {QStringLiteral("a.jpg"),  QStringLiteral("b.JPG"), QStringLiteral("c.txt"),
                                QStringLiteral("d.html"), QStringLiteral("e.htm"), QStringLiteral("readme")};

void NavigationTest::setUp()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_folder = &m_fixture->folder();
    QVERIFY(m_folder->isValid());
    m_root = canonical(m_folder->path());
    QVERIFY(m_folder->addFile("up.txt"));
    QVERIFY(m_folder->addFolder("start"));
    for (const QString &name : startFiles)
        QVERIFY(m_folder->addFile("start/" + name.toUtf8()));
    for (const char *name :
         {"start/beta", "start/Alpha", "start/gamma", "start/Delta", "start/.hidden", "start/Alpha/inner"})
        QVERIFY(m_folder->addFolder(name));
    QVERIFY(m_folder->addFile("start/Alpha/photo.jpg"));
    QVERIFY(m_folder->addFile("start/beta/notes.txt"));
}

void NavigationTest::tearDown()
{
    m_form = nullptr;
    m_folder = nullptr;
    m_fixture.reset();
}

void NavigationTest::openMainWindow()
{
    m_fixture->openWindows("start");
    m_form = m_fixture->form1();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

QByteArray NavigationTest::at(const QByteArray &relative) const
{
    return platform::nativeName(QDir::toNativeSeparators(platform::displayName(platform::joinPath(m_root, relative))));
}

int NavigationTest::paneRow(const QString &text) const
{
    // Sub-folders come after the current folder; look there first.
    for (int row = pane()->count() - 1; row >= 0; --row) {
        if (pane()->item(row)->text() == text)
            return row;
    }
    return -1;
}

void NavigationTest::doubleClick(int row)
{
    QVERIFY(row >= 0);
    // What a widget gets from a double click: press, release, double click,
    // release.
    const QPoint point = pane()->visualItemRect(pane()->item(row)).center();
    QTest::mousePress(pane()->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(pane()->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(pane()->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(pane()->viewport(), Qt::LeftButton, {}, point);
}

void NavigationTest::click(int row)
{
    QVERIFY(row >= 0);
    const QPoint point = pane()->visualItemRect(pane()->item(row)).center();
    QTest::mouseClick(pane()->viewport(), Qt::LeftButton, {}, point);
}

void NavigationTest::openByDoubleClick(const QString &text)
{
    const int before = m_form->rebuildCount();
    doubleClick(paneRow(text));
    QCOMPARE(m_form->rebuildCount(), before + 1);
}

void NavigationTest::chooseVolume(const QByteArray &mountPoint)
{
    platform::DriveComboBox *box = m_form->DriveComboBox1;
    const int row = box->findData(mountPoint);
    QVERIFY(row >= 0);
    chooseInList(box, row);
}

QStringList NavigationTest::listedNames() const
{
    QStringList names;
    for (int row = 0; row < m_form->ListView1Model->rowCount(); ++row)
        names.append(m_form->ListView1Model->index(row, FileTableModel::Name).data().toString());
    return names;
}

// The pane, the hidden file list and the process all stand on `folder`,
// and the pane highlights it.
void NavigationTest::verifyShown(const QByteArray &folder)
{
    QCOMPARE(pane()->directory(), folder);
    QCOMPARE(m_form->FileListBox1.directory(), folder);
    QCOMPARE(platform::currentFolder(), folder);
    QCOMPARE(pane()->currentRow(), pane()->currentFolderRow());
    QCOMPARE(pane()->folderOf(pane()->currentFolderRow()), folder);
    QVERIFY(m_fixture->messages().isEmpty());
}

void NavigationTest::doubleClickStaysInStart(const QString &entry, bool stillListed)
{
    const int before = m_form->rebuildCount();
    doubleClick(paneRow(entry));

    QCOMPARE(m_form->rebuildCount(), before + 1);
    verifyShown(at("start"));
    QCOMPARE(listedNames(), startFiles);
    QCOMPARE(paneRow(entry) >= 0, stillListed);
}
