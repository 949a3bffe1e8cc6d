// SPDX-License-Identifier: MIT
#pragma once

#include "renamethem/run/renamebatch.h"

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QSet>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class ProblemSearch;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RenamePreviewModel;

namespace platform {
class Panel;
class ReportView;
class UpDown;
} // namespace platform

// The rename dialog: a base text and a start number, the preview of every
// new name, the order in which the numbers are handed out, and the run.
class TForm2 final : public QDialog
{
    Q_OBJECT
public:
    // `renameList` is the batch-rename command's list of names, which the
    // dialog shows, reorders and renames.
    explicit TForm2(QList<QByteArray> &renameList, QWidget *parent = nullptr);
    ~TForm2() override;
    TForm2(const TForm2 &) = delete;
    TForm2 &operator=(const TForm2 &) = delete;

    // Called by the batch-rename command before the dialog is shown: shows
    // the names of `rename_list` with no new names yet, notes which names
    // the folder holds, for marking conflicts, and which file each name
    // holds now, the only file a run will move under that name.
    void prepare(const QByteArray &folder);

    void preview();
    void arraylist(int direction);
    void renameits();
    void delay(int milliseconds);

    // Handlers.
    void ComboBox1Change();
    void Edit1Change();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void ListView1Click();
    void FormClose();

    // The last of the closing steps: the main window lists the folder anew.
    void setAfterClose(std::function<void()> afterClose) { m_afterClose = std::move(afterClose); }

    // Ends the renaming in progress after the step it is at: what waits
    // under a temporary name goes back, the journal is closed, and
    // stoppedOnRequest() follows instead of the completion box. False when
    // no file is being renamed.
    bool requestStop();

    // Where runs keep their journals; the user's state folder unless set.
    void setJournalFolder(const QByteArray &folder) { m_journalFolder = folder; }

    // Tests replace the pause of a run to keep it short.
    void setPauseForTesting(std::function<void(int)> pause) { m_pause = std::move(pause); }

    QList<QByteArray> &rename_list;
    QByteArray file_dir;

    platform::Panel *Panel1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    platform::UpDown *UpDown1 = nullptr;
    platform::Panel *Panel2 = nullptr;
    platform::ReportView *ListView1 = nullptr;
    RenamePreviewModel *ListView1Model = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

Q_SIGNALS:
    void stoppedOnRequest();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildFields();
    void buildList();
    void setRunControlsEnabled(bool enabled);
    // The new names of the batch as the fields give them now.
    NewNames newNames() const;
    // The rows in sight and a screenful either side: their marks are found
    // at once, before the others.
    std::pair<qsizetype, qsizetype> rowsNearSight() const;
    // The marks of the rows, once they are found.
    void showFoundProblems();
    // Waits for the marks of the rows shown, if they are still being found.
    void completeMarks();
    void reportRun(const RenameRun &run);

    RenameBatch m_batch;
    // The names of rename_list that are the running program's own files.
    std::shared_ptr<const QSet<QByteArray>> m_programFiles;
    // The extensions of rename_list's names, in step with it. Never changed
    // once made: a search may be reading them on its thread.
    std::shared_ptr<const BatchExtensions> m_extensions;
    ProblemSearch *m_problemSearch = nullptr;
    QByteArray m_journalFolder;
    bool m_running = false;
    bool m_renaming = false;
    bool m_stopRequested = false;
    std::function<void()> m_afterClose;
    std::function<void(int)> m_pause;
};

extern TForm2 *Form2;
