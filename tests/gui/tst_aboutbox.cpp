// SPDX-License-Identifier: MIT
// The about box: its texts, its shape, and what opens and closes it.
#include "about/aboutbox.h"
#include "platform/controls/panel.h"
#include "resources/pictures.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// What the box looked like while it was up, and whether an action closed it.
struct Showing
{
    // Stays false if the box never came up; the tests that read other fields for their result
    // check it first where an empty value could mislead.
    bool shown = false;
    // Focus before the action ran; it points into the box and is of use only while the box exists.
    QWidget *focus = nullptr;
    QString selected;
    QPoint place;
    bool closedByAction = false;
    // Starts at neither QDialog::Rejected (0) nor QDialog::Accepted (1), so an unset result cannot
    // pass for either.
    int result = -1;
};

// Shows the box modally, runs `action` once it is up and returns what was
// seen. A box that the action leaves open is closed afterwards, so that a
// failing action cannot hang the test.
Showing showAndAct(TAboutBox &box, const std::function<void(TAboutBox &)> &action)
{
    Showing seen;
    // Declared apart from its assignment so that the lambda can hand itself to the next timer. It
    // captures the locals by reference, which works because exec() blocks here while it runs.
    std::function<void()> whenUp;
    whenUp = [&] {
        // The modal window and the focus may arrive some turns of the event loop after exec()
        // starts; until both are there, the check is posted again.
        if (QApplication::activeModalWidget() != &box || QApplication::focusWidget() == nullptr) {
            QTimer::singleShot(0, &box, whenUp);
            return;
        }
        seen.shown = true;
        seen.focus = QApplication::focusWidget();
        seen.selected = box.Edit1->selectedText();
        seen.place = box.pos();
        action(box);
        // Has to be read before done(), which would make every box look closed by its action.
        seen.closedByAction = !box.isVisible();
        if (!seen.closedByAction)
            box.done(QDialog::Rejected);
    };
    // Posted before exec(), which does not return until the box closes; the timer fires inside the
    // event loop that exec() runs.
    QTimer::singleShot(0, &box, whenUp);
    seen.result = box.exec();
    return seen;
}

} // namespace

// Each test builds its own box. Those about focus, keys, closing and place go through
// showAndAct(), which collects what was seen while the box was up, and check it after the box has
// closed; the others look at the box or its picture directly.
class TestAboutBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texts();
    void shape();
    void emailFieldHasTheFocusAndIsSelected();
    void emailFieldCannotBeEdited();
    void closing_data();
    void closing();
    void centredAndStaysThere();
    void programPictureIsAnOpaqueSquare_data();
    void programPictureIsAnOpaqueSquare();
};

void TestAboutBox::texts()
{
    TAboutBox box;
    // Building a box is enough to make the global pointer refer to it.
    QCOMPARE(AboutBox, &box);
    QCOMPARE(box.windowTitle(), QStringLiteral("关于此软件"));
    QCOMPARE(box.ProductName->text(), QStringLiteral("   Quillox V 1.0 "));
    QCOMPARE(box.Label1->text(), QStringLiteral("Tamsor  设计"));
    QCOMPARE(box.Comments->text(),
             QStringLiteral("  这是一个测试版 欢迎大家使用 有什么建议请发邮件给我 或者发短信 谢谢！"));
    QVERIFY(box.Comments->wordWrap());
    QCOMPARE(box.Label2->text(), QStringLiteral("我的邮箱 -->>"));
    QCOMPARE(box.OKButton->text(), QStringLiteral("OK"));

    // The place of origin and the address are chosen when building.
    static const QRegularExpression origin(QStringLiteral("^软件产地：[^。]+。[^。]+$"));
    // The label must be the fixed heading, some text, one "。" and more text without a further "。".
    QVERIFY2(origin.match(box.Label3->text()).hasMatch(), qPrintable(box.Label3->text()));
    static const QRegularExpression email(QStringLiteral("^  [^\\s@]+@example\\.com$"));
    // The two spaces in front are part of the field's text.
    QVERIFY2(email.match(box.Edit1->text()).hasMatch(), qPrintable(box.Edit1->text()));

    QVERIFY(box.ProgramIcon->pixmap().size().isValid());
    QCOMPARE(box.ProgramIcon->geometry(), QRect(56, 16, 32, 32));
}

void TestAboutBox::shape()
{
    TAboutBox box;
    QVERIFY(box.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(box.size(), QSize(302, 247));
    QCOMPARE(box.minimumSize(), QSize(302, 247));
    // Equal minimum and maximum sizes keep the box from being resized.
    QCOMPARE(box.maximumSize(), QSize(302, 247));
    QCOMPARE(box.Panel1->geometry(), QRect(16, 16, 273, 201));
    QCOMPARE(box.Edit1->geometry(), QRect(56, 152, 153, 21));
    // The button starts 3 pixels below the panel, whose lower edge is at 16 + 201 = 217, and ends
    // at 220 + 25 = 245, within the height of 247.
    QCOMPARE(box.OKButton->geometry(), QRect(207, 220, 75, 25));
    QVERIFY(box.OKButton->isDefault());
    QVERIFY(!box.isVisible());

    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The frame geometry includes any border or title bar of the window system, so equality shows
    // that none was added.
    QCOMPARE(box.frameGeometry().size(), QSize(302, 247));
}

void TestAboutBox::emailFieldHasTheFocusAndIsSelected()
{
    TAboutBox box;
    // Filled in by the action and compared later: a check macro inside the lambda would return
    // from the lambda alone, not from the test.
    QWidget *afterTab = nullptr;
    QWidget *afterBacktab = nullptr;
    QString selectedAgain;
    const Showing seen = showAndAct(box, [&](TAboutBox &b) {
        QTest::keyClick(b.Edit1, Qt::Key_Tab);
        afterTab = QApplication::focusWidget();
        // Shift+Tab arrives as Key_Backtab with Shift still held, so both are sent.
        QTest::keyClick(b.OKButton, Qt::Key_Backtab, Qt::ShiftModifier);
        afterBacktab = QApplication::focusWidget();
        selectedAgain = b.Edit1->selectedText();
    });
    QVERIFY(seen.shown);
    QCOMPARE(seen.focus, box.Edit1);
    QCOMPARE(seen.selected, box.Edit1->text());
    QCOMPARE(afterTab, box.OKButton);
    QCOMPARE(afterBacktab, box.Edit1);
    // Coming back by keyboard selects the whole address again, not only the first showing.
    QCOMPARE(selectedAgain, box.Edit1->text());
}

void TestAboutBox::emailFieldCannotBeEdited()
{
    TAboutBox box;
    const QString before = box.Edit1->text();
    QString afterTyping;
    const Showing seen = showAndAct(box, [&afterTyping](TAboutBox &b) {
        // The whole text is selected when the box opens, so in an editable field the first letter
        // would already replace all of it.
        QTest::keyClicks(b.Edit1, QStringLiteral("xyz"));
        QTest::keyClick(b.Edit1, Qt::Key_Backspace);
        QTest::keyClick(b.Edit1, Qt::Key_Delete);
        afterTyping = b.Edit1->text();
    });
    QVERIFY(seen.shown);
    QVERIFY(box.Edit1->isReadOnly());
    QCOMPARE(afterTyping, before);
}

void TestAboutBox::closing_data()
{
    // The number is matched by the switch in closing(): 0 to 5 have their own case and 6 falls to
    // the default, so a new way needs a case there as well.
    QTest::addColumn<int>("way");
    QTest::addColumn<bool>("closes");

    QTest::newRow("click on OK") << 0 << true;
    QTest::newRow("Enter in the e-mail field") << 1 << true;
    QTest::newRow("keypad Enter in the e-mail field") << 2 << true;
    QTest::newRow("Enter on OK") << 3 << true;
    QTest::newRow("Space on OK") << 4 << true;
    QTest::newRow("Esc in the e-mail field does nothing") << 5 << false;
    QTest::newRow("Esc on OK does nothing") << 6 << false;
}

void TestAboutBox::closing()
{
    QFETCH(int, way);
    QFETCH(bool, closes);

    TAboutBox box;
    const Showing seen = showAndAct(box, [way](TAboutBox &b) {
        switch (way) {
        case 0:
            QTest::mouseClick(b.OKButton, Qt::LeftButton);
            break;
        case 1:
            QTest::keyClick(b.Edit1, Qt::Key_Return);
            break;
        case 2:
            // The keypad's Enter has a key code of its own, apart from Key_Return.
            QTest::keyClick(b.Edit1, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        case 3:
            // The box opens with the focus in the e-mail field, so it is moved before the key is
            // sent.
            b.OKButton->setFocus();
            QTest::keyClick(b.OKButton, Qt::Key_Return);
            break;
        case 4:
            b.OKButton->setFocus();
            QTest::keyClick(b.OKButton, Qt::Key_Space);
            break;
        case 5:
            QTest::keyClick(b.Edit1, Qt::Key_Escape);
            break;
        default:
            b.OKButton->setFocus();
            QTest::keyClick(b.OKButton, Qt::Key_Escape);
            break;
        }
    });
    QVERIFY(seen.shown);
    QCOMPARE(seen.closedByAction, closes);
    // Holds for the Esc rows too, because showAndAct() closes a box that its action left open.
    QVERIFY(!box.isVisible());
    // For the other rows the result is the Rejected that showAndAct() itself passed, which says
    // nothing about the box.
    if (closes)
        QCOMPARE(seen.result, int(QDialog::Accepted));
}

void TestAboutBox::centredAndStaysThere()
{
    TAboutBox box;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // On a screen of 1920 by 1080 at (0, 0) this is (809, 416), the halves rounded down. On a
    // screen smaller than the box, qMax keeps the box at the screen's top left corner instead of
    // beyond it.
    const QPoint centre(screen.left() + qMax(0, (screen.width() - 302) / 2),
                        screen.top() + qMax(0, (screen.height() - 247) / 2));

    const Showing first = showAndAct(box, [](TAboutBox &b) { b.OKButton->click(); });
    QCOMPARE(first.place, centre);
    box.move(centre + QPoint(5, 5)); // the box cannot be moved by the user; it is not moved back either
    // The same box is shown a second time: centring belongs to the first showing alone.
    const Showing second = showAndAct(box, [](TAboutBox &b) { b.OKButton->click(); });
    QCOMPARE(second.place, centre + QPoint(5, 5));
}

// The two functions defined below are already declared in the class, so main() may stand before
// them.
QTEST_MAIN(TestAboutBox)
// The face fills its square to the corners, in the box and as the icon, at
// the design size and on a screen of twice the resolution.
void TestAboutBox::programPictureIsAnOpaqueSquare_data()
{
    QTest::addColumn<int>("ratio");
    QTest::newRow("design resolution") << 1;
    QTest::newRow("twice the resolution") << 2;
}

void TestAboutBox::programPictureIsAnOpaqueSquare()
{
    QFETCH(int, ratio);
    // Counted in real pixels: 32 at ratio 1, 64 at ratio 2.
    const int side = 32 * ratio;
    const QImage image = pictureAt(Picture::Program, ratio).toImage();
    QCOMPARE(image.size(), QSize(side, side));
    int transparent = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            transparent += qAlpha(image.pixel(x, y)) < 255 ? 1 : 0;
    }
    // Counting through the whole picture, 4096 pixels at ratio 2, lets a failure report how many
    // are not fully opaque.
    QCOMPARE(transparent, 0);
}

#include "tst_aboutbox.moc"
