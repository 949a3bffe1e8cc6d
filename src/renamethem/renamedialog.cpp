// SPDX-License-Identifier: MIT
#include "renamedialog.h"

#include "renamepreviewmodel.h"
#include "run/newname.h"
#include "run/problemsearch.h"
#include "run/renamerun.h"
#include "run/runreport.h"

#include "platform/controls/application.h"
#include "platform/controls/inputmethod.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/panel.h"
#include "platform/controls/reportview.h"
#include "platform/controls/textroom.h"
#include "platform/controls/updown.h"
#include "platform/files/lockedfile.h"
#include "platform/files/nativename.h"
#include "platform/text/fileextension.h"
#include "platform/text/strtoint.h"
#include "resources/design.h"
#include "resources/pictures.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <cstdlib>
#include <optional>

// Lets the user number a list of files, put it in order and rename it, working directly on the
// caller's list. prepare() comes first, because it ties the folder, its traits and the extensions
// to that list. Edits and row moves then lead to preview(), which marks the rows near sight at
// once and leaves the full check to a background search. A confirmed run goes through renameits(),
// which shows and renames one file after another; while m_running is set, edits make no preview
// and the dialog refuses to close.
TForm2 *Form2 = nullptr;

namespace {

// The run in progress, finished on the way out when the program ends in
// the middle of it by a call to exit() (as Qt does when the display goes
// away): nothing then stays under a temporary name, and the journal closes.
RenameRun *activeRun = nullptr;

// exit() does not unwind the stack, so the locals of renameits() are not destroyed and cannot end
// the run; this hook reaches it through the pointer. Null means that no run is under way.
void finishActiveRunAtExit()
{
    if (activeRun)
        activeRun->finish();
}

QLabel *fixedLabel(const QString &text, QWidget *parent, const QRect &place, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setBuddy(buddy);
    return label;
}

QPushButton *pictureButton(QWidget *owner, const char *name, const QString &caption, Picture image, const QRect &place)
{
    auto *button = new QPushButton(caption, owner);
    button->setObjectName(QLatin1String(name));
    button->setIcon(picture(image));
    button->setIconSize(QSize(16, 16));
    button->setGeometry(place);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

// Keeps a reference to the caller's list, not a copy, so the list must outlive the dialog.
TForm2::TForm2(QList<QByteArray> &renameList, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
    , rename_list(renameList)
{
    Form2 = this;
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("文件批量改名"));
    setFont(designFont());
    move(191, 34);
    setModal(true);

    buildFields();
    buildList();
    const QRect applyPlace(280, 424, 81, 25);
    const QRect exitPlace(400, 424, 73, 25);
    BitBtn1 = pictureButton(this, "BitBtn1", QStringLiteral("  应用"), Picture::Apply, applyPlace);
    BitBtn2 = pictureButton(this, "BitBtn2", QStringLiteral("  退出"), Picture::Close, exitPlace);

    // The design's places, and below a panel that has grown for its texts
    // (buildFields) the rest moves down, the dialog growing with it.
    const QRect fieldsPlace(24, 8, 521, 113);
    const QSize dialogSize(555, 459);
    platform::DesignPlaces inDialog;
    // The last argument is how far buildFields() enlarged the panel beyond its design: a panel now
    // 521 by 125 gives a difference of 0 by 12.
    inDialog.add(Panel1, fieldsPlace, Panel1->size() - fieldsPlace.size());
    inDialog.add(Panel2, QRect(24, 128, 521, 289));
    inDialog.add(BitBtn1, applyPlace);
    inDialog.add(BitBtn2, exitPlace);
    setFixedSize(dialogSize + inDialog.place(dialogSize));

    // Each call links just one pair, so every pair has to start with the widget that ended the one
    // before.
    setTabOrder(ComboBox1, Edit1);
    setTabOrder(Edit1, ListView1);
    setTabOrder(ListView1, BitBtn3);
    setTabOrder(BitBtn3, BitBtn4);
    setTabOrder(BitBtn4, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    // Created before any field is connected, since preview() uses it. The connections come last of
    // all, so that filling the fields while building them reaches no handler.
    m_problemSearch = new ProblemSearch(this);
    platform::connectGuarded(m_problemSearch, &ProblemSearch::finished, this, [this] { showFoundProblems(); });
    platform::connectGuarded(ComboBox1, &QComboBox::editTextChanged, this, [this] { ComboBox1Change(); });
    platform::connectGuarded(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    platform::connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    platform::connectGuarded(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    platform::connectGuarded(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    platform::connectGuarded(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    platform::connectGuarded(ListView1, &platform::ReportView::rowsAreaClicked, this, [this] { ListView1Click(); });
}

void TForm2::buildFields()
{
    Panel1 = new platform::Panel(this, platform::Bevel::RaisedOuterLoweredInner);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(24, 8, 521, 113);

    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(120, 24, 265, 21);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // By default an editable combo box completes what is typed from its list, which could put
    // characters into the base name that the user did not type.
    ComboBox1->setCompleter(nullptr);
    ComboBox1->setAccessibleName(QStringLiteral("文件名"));
    // The box itself is known by its text once there is one; the field
    // inside it keeps the label's name.
    ComboBox1->setAccessibleDescription(QStringLiteral("文件名"));
    ComboBox1->lineEdit()->setAccessibleName(QStringLiteral("文件名"));
    platform::setImeName(ComboBox1, designInputMethod(), platform::ImeConversion::Close);

    Edit1 = new QLineEdit(QStringLiteral("0"), Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(120, 72, 153, 21);
    Edit1->setAccessibleName(QStringLiteral("开始于"));
    platform::setImeName(Edit1, designInputMethod());

    UpDown1 = new platform::UpDown(Panel1);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setGeometry(273, 72, 15, 21);
    UpDown1->setRange(0, 100);
    UpDown1->setPosition(0);
    UpDown1->setAssociate(Edit1);

    Label2 = fixedLabel(QStringLiteral("文件名"), Panel1, QRect(56, 24, 44, 13), ComboBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = fixedLabel(QStringLiteral("开始于"), Panel1, QRect(56, 72, 44, 13), Edit1);
    Label3->setObjectName(QStringLiteral("Label3"));

    // Where the font needs taller lines than the design's, the labels and
    // fields grow, and the panel with them if they reach its edge; the spin
    // control stays at the right edge of its field, as high as it.
    platform::DesignPlaces inPanel;
    inPanel.add(Label2, Label2->geometry());
    inPanel.add(ComboBox1, ComboBox1->geometry());
    inPanel.add(Label3, Label3->geometry());
    inPanel.add(Edit1, Edit1->geometry());
    const QSize growth = inPanel.place(Panel1->size(), Panel1->frameWidth());
    Panel1->resize(Panel1->size() + growth);
    // Follows the field's final geometry, so it has to come after place(). With the design's
    // numbers it is 120 + 153 = 273, the x the control was first given.
    UpDown1->setGeometry(Edit1->x() + Edit1->width(), Edit1->y(), UpDown1->width(), Edit1->height());
}

void TForm2::buildList()
{
    Panel2 = new platform::Panel(this, platform::Bevel::RaisedOuterLoweredInner);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(24, 128, 521, 289);

    ListView1 = new platform::ReportView(Panel2);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(48, 16, 457, 241);
    ListView1->setAccessibleName(QStringLiteral("改名预览"));
    ListView1Model = new RenamePreviewModel(ListView1);
    // Setting the model also creates the selection model that preview() and arraylist() work with.
    ListView1->setModel(ListView1Model);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setIconSize(QSize(16, 16));
    ListView1->setColumnWidths({200, 50, 0}, RenamePreviewModel::NewName);

    BitBtn3 = pictureButton(Panel2, "BitBtn3", QString(), Picture::ArrowUp, QRect(16, 48, 25, 81));
    BitBtn3->setAccessibleName(QStringLiteral("上移"));
    BitBtn4 = pictureButton(Panel2, "BitBtn4", QString(), Picture::ArrowDown, QRect(16, 160, 25, 81));
    BitBtn4->setAccessibleName(QStringLiteral("下移"));
}

TForm2::~TForm2()
{
    // A dialog made later may have taken over the pointer, which must then stay as it is.
    if (Form2 == this)
        Form2 = nullptr;
}

// m_batch is replaced first because the program files and the traits are read from it. The
// extensions are made from the same list, which puts them in step with it again.
void TForm2::prepare(const QByteArray &folder)
{
    file_dir = folder;
    m_batch = RenameBatch(folder, rename_list);
    m_programFiles = m_batch.programFiles();
    m_extensions = std::make_shared<BatchExtensions>(rename_list);
    ListView1Model->setFolderTraits(m_batch.traits());
    // Marks still being looked for belong to the earlier names and would land on the wrong rows.
    m_problemSearch->cancel();
    ListView1Model->showOldNames(rename_list);
}

NewNames TForm2::newNames() const
{
    // Extensions made for another list (none yet, or the list has changed
    // since) are made again with the names.
    const bool inStep = m_extensions && m_extensions->size() == rename_list.size();
    NewNames names(ComboBox1->currentText(), platform::StrToInt(Edit1->text()), rename_list,
                   inStep ? m_extensions : nullptr);
    names.setProgramFiles(m_programFiles);
    return names;
}

// Returns the first row and the number of rows. With rows 40 to 59 of 1000 in sight, a screenful
// is 20, so the range runs from 20 to 79 and the result is {20, 60}. An empty list gives {0, 0}.
std::pair<qsizetype, qsizetype> TForm2::rowsNearSight() const
{
    const qsizetype rows = ListView1Model->rowCount();
    const QModelIndex top = ListView1->indexAt(QPoint(0, 0));
    const QModelIndex bottom = ListView1->indexAt(QPoint(0, ListView1->viewport()->height() - 1));
    const qsizetype firstShown = top.isValid() ? top.row() : 0;
    // No row lies at the bottom edge when the list ends above it; then up to 64 rows from the
    // first one count as shown. With 10 rows the last is min(10, 64) - 1 = 9.
    const qsizetype lastShown = bottom.isValid() ? bottom.row() : std::min<qsizetype>(rows, firstShown + 64) - 1;
    const qsizetype screenful = std::max<qsizetype>(lastShown - firstShown + 1, 1);
    const qsizetype first = std::max<qsizetype>(firstShown - screenful, 0);
    const qsizetype last = std::min<qsizetype>(lastShown + screenful, rows - 1);
    return {first, std::max<qsizetype>(last - first + 1, 0)};
}

// The rows show their new names at once; the marks follow from a search on
// a thread of its own, which the next change cancels, so that typing never
// waits for a long batch.
void TForm2::preview()
{
    NewNames names = newNames();
    // Every row is built anew: none stays selected.
    ListView1->selectionModel()->clear();
    // Has to come before the marks: it drops the old ones and sets the row count against which
    // rowsNearSight() and showProblemsOf() work.
    ListView1Model->showPlan(names);
    const auto [first, count] = rowsNearSight();
    ListView1Model->showProblemsOf(first,
                                   findProblemsOf(names, first, count, m_batch.namesOutside(), m_batch.traits()));
    // The names are handed over only here, after their last use above.
    m_problemSearch->start(std::move(names), m_batch.namesOutside(), m_batch.traits());
}

void TForm2::showFoundProblems()
{
    // Without a result the marks stay as they are, so both the finished signal and completeMarks()
    // may call this.
    if (std::optional<QList<RenameProblem>> problems = m_problemSearch->takeResult())
        ListView1Model->showProblems(std::move(*problems));
}

void TForm2::completeMarks()
{
    if (m_problemSearch->waitForResult())
        showFoundProblems();
}

void TForm2::ComboBox1Change()
{
    // During a run the table grows row by row from the names fixed at its start; a preview would
    // replace it with the whole batch.
    if (!m_running)
        preview();
}

void TForm2::Edit1Change()
{
    if (!m_running)
        preview();
}

// Moves the selected row up for a positive direction and down otherwise: row 3 with +1 changes
// places with row 2. Numbers belong to positions, not files, so the two files also exchange their
// numbers.
void TForm2::arraylist(int direction)
{
    // An earlier move may have hidden one of them. They come back before the early returns, so a
    // click that moves nothing still shows both.
    BitBtn3->setVisible(true);
    BitBtn4->setVisible(true);
    const QModelIndexList selected = ListView1->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const int i = selected.first().row();
    const int target = direction > 0 ? i - 1 : i + 1;
    // Nothing to swap with at either end.
    if (target < 0 || target >= rename_list.size())
        return;
    rename_list.swapItemsAt(i, target);
    // The extensions move with their rows in a copy: a search may still be
    // reading the ones it was given.
    if (m_extensions && m_extensions->size() == rename_list.size()) {
        auto moved = std::make_shared<BatchExtensions>(*m_extensions);
        moved->swap(i, target);
        m_extensions = std::move(moved);
    }
    // Clears the selection, which is why the moved row is selected only afterwards.
    preview();
    ListView1->setFocus();
    // The moved row is selected where it now stands; the list is not
    // scrolled to show it.
    const int scrolledTo = ListView1->verticalScrollBar()->value();
    ListView1->selectionModel()->setCurrentIndex(ListView1Model->index(target, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Making a row current can scroll the view to it, so the saved position is put back.
    ListView1->verticalScrollBar()->setValue(scrolledTo);
    // A row at the top can go no higher, so its button disappears until the next move or a click
    // in the list.
    if (direction > 0 && target == 0)
        BitBtn3->setVisible(false);
    if (direction < 0 && target == rename_list.size() - 1)
        BitBtn4->setVisible(false);
}

void TForm2::BitBtn3Click()
{
    arraylist(+1);
}

void TForm2::BitBtn4Click()
{
    arraylist(-1);
}

void TForm2::ListView1Click()
{
    BitBtn3->setVisible(true);
    BitBtn4->setVisible(true);
}

void TForm2::BitBtn1Click()
{
    if (m_running)
        return;
    // The question comes with every row marked that can be seen to fail.
    completeMarks();
    const platform::MessageResult answer
        = platform::showMessage({QStringLiteral("操作信息"), QStringLiteral(" 你确定要批量更改这些文件名吗？"),
                                 platform::MessageIcon::Information, platform::MessageButtons::YesNo});
    // Any other answer leaves the files and the preview as they are.
    if (answer != platform::MessageResult::Yes)
        return;
    renameits();
}

void TForm2::BitBtn2Click()
{
    // Goes through closeEvent(), which refuses while a run is on.
    close();
}

void TForm2::delay(int milliseconds)
{
    if (m_pause)
        m_pause(milliseconds);
    else
        platform::pause(milliseconds);
}

// BitBtn2 is not among these: it stays enabled during a run, and closeEvent() turns its click
// away.
void TForm2::setRunControlsEnabled(bool enabled)
{
    for (QWidget *control :
         {static_cast<QWidget *>(BitBtn1), static_cast<QWidget *>(BitBtn3), static_cast<QWidget *>(BitBtn4),
          static_cast<QWidget *>(ComboBox1), static_cast<QWidget *>(Edit1), static_cast<QWidget *>(UpDown1)})
        control->setEnabled(enabled);
}

// Only sets a flag, on which the loop in renameits() acts. m_renaming ends before m_running does,
// so once the files are done and the report is showing, the answer is false.
bool TForm2::requestStop()
{
    if (m_renaming)
        m_stopRequested = true;
    return m_renaming;
}

void TForm2::renameits()
{
    // The fields are read once: what is typed during the run changes nothing.
    const NewNames names = newNames();
    const QList<RenamePlanEntry> plan = m_batch.plan(names);
    QString journalError;
    const std::unique_ptr<RenameRun> started = m_batch.startRun(
        plan, m_journalFolder.isEmpty() ? platform::stateFolder("quillox") : m_journalFolder, &journalError);
    // Nothing has been switched to the running state yet, so this way out has nothing to restore.
    if (!started) {
        platform::showMessage({QStringLiteral("操作信息"),
                               QStringLiteral(" 无法写入改名记录，没有改任何文件名：") + journalError,
                               platform::MessageIcon::Information, platform::MessageButtons::Ok});
        return;
    }
    RenameRun &run = *started;
    // Marks that arrived later would colour rows of the running table, which starts without any.
    m_problemSearch->cancel();

    // A static is initialised once, so the hook is registered a single time however many runs
    // follow.
    static const bool exitHookSet = std::atexit(finishActiveRunAtExit) == 0;
    Q_UNUSED(exitHookSet);
    activeRun = &run;
    m_running = true;
    m_renaming = true;
    m_stopRequested = false;
    setRunControlsEnabled(false);
    // Puts the state back on every way out, by return or by exception; otherwise the fields would
    // stay disabled and the dialog could not be closed. It is declared after the run's owner and
    // so destroyed before it, which clears activeRun while the run still exists.
    struct RunEnd
    {
        TForm2 *form;
        ~RunEnd()
        {
            activeRun = nullptr;
            form->m_renaming = false;
            form->m_running = false;
            form->setRunControlsEnabled(true);
        }
    } runEnd{this};

    ListView1Model->startRun(names);
    // Row k is appended, then shows its old name, then its new one, with 100 ms before each of the
    // last two steps: 10 files spend 2 seconds in pauses.
    for (qsizetype k = 0; k < plan.size() && !m_stopRequested; ++k) {
        const int row = int(k);
        ListView1Model->appendEmptyRow();
        delay(100);
        // A request may come in during the pause. It is tested before renameEntry(), so the file
        // of this row keeps its name.
        if (m_stopRequested)
            break;
        ListView1Model->showOldName(row);
        delay(100);
        if (m_stopRequested)
            break;
        ListView1Model->showNewName(row);
        run.renameEntry(k);
        // Here the run itself has given up, not the user, so the report below still appears.
        if (run.hasStopped())
            break;
    }
    // Reached however the loop ended, and before the outcomes are read for the report.
    run.finish();
    // The run is finished, so the exit hook must not finish it again.
    activeRun = nullptr;
    m_renaming = false;
    if (m_stopRequested) {
        Q_EMIT stoppedOnRequest();
        return;
    }
    delay(100);
    reportRun(run);
    // closeEvent() ignores the request while this is set, and RunEnd would clear it only after
    // close() had returned.
    m_running = false;
    close();
}

void TForm2::reportRun(const RenameRun &run)
{
    const RunReport report = describeRun(run.outcomes(), m_batch.traits());
    platform::showMessage({QStringLiteral("完成信息"), report.text,
                           report.allRenamed ? platform::MessageIcon::Information : platform::MessageIcon::Warning,
                           platform::MessageButtons::Ok});
}

// Empties the caller's own list, since rename_list refers to it. m_afterClose comes last and so
// finds the list empty and the search cancelled.
void TForm2::FormClose()
{
    m_problemSearch->cancel();
    rename_list.clear();
    BitBtn3->setVisible(true);
    BitBtn4->setVisible(true);
    if (m_afterClose)
        m_afterClose();
}

void TForm2::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        // The run goes on, and closes the dialog once it has ended.
        event->ignore();
        return;
    }
    // Set only once FormClose() has returned. If an exception cuts it short and guarded() takes it
    // up, the flag stays false and the dialog remains open.
    bool closed = false;
    platform::guarded([this, &closed] {
        FormClose();
        closed = true;
    });
    if (!closed) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TForm2::keyPressEvent(QKeyEvent *event)
{
    // Neither Enter nor Escape presses a button here.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
