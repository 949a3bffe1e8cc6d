// SPDX-License-Identifier: MIT
#include "about/aboutbox.h"
#include "main/filetablemodel.h"
#include "main/mainwindow.h"
#include "main/shareddata.h"
#include "platform/controls/application.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/reportview.h"
#include "platform/controls/updown.h"
#include "platform/files/nativename.h"
#include "platform/files/programfiles.h"
#include "renamethem/renamedialog.h"
#include "renamethem/renamepreviewmodel.h"
#include "renamethem/run/ownprogram.h"
#include "testsupport/windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// The rename dialog driven through its handlers, with the main window over a
// fixture folder. Message boxes are answered through the message seam.
class TestRenameDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void fewerThanTwoSelectedIsRefused_data();
    void fewerThanTwoSelectedIsRefused();
    void namesComeInListOrder();
    void previewFollowsBothFields();
    void invalidStartNumberKeepsTheRows();
    void invalidStartNumberAtOpeningStillOpens();
    void previewMarksConflicts();
    void notAllowedNamesSayWhy();
    void programFilesMarkedAndLeft();
    void marksOfTheRowsInSightComeFirst();
    void marksFollowMovedRows();
    void applyWaitsForTheMarks();
    void spinControlStaysWithinItsRange();
    void moves_data();
    void moves();
    void moveWithInvalidNumberSwapsButKeepsRows();
    void moveDoesNotScrollTheList();
    void answeringNoRenamesNothing();
    void applyRenamesReportsAndCloses();
    void failuresAreReported();
    void closeDuringRunWaitsForTheRun();
#ifndef Q_OS_WIN
    // Left out on Windows because the test moves the folder with the mv command.
    void folderMovedByAnotherProgramDuringTheRun();
#endif
    void everyCloseEmptiesTheListAndRebuilds();
    void fileReplacedWhileTheDialogIsOpenIsNotRenamed();
    void runWithoutAJournalRenamesNothing();
    void stopRequestEndsTheRunAfterItsStep();

private:
    // The order in a test is: add the files, openMainWindow(), then select rows or open the
    // dialog. The row numbers in the tests count from the list as it stands at that moment.
    void openMainWindow();
    void selectRows(const QList<int> &rows);
    QStringList column(int column) const;
    QStringList mainNames() const;
    void openDialogFor(const QList<int> &rows);

    std::unique_ptr<WindowFixture> m_fixture;
    // Points into m_fixture, as do the two windows below, so none of the three may be used after
    // the fixture is reset. The windows stay null until openMainWindow().
    FixtureFolder *m_folder = nullptr;
    TForm1 *m_form1 = nullptr;
    TForm2 *m_form2 = nullptr;
};

void TestRenameDialog::init()
{
    // Makes no windows yet, so that a test can fill the folder first. Each test gets its own
    // fixture and with it an empty list of messages.
    m_fixture = std::make_unique<WindowFixture>();
    m_folder = &m_fixture->folder();
}

void TestRenameDialog::cleanup()
{
    // The pointers go before the fixture they point into, so none is left dangling between two
    // tests.
    m_form1 = nullptr;
    m_form2 = nullptr;
    m_folder = nullptr;
    m_fixture.reset();
}

void TestRenameDialog::openMainWindow()
{
    m_fixture->openWindows();
    m_form1 = m_fixture->form1();
    m_form2 = m_fixture->form2();
}

void TestRenameDialog::selectRows(const QList<int> &rows)
{
    // Rows are added to the selection one by one, in the order given, which need not be that of
    // the list. An empty list of rows just clears the selection.
    QItemSelectionModel *selection = m_form1->ListView1->selectionModel();
    selection->clearSelection();
    for (int row : rows)
        selection->select(m_form1->ListView1Model->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QStringList TestRenameDialog::column(int column) const
{
    // Read from the model and not from the view, so rows scrolled out of sight, or those of a
    // hidden dialog, are included.
    QStringList texts;
    const RenamePreviewModel *model = m_form2->ListView1Model;
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, column).data().toString());
    return texts;
}

QStringList TestRenameDialog::mainNames() const
{
    QStringList names;
    for (int row = 0; row < m_form1->ListView1Model->rowCount(); ++row)
        names.append(m_form1->ListView1Model->index(row, FileTableModel::Name).data().toString());
    return names;
}

// Opens the dialog through the command for the given rows of the main list,
// without entering its modal loop: the command's own steps before showing.
void TestRenameDialog::openDialogFor(const QList<int> &rows)
{
    selectRows(rows);
    // Has to be queued before the command, because N12Click() doesn't return while the dialog is
    // up: the timer fires in the dialog's event loop and hides it. It is hide() and not close()
    // because closing empties rename_list, and the callers go on working with the batch.
    QTimer::singleShot(0, m_form2, [this] { m_form2->hide(); });
    m_form1->N12Click();
}

void TestRenameDialog::fewerThanTwoSelectedIsRefused_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("none selected") << QList<int>{};
    QTest::newRow("one selected") << QList<int>{1};
}

void TestRenameDialog::fewerThanTwoSelectedIsRefused()
{
    QFETCH(QList<int>, rows);
    QVERIFY(m_folder->addFile("a.txt"));
    QVERIFY(m_folder->addFile("b.txt"));
    openMainWindow();
    selectRows(rows);
    // No timer is needed to end the dialog here: the refusal is a message box, answered by the
    // fixture, and the command returns without showing the dialog. If it did show it, this call
    // would hang.
    m_form1->N12Click();
    QCOMPARE(m_fixture->messages().size(), 1);
    QCOMPARE(m_fixture->messages()[0].title, QStringLiteral("相关信息"));
    QCOMPARE(m_fixture->messages()[0].text, QStringLiteral(" 请选择两个以上的文件来批量改名!"));
    QCOMPARE(m_fixture->messages()[0].icon, platform::MessageIcon::Information);
    QVERIFY(!m_form2->isVisible());
    QVERIFY(rename_list.isEmpty());
}

void TestRenameDialog::namesComeInListOrder()
{
    for (const char *name : {"a.txt", "b.jpg", "c.txt", "d.txt", "e.png"})
        QVERIFY(m_folder->addFile(name));
    openMainWindow();
    // Selected from the bottom up on purpose: row 4 is e.png and row 1 is b.jpg, yet the batch has
    // to come out as b.jpg, e.png.
    selectRows({4, 1});
    // What the shown dialog held, looked at once it has closed.
    bool shown = false;
    QList<QByteArray> names;
    QByteArray folder;
    QStringList newNames;
    // Copies are taken while the dialog is open because closing it empties rename_list. The
    // comparisons wait until the command has returned, since a failing QCOMPARE inside the lambda
    // would leave only the lambda, and the dialog would stay open.
    QTimer::singleShot(0, m_form2, [&] {
        shown = m_form2->isVisible();
        names = rename_list;
        folder = m_form2->file_dir;
        newNames = column(RenamePreviewModel::NewName);
        m_form2->BitBtn2->click();
    });
    m_form1->N12Click();
    QVERIFY(shown);
    QCOMPARE(names, (QList<QByteArray>{"b.jpg", "e.png"}));
    QCOMPARE(folder, m_folder->path());
    // With both fields untouched the base text is empty and the numbers start at 0. Each file
    // keeps its own extension.
    QCOMPARE(newNames, (QStringList{QStringLiteral("0.jpg"), QStringLiteral("1.png")}));
    QVERIFY(!m_form2->isVisible());
    QVERIFY(rename_list.isEmpty());
}

void TestRenameDialog::previewFollowsBothFields()
{
    for (const char *name : {"a.txt", "b.jpg", "c"})
        QVERIFY(m_folder->addFile(name));
    openMainWindow();
    openDialogFor({0, 1, 2});
    // Each new name is base text, start number plus row, then the old extension: 9 + 0, 9 + 1 and
    // 9 + 2 give img_9.txt, img_10.jpg and, for the file without an extension, img_11.
    m_form2->ComboBox1->setEditText(QStringLiteral("img_"));
    m_form2->Edit1->setText(QStringLiteral("9"));
    QCOMPARE(column(RenamePreviewModel::OldName),
             (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.jpg"), QStringLiteral("c")}));
    QCOMPARE(column(RenamePreviewModel::Arrow),
             (QStringList{QStringLiteral("-->>"), QStringLiteral("-->>"), QStringLiteral("-->>")}));
    QCOMPARE(column(RenamePreviewModel::NewName),
             (QStringList{QStringLiteral("img_9.txt"), QStringLiteral("img_10.jpg"), QStringLiteral("img_11")}));
    // The largest 32-bit number is still accepted as a start. The row after it wraps round to the
    // smallest, -2147483648, and no message is shown.
    m_form2->Edit1->setText(QStringLiteral("2147483647"));
    QCOMPARE(column(RenamePreviewModel::NewName).mid(0, 2),
             (QStringList{QStringLiteral("img_2147483647.txt"), QStringLiteral("img_-2147483648.jpg")}));
    QVERIFY(m_fixture->messages().isEmpty());
}

void TestRenameDialog::invalidStartNumberKeepsTheRows()
{
    QVERIFY(m_folder->addFile("a.txt"));
    QVERIFY(m_folder->addFile("b.txt"));
    openMainWindow();
    openDialogFor({0, 1});
    m_form2->Edit1->setText(QStringLiteral("5"));
    const QStringList before = column(RenamePreviewModel::NewName);
    // An empty field is as invalid as a word: one message for the change, and the rows keep the
    // names made from the last valid number, 5.txt and 6.txt.
    m_form2->Edit1->setText(QString());
    QCOMPARE(m_fixture->messages().size(), 1);
    QCOMPARE(m_fixture->messages()[0].title, QStringLiteral("Quillox 1.0 版  Tamsor"));
    QCOMPARE(m_fixture->messages()[0].text, QStringLiteral("'' is not a valid integer value."));
    QCOMPARE(m_fixture->messages()[0].icon, platform::MessageIcon::Stop);
    QCOMPARE(column(RenamePreviewModel::NewName), before);
    // A space after the digits isn't trimmed but makes the number invalid, and the message quotes
    // the text with the space in it.
    m_form2->Edit1->setText(QStringLiteral("7 "));
    QCOMPARE(m_fixture->messages().size(), 2);
    QCOMPARE(m_fixture->messages()[1].text, QStringLiteral("'7 ' is not a valid integer value."));
    m_form2->Edit1->setText(QStringLiteral("7"));
    QCOMPARE(column(RenamePreviewModel::NewName), (QStringList{QStringLiteral("7.txt"), QStringLiteral("8.txt")}));
}

void TestRenameDialog::invalidStartNumberAtOpeningStillOpens()
{
    for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        QVERIFY(m_folder->addFile(name));
    openMainWindow();
    openDialogFor({0, 1});
    // The text stays in the field when the dialog closes, so the next opening starts with an
    // invalid number. The message that this edit causes is cleared below, to leave just the one
    // from the opening to be counted.
    m_form2->Edit1->setText(QStringLiteral("x"));
    m_form2->close();
    m_fixture->messages().clear();

    selectRows({2, 3});
    bool shown = false;
    QStringList oldNames, newNamesAtOpening, newNamesCorrected;
    QTimer::singleShot(0, m_form2, [&] {
        shown = m_form2->isVisible();
        oldNames = column(RenamePreviewModel::OldName);
        newNamesAtOpening = column(RenamePreviewModel::NewName);
        m_form2->Edit1->setText(QStringLiteral("1"));
        newNamesCorrected = column(RenamePreviewModel::NewName);
        m_form2->close();
    });
    m_form1->N12Click();
    QVERIFY(shown);
    QCOMPARE(oldNames, (QStringList{QStringLiteral("c.txt"), QStringLiteral("d.txt")}));
    // At opening there are no earlier names to keep, so the old names are filled in and the new
    // ones stay empty until the number is corrected.
    QCOMPARE(newNamesAtOpening, (QStringList{QString(), QString()}));
    QCOMPARE(newNamesCorrected, (QStringList{QStringLiteral("1.txt"), QStringLiteral("2.txt")}));
    QCOMPARE(m_fixture->messages().size(), 1);
    QCOMPARE(m_fixture->messages()[0].text, QStringLiteral("'x' is not a valid integer value."));
}

void TestRenameDialog::previewMarksConflicts()
{
    for (const char *name : {"a.txt", "b.txt", "c.txt", "1.txt"})
        QVERIFY(m_folder->addFile(name));
    openMainWindow(); // order: 1.txt a.txt b.txt c.txt
    // The batch is a.txt, b.txt and c.txt, which get 0.txt, 1.txt and 2.txt. The file 1.txt at row
    // 0 of the main list stays outside, so the second row of the dialog meets a name that is
    // taken.
    openDialogFor({1, 2, 3});
    const RenamePreviewModel *model = m_form2->ListView1Model;
    // The marks follow the names.
    QTRY_VERIFY(model->problemsKnown());
    QCOMPARE(model->problem(0), RenameProblem::None);
    QCOMPARE(model->problem(1), RenameProblem::NameTaken); // 1.txt is not in the batch
    QVERIFY(
        model->index(1, RenamePreviewModel::NewName).data(Qt::ToolTipRole).toString().contains(QStringLiteral("占用")));
    QCOMPARE(model->index(1, RenamePreviewModel::NewName).data().toString(), QStringLiteral("1.txt"));
    m_form2->ComboBox1->setEditText(QStringLiteral("sub/"));
    // The new names at once, and with them the marks of the rows in sight:
    // the new names', the old ones gone.
    QCOMPARE(model->index(0, RenamePreviewModel::NewName).data().toString(), QStringLiteral("sub/0.txt"));
    QVERIFY(!model->problemsKnown());
    QCOMPARE(model->problem(0), RenameProblem::NameNotAllowed);
    QCOMPARE(model->problem(1), RenameProblem::NameNotAllowed);
    QTRY_VERIFY(model->problemsKnown());
    // The last row is checked only after the search has ended, as it need not be among the rows
    // marked at once.
    QCOMPARE(model->problem(2), RenameProblem::NameNotAllowed);
    // z0.txt, z1.txt and z2.txt are all free, so no mark of the earlier names may be left on a
    // row.
    m_form2->ComboBox1->setEditText(QStringLiteral("z"));
    QTRY_VERIFY(model->problemsKnown());
    for (int row = 0; row < model->rowCount(); ++row)
        QCOMPARE(model->problem(row), RenameProblem::None);
}

// The tooltip of a name that is not allowed says what in it is not: on
// Windows a device name that the base text and the number make, which the
// run then leaves with that reason; elsewhere a folder separator.
void TestRenameDialog::notAllowedNamesSayWhy()
{
    for (const char *name : {"a.JPG", "b.JPG", "c.JPG"})
        QVERIFY(m_folder->addFile(name));
    openMainWindow();
#ifdef Q_OS_WIN
    // The fields are set before the dialog opens and still hold at opening. Starting from 8 the
    // three rows become COM8, COM9 and COM10: the first two are device names, the third is an
    // ordinary name, so its expected tooltip is empty.
    m_form2->ComboBox1->setEditText(QStringLiteral("COM"));
    m_form2->Edit1->setText(QStringLiteral("8"));
    const QStringList tooltips{QStringLiteral("文件名不允许：“COM8”是 Windows 保留的设备名"),
                               QStringLiteral("文件名不允许：“COM9”是 Windows 保留的设备名"), QString()};
#else
    m_form2->ComboBox1->setEditText(QStringLiteral("sub/"));
    const QStringList tooltips(3, QStringLiteral("文件名不允许：含有不允许的字符“/”"));
#endif
    openDialogFor({0, 1, 2});
    const RenamePreviewModel *model = m_form2->ListView1Model;
    QTRY_VERIFY(model->problemsKnown());
    for (int row = 0; row < 3; ++row) {
        const QString tooltip = model->index(row, RenamePreviewModel::NewName).data(Qt::ToolTipRole).toString();
        // An empty entry stands for a row without a problem. There the mark itself is checked and
        // not the tooltip.
        if (tooltips.at(row).isEmpty())
            QCOMPARE(model->problem(row), RenameProblem::None);
        else
            QCOMPARE(tooltip, tooltips.at(row));
    }
#ifdef Q_OS_WIN
    // The run is started from a second, real opening, with the click on Apply waiting in the event
    // loop. Message 0 is then the question and message 1 the report.
    m_form2->hide();
    selectRows({0, 1, 2});
    QTimer::singleShot(0, m_form2, [this] { m_form2->BitBtn1->click(); });
    m_form1->N12Click();
    QCOMPARE(m_fixture->messages().size(), 2);
    const QString report = m_fixture->messages()[1].text;
    QVERIFY2(report.contains(QStringLiteral("a.JPG → COM8.JPG：") + tooltips.at(0)), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("b.JPG → COM9.JPG：") + tooltips.at(1)), qPrintable(report));
    QCOMPARE(m_folder->entries(), (QList<QByteArray>{"COM10.JPG", "a.JPG", "b.JPG"}));
#endif
}

// The program's own file in the folder (here a second name of the test
// program): marked in the preview, left by the run, and the completion box
// says why, with the warning icon.
void TestRenameDialog::programFilesMarkedAndLeft()
{
#ifdef Q_OS_WIN
    const QByteArray programName = "quillox.exe";
#else
    const QByteArray programName = "quillox";
#endif
    // On the test program's own file system, where it can have a second name.
    // (The fixture of init() goes first: it takes the message boxes' seam with it.)
    m_fixture.reset();
    m_fixture = std::make_unique<WindowFixture>(QCoreApplication::applicationDirPath());
    m_folder = &m_fixture->folder();
    const QByteArray executable = platform::executablePath();
    QVERIFY(m_folder->addFile("a.jpg") && m_folder->addFile("b.jpg"));
    QVERIFY2(m_folder->addHardLink(programName, executable), executable.constData());
    openMainWindow(); // a.jpg b.jpg quillox
    openDialogFor({0, 1, 2});
    const RenamePreviewModel *model = m_form2->ListView1Model;
    QTRY_VERIFY(model->problemsKnown());
    QCOMPARE(model->problem(0), RenameProblem::None);
    QCOMPARE(model->problem(1), RenameProblem::None);
    QCOMPARE(model->problem(2), RenameProblem::ProgramFile);
    QVERIFY(model->index(2, RenamePreviewModel::NewName)
                .data(Qt::ToolTipRole)
                .toString()
                .contains(QStringLiteral("Quillox 自己的程序文件")));

    // The first opening served the preview. The dialog is now opened again through the command,
    // and the queued click starts the run inside its event loop, as it would for a user.
    m_form2->hide();
    selectRows({0, 1, 2});
    QTimer::singleShot(0, m_form2, [this] { m_form2->BitBtn1->click(); });
    m_form1->N12Click();
    QCOMPARE(m_fixture->messages().size(), 2);
    const platform::MessageRequest &report = m_fixture->messages()[1];
    QCOMPARE(report.icon, platform::MessageIcon::Warning);
    QVERIFY2(report.text.contains(QStringLiteral("共 3 个文件，已改名 2 个")), qPrintable(report.text));
    QVERIFY2(report.text.contains(platform::displayName(programName) + QStringLiteral(" → ")), qPrintable(report.text));
    QVERIFY2(report.text.contains(QStringLiteral("Quillox 自己的程序文件")), qPrintable(report.text));
    // The program's file was the third row and would have become number 2. It keeps its name,
    // while the two pictures get theirs as if nothing had been left out.
    QCOMPARE(m_folder->entries(), (QList<QByteArray>{"0.jpg", "1.jpg", programName}));
    // Hard links to one file share its identity, so the file in the folder counts as the running
    // program's although the program was started under another path.
    QVERIFY(OwnProgram::running().holds(platform::identityOf(m_folder->pathOf(programName))));
}

// A long batch: the rows in sight are marked with the keystroke itself, a
// row far below them once the search has found it.
void TestRenameDialog::marksOfTheRowsInSightComeFirst()
{
    // Counting from 1000 gives all names the same length, so the list order is the number order:
    // row i holds f(1000 + i).txt. The two x files sort behind them at rows 300 and 301, outside
    // the batch.
    for (int i = 0; i < 300; ++i)
        QVERIFY(m_folder->addFile("f" + QByteArray::number(1000 + i) + ".txt"));
    QVERIFY(m_folder->addFile("x0.txt"));
    QVERIFY(m_folder->addFile("x299.txt"));
    openMainWindow(); // order: f1000.txt ... f1299.txt x0.txt x299.txt
    QList<int> batch;
    for (int row = 0; row < 300; ++row)
        batch.append(row);
    openDialogFor(batch);
    // Which rows are in sight depends on a list that is laid out on the screen, so the dialog is
    // shown again after openDialogFor() has hidden it.
    m_form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form2));
    const RenamePreviewModel *model = m_form2->ListView1Model;
    QTRY_VERIFY(model->problemsKnown());

    m_form2->Edit1->setText(QStringLiteral("0"));
    // The new names are x0.txt to x299.txt, of which just the first and the last are taken. No
    // event is processed between this edit and the checks below, so what they find was marked by
    // the edit itself.
    m_form2->ComboBox1->setEditText(QStringLiteral("x"));
    QVERIFY(!model->problemsKnown());
    QCOMPARE(model->problem(0), RenameProblem::NameTaken); // x0.txt, in sight
    QCOMPARE(model->problem(1), RenameProblem::None);
    // None has two meanings: no problem, or not looked at yet. It can be relied on for every row
    // only once problemsKnown() is true.
    QCOMPARE(model->problem(299), RenameProblem::None); // not yet
    QTRY_VERIFY(model->problemsKnown());
    QCOMPARE(model->problem(0), RenameProblem::NameTaken);
    QCOMPARE(model->problem(299), RenameProblem::NameTaken); // x299.txt
    QCOMPARE(model->index(299, RenamePreviewModel::NewName).data().toString(), QStringLiteral("x299.txt"));
}

// The marks of moved rows follow their names, extensions included.
void TestRenameDialog::marksFollowMovedRows()
{
    for (const char *name : {"a.jpg", "b.png", "c.txt", "n1.png"})
        QVERIFY(m_folder->addFile(name));
    openMainWindow(); // order: a.jpg b.png c.txt n1.png
    openDialogFor({0, 1, 2});
    // The rows are now n1.jpg, n2.png and n3.txt. The existing n1.png is in nobody's way, because
    // the name is the same but the extension isn't.
    m_form2->ComboBox1->setEditText(QStringLiteral("n"));
    m_form2->Edit1->setText(QStringLiteral("1"));
    const RenamePreviewModel *model = m_form2->ListView1Model;
    QTRY_VERIFY(model->problemsKnown());
    for (int row = 0; row < 3; ++row)
        QCOMPARE(model->problem(row), RenameProblem::None);

    m_form2->ListView1->selectionModel()->setCurrentIndex(
        model->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The numbers stay with the rows while the files move: b.png arrives at number 1 and becomes
    // n1.png, which is taken, and a.jpg becomes n2.jpg, which is free.
    m_form2->BitBtn3Click(); // b.png up: n1.png, n2.jpg, n3.txt
    QCOMPARE(column(RenamePreviewModel::NewName),
             (QStringList{QStringLiteral("n1.png"), QStringLiteral("n2.jpg"), QStringLiteral("n3.txt")}));
    QTRY_VERIFY(model->problemsKnown());
    QCOMPARE(model->problem(0), RenameProblem::NameTaken);
    QCOMPARE(model->problem(1), RenameProblem::None);
    QCOMPARE(model->problem(2), RenameProblem::None);
}

// Apply asks its question with every mark in place, however fast it comes
// after the last keystroke; the run then renames what the rows showed.
void TestRenameDialog::applyWaitsForTheMarks()
{
    for (const char *name : {"a.txt", "b.txt", "c.txt", "5.txt"})
        QVERIFY(m_folder->addFile(name));
    openMainWindow(); // order: 5.txt a.txt b.txt c.txt
    QList<RenameProblem> marksAtTheQuestion;
    QStringList namesAtTheQuestion;
    // Takes the place of the fixture's own handler, because the marks have to be read while the
    // question is open. The question is told from other boxes by its Yes and No buttons; the rest,
    // such as the completion box, are just answered with Ok.
    platform::setMessageHandler([&](const platform::MessageRequest &request) {
        if (request.buttons != platform::MessageButtons::YesNo)
            return platform::MessageResult::Ok;
        for (int row = 0; row < m_form2->ListView1Model->rowCount(); ++row)
            marksAtTheQuestion.append(m_form2->ListView1Model->problem(row));
        namesAtTheQuestion = column(RenamePreviewModel::NewName);
        return platform::MessageResult::Yes;
    });
    // No event passes between the keystroke and the click.
    QTimer::singleShot(0, m_form2, [this] {
        m_form2->Edit1->setText(QStringLiteral("4"));
        m_form2->BitBtn1->click();
    });
    selectRows({1, 2, 3});
    m_form1->N12Click();
    QCOMPARE(marksAtTheQuestion,
             (QList<RenameProblem>{RenameProblem::None, RenameProblem::NameTaken, RenameProblem::None}));
    QCOMPARE(namesAtTheQuestion,
             (QStringList{QStringLiteral("4.txt"), QStringLiteral("5.txt"), QStringLiteral("6.txt")}));
    // Here 4.txt was a.txt and 6.txt was c.txt. The 5.txt is the file that was there before, so
    // b.txt was left under its old name.
    QCOMPARE(m_folder->entries(), (QList<QByteArray>{"4.txt", "5.txt", "6.txt", "b.txt"}));
}

void TestRenameDialog::spinControlStaysWithinItsRange()
{
    QVERIFY(m_folder->addFile("a.txt"));
    QVERIFY(m_folder->addFile("b.txt"));
    openMainWindow();
    openDialogFor({0, 1});
    m_form2->Edit1->setText(QStringLiteral("99"));
    // The arrows move between 0 and 100 and stop at both ends: 99 goes to 100 and stays there, 0
    // stays 0. The limits are those of the arrows alone, as the field itself takes larger numbers
    // when they are typed.
    m_form2->UpDown1->step(+1);
    QCOMPARE(m_form2->Edit1->text(), QStringLiteral("100"));
    m_form2->UpDown1->step(+1);
    QCOMPARE(m_form2->Edit1->text(), QStringLiteral("100"));
    m_form2->Edit1->setText(QStringLiteral("0"));
    m_form2->UpDown1->step(-1);
    QCOMPARE(m_form2->Edit1->text(), QStringLiteral("0"));
    m_form2->Edit1->setFocus();
    // The arrow key in the number field works like the spin control, and the preview follows as it
    // does after typing.
    QTest::keyClick(m_form2->Edit1, Qt::Key_Up);
    QCOMPARE(m_form2->Edit1->text(), QStringLiteral("1"));
    QCOMPARE(column(RenamePreviewModel::NewName), (QStringList{QStringLiteral("1.txt"), QStringLiteral("2.txt")}));
}

void TestRenameDialog::moves_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("steps"); // per step: row to select (or '-' for none), then U or D
    QTest::addColumn<QString>("order"); // one letter per file
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("upVisible");
    QTest::addColumn<bool>("downVisible");

    // Traced: row 1 (b) is selected and moved up, which gives "ba". The selection goes along to
    // row 0, and since nothing is above it, the up button is hidden while the down button stays.
    QTest::newRow("second of two up") << 2 << "1U"
                                      << "ba" << 0 << false << true;
    // The dot is no step and is skipped. The selection left at row 0 by the first move is what the
    // second one moves back down.
    QTest::newRow("then down again") << 2 << "1U.D"
                                     << "ab" << 1 << true << false;
    QTest::newRow("last of three up") << 3 << "2U"
                                      << "acb" << 1 << true << true;
    QTest::newRow("middle of three up hides up") << 3 << "1U"
                                                 << "bac" << 0 << false << true;
    // The first move hides the up button; clearing the selection and pressing up again brings it
    // back and moves nothing. In the column of the selected row, -1 stands for none.
    QTest::newRow("no selection shows both, changes nothing") << 3 << "1U-U"
                                                              << "bac" << -1 << true << true;
    // A button is hidden by a move that ends at an edge, not by selecting the row at the edge. A
    // move that can't be made leaves both buttons showing.
    QTest::newRow("up at the top changes nothing") << 3 << "0U"
                                                   << "abc" << 0 << true << true;
    QTest::newRow("down at the bottom changes nothing") << 3 << "2D"
                                                        << "abc" << 2 << true << true;
    // The click lands on row 0, the top row, and still both buttons come back.
    QTest::newRow("a click brings the buttons back") << 3 << "1UC"
                                                     << "bac" << 0 << true << true;
}

void TestRenameDialog::moves()
{
    QFETCH(int, files);
    QFETCH(QString, steps);
    QFETCH(QString, order);
    QFETCH(int, selected);
    QFETCH(bool, upVisible);
    QFETCH(bool, downVisible);

    const QList<QByteArray> names{"a.txt", "b.txt", "c.txt"};
    for (int i = 0; i < files; ++i)
        QVERIFY(m_folder->addFile(names[i]));
    openMainWindow();
    QList<int> all;
    for (int i = 0; i < files; ++i)
        all.append(i);
    openDialogFor(all);
    m_form2->Edit1->setText(QStringLiteral("1"));
    // Shown without a modal loop, so that the steps can be made from here one after the other. The
    // mouse click among them needs rows with a place on the screen.
    m_form2->show();

    QItemSelectionModel *selection = m_form2->ListView1->selectionModel();
    for (QChar step : steps) {
        if (step.isDigit()) {
            selection->setCurrentIndex(m_form2->ListView1Model->index(step.digitValue(), 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        } else if (step == u'-') {
            // Unlike clearSelection(), clear() drops the current row as well, so no row is left
            // that a move could take.
            selection->clear();
        } else if (step == u'U') {
            m_form2->BitBtn3Click();
        } else if (step == u'D') {
            m_form2->BitBtn4Click();
        } else if (step == u'C') {
            QTest::mouseClick(m_form2->ListView1->viewport(), Qt::LeftButton, {},
                              m_form2->ListView1->visualRect(m_form2->ListView1Model->index(0, 0)).center());
        }
    }
    QStringList expectedOld;
    QStringList expectedNew;
    for (qsizetype i = 0; i < order.size(); ++i) {
        expectedOld.append(QString(order[i]) + QStringLiteral(".txt"));
        // The old names follow the letters, the new ones the position: for "bac" the rows are
        // b.txt to 1.txt, a.txt to 2.txt and c.txt to 3.txt.
        expectedNew.append(QString::number(i + 1) + QStringLiteral(".txt"));
    }
    QCOMPARE(column(RenamePreviewModel::OldName), expectedOld);
    QCOMPARE(column(RenamePreviewModel::NewName), expectedNew);
    QList<QByteArray> expectedList;
    for (const QString &name : expectedOld)
        expectedList.append(name.toUtf8());
    // rename_list has to change places along with the rows, or the batch would be in another order
    // than the preview shows.
    QCOMPARE(rename_list, expectedList);
    const QModelIndexList rows = selection->selectedRows();
    QCOMPARE(rows.isEmpty() ? -1 : rows.first().row(), selected);
    // isVisibleTo() asks for the button's own state within the dialog, whether or not the dialog
    // itself is on the screen.
    QCOMPARE(m_form2->BitBtn3->isVisibleTo(m_form2), upVisible);
    QCOMPARE(m_form2->BitBtn4->isVisibleTo(m_form2), downVisible);
    m_form2->hide();
}

// The moved row is selected where it lands, out of sight or not: the list
// stays where the user scrolled it.
void TestRenameDialog::moveDoesNotScrollTheList()
{
    for (int i = 0; i < 40; ++i)
        QVERIFY(m_folder->addFile("f" + QByteArray::number(100 + i)));
    openMainWindow();
    QList<int> all;
    for (int i = 0; i < 40; ++i)
        all.append(i);
    openDialogFor(all);
    m_form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form2));
    QScrollBar *scroll = m_form2->ListView1->verticalScrollBar();
    // If all 40 rows fitted into the list, there would be nothing to scroll and the test would
    // prove nothing.
    QVERIFY(scroll->maximum() > 0);
    scroll->setValue(0);
    QItemSelectionModel *selection = m_form2->ListView1->selectionModel();
    // select() leaves the current row alone. Making row 30 current would let the view scroll to
    // it, and the list has to stay at the top here.
    selection->select(m_form2->ListView1Model->index(30, 0),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The row where the move will end has to be out of sight beforehand; otherwise an unchanged
    // scroll position would say nothing.
    QVERIFY(!m_form2->ListView1->viewport()->rect().intersects(
        m_form2->ListView1->visualRect(m_form2->ListView1Model->index(29, 0))));
    m_form2->BitBtn3Click();
    QCOMPARE(selection->selectedRows().first().row(), 29);
    // Row 30 held f130, as the names count from f100, and it is now one row higher.
    QCOMPARE(rename_list.at(29), QByteArray("f130"));
    QCOMPARE(scroll->value(), 0);
    m_form2->hide();
}

void TestRenameDialog::moveWithInvalidNumberSwapsButKeepsRows()
{
    QVERIFY(m_folder->addFile("a.txt"));
    QVERIFY(m_folder->addFile("b.txt"));
    openMainWindow();
    openDialogFor({0, 1});
    m_form2->ListView1->selectionModel()->setCurrentIndex(
        m_form2->ListView1Model->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_form2->Edit1->setText(QStringLiteral("bad"));
    // The edit above has already brought its own message. It is removed so that the one counted
    // below belongs to the move.
    m_fixture->messages().clear();
    // The handler is called directly and not by a click, so the error from the invalid number has
    // to be caught here to become a message.
    platform::guarded([this] { m_form2->BitBtn3Click(); });
    QCOMPARE(m_fixture->messages().size(), 1);
    // The move swaps the two names in rename_list first and fails afterwards, when the new names
    // are to be made. The list is therefore ahead of the rows, which still show the old order, and
    // the up button isn't hidden although b.txt is now first.
    QCOMPARE(rename_list, (QList<QByteArray>{"b.txt", "a.txt"}));
    QCOMPARE(column(RenamePreviewModel::OldName), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    QVERIFY(m_form2->BitBtn3->isVisibleTo(m_form2));
    QVERIFY(m_form2->BitBtn4->isVisibleTo(m_form2));
    // A valid number builds the rows again from rename_list, and the swap shows up in them.
    m_form2->Edit1->setText(QStringLiteral("0"));
    QCOMPARE(column(RenamePreviewModel::OldName), (QStringList{QStringLiteral("b.txt"), QStringLiteral("a.txt")}));
}

void TestRenameDialog::answeringNoRenamesNothing()
{
    QVERIFY(m_folder->addFile("a.txt"));
    QVERIFY(m_folder->addFile("b.txt"));
    openMainWindow();
    openDialogFor({0, 1});
    m_form2->show();
    // Replaces the fixture's usual answer, with which the other tests get their run. After No the
    // dialog stays open with its rows unchanged, and the question is the only message.
    m_fixture->setAnswer(platform::MessageResult::No);
    m_form2->BitBtn1Click();
    QCOMPARE(m_fixture->messages().size(), 1);
    QCOMPARE(m_fixture->messages()[0].title, QStringLiteral("操作信息"));
    QCOMPARE(m_fixture->messages()[0].text, QStringLiteral(" 你确定要批量更改这些文件名吗？"));
    QCOMPARE(m_fixture->messages()[0].buttons, platform::MessageButtons::YesNo);
    QVERIFY(m_form2->isVisible());
    QCOMPARE(m_folder->entries(), (QList<QByteArray>{"a.txt", "b.txt"}));
    QCOMPARE(column(RenamePreviewModel::NewName), (QStringList{QStringLiteral("0.txt"), QStringLiteral("1.txt")}));
    m_form2->hide();
}

void TestRenameDialog::applyRenamesReportsAndCloses()
{
    QVERIFY(m_folder->addFileWithContent("a.txt", "A"));
    QVERIFY(m_folder->addFileWithContent("b.txt", "B"));
    openMainWindow();
    selectRows({0, 1});
    QList<int> rowsSeen;
    bool fieldsEnabledInARun = false;
    QList<int> pauses;
    int rowsWithoutPicture = 0;
    // Takes the place of the waiting between the steps of a run: the length asked for is noted, no
    // time passes, and the state of the dialog can be looked at in the middle of the run.
    m_form2->setPauseForTesting([&](int milliseconds) {
        pauses.append(milliseconds);
        rowsSeen.append(m_form2->ListView1Model->rowCount());
        // Every row shows its picture, from the moment it is added.
        for (int row = 0; row < m_form2->ListView1Model->rowCount(); ++row) {
            const QModelIndex first = m_form2->ListView1Model->index(row, RenamePreviewModel::OldName);
            rowsWithoutPicture += first.data(Qt::DecorationRole).value<QIcon>().isNull() ? 1 : 0;
        }
        // Gathered over all pauses, so that one moment with a usable button or field is enough to
        // fail. Events are processed during a run, and an enabled Apply button could start a
        // second one inside the first.
        fieldsEnabledInARun = fieldsEnabledInARun || m_form2->BitBtn1->isEnabled() || m_form2->Edit1->isEnabled();
        platform::processMessages();
    });
    QTimer::singleShot(0, m_form2, [this] { m_form2->BitBtn1->click(); });
    m_form1->N12Click();

    // The list is filled anew during the run, row by row. There are two pauses for each file and
    // one at the end, 2 × 2 + 1 = 5, and the second row is there from the third pause on.
    QCOMPARE(rowsSeen, (QList<int>{1, 1, 2, 2, 2}));
    QCOMPARE(pauses, (QList<int>{100, 100, 100, 100, 100}));
    QCOMPARE(rowsWithoutPicture, 0);
    QVERIFY(!fieldsEnabledInARun);
    QCOMPARE(m_fixture->messages().size(), 2);
    QCOMPARE(m_fixture->messages()[1].title, QStringLiteral("完成信息"));
    QCOMPARE(m_fixture->messages()[1].text, QStringLiteral(" 批量改名成功!"));
    QCOMPARE(m_fixture->messages()[1].icon, platform::MessageIcon::Information);
    QVERIFY(!m_form2->isVisible());
    // The dialog object is used again for the next opening, so what the run disabled has to be
    // enabled once it is over.
    QVERIFY(m_form2->BitBtn1->isEnabled());
    QCOMPARE(m_folder->content("0.txt"), QByteArray("A"));
    QCOMPARE(m_folder->content("1.txt"), QByteArray("B"));
    QCOMPARE(mainNames(), (QStringList{QStringLiteral("0.txt"), QStringLiteral("1.txt")}));
    QVERIFY(m_form1->ListView1->selectionModel()->selectedRows().isEmpty());
    QVERIFY(rename_list.isEmpty());
}

void TestRenameDialog::failuresAreReported()
{
    QVERIFY(m_folder->addFileWithContent("a.txt", "A"));
    QVERIFY(m_folder->addFileWithContent("b.txt", "B"));
    // Stands in the way of the second file: a.txt becomes 0.txt, b.txt should become 1.txt. The
    // contents checked below tell whose file has which name in the end.
    QVERIFY(m_folder->addFileWithContent("1.txt", "outsider"));
    openMainWindow(); // 1.txt a.txt b.txt
    selectRows({1, 2});
    QTimer::singleShot(0, m_form2, [this] { m_form2->BitBtn1->click(); });
    m_form1->N12Click();

    QCOMPARE(m_fixture->messages().size(), 2);
    const QString report = m_fixture->messages()[1].text;
    QVERIFY2(!report.contains(QStringLiteral("成功")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("共 2 个文件，已改名 1 个")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("b.txt → 1.txt")), qPrintable(report));
    // Not every file renamed: a warning, not a piece of information.
    QCOMPARE(m_fixture->messages()[1].icon, platform::MessageIcon::Warning);
    QCOMPARE(m_folder->content("1.txt"), QByteArray("outsider"));
    QCOMPARE(m_folder->content("0.txt"), QByteArray("A"));
    QCOMPARE(m_folder->content("b.txt"), QByteArray("B"));
    QCOMPARE(mainNames(), (QStringList{QStringLiteral("0.txt"), QStringLiteral("1.txt"), QStringLiteral("b.txt")}));
}

void TestRenameDialog::closeDuringRunWaitsForTheRun()
{
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        QVERIFY(m_folder->addFile(name));
    openMainWindow();
    selectRows({0, 1, 2});
    int pauses = 0;
    int formCloses = 0;
    // The dialog is asked to close at the second pause, before the first file has its new name.
    // The run still has to rename all three files and show its completion box.
    m_form2->setPauseForTesting([this, &pauses](int) {
        if (++pauses == 2)
            m_form2->close(); // the title-bar close box, mid-run
        platform::processMessages();
    });
    QTimer::singleShot(0, m_form2, [this] { m_form2->BitBtn1->click(); });
    const int rebuildsBefore = m_form1->rebuildCount();
    m_form1->N12Click();
    // Each closing of the dialog rebuilds the main list once, so the difference counts the
    // closings. A value of 2 would mean that the close box and the end of the run had both closed
    // it.
    formCloses = m_form1->rebuildCount() - rebuildsBefore;

    QCOMPARE(m_folder->entries(), (QList<QByteArray>{"0.txt", "1.txt", "2.txt"}));
    QCOMPARE(m_fixture->messages().size(), 2);
    QCOMPARE(m_fixture->messages()[1].text, QStringLiteral(" 批量改名成功!"));
    QCOMPARE(formCloses, 1);
    QVERIFY(!m_form2->isVisible());
}

#ifndef Q_OS_WIN
// A file manager (here `mv`, another process) moves the folder away in the
// middle of a paced run: the run goes on in the folder where it now is, and
// every file gets its name. The folder comes back before the dialog closes,
// for the main list to read it again.
void TestRenameDialog::folderMovedByAnotherProgramDuringTheRun()
{
    // Each file holds its old name as content, which shows afterwards which file got which new
    // name.
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        QVERIFY(m_folder->addFileWithContent(name, name));
    openMainWindow();
    selectRows({0, 1, 2});
    const QString folder = QString::fromLocal8Bit(m_folder->path());
    // Nothing has this name yet, so mv renames the folder; an existing folder would have the other
    // one moved into it. The space needs no quoting, because the arguments are passed as a list
    // and not through a shell.
    const QString away = folder + QStringLiteral(" moved");
    int pauses = 0;
    bool movedAway = false;
    bool movedBack = false;
    QStringList namesAway;
    m_form2->setPauseForTesting([&](int) {
        // Pause 3 comes right after the first file's rename, pause 7 after the last.
        if (++pauses == 3)
            movedAway = QProcess::execute(QStringLiteral("mv"), {folder, away}) == 0;
        if (pauses == 7) {
            // Read at the last pause, while the folder is still away: the names found here can't
            // come from work done after its return.
            namesAway = QDir(away).entryList(QDir::Files);
            movedBack = QProcess::execute(QStringLiteral("mv"), {away, folder}) == 0;
        }
        platform::processMessages();
    });
    QTimer::singleShot(0, m_form2, [this] { m_form2->BitBtn1->click(); });
    m_form1->N12Click();

    QVERIFY(movedAway);
    QVERIFY(movedBack);
    QCOMPARE(namesAway, (QStringList{QStringLiteral("0.txt"), QStringLiteral("1.txt"), QStringLiteral("2.txt")}));
    QCOMPARE(m_fixture->messages().size(), 2);
    QCOMPARE(m_fixture->messages()[1].text, QStringLiteral(" 批量改名成功!"));
    QCOMPARE(m_folder->content("0.txt"), QByteArray("a.txt"));
    QCOMPARE(m_folder->content("1.txt"), QByteArray("b.txt"));
    QCOMPARE(m_folder->content("2.txt"), QByteArray("c.txt"));
}
#endif

void TestRenameDialog::everyCloseEmptiesTheListAndRebuilds()
{
    QVERIFY(m_folder->addFile("a.txt"));
    QVERIFY(m_folder->addFile("b.txt"));
    openMainWindow();
    selectRows({0, 1});
    bool upHiddenAtTheTop = false;
    bool added = false;
    QTimer::singleShot(0, m_form2, [&] {
        // The moves put the dialog into a state that closing has to undo: b.txt goes to the top
        // and the up button is hidden.
        m_form2->ListView1->selectionModel()->setCurrentIndex(
            m_form2->ListView1Model->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_form2->BitBtn4Click(); // nothing below: stays as it is
        m_form2->BitBtn3Click();
        upHiddenAtTheTop = !m_form2->BitBtn3->isVisibleTo(m_form2);
        // Put into the folder without the main window being told. That it is in the main list at
        // the end shows that the list was read again, even though the dialog was cancelled.
        added = m_folder->addFile("new.txt");
        m_form2->BitBtn2->click();
    });
    const int rebuildsBefore = m_form1->rebuildCount();
    m_form1->N12Click();
    QVERIFY(upHiddenAtTheTop);
    QVERIFY(added);
    QCOMPARE(m_form1->rebuildCount() - rebuildsBefore, 1);
    QVERIFY(rename_list.isEmpty());
    QVERIFY(m_form2->BitBtn3->isVisibleTo(m_form2));
    QVERIFY(m_form2->BitBtn4->isVisibleTo(m_form2));
    QVERIFY(mainNames().contains(QStringLiteral("new.txt")));
    // Neither the move nor the closing touches the files: they keep the names they had.
    QCOMPARE(m_folder->entries(), (QList<QByteArray>{"a.txt", "b.txt", "new.txt"}));
}

// The files are the ones chosen when the command started: one that another
// program put in a chosen file's place meanwhile is not renamed.
void TestRenameDialog::fileReplacedWhileTheDialogIsOpenIsNotRenamed()
{
    QVERIFY(m_folder->addFileWithContent("a.txt", "A"));
    QVERIFY(m_folder->addFileWithContent("b.txt", "B"));
    openMainWindow();
    selectRows({0, 1});
    bool replaced = false;
    QTimer::singleShot(0, m_form2, [&] {
        // The new file has the old one's name but is another file, so a check by name alone
        // wouldn't notice the change.
        replaced = FixtureFolder::removeFile(m_folder->pathOf("a.txt"))
            && m_folder->addFileWithContent("a.txt", "another program's");
        m_form2->BitBtn1->click();
    });
    m_form1->N12Click();
    QVERIFY(replaced);
    QCOMPARE(m_folder->content("a.txt"), QByteArray("another program's"));
    // The second file keeps the number it had in the preview and doesn't move up to the free
    // 0.txt.
    QCOMPARE(m_folder->content("1.txt"), QByteArray("B"));
    QVERIFY(!m_folder->exists("0.txt"));
    QCOMPARE(m_fixture->messages().size(), 2);
    QVERIFY2(m_fixture->messages()[1].text.contains(QStringLiteral("a.txt → 0.txt：文件已不存在")),
             qPrintable(m_fixture->messages()[1].text));
}

// Without its journal a run could leave a file where nobody finds it after a
// crash: it does not start.
void TestRenameDialog::runWithoutAJournalRenamesNothing()
{
    QVERIFY(m_folder->addFile("a.txt"));
    QVERIFY(m_folder->addFile("b.txt"));
    openMainWindow();
    m_form2->setJournalFolder(m_folder->pathOf("a.txt") + "/state"); // under a file: can't be made
    selectRows({0, 1});
    bool stayedOpen = false;
    QTimer::singleShot(0, m_form2, [&] {
        m_form2->BitBtn1->click();
        // Noted before the test closes the dialog itself. The refused run leaves the dialog open
        // and usable, so without the close() that follows N12Click() would not return.
        stayedOpen = m_form2->isVisible() && m_form2->BitBtn1->isEnabled();
        m_form2->close();
    });
    m_form1->N12Click();
    QVERIFY(stayedOpen);
    // The question comes first and is answered with Yes; the missing journal is reported after it
    // and not before.
    QCOMPARE(m_fixture->messages().size(), 2);
    QVERIFY2(m_fixture->messages()[1].text.startsWith(QStringLiteral(" 无法写入改名记录，没有改任何文件名：")),
             qPrintable(m_fixture->messages()[1].text));
    QCOMPARE(m_folder->entries(), (QList<QByteArray>{"a.txt", "b.txt"}));
}

// A request to end the program (a logout) stops the run after the file in
// progress: no completion box, nothing under a temporary name, no journal.
void TestRenameDialog::stopRequestEndsTheRunAfterItsStep()
{
    for (const char *name : {"1.txt", "2.txt", "3.txt"})
        QVERIFY(m_folder->addFile(name));
    openMainWindow();
    // Apart from the fixture's folder, so that the journal can't turn up among the files that are
    // compared at the end.
    QTemporaryDir state;
    const QByteArray journals = state.path().toLocal8Bit();
    m_form2->setJournalFolder(journals);
    m_form2->Edit1->setText(QStringLiteral("2")); // 1→2, 2→3, 3→4: a chain, renamed in the first turn
    selectRows({0, 1, 2});
    int pauses = 0;
    bool journalDuringRun = false;
    bool stopTaken = false;
    m_form2->setPauseForTesting([&](int) {
        // Looked for at each pause and remembered, as the folder is empty again by the end.
        // Without this the check for an empty folder would also pass if no journal had ever been
        // written.
        journalDuringRun = journalDuringRun || !QDir(state.path()).isEmpty(QDir::Files);
        // Each target in the chain is the name of the next file, so the three are renamed together
        // in the first turn. By the third pause all of them have their new names, and stopping
        // here leaves no file halfway.
        if (++pauses == 3) // the second file's turn begins
            stopTaken = m_form2->requestStop();
        platform::processMessages();
    });
    QSignalSpy stopped(m_form2, &TForm2::stoppedOnRequest);
    // The stopped run shows no box, and the test ends the dialog when the signal comes. Hiding it
    // lets N12Click() return.
    connect(m_form2, &TForm2::stoppedOnRequest, m_form2, [this] { m_form2->hide(); });
    QTimer::singleShot(0, m_form2, [this] { m_form2->BitBtn1->click(); });
    m_form1->N12Click();

    QCOMPARE(stopped.size(), 1);
    // A full run over three files would have 2 × 3 + 1 = 7 pauses. After the request there is no
    // further one.
    QCOMPARE(pauses, 3);
    QVERIFY(stopTaken);
    QVERIFY(journalDuringRun);
    QCOMPARE(m_fixture->messages().size(), 1); // the question only
    // Hidden files are asked for too, since a plain listing would pass over one left behind.
    QVERIFY(QDir(state.path()).isEmpty(QDir::Files | QDir::Hidden));
    QCOMPARE(m_folder->entries(), (QList<QByteArray>{"2.txt", "3.txt", "4.txt"}));
    // With no run in progress there is nothing to stop, and the request is answered with false.
    QVERIFY(!m_form2->requestStop());
}

// The windows need a full QApplication, which this form of main creates.
QTEST_MAIN(TestRenameDialog)
#include "tst_renamedialog.moc"
