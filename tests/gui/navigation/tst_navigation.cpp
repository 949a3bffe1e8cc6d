// SPDX-License-Identifier: MIT
// The main window's navigation: the start-up folder, the folder pane and the
// filter field, driven with the mouse and the keyboard over a temporary
// folder tree. The path from the root, folders kept out by their rights and
// the volume box, whose volumes are mount points, are in
// tst_navigation_unix.cpp.
#include "navigationtest.h"

#include "main/filetablemodel.h"
#include "platform/controls/drivecombobox.h"
#include "platform/controls/filtercombobox.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/reportview.h"
#include "platform/files/filesystem.h"
#include "platform/files/volumes.h"
#include "renamethem/renamedialog.h"

#include <QAbstractItemView>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

enum class Gesture { DoubleClick, ClickThenEnter, ClickOnly, ArrowKeysOnly };

} // namespace

class TestNavigation : public NavigationTest
{
    Q_OBJECT
private Q_SLOTS:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void startsOnTheWorkingFolderAndBuildsOnce();
    void opening_data();
    void opening();
    void folderRemovedSinceItWasListed();

    void filterTypeAhead_data();
    void filterTypeAhead();
    void choosingAFilterInTheListRebuildsOnce();
    void enterInTheOpenListRebuildsNothingMore_data();
    void enterInTheOpenListRebuildsNothingMore();
    void filterWithAFolderPartRenamesOnlyWhatItShows_data();
    void filterWithAFolderPartRenamesOnlyWhatItShows();
};

void TestNavigation::startsOnTheWorkingFolderAndBuildsOnce()
{
    openMainWindow();
    QCOMPARE(m_form->rebuildCount(), 1);
    verifyShown(at("start"));
    QCOMPARE(listedNames(), startFiles);
    QCOMPARE(m_form->ComboBox1->currentText(), QStringLiteral("*.*"));
    QCOMPARE(m_form->FileListBox1.mask(), QStringLiteral("*.*"));

    platform::DriveComboBox *box = m_form->DriveComboBox1;
    QVERIFY(!box->drive().isEmpty());
    QCOMPARE(box->drive(), platform::volumeHolding(platform::mountedVolumes(), at("start")));
    QCOMPARE(box->currentData().toByteArray(), box->drive());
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
    QTest::newRow("Enter opens the highlighted sub-folder")
        << Gesture::ClickThenEnter << "gamma" << QByteArray("start/gamma") << QStringList{} << 1;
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
    const int row = entry == u"." ? current : entry == u".." ? current - 1 : paneRow(entry);
    QVERIFY(row >= 0);
    const int before = m_form->rebuildCount();

    switch (gesture) {
    case Gesture::DoubleClick:
        doubleClick(row);
        break;
    case Gesture::ClickThenEnter:
        click(row);
        QCOMPARE(m_form->rebuildCount(), before);
        QTest::keyClick(pane(), Qt::Key_Return);
        break;
    case Gesture::ClickOnly:
        click(row);
        QCOMPARE(pane()->currentRow(), row);
        break;
    case Gesture::ArrowKeysOnly:
        pane()->setFocus();
        QTest::keyClick(pane(), Qt::Key_Down);
        QTest::keyClick(pane(), Qt::Key_Down);
        QTest::keyClick(pane(), Qt::Key_Up);
        QCOMPARE(pane()->currentRow(), row + 1);
        break;
    }

    QCOMPARE(m_form->rebuildCount(), before + rebuilds);
    const QByteArray folder = opened.isEmpty() ? m_root : at(opened);
    QCOMPARE(pane()->directory(), folder);
    QCOMPARE(m_form->FileListBox1.directory(), folder);
    QCOMPARE(platform::currentFolder(), folder);
    QCOMPARE(listedNames(), names);
    if (rebuilds > 0)
        QCOMPARE(pane()->currentRow(), pane()->currentFolderRow());
    QVERIFY(m_fixture->messages().isEmpty());
}

void TestNavigation::folderRemovedSinceItWasListed()
{
    openMainWindow();
    QVERIFY(QDir().rmdir(QFile::decodeName(at("start/gamma"))));
    doubleClickStaysInStart(QStringLiteral("gamma"), false);
}

void TestNavigation::filterTypeAhead_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("rebuilt"); // after each key: 1 rebuilt once, 0 not
    QTest::addColumn<QStringList>("names");

    const QStringList jpgs = {QStringLiteral("a.jpg"), QStringLiteral("b.JPG")};
    QTest::newRow("star shows *.* with .* selected and rebuilds") << "*"
                                                                  << "*.*"
                                                                  << ".*"
                                                                  << "1" << startFiles;
    QTest::newRow("full stop leaves *.* with * selected, no rebuild") << "*."
                                                                      << "*.*"
                                                                      << "*"
                                                                      << "10" << startFiles;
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
    field->setEditText(QString());
    QCOMPARE(m_form->rebuildCount(), before);
    field->setFocus();

    QString seen;
    for (QChar key : keys) {
        before = m_form->rebuildCount();
        QTest::keyClicks(field, QString(key));
        const int times = m_form->rebuildCount() - before;
        seen += times == 0 ? u'0' : times == 1 ? u'1' : u'!';
    }
    QCOMPARE(seen, rebuilt);
    QCOMPARE(field->currentText(), text);
    QCOMPARE(field->lineEdit()->selectedText(), selected);
    QCOMPARE(m_form->FileListBox1.mask(), text);
    QCOMPARE(listedNames(), names);
    QVERIFY(m_fixture->messages().isEmpty());
}

void TestNavigation::choosingAFilterInTheListRebuildsOnce()
{
    openMainWindow();
    const int before = m_form->rebuildCount();
    chooseInList(m_form->ComboBox1, 5);
    QCOMPARE(m_form->rebuildCount(), before + 1);
    QCOMPARE(m_form->ComboBox1->currentText(), QStringLiteral("*.html"));
    QCOMPARE(listedNames(), QStringList{QStringLiteral("d.html")});
}

void TestNavigation::enterInTheOpenListRebuildsNothingMore_data()
{
    QTest::addColumn<bool>("typing"); // or the text the window starts with
    QTest::addColumn<QString>("typedFirst");
    QTest::addColumn<QList<int>>("steps"); // keys pressed in the open list
    QTest::addColumn<QString>("text");

    QTest::newRow("no step, on the text the window starts with") << false << QString() << QList<int>{} << "*.*";
    QTest::newRow("one step from the text the window starts with")
        << false << QString() << QList<int>{Qt::Key_Down} << "*.jpg";
    QTest::newRow("no step") << true << "*.j" << QList<int>{} << "*.jpg";
    QTest::newRow("one step down") << true << "*.j" << QList<int>{Qt::Key_Down} << "*.exe";
    QTest::newRow("two steps down") << true << "*.j" << QList<int>{Qt::Key_Down, Qt::Key_Down} << "*.txt";
    QTest::newRow("down and back up") << true << "*.j" << QList<int>{Qt::Key_Down, Qt::Key_Up} << "*.jpg";
}

// Each step in the open list rebuilds once; Enter then only closes the list,
// the item it would choose being the one the field shows already.
void TestNavigation::enterInTheOpenListRebuildsNothingMore()
{
    QFETCH(bool, typing);
    QFETCH(QString, typedFirst);
    QFETCH(QList<int>, steps);
    QFETCH(QString, text);

    openMainWindow();
    platform::FilterComboBox *field = m_form->ComboBox1;
    field->setFocus();
    if (typing) {
        field->setEditText(QString());
        QTest::keyClicks(field, typedFirst);
    }
    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView *list = field->view();
    QTRY_VERIFY(list->isVisible());

    for (int key : std::as_const(steps)) {
        const int before = m_form->rebuildCount();
        QTest::keyClick(list, Qt::Key(key));
        QCOMPARE(m_form->rebuildCount(), before + 1);
    }
    const int before = m_form->rebuildCount();
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(m_form->rebuildCount(), before);
    QCOMPARE(field->currentText(), text);
    QCOMPARE(m_form->FileListBox1.mask(), text);
}

// The folder hz holds a.txt and b.txt, and its sub-folder sub files of the
// same names. Whatever the filter shows is what a batch renames, in hz: a
// pattern with a folder part shows nothing.
void TestNavigation::filterWithAFolderPartRenamesOnlyWhatItShows_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<QByteArray>>("hzAfter");

    const QList<QByteArray> untouched{"a.txt", "b.txt", "sub"};
    QTest::newRow("folder part") << QStringLiteral("sub/*") << QStringList() << untouched;
#ifdef Q_OS_WIN
    QTest::newRow("backslash") << QStringLiteral("sub\\*") << QStringList() << untouched;
#endif
    QTest::newRow("the folder's own pattern and a folder part")
        << QStringLiteral("*.txt;sub/*") << QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}
        << QList<QByteArray>{"sub", "x0.txt", "x1.txt"};
}

void TestNavigation::filterWithAFolderPartRenamesOnlyWhatItShows()
{
    QFETCH(QString, mask);
    QFETCH(QStringList, shown);
    QFETCH(QList<QByteArray>, hzAfter);

    QVERIFY(m_folder->addFolder("hz"));
    QVERIFY(m_folder->addFolder("hz/sub"));
    for (const QByteArray name : {"a.txt", "b.txt"}) {
        QVERIFY(m_folder->addFileWithContent("hz/" + name, "hz " + name));
        QVERIFY(m_folder->addFileWithContent("hz/sub/" + name, "sub " + name));
    }
    m_fixture->openWindows("hz");
    m_form = m_fixture->form1();
    TForm2 *form2 = m_fixture->form2();

    platform::FilterComboBox *field = m_form->ComboBox1;
    field->setFocus();
    field->setEditText(QString());
    QTest::keyClicks(field, mask);
    QCOMPARE(field->currentText(), mask);
    const QStringList listed = listedNames();

    // Every row selected and renamed with the base text x, if the dialog
    // opens at all.
    m_form->ListView1->selectAll();
    QTimer apply;
    apply.setSingleShot(true);
    QObject::connect(&apply, &QTimer::timeout, form2, [form2] {
        if (!form2->isVisible())
            return;
        form2->ComboBox1->setEditText(QStringLiteral("x"));
        form2->BitBtn1->click();
    });
    apply.start(0);
    m_form->N12Click();

    for (const QByteArray name : {"a.txt", "b.txt"})
        QCOMPARE(m_folder->content("hz/sub/" + name), "sub " + name);
    QList<QByteArray> inHz = FixtureFolder::namesIn(m_folder->pathOf("hz"));
    std::sort(inHz.begin(), inHz.end());
    QCOMPARE(inHz, hzAfter);
    QCOMPARE(listed, shown);
    if (shown.isEmpty()) {
        QCOMPARE(m_fixture->messages().size(), 1);
        QCOMPARE(m_fixture->messages()[0].text, QStringLiteral(" 请选择两个以上的文件来批量改名!"));
    } else {
        QCOMPARE(m_folder->content("hz/x0.txt"), QByteArray("hz a.txt"));
        QCOMPARE(m_folder->content("hz/x1.txt"), QByteArray("hz b.txt"));
    }
}

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
