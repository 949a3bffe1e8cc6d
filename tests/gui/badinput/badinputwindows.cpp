// SPDX-License-Identifier: MIT
#include "badinputwindows.h"

#include "main/filetablemodel.h"
#include "main/mainwindow.h"
#include "main/shareddata.h"
#include "platform/controls/application.h"
#include "platform/controls/reportview.h"
#include "platform/text/strtoint.h"
#include "renamethem/renamedialog.h"
#include "renamethem/run/newname.h"
#include "testsupport/folderstate.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

// Drives the main window and the rename dialog through a whole batch rename and checks what is
// left on disk. A case first fills the fixture folder with files whose content is "was " and their
// name, then opens the windows, and `applyToAll` selects the rows, fills in the dialog and
// applies. The content later tells which old file stands under a new name. The window pointers are
// null until `openMainWindow` has run, so it must come before anything that selects or applies.
BadInputWindows::BadInputWindows() = default;

BadInputWindows::~BadInputWindows() = default;

void BadInputWindows::openMainWindow(const QByteArray &relative)
{
    m_fixture.openWindows(relative);
    m_form1 = m_fixture.form1();
    m_form2 = m_fixture.form2();
}

void BadInputWindows::selectAll()
{
    // The old selection is dropped first, then rows are added from top to bottom; the `Rows` flag
    // widens each index in column 0 to its full row.
    QItemSelectionModel *selection = m_form1->ListView1->selectionModel();
    selection->clearSelection();
    for (int row = 0; row < m_form1->ListView1Model->rowCount(); ++row)
        selection->select(m_form1->ListView1Model->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Sorting makes the result independent of the order in which the list shows its rows, so callers
// must sort what they compare it with.
QList<QByteArray> BadInputWindows::listedNatives() const
{
    QList<QByteArray> names;
    for (const Tlist_file &row : std::as_const(list_files))
        names.append(row.nativename);
    std::sort(names.begin(), names.end());
    return names;
}

QList<RenamePlanEntry> BadInputWindows::applyToAll(const QString &base, const QString &start,
                                                   const std::function<void()> &during)
{
    selectAll();
    QList<RenamePlanEntry> plan;
    bool fieldsTaken = false;
    // Queued before the dialog opens, because `N12Click` below returns only once the dialog is
    // closed; the lambda runs in between. It may capture locals by reference for that reason.
    QTimer::singleShot(0, m_form2, [&] {
        m_form2->ComboBox1->setEditText(base);
        m_form2->Edit1->setText(start);
        fieldsTaken = m_form2->ComboBox1->currentText() == base && m_form2->Edit1->text() == start;
        // A start text that is no number leaves the plan empty. Otherwise the plan is worked out
        // here, before `during` and the click, so it reflects the names as they were before the
        // run.
        if (const auto number = platform::tryStrToInt(start)) {
            const NewNames names(base, *number, rename_list);
            for (qsizetype k = 0; k < names.size(); ++k)
                plan.append({names.oldName(k), names.newName(k), {}});
        }
        if (during)
            during();
        m_form2->BitBtn1->click();
        if (m_form2->isVisible())
            m_form2->close(); // the run was refused; the test goes on with the dialog closed
    });
    m_form1->N12Click();
    // Also catches a lambda that never ran, as the flag is then still false. `qFail` only records
    // the failure; the plan is returned all the same.
    if (!fieldsTaken)
        QTest::qFail("the dialog's fields did not take the texts typed", __FILE__, __LINE__);
    return plan;
}

QString BadInputWindows::completionText()
{
    // The first box with this title counts; messages with other titles are passed over.
    for (const platform::MessageRequest &message : m_fixture.messages()) {
        if (message.title == QStringLiteral("完成信息"))
            return message.text;
    }
    return {};
}

void BadInputWindows::oddNamesAreListedAndRenamed(const QList<QByteArray> &names, const QString &base)
{
    for (const QByteArray &name : std::as_const(names))
        QVERIFY2(folder().addFileWithContent(name, was(name)), name.constData());
    openMainWindow();
    QList<QByteArray> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(listedNatives(), sorted);

    const QList<RenamePlanEntry> plan = applyToAll(base, QStringLiteral("0"));
    QCOMPARE(plan.size(), names.size());
    QCOMPARE(completionText(), QStringLiteral(" 批量改名成功!"));
    QList<QByteArray> expected;
    // With "a" renamed to "n0", the file "n0" must contain "was a". This catches files that were
    // swapped as well as files that were lost.
    for (const RenamePlanEntry &entry : plan) {
        QCOMPARE(folder().content(entry.newName), was(entry.oldName));
        expected.append(entry.newName);
    }
    std::sort(expected.begin(), expected.end());
    // An exact match: no old name may be left over and nothing extra may appear.
    QCOMPARE(folder().entries(), expected);
    QCOMPARE(listedNatives(), expected); // the main list shows the new names
}

void BadInputWindows::fileReplacedBeforeItsTurn(const std::function<bool()> &replace)
{
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        QVERIFY(folder().addFileWithContent(name, was(name)));
    openMainWindow();
    // The pauses before a file's rename: two per file; the third is the
    // first pause of b.txt's row.
    int pauses = 0;
    m_form2->setPauseForTesting([this, &pauses, &replace](int) {
        if (++pauses == 3) {
            // The original is moved aside rather than deleted, so its content can be checked at
            // the end under "kept-b.txt".
            QVERIFY(FixtureFolder::moveEntry(folder().pathOf("b.txt"), folder().pathOf("kept-b.txt")));
            QVERIFY(replace());
        }
        platform::processMessages();
    });
    applyToAll(QStringLiteral("n"), QStringLiteral("0"));

    const QString report = completionText();
    // The skipped file keeps its number: a.txt becomes n0.txt and c.txt becomes n2.txt, while
    // n1.txt stays unused.
    QVERIFY2(report.contains(QStringLiteral("共 3 个文件，已改名 2 个")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("b.txt → n1.txt：文件已不存在")), qPrintable(report));
    QCOMPARE(folder().content("n0.txt"), was("a.txt"));
    QCOMPARE(folder().content("n2.txt"), was("c.txt"));
    QCOMPARE(folder().content("kept-b.txt"), was("b.txt"));
    QVERIFY(folder().exists("b.txt"));
    QVERIFY(!folder().exists("n1.txt"));
}

void BadInputWindows::nothingLeavesTheFolder(const QList<QByteArray> &names, const QString &base, bool renamed)
{
    QVERIFY(folder().addFolder("shown"));
    for (const QByteArray &name : std::as_const(names))
        QVERIFY(folder().addFileWithContent("shown/" + name, was(name)));
    openMainWindow("shown");
    const QList<RenamePlanEntry> plan = applyToAll(base, QStringLiteral("0"));
    QCOMPARE(plan.size(), names.size());

    // The whole fixture folder is described, not just "shown", so a file that landed outside it
    // would break the comparison. A renamed file reads "shown/new=was old", an untouched one
    // "shown/old=was old".
    QList<QByteArray> expected{"shown/"};
    for (const RenamePlanEntry &entry : plan)
        expected.append("shown/" + (renamed ? entry.newName : entry.oldName) + '=' + was(entry.oldName));
    std::sort(expected.begin(), expected.end());
    QCOMPARE(folderstate::describe(folder()), expected);
    // The completion text must report success exactly when the files were to be renamed; an empty
    // text counts as no success.
    QVERIFY2(renamed == completionText().contains(QStringLiteral("成功")), qPrintable(completionText()));
}
