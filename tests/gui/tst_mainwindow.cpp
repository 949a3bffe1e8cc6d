// SPDX-License-Identifier: MIT
// The main window over a fixture folder: its rows, refresh, the error
// display of its handlers, its menus, exit, its columns and the date column's
// width, and one reading of the folder for each change.
#include "about/aboutbox.h"
#include "main/filetablemodel.h"
#include "main/mainwindow.h"
#include "main/shareddata.h"
#include "platform/controls/application.h"
#include "platform/controls/directorylistbox.h"
#include "platform/controls/filtercombobox.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/reportview.h"
#include "platform/files/folderbatches.h"
#include "platform/text/exceptions.h"
#include "renamethem/renamedialog.h"
#include "testsupport/piecewatcher.h"
#include "testsupport/windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <atomic>
#include <functional>
#include <memory>

using platform::MessageRequest;

namespace {

// Set as the application's title before the first test and expected back as the title of the error
// box, so both places must use this one constant.
const QString applicationTitle = QStringLiteral("Quillox 1.0 版  Tamsor");

using Row = QStringList; // name, type, size, date

// Reads the display text of each cell straight from the model, so the result does not depend on
// the view, its selection or whether the window is shown. The inner lists follow the column order
// of FileTableModel, which the expected rows must follow too.
QList<Row> rowsOf(const FileTableModel &model)
{
    QList<Row> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        Row row;
        for (int c = 0; c < FileTableModel::ColumnCount; ++c)
            row.append(model.index(r, c).data().toString());
        rows.append(row);
    }
    return rows;
}

QStringList namesOf(const FileTableModel &model)
{
    QStringList names;
    for (int r = 0; r < model.rowCount(); ++r)
        names.append(model.index(r, FileTableModel::Name).data().toString());
    return names;
}

} // namespace

// Qt Test runs the private slots as tests, except the init and cleanup functions, and takes a slot
// ending in _data as the source of rows for the test of the same name. init() and cleanup() run
// around each data row, so each row starts with a new folder and new windows and may change both
// freely. The tests then act through the form's controls and check the model, list_files and the
// messages the fixture has collected.
class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void showsTheRowsOfItsFolder();
    void refreshShowsAFileAddedAfterwards();
    void errorInAHandlerGoesToTheErrorDisplay();
    void menusCarryTheirAccelerators();
    void exitClosesWithoutAQuestion_data();
    void exitClosesWithoutAQuestion();
    void dateColumnTakesTheWidthLeft_data();
    void dateColumnTakesTheWidthLeft();
    void columnsAsDesigned_data();
    void columnsAsDesigned();
    void eachChangeReadsTheFolderOnce_data();
    void eachChangeReadsTheFolderOnce();
    void aboutBoxFromMenuAndToolBar();
    void toolBarAsDesigned();
    void onlyTheListHasAContextMenu_data();
    void onlyTheListHasAContextMenu();
    void focusThroughTheFilterKeepsTheList();
    void busyPointerWhileTheFolderIsRead();

private:
    // Owns the folder and the windows. The two pointers below point into it and are valid only
    // between init() and cleanup().
    std::unique_ptr<WindowFixture> m_fixture;
    FixtureFolder *m_folder = nullptr;
    TForm1 *m_form1 = nullptr;
};

void TestMainWindow::initTestCase()
{
    platform::setApplicationTitle(applicationTitle);
}

// Fills the folder first and opens the windows last: nothing watches the folder, so a file added
// after openWindows() would not show without a refresh. A failed check here keeps the test
// function from running.
void TestMainWindow::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_folder = &m_fixture->folder();
    FixtureFolder &f = *m_folder;
    QVERIFY(f.isValid());
    QVERIFY(f.addFile("b.txt", 2500));
    // The expected texts are local times, so they hold only with Berlin as the time zone. This one
    // is 13:05:09 UTC plus one hour of winter time; the next is 10:00:01 UTC plus two hours of
    // summer time.
    QVERIFY(f.setModified("b.txt", 1078664709)); // 2004-03-07 14:05:09 in Berlin
    QVERIFY(f.addFile("A.JPG"));
    QVERIFY(f.setModified("A.JPG", 1626343201)); // 2021-07-15 12:00:01, summer time
    // Larger than a 32-bit integer can hold, so a size cut to 32 bits anywhere on the way to the
    // Size column would show.
    QVERIFY(f.addFile("readme", 5000000000));
    // The epoch itself, which must show as a real date and not as an empty one: 1970-01-01,
    // 01:00:00 in Berlin.
    QVERIFY(f.setModified("readme", 0));
    // The hidden file, the folder and the pipe are there to be left out: the tests expect three
    // rows, for A.JPG, b.txt and readme.
    QVERIFY(f.addHiddenFile(".hidden"));
    QVERIFY(f.addFolder("sub.d"));
#ifndef Q_OS_WIN // Windows keeps named pipes out of folders.
    QVERIFY(f.addPipe("pipe"));
#endif
    m_fixture->openWindows();
    m_form1 = m_fixture->form1();
    // The program's global window pointers must be the windows of this fixture, since tests such
    // as the one for the about box use the global directly.
    QCOMPARE(Form1, m_form1);
    QCOMPARE(AboutBox, m_fixture->aboutBox());
}

// Clears the borrowed pointers before the fixture that owns their targets goes. Qt Test calls this
// after a failed test as well, so no window is carried into the next one.
void TestMainWindow::cleanup()
{
    m_form1 = nullptr;
    m_folder = nullptr;
    m_fixture.reset();
}

void TestMainWindow::showsTheRowsOfItsFolder()
{
    // Names sort without regard to case, and a name without a dot has an empty type. Sizes count
    // 1000 bytes to the KB: 5000000000 bytes give 5000000 KB, and 2500 bytes give 2 KB, so the
    // half is not rounded up.
    const QList<Row> expected{
        {QStringLiteral("A.JPG"), QStringLiteral(".JPG"), QStringLiteral("1 KB"),
         QStringLiteral("2021--07--15 , 12:00:01")},
        {QStringLiteral("b.txt"), QStringLiteral(".txt"), QStringLiteral("2 KB"),
         QStringLiteral("2004--03--07 , 14:05:09")},
        {QStringLiteral("readme"), QString(), QStringLiteral("5000000 KB"), QStringLiteral("1970--01--01 , 01:00:00")},
    };
    QCOMPARE(rowsOf(*m_form1->ListView1Model), expected);
    QVERIFY(m_fixture->messages().isEmpty());

    // The table behind the rows is aligned with them.
    QCOMPARE(list_files.size(), expected.size());
    // The sizes were compared first, and a failed QCOMPARE leaves the function, so the index stays
    // within list_files.
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(list_files[i].filename(), expected[i][0]);

    const QStringList headers{QStringLiteral("文件名"), QStringLiteral("类型"), QStringLiteral("大小"),
                              QStringLiteral("修改日期")};
    for (int c = 0; c < headers.size(); ++c)
        QCOMPARE(m_form1->ListView1Model->headerData(c, Qt::Horizontal).toString(), headers[c]);
    for (int r = 0; r < m_form1->ListView1Model->rowCount(); ++r) {
        const QModelIndex name = m_form1->ListView1Model->index(r, FileTableModel::Name);
        QVERIFY(!name.data(Qt::DecorationRole).value<QIcon>().isNull());
    }
    QVERIFY(m_form1->ListView1->selectionModel()->selectedRows().isEmpty());
}

// Covers a refresh by a click on the button and one by a direct call of its handler. Both must
// read the folder anew and replace rows and table together.
void TestMainWindow::refreshShowsAFileAddedAfterwards()
{
    m_form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form1));
    m_form1->ListView1->selectAll();
    QCOMPARE(m_form1->ListView1->selectionModel()->selectedRows().size(), 3);

    QVERIFY(m_folder->addFile("C.txt", 2000));
    QCOMPARE(m_form1->ListView1Model->rowCount(), 3); // nothing watches the folder

    QTest::mouseClick(m_form1->BitBtn1, Qt::LeftButton);
    // C.txt stands between b.txt and readme; an order by character code would put it before b.txt.
    QCOMPARE(namesOf(*m_form1->ListView1Model),
             (QStringList{QStringLiteral("A.JPG"), QStringLiteral("b.txt"), QStringLiteral("C.txt"),
                          QStringLiteral("readme")}));
    // 2000 bytes are exactly 2 KB at 1000 bytes each; with 1024 the quotient would be below 2.
    QCOMPARE(m_form1->ListView1Model->index(2, FileTableModel::Size).data().toString(), QStringLiteral("2 KB"));
    // All three rows were selected before the click, so this shows that a refresh drops the
    // selection.
    QVERIFY(m_form1->ListView1->selectionModel()->selectedRows().isEmpty());
    QCOMPARE(list_files.size(), 4);

    // A file that has gone shows at the next refresh too.
    QVERIFY(QFile::remove(QFile::decodeName(m_folder->pathOf("b.txt"))));
    m_form1->BitBtn1Click();
    QCOMPARE(namesOf(*m_form1->ListView1Model),
             (QStringList{QStringLiteral("A.JPG"), QStringLiteral("C.txt"), QStringLiteral("readme")}));
    QVERIFY(m_fixture->messages().isEmpty());
}

void TestMainWindow::errorInAHandlerGoesToTheErrorDisplay()
{
    // An error raised while a refresh reads the folder, as a conversion error
    // of the platform would be.
    for (int i = 0; i < 120; ++i)
        QVERIFY(m_folder->addFile("f" + QByteArray::number(i + 100)));
    // The hook is called with true only once a reading has passed 100 names, which is why 120
    // files are added to the three of the fixture. With fewer files nothing would be thrown and
    // the test would find no message.
    m_form1->FileListBox1.setBusyHook([](bool busy) {
        if (busy)
            throw platform::EConvertError(QStringLiteral("'x' is not a valid integer value"));
    });
    m_form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form1));

    QTest::mouseClick(m_form1->BitBtn1, Qt::LeftButton);
    QCOMPARE(m_fixture->messages().size(), 1);
    QCOMPARE(m_fixture->messages()[0].title, applicationTitle);
    // The thrown text has no full stop; the error display adds it.
    QCOMPARE(m_fixture->messages()[0].text, QStringLiteral("'x' is not a valid integer value."));
    QCOMPARE(m_fixture->messages()[0].icon, platform::MessageIcon::Stop);
    QCOMPARE(m_fixture->messages()[0].buttons, platform::MessageButtons::Ok);

    // The window goes on: the next refresh works.
    m_form1->FileListBox1.setBusyHook({});
    QTest::mouseClick(m_form1->BitBtn1, Qt::LeftButton);
    // Still the one message from before, so the second refresh raised nothing. The rows are the
    // 120 added files and the three of the fixture.
    QCOMPARE(m_fixture->messages().size(), 1);
    QCOMPARE(m_form1->ListView1Model->rowCount(), 123);
}

void TestMainWindow::menusCarryTheirAccelerators()
{
    QStringList bar;
    for (QAction *action : m_form1->menuBar()->actions())
        bar.append(action->text());
    // The character after & is the key that picks the entry while its menu is open or, for the
    // bar, together with Alt. The items in the separate menus can therefore share the letter Z.
    QCOMPARE(bar, (QStringList{QStringLiteral("文件(&X)"), QStringLiteral("操作(&Y)"), QStringLiteral("帮助(&Z)")}));
    QCOMPARE(m_form1->N1->title(), QStringLiteral("文件(&X)"));
    QCOMPARE(m_form1->N2->text(), QStringLiteral("退出(&Z)"));
    QCOMPARE(m_form1->N3->text(), QStringLiteral("批量改名(&Z)"));
    QCOMPARE(m_form1->N4->text(), QStringLiteral("关于(&Z)"));
    QCOMPARE(m_form1->N12->text(), QStringLiteral("批量改名(&Z)"));
    // The letters in the texts are the only keys: none of these actions has a shortcut that would
    // work with its menu closed.
    for (QAction *action : {m_form1->N2, m_form1->N3, m_form1->N4, m_form1->N12})
        QVERIFY(action->shortcut().isEmpty());
}

void TestMainWindow::exitClosesWithoutAQuestion_data()
{
    // The number picks the branch in the test's switch; 2 reaches the default branch, which calls
    // close() as the window's close box would.
    QTest::addColumn<int>("way");
    QTest::newRow("menu item") << 0;
    QTest::newRow("tool bar button") << 1;
    QTest::newRow("close box") << 2;
}

void TestMainWindow::exitClosesWithoutAQuestion()
{
    QFETCH(int, way);
    m_form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form1));
    // Closes with files selected, so that a selection in progress does not bring up a question
    // either.
    m_form1->ListView1->selectAll();

    switch (way) {
    case 0:
        m_form1->N2->trigger();
        break;
    case 1:
        QTest::mouseClick(m_form1->ToolButton8, Qt::LeftButton);
        break;
    default:
        m_form1->close();
        break;
    }
    // The checks follow with no wait, so each way has to close the window before the call returns.
    QVERIFY(!m_form1->isVisible());
    QVERIFY(m_fixture->messages().isEmpty());
}

void TestMainWindow::dateColumnTakesTheWidthLeft_data()
{
    // The number of files added decides whether a vertical scroll bar is expected: with 0 the
    // three rows fit, with 80 there are 83 rows in a window 400 pixels high.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("files");

    QTest::newRow("design size") << QSize(654, 564) << 0;
    QTest::newRow("wider") << QSize(1000, 564) << 0;
    QTest::newRow("wider with a vertical scroll bar") << QSize(1000, 400) << 80;
    QTest::newRow("narrower than the other columns") << QSize(420, 300) << 0;
}

// The other columns keep 230 + 90 + 100 = 420 pixels, and the date column gets the rest of the
// viewport. The viewport's width already leaves out the vertical scroll bar, so the same formula
// serves the row with 80 files.
void TestMainWindow::dateColumnTakesTheWidthLeft()
{
    QFETCH(QSize, size);
    QFETCH(int, files);

    platform::ReportView *list = m_form1->ListView1;
    m_form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form1));
    for (int i = 0; i < files; ++i)
        QVERIFY(m_folder->addFile("f" + QByteArray::number(i + 100)));
    m_form1->BitBtn1Click();

    m_form1->resize(size);
    // The window system may apply a new size later, so the size is waited for before anything that
    // depends on it is measured.
    QTRY_COMPARE(m_form1->size(), size);
    m_form1->layout()->activate(); // the list takes its new size now
    QTRY_COMPARE(list->verticalScrollBar()->isVisible(), files > 0);
    // What is left, but never so little that the header's text is cut.
    const int headerText = list->horizontalHeader()->sectionSizeHint(FileTableModel::Date);
    QVERIFY(headerText > 0);
    // In a window 420 pixels wide the viewport leaves nothing after the 420 of the others, so the
    // difference is zero or below and the header's own width is used.
    QTRY_COMPARE(list->columnWidth(FileTableModel::Date), qMax(headerText, list->viewport()->width() - 420));
    QCOMPARE(list->columnWidth(FileTableModel::Name), 230);
    QCOMPARE(list->columnWidth(FileTableModel::Type), 90);
    QCOMPARE(list->columnWidth(FileTableModel::Size), 100);
}

// Each column's title, where its texts and its title stand, and its width
// (0: the column that takes the width left).
void TestMainWindow::columnsAsDesigned_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::addColumn<int>("width");

    QTest::newRow("name") << int(FileTableModel::Name) << QStringLiteral("文件名")
                          << Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter) << 230;
    QTest::newRow("type") << int(FileTableModel::Type) << QStringLiteral("类型")
                          << Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter) << 90;
    QTest::newRow("size") << int(FileTableModel::Size) << QStringLiteral("大小")
                          << Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter) << 100;
    QTest::newRow("date") << int(FileTableModel::Date) << QStringLiteral("修改日期")
                          << Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter) << 0;
}

// The window is not shown here, so the widths must be right from the time the form is set up. Each
// title must be aligned like the texts below it.
void TestMainWindow::columnsAsDesigned()
{
    QFETCH(int, column);
    QFETCH(QString, title);
    QFETCH(Qt::Alignment, alignment);
    QFETCH(int, width);

    const FileTableModel &model = *m_form1->ListView1Model;
    QCOMPARE(model.columnCount(), int(FileTableModel::ColumnCount));
    QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), title);
    QCOMPARE(model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(), alignment);
    QCOMPARE(model.rowCount(), 3);
    for (int r = 0; r < model.rowCount(); ++r)
        QCOMPARE(model.index(r, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), alignment);
    if (width > 0)
        QCOMPARE(m_form1->ListView1->columnWidth(column), width);
    // Checks both directions: the date column, with width 0, must be the fill column, and each
    // column with a fixed width must not be.
    QCOMPARE(m_form1->ListView1->fillColumn() == column, width == 0);
}

// What the user changes makes the hidden file list read the folder once,
// whichever control hears of it first: "refresh", "pattern <text>" (typed
// into the filter box), "folder <name>" (chosen in the folder pane).
void TestMainWindow::eachChangeReadsTheFolderOnce_data()
{
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<QStringList>("names");

    // The pattern *.* has to give this full list too, including readme, which has no dot.
    const QStringList all{QStringLiteral("A.JPG"), QStringLiteral("b.txt"), QStringLiteral("readme")};
    QTest::newRow("refresh") << QByteArray("refresh") << all;
    QTest::newRow("another pattern") << QByteArray("pattern *.txt") << QStringList{QStringLiteral("b.txt")};
    QTest::newRow("the same pattern again") << QByteArray("pattern *.*") << all;
    QTest::newRow("another folder") << QByteArray("folder sub.d") << QStringList{QStringLiteral("inner.txt")};
}

void TestMainWindow::eachChangeReadsTheFolderOnce()
{
    QFETCH(QByteArray, change);
    QFETCH(QStringList, names);

    // Not seen in the first three cases, since it lies in sub.d; it becomes the only row once that
    // folder is chosen.
    QVERIFY(m_folder->addFile("sub.d/inner.txt"));
    std::atomic<int> readings = 0;
    // The watcher is told of the pieces of a reading as they are handled. Taking only piece 0, and
    // only with worked false, adds one for each reading however many pieces it has. The counter is
    // atomic so that calls from another thread are counted correctly.
    platform::setFolderPieceWatcher([&readings](qsizetype piece, bool worked) {
        if (piece == 0 && !worked)
            ++readings;
    });
    const int rebuilds = m_form1->rebuildCount();
    // The first word picks the action and the second is its argument: "pattern *.txt" gives
    // "pattern" and "*.txt". "refresh" has no second word, so at(1) must stay out of that branch.
    // An argument with a space in it would be cut short.
    const QList<QByteArray> words = change.split(' ');
    if (words.at(0) == "refresh") {
        m_form1->BitBtn1->click();
    } else if (words.at(0) == "pattern") {
        m_form1->ComboBox1->setEditText(QString::fromUtf8(words.at(1)));
        // The text is set without key strokes, so the test sends the signal for the finished entry
        // itself.
        Q_EMIT m_form1->ComboBox1->changed();
    } else {
        m_form1->DirectoryListBox1->setDirectory(m_folder->pathOf(words.at(1)));
    }
    // Removed before the checks, because a failed QCOMPARE returns at once and would leave a
    // watcher that refers to the local counter after it is gone.
    platform::setFolderPieceWatcher({});

    QCOMPARE(readings.load(), 1);
    // One reading must also mean one rebuild of the list, even when the pattern is the same as
    // before and the rows come out equal.
    QCOMPARE(m_form1->rebuildCount(), rebuilds + 1);
    QCOMPARE(namesOf(*m_form1->ListView1Model), names);
    QVERIFY(m_fixture->messages().isEmpty());
}

void TestMainWindow::aboutBoxFromMenuAndToolBar()
{
    m_form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form1));

    // Answers the box once it is up; stops with this test.
    QObject context;
    QList<QWidget *> shownModal;
    QList<QPoint> places;
    // Declared before it is assigned, so that the lambda can capture it by reference and call
    // itself again.
    std::function<void()> closeWhenShown;
    closeWhenShown = [&] {
        // The timer fires in the event loop that the modal box runs. If no box is up yet, it
        // queues itself again. With context as the receiver, a timer still waiting when the test
        // ends is dropped and cannot reach the locals captured by reference.
        QTimer::singleShot(0, &context, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) {
                closeWhenShown();
                return;
            }
            shownModal.append(modal);
            places.append(modal->pos());
            // Another modal window, such as an error message, is closed as well, so the test goes
            // on and fails at the comparison below instead of waiting for ever.
            if (modal == AboutBox)
                QTest::mouseClick(AboutBox->OKButton, Qt::LeftButton);
            else
                modal->close();
        });
    };

    // Queued before the command, since trigger() does not come back until the box has been closed.
    // Each call answers one box, so it is needed again before the click.
    closeWhenShown();
    m_form1->N4->trigger();
    closeWhenShown();
    QTest::mouseClick(m_form1->ToolButton6, Qt::LeftButton);

    QCOMPARE(shownModal, (QList<QWidget *>{AboutBox, AboutBox}));
    // The box must open at the same place whichever way it is called up.
    QCOMPARE(places[0], places[1]);
    QVERIFY(!AboutBox->isVisible());
    QVERIFY(m_form1->isVisible());
    QVERIFY(m_fixture->messages().isEmpty());
}

// Raised buttons 31 x 36, after a lead-in of 24 pixels and 8 pixels apart.
void TestMainWindow::toolBarAsDesigned()
{
    m_form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form1));
    QTRY_COMPARE(m_form1->ToolBar1->height(), 49);
    QList<int> lefts;
    for (QToolButton *button : {m_form1->ToolButton4, m_form1->ToolButton6, m_form1->ToolButton8}) {
        QVERIFY2(!button->autoRaise(), qPrintable(button->objectName()));
        QCOMPARE(button->size(), QSize(31, 36));
        // Measured in the tool bar's coordinates, whatever widget is the button's direct parent.
        lefts.append(button->mapTo(m_form1->ToolBar1, QPoint(0, 0)).x());
    }
    // Each left edge is the one before plus 31 for the button and 8 for the gap: 24, 24 + 39 = 63,
    // 63 + 39 = 102.
    QCOMPARE(lefts, (QList<int>{24, 63, 102}));
}

// A right click on the menu bar or the tool bar opens nothing; the list's
// context menu is the program's only one.
void TestMainWindow::onlyTheListHasAContextMenu_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("menu bar") << QStringLiteral("menu bar");
    QTest::newRow("tool bar") << QStringLiteral("tool bar");
    QTest::newRow("a tool button") << QStringLiteral("tool button");
    QTest::newRow("status bar") << QStringLiteral("status bar");
}

// A Qt main window by default answers a right click on its bars with a menu for showing and hiding
// tool bars, and a widget that ignores the event passes it on to its parent. The event is
// therefore sent to each place in turn, the tool button included.
void TestMainWindow::onlyTheListHasAContextMenu()
{
    QFETCH(QString, where);
    m_form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form1));
    // The casts give the branches one common type, which the conditional operator needs. The last
    // branch takes the tool button, the one value not compared by name.
    QWidget *target = where == QStringLiteral("menu bar") ? static_cast<QWidget *>(m_form1->menuBar())
        : where == QStringLiteral("tool bar")             ? static_cast<QWidget *>(m_form1->ToolBar1)
        : where == QStringLiteral("status bar")           ? static_cast<QWidget *>(m_form1->StatusBar1)
                                                          : static_cast<QWidget *>(m_form1->ToolButton6);
    // Near the right edge at half height, which on a wide bar is beyond its entries; on the tool
    // button of 31 x 36 it is the point (29, 18).
    const QPoint at(target->width() - 2, target->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    // Gives a menu that is opened through the event queue the chance to appear before the check.
    QCoreApplication::processEvents();
    QWidget *popup = QApplication::activePopupWidget();
    // Closed before the check, because a failed QVERIFY returns and would leave the popup open.
    if (popup)
        popup->close();
    QVERIFY(!popup);
}

// Going into the filter field and out again, without typing, changes
// nothing: the list keeps its rows and its selection, and the command finds
// them.
void TestMainWindow::focusThroughTheFilterKeepsTheList()
{
    m_form1->show();
    m_form1->activateWindow();
    // A widget has the keyboard focus only while its window is active, so being exposed is not
    // enough here as it is in the other tests.
    QVERIFY(QTest::qWaitForWindowActive(m_form1));
    m_form1->ListView1->setFocus();
    m_form1->ListView1->selectAll();
    QCOMPARE(m_form1->ListView1->selectionModel()->selectedRows().size(), 3);
    const int rebuilds = m_form1->rebuildCount();

    m_form1->ComboBox1->setFocus();
    QTRY_VERIFY(m_form1->ComboBox1->hasFocus());
    m_form1->ListView1->setFocus();
    QTRY_VERIFY(m_form1->ListView1->hasFocus());

    // A rebuild would clear the selection, as a refresh does, so the count and the selected rows
    // are checked together.
    QCOMPARE(m_form1->rebuildCount(), rebuilds);
    QCOMPARE(m_form1->ListView1->selectionModel()->selectedRows().size(), 3);
    // No entry of the filter box may become the current one just because the focus passed through.
    QCOMPARE(m_form1->ComboBox1->currentIndex(), -1);
}

// The folder is read in pieces of 10 entries, slowly; the 11th piece is the
// first that takes the list past 100 names.
void TestMainWindow::busyPointerWhileTheFolderIsRead()
{
    for (int i = 0; i < 300; ++i)
        QVERIFY(m_folder->addFile("f" + QByteArray::number(i + 1000) + ".dat"));
    // Declared outside the block, as the callback writes to it by reference for as long as the
    // slowed reading exists.
    QString pointer; // after each piece: - the arrow, B busy
    {
        const SlowedReading reading(10, [&pointer](qsizetype) {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            // No override cursor, or one of another shape, counts as the arrow.
            pointer += cursor && cursor->shape() == Qt::WaitCursor ? u'B' : u'-';
        });
        m_form1->BitBtn1Click();
        QVERIFY(!reading.heldTooLong());
    }
    QCOMPARE(m_form1->ListView1Model->rowCount(), 303);
    QVERIFY2(pointer.size() > 12, qPrintable(pointer));
    // Ten pieces bring at most 100 names, so the pointer is still the arrow after the 11th, which
    // goes past 100, and busy after the 12th.
    QCOMPARE(pointer.left(12), QString(11, u'-') + u'B');
    // No arrow after the first 11, so the pointer stays busy for the rest of the reading.
    QCOMPARE(pointer.count(u'-'), 11);
    // The override must be taken back at the end; Qt keeps override cursors on a stack, so one
    // left over would stay for the whole application.
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Makes a main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
