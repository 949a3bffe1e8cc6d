// SPDX-License-Identifier: MIT
#pragma once

#include "platform/listing/filelistbox.h"

#include <QMainWindow>

class FileTableModel;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace platform {
class DirectoryListBox;
class DriveComboBox;
class FilterComboBox;
class Panel;
class ReportView;
} // namespace platform

// The main window: navigation on the left, the filter and the file list on
// the right, every command in the tool bar and the menus.
class TForm1 final : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;
    TForm1(const TForm1 &) = delete;
    TForm1 &operator=(const TForm1 &) = delete;

    // Rebuilds the listing, the file table and the list.
    void create_listview();

    // Handlers.
    void FormCreate();
    void BitBtn1Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void N12Click();
    void ToolButton4Click();
    void ToolButton6Click();
    void ToolButton8Click();
    void ComboBox1Change();
    void DirectoryListBox1Change();

    // How many rebuilds ran; tests count them.
    int rebuildCount() const { return m_rebuildCount; }

    // Controls, under their designer names.
    QToolBar *ToolBar1 = nullptr;
    QToolButton *ToolButton4 = nullptr;
    QToolButton *ToolButton6 = nullptr;
    QToolButton *ToolButton8 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QSplitter *Splitter1 = nullptr;
    QSplitter *Splitter2 = nullptr;
    platform::Panel *Panel1 = nullptr;
    platform::Panel *Panel2 = nullptr;
    platform::Panel *Panel3 = nullptr;
    platform::Panel *Panel4 = nullptr;
    platform::Panel *Panel5 = nullptr;
    platform::Panel *Panel6 = nullptr;
    platform::DriveComboBox *DriveComboBox1 = nullptr;
    platform::DirectoryListBox *DirectoryListBox1 = nullptr;
    QLabel *Label1 = nullptr;
    platform::FilterComboBox *ComboBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    platform::ReportView *ListView1 = nullptr;
    FileTableModel *ListView1Model = nullptr;
    platform::FileListBox FileListBox1;

    QMenu *N1 = nullptr;
    QAction *N2 = nullptr;
    QMenu *N10 = nullptr;
    QAction *N3 = nullptr;
    QMenu *N11 = nullptr;
    QAction *N4 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *N12 = nullptr;

    QMenu *createPopupMenu() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildToolBar();
    void buildMenus();
    void buildNavigationPane();
    void buildFilePane();
    void readRegionalSettings();
    void rebuild(bool listingJustRead);

    QString m_timeSeparator;
    int m_rebuildCount = 0;
    // The hidden file list has read its folder since a rebuild last used
    // its listing (or since a new pattern was about to be set).
    bool m_listingRead = false;
};

extern TForm1 *Form1;
