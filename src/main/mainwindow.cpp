// SPDX-License-Identifier: MIT
#include "mainwindow.h"

#include "filetablemodel.h"
#include "resources/design.h"
#include "shareddata.h"

#include "about/aboutbox.h"
#include "platform/controls/accelerators.h"
#include "platform/controls/application.h"
#include "platform/controls/directorylistbox.h"
#include "platform/controls/drivecombobox.h"
#include "platform/controls/filtercombobox.h"
#include "platform/controls/inputmethod.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/panel.h"
#include "platform/controls/reportview.h"
#include "platform/controls/textroom.h"
#include "platform/controls/windowgeometry.h"
#include "platform/files/filesystem.h"
#include "renamethem/renamedialog.h"
#include "resources/pictures.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent)
{
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quillox  V 1.0版  Tamsor 设计"));
    setWindowIcon(picture(Picture::Program));
    setFont(designFont());
    setAttribute(Qt::WA_DeleteOnClose, false);
    platform::setOuterGeometry(this, QRect(99, 8, 654, 564));

    readRegionalSettings();
    FileListBox1.setBusyHook([](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
    FileListBox1.setReadHook([this] { m_listingRead = true; });

    buildToolBar();
    buildMenus();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(19);
    setStatusBar(StatusBar1);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(7);
    Splitter1->setOpaqueResize(false);
    setCentralWidget(Splitter1);
    buildNavigationPane();
    buildFilePane();
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setCollapsible(0, true);
    Splitter1->setCollapsible(1, false);
    Splitter1->setSizes({161, 478});

    platform::guarded([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::buildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAccessibleName(QStringLiteral("工具栏"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    // The buttons stand on a strip of the bar's height at the places of the
    // design: a tool bar lays out what it is given with margins and spaces
    // of its style's, and makes tool buttons flat; the design has raised
    // buttons after a 24-pixel lead-in, 8 pixels apart. Where a caption
    // needs more room than the design's 31 x 36 (the taller lines of a
    // Chinese font), every button grows alike and the bar with them.
    auto *strip = new QWidget(ToolBar1);
    strip->setObjectName(QStringLiteral("ToolStrip"));
    auto makeButton = [strip](const char *name, const QString &caption, Picture image) {
        auto *button = new QToolButton(strip);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setIcon(picture(image));
        button->setIconSize(QSize(16, 16));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(false);
        button->resize(31, 36);
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    ToolButton4 = makeButton("ToolButton4", QStringLiteral("改名"), Picture::ToolRename);
    ToolButton6 = makeButton("ToolButton6", QStringLiteral("帮助"), Picture::ToolHelp);
    ToolButton8 = makeButton("ToolButton8", QStringLiteral("退出"), Picture::ToolExit);
    QSize buttonSize(31, 36);
    for (QToolButton *button : {ToolButton4, ToolButton6, ToolButton8})
        buttonSize = buttonSize.expandedTo(QSize(31, 36) + platform::textShortfall(button));
    const int barHeight = std::max(49, buttonSize.height() + 4);
    int left = 24;
    for (QToolButton *button : {ToolButton4, ToolButton6, ToolButton8}) {
        button->setGeometry(left, (barHeight - buttonSize.height()) / 2, buttonSize.width(), buttonSize.height());
        left += buttonSize.width() + 8;
    }
    strip->setFixedSize(left - 8, barHeight);
    ToolBar1->setFixedHeight(barHeight);
    ToolBar1->addWidget(strip);
    ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);
    ToolBar1->layout()->setSpacing(0);

    platform::connectGuarded(ToolButton4, &QToolButton::clicked, this, [this] { ToolButton4Click(); });
    platform::connectGuarded(ToolButton6, &QToolButton::clicked, this, [this] { ToolButton6Click(); });
    platform::connectGuarded(ToolButton8, &QToolButton::clicked, this, [this] { ToolButton8Click(); });
}

void TForm1::buildMenus()
{
    QMenuBar *MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setAccessibleName(QStringLiteral("菜单栏"));
    N1 = MainMenu1->addMenu(QStringLiteral("文件"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = N1->addAction(QStringLiteral("退出"));
    N2->setObjectName(QStringLiteral("N2"));
    N10 = MainMenu1->addMenu(QStringLiteral("操作"));
    N10->setObjectName(QStringLiteral("N10"));
    N3 = N10->addAction(QStringLiteral("批量改名"));
    N3->setObjectName(QStringLiteral("N3"));
    N11 = MainMenu1->addMenu(QStringLiteral("帮助"));
    N11->setObjectName(QStringLiteral("N11"));
    N4 = N11->addAction(QStringLiteral("关于"));
    N4->setObjectName(QStringLiteral("N4"));
    platform::assignAccelerators(MainMenu1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N12 = PopupMenu1->addAction(QStringLiteral("批量改名"));
    N12->setObjectName(QStringLiteral("N12"));
    platform::assignAccelerators(PopupMenu1);

    platform::connectGuarded(N2, &QAction::triggered, this, [this] { N2Click(); });
    platform::connectGuarded(N3, &QAction::triggered, this, [this] { N3Click(); });
    platform::connectGuarded(N4, &QAction::triggered, this, [this] { N4Click(); });
    platform::connectGuarded(N12, &QAction::triggered, this, [this] { N12Click(); });
}

void TForm1::buildNavigationPane()
{
    Panel1 = new platform::Panel(Splitter1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setMinimumWidth(15);
    Splitter1->addWidget(Panel1);
    auto *layout = platform::innerLayout(Panel1);

    Splitter2 = new QSplitter(Qt::Vertical, Panel1);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setHandleWidth(7);
    Splitter2->setOpaqueResize(false);
    layout->addWidget(Splitter2);

    Panel3 = new platform::Panel(Splitter2);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setMinimumHeight(30);
    DriveComboBox1 = new platform::DriveComboBox(Panel3);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    // A combo box is known by its entry; what it is for goes with it.
    DriveComboBox1->setAccessibleName(QStringLiteral("驱动器"));
    DriveComboBox1->setAccessibleDescription(QStringLiteral("驱动器"));
    DriveComboBox1->setKindIcon(platform::DriveComboBox::Kind::Removable, picture(Picture::DriveRemovable));
    DriveComboBox1->setKindIcon(platform::DriveComboBox::Kind::Fixed, picture(Picture::DriveFixed));
    DriveComboBox1->setKindIcon(platform::DriveComboBox::Kind::Network, picture(Picture::DriveNetwork));
    DriveComboBox1->setKindIcon(platform::DriveComboBox::Kind::Cdrom, picture(Picture::DriveCdrom));
    DriveComboBox1->setKindIcon(platform::DriveComboBox::Kind::Ram, picture(Picture::DriveRam));
    platform::setImeName(DriveComboBox1, designInputMethod());

    Panel4 = new platform::Panel(Splitter2);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setMinimumHeight(30);
    auto *paneLayout = platform::innerLayout(Panel4);
    DirectoryListBox1 = new platform::DirectoryListBox(Panel4);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setAccessibleName(QStringLiteral("文件夹"));
    DirectoryListBox1->setFolderIcons(
        {picture(Picture::FolderClosed), picture(Picture::FolderOpen), picture(Picture::FolderCurrent)});
    DirectoryListBox1->setFileList(&FileListBox1);
    platform::setImeName(DirectoryListBox1, designInputMethod());
    paneLayout->addWidget(DirectoryListBox1);
    DriveComboBox1->setDirList(DirectoryListBox1);

    Splitter2->addWidget(Panel3);
    Splitter2->addWidget(Panel4);
    Splitter2->setCollapsible(0, true);
    Splitter2->setCollapsible(1, false);
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    // The drive box grows where its font or its pictures need more than
    // the design's 19 pixels, and the strip with it.
    platform::DesignPlaces inDriveStrip;
    inDriveStrip.add(DriveComboBox1, QRect(0, 8, 153, 19));
    const int driveStripHeight = 33 + inDriveStrip.place(QSize(161, 33), Panel3->frameWidth()).height();
    Splitter2->setSizes({driveStripHeight, 400});

    platform::connectGuarded(DirectoryListBox1, &platform::DirectoryListBox::changed, this,
                             [this] { DirectoryListBox1Change(); });
}

void TForm1::buildFilePane()
{
    Panel2 = new platform::Panel(Splitter1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setMinimumWidth(15);
    Splitter1->addWidget(Panel2);
    auto *layout = platform::innerLayout(Panel2);

    Panel5 = new platform::Panel(Panel2);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    layout->addWidget(Panel5);

    Label1 = new QLabel(QStringLiteral("过滤格式"), Panel5);
    Label1->setObjectName(QStringLiteral("Label1"));

    ComboBox1 = new platform::FilterComboBox(Panel5);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setItems({QStringLiteral("*.*"), QStringLiteral("*.jpg"), QStringLiteral("*.exe"),
                         QStringLiteral("*.txt"), QStringLiteral("*.htm"), QStringLiteral("*.html")});
    platform::setImeName(ComboBox1, designInputMethod());
    Label1->setBuddy(ComboBox1);
    ComboBox1->setAccessibleDescription(Label1->text());
    ComboBox1->lineEdit()->setAccessibleName(Label1->text());

    BitBtn1 = new QPushButton(QStringLiteral("刷新"), Panel5);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);

    // Where the font needs taller lines than the design's, the label, the
    // field and the button grow, and the filter strip with them.
    platform::DesignPlaces inFilterStrip;
    inFilterStrip.add(Label1, QRect(40, 8, 73, 13));
    inFilterStrip.add(ComboBox1, QRect(104, 8, 105, 21));
    inFilterStrip.add(BitBtn1, QRect(232, 8, 49, 17));
    Panel5->setFixedHeight(32 + inFilterStrip.place(QSize(478, 32), Panel5->frameWidth()).height());

    Panel6 = new platform::Panel(Panel2);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    layout->addWidget(Panel6, 1);
    auto *listLayout = platform::innerLayout(Panel6);

    ListView1 = new platform::ReportView(Panel6);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("文件列表"));
    ListView1Model = new FileTableModel(ListView1);
    ListView1->setModel(ListView1Model);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setIconSize(QSize(16, 16));
    std::vector<int> widths;
    int fillColumn = -1;
    for (const FileColumn &column : FileTableModel::columns()) {
        if (column.width == 0)
            fillColumn = int(widths.size());
        widths.push_back(column.width);
    }
    ListView1->setColumnWidths(widths, fillColumn);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    listLayout->addWidget(ListView1);

    platform::connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    platform::connectGuarded(ComboBox1, &platform::FilterComboBox::changed, this, [this] { ComboBox1Change(); });
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });
}

void TForm1::readRegionalSettings()
{
    m_timeSeparator = timeSeparator(QLocale::system());
}

QMenu *TForm1::createPopupMenu()
{
    // The list's context menu is the window's only one: none for the menu
    // bar and the tool bar.
    return nullptr;
}

void TForm1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        readRegionalSettings();
    QMainWindow::changeEvent(event);
}

void TForm1::FormCreate()
{
    // A text the program sets tells nothing: no rebuild here.
    ComboBox1->setEditText(ComboBox1->itemText(0));
    // Start as if the user had chosen the volume that holds the working
    // folder. The folder pane already shows that volume, so it stays on the
    // working folder and nothing is rebuilt.
    DriveComboBox1->setDrive(DriveComboBox1->volumeOf(platform::currentFolder()));
    create_listview();
}

void TForm1::create_listview()
{
    rebuild(false);
}

// The rebuild. When the folder or the pattern has just changed, the hidden
// file list has read the listing a moment ago, in the same handler, and
// reading it again would only double the time a large folder takes.
void TForm1::rebuild(bool listingJustRead)
{
    ++m_rebuildCount;
    // The old rows go first, so that a large folder is not held twice while
    // it is read again; nothing reads them while the list is being rebuilt.
    ListView1Model->clear();
    list_files.clear();
    if (!listingJustRead)
        FileListBox1.update();
    if (FileListBox1.count() == 0) {
        m_listingRead = false;
        return;
    }
    const QByteArray folder = FileListBox1.directory();
    FileListBox1.setMask(ComboBox1->currentText());
    list_files = buildFileTable(folder, FileListBox1.takeItems(), m_timeSeparator);
    m_listingRead = false;
    ListView1Model->setRows(list_files);
    ListView1->clearSelection();
}

void TForm1::BitBtn1Click()
{
    create_listview();
}

void TForm1::ComboBox1Change()
{
    // Whether the new pattern makes the hidden file list read its folder.
    m_listingRead = false;
    FileListBox1.setMask(ComboBox1->currentText());
    rebuild(m_listingRead);
}

void TForm1::DirectoryListBox1Change()
{
    // The folder pane hands its new folder to the hidden file list, which
    // reads it, right before it reports the change.
    rebuild(m_listingRead);
}

void TForm1::N2Click()
{
    close();
}

void TForm1::ToolButton8Click()
{
    N2Click();
}

void TForm1::N3Click()
{
    N12Click();
}

void TForm1::ToolButton4Click()
{
    N12Click();
}

void TForm1::N4Click()
{
    AboutBox->exec();
}

void TForm1::ToolButton6Click()
{
    N4Click();
}

void TForm1::N12Click()
{
    const QModelIndexList selected = ListView1->selectionModel()->selectedRows();
    if (selected.size() < 2) {
        platform::showMessage({QStringLiteral("相关信息"), QStringLiteral(" 请选择两个以上的文件来批量改名!"),
                               platform::MessageIcon::Information, platform::MessageButtons::Ok});
        return;
    }
    QList<int> rows;
    rows.reserve(selected.size());
    for (const QModelIndex &index : selected)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());

    rename_list.clear();
    rename_list.reserve(rows.size());
    // Read through at(): the rows are shared with the list's model, and a
    // writable index would copy every one of them.
    for (int row : std::as_const(rows))
        rename_list.append(list_files.at(row).nativename);

    // A start number left invalid by the last opening is reported, and the
    // dialog opens all the same so that it can be corrected.
    Form2->prepare(FileListBox1.directory());
    platform::guarded([] { Form2->preview(); });
    Form2->exec();
}
