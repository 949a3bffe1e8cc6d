// SPDX-License-Identifier: MIT
#include "aboutbox.h"

#include "about/makerinfo.h"
#include "platform/controls/application.h"
#include "platform/controls/inputmethod.h"
#include "platform/controls/panel.h"
#include "platform/controls/textroom.h"
#include "resources/design.h"
#include "resources/pictures.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

// Builds a frameless modal dialog: a grooved panel with an icon, labels and a read-only address
// field, and an OK button below it. The constructor creates the controls, then places them from
// pixel positions of a design, letting the box grow where the text needs more room. The first
// showing centres the box on a screen and asks the show event to move the focus to the field; an
// event filter then selects the field's text. The global pointer follows the box built last and is
// null once that box is destroyed.
TAboutBox *AboutBox = nullptr;

namespace {

// Text starts at the top left corner, so it keeps its place when the label is larger than the
// text.
QLabel *fixedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The box's design, at 96 dots per inch.
constexpr QSize boxSize(302, 247);
// In box coordinates the panel ends at y 16 + 201 = 217, just above the OK button at y 220. When
// the panel grows, the button has to move with it.
constexpr QRect panelPlace(16, 16, 273, 201);

} // namespace

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    AboutBox = this;
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("关于此软件"));
    setFont(designFont());
    setModal(true);

    Panel1 = new platform::Panel(this, platform::Bevel::Groove);
    Panel1->setObjectName(QStringLiteral("Panel1"));

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setPixmap(pictureAt(Picture::Program, devicePixelRatioF()));
    // The pixmap is stretched to the label, so the icon keeps its place's size whatever size of
    // picture was fetched for the screen's pixel ratio.
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setAccessibleName(QStringLiteral("Quillox"));

    ProductName = fixedLabel(QStringLiteral("   Quillox V 1.0 "), Panel1);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    Label1 = fixedLabel(QStringLiteral("Tamsor  设计"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Comments
        = fixedLabel(QStringLiteral("  这是一个测试版 欢迎大家使用 有什么建议请发邮件给我 或者发短信 谢谢！"), Panel1);
    Comments->setObjectName(QStringLiteral("Comments"));
    Comments->setWordWrap(true);
    Label3 = fixedLabel(QStringLiteral("软件产地：") + QString::fromUtf8(QUILLOX_ORIGIN), Panel1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label2 = fixedLabel(QStringLiteral("我的邮箱 -->>"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));

    Edit1 = new QLineEdit(QStringLiteral("  ") + QString::fromUtf8(QUILLOX_EMAIL), Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setAccessibleName(QStringLiteral("我的邮箱"));
    Edit1->installEventFilter(this);
    platform::setImeName(Edit1, designInputMethod());

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // Enter pressed in the address field also reaches this button through the dialog.
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);

    // Needs every control to exist with its final text and font, since the room each label takes
    // depends on them.
    placeControls();

    setTabOrder(Edit1, OKButton);
    platform::connectGuarded(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
}

// The labels are boxes of the design's size wherever the font fits them;
// where it needs more (the taller lines of a Chinese font, a note that
// wraps onto a fourth line), a label grows and what lies below it moves
// down, and the box grows with them.
void TAboutBox::placeControls()
{
    // These places count from the panel's corner, not the box's. The panel is laid out first
    // because its growth is an input to the layout of the box.
    platform::DesignPlaces inPanel;
    inPanel.add(ProgramIcon, QRect(56, 16, 32, 32));
    inPanel.add(ProductName, QRect(96, 16, 112, 13));
    inPanel.add(Label1, QRect(120, 40, 73, 13));
    inPanel.add(Comments, QRect(56, 64, 177, 39));
    inPanel.add(Label3, QRect(56, 112, 177, 13));
    inPanel.add(Label2, QRect(56, 128, 97, 13));
    inPanel.add(Edit1, QRect(56, 152, 153, 21));
    const QSize panelGrowth = inPanel.place(panelPlace.size(), Panel1->frameWidth());

    platform::DesignPlaces inBox;
    inBox.add(Panel1, panelPlace, panelGrowth);
    inBox.add(OKButton, QRect(207, 220, 75, 25));
    setFixedSize(boxSize + inBox.place(boxSize));
}

TAboutBox::~TAboutBox()
{
    // A newer box may have taken over the pointer; destroying an older one must not clear it.
    if (AboutBox == this)
        AboutBox = nullptr;
}

void TAboutBox::OKButtonClick()
{
    accept();
}

void TAboutBox::setVisible(bool visible)
{
    // Placed once, before the first showing, so that the window is mapped
    // where it belongs instead of being moved after the dialog's own
    // placement.
    if (visible && !m_placed) {
        m_placed = true;
        QScreen *screen = QGuiApplication::primaryScreen();
        // The screen of the window in use comes before the primary one. With neither, the position
        // is left to the dialog.
        if (QWidget *main = QApplication::activeWindow())
            screen = main->screen();
        if (screen) {
            const QRect area = screen->geometry();
            // On a 1920 x 1080 screen a 302 x 247 box lands at offset 809, 416. The lower bound of
            // 0 keeps the top left corner on the screen when the box is larger than it.
            move(area.left() + std::max(0, (area.width() - width()) / 2),
                 area.top() + std::max(0, (area.height() - height()) / 2));
        }
        m_focusOnShow = true;
    }
    QDialog::setVisible(visible);
}

void TAboutBox::showEvent(QShowEvent *event)
{
    if (m_focusOnShow) {
        // Cleared at once, so a later show event leaves the focus where the user put it.
        m_focusOnShow = false;
        Edit1->setFocus(Qt::TabFocusReason);
    }
    QDialog::showEvent(event);
}

void TAboutBox::keyPressEvent(QKeyEvent *event)
{
    // The box has no cancel button: Esc does nothing.
    if (event->key() == Qt::Key_Escape) {
        // Returning here keeps the key from QDialog, which would reject the dialog on Esc.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Selects the whole address however the field gets the focus. The event still goes on to the base
// class, so the field handles its focus change as usual.
bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::FocusIn)
        Edit1->selectAll();
    return QDialog::eventFilter(watched, event);
}
