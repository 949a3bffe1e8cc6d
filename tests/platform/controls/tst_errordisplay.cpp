// SPDX-License-Identifier: MIT
// The application's error display: what an error escaping a handler shows,
// and the message boxes behind it.
#include "platform/controls/application.h"
#include "platform/controls/messagebox.h"
#include "platform/text/exceptions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <stdexcept>

using platform::MessageRequest;

namespace {

// Checks an error's way from a throw to a shown message in two manners. Some tests install a
// message handler that stands in for the box, so they can inspect the request or the state at that
// moment without blocking. The others let the real QMessageBox open and arm answerNextBox
// beforehand, since the showing call returns only once the box is answered. The title below is set
// once for the whole run and is expected both in the request and on the box. cleanup() clears the
// handler after each test, which the box tests depend on.
const QString title = QStringLiteral("Quillox 1.0 版  Tamsor");

// What a modal box showed before the test answered it.
struct SeenBox
{
    QString title;
    QString text;
    // The defaults differ from what the tests expect, so a box that was never seen fails the
    // comparison.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    Qt::WindowModality modality = Qt::NonModal;
};

// Waits, without blocking the box's own loop, until a message box is the
// modal widget, notes what it shows and hands it to `answer`.
void answerNextBox(SeenBox &seen, std::function<void(QMessageBox *)> answer)
{
    // The zero timer fires only once an event loop runs, here the box's own, so this must be
    // called before the blocking call. `seen` is held by reference and has to outlive the box;
    // `answer` is copied because this function returns before the timer fires.
    QTimer::singleShot(0, qApp, [&seen, answer] {
        // The cast gives null both for no modal widget and for one of another type; either way the
        // wait is queued again with the same arguments.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            answerNextBox(seen, answer);
            return;
        }
        // Everything is copied out before `answer` runs, because the answer closes the box and the
        // test compares only afterwards.
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.modality = box->windowModality();
        for (QAbstractButton *button : box->buttons())
            seen.buttons.append(button->text());
        answer(box);
    });
}

} // namespace

class TestErrorDisplay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void fullStop_data();
    void fullStop();

    void errorInAHandlerIsShownAndTheLoopGoesOn_data();
    void errorInAHandlerIsShownAndTheLoopGoesOn();
    void errorEndsAMouseCapture();

    void errorBoxIsAStopBoxWithOk();
    void questionBoxAnswersYesOnlyForYes();
};

void TestErrorDisplay::initTestCase()
{
    platform::setApplicationTitle(title);
}

void TestErrorDisplay::cleanup()
{
    // The handlers capture locals of their test by reference, so none may stay installed once that
    // test has returned.
    platform::setMessageHandler({});
}

// The rows follow the last character's code: up to the full stop (U+002E) the text stays as it is,
// above it a full stop is added. So "a," (U+002C) is kept, while "a/" (U+002F) becomes "a/.".
void TestErrorDisplay::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");

    QTest::newRow("conversion error gets a full stop")
        << QStringLiteral("'x' is not a valid integer value") << QStringLiteral("'x' is not a valid integer value.");
    QTest::newRow("ending in a digit") << QStringLiteral("error 42") << QStringLiteral("error 42.");
    QTest::newRow("ending in a quote") << QStringLiteral("bad name 'a'") << QStringLiteral("bad name 'a'");
    QTest::newRow("ending in a slash, which sorts after it") << QStringLiteral("a/") << QStringLiteral("a/.");
    QTest::newRow("ending in a Chinese character") << QStringLiteral("文件不存在") << QStringLiteral("文件不存在.");
    QTest::newRow("ending in a Chinese full stop, a character above it")
        << QStringLiteral("失败。") << QStringLiteral("失败。.");
    // In UTF-16 this character is a surrogate pair whose second half, U+DFB7, is above the full
    // stop, so the stop follows the whole pair.
    QTest::newRow("ending in a character outside the basic plane")
        << QStringLiteral("名字\U00020BB7") << QStringLiteral("名字\U00020BB7.");
    QTest::newRow("already ending in a full stop") << QStringLiteral("Done.") << QStringLiteral("Done.");
    QTest::newRow("ending in an exclamation mark") << QStringLiteral("Stop!") << QStringLiteral("Stop!");
    QTest::newRow("ending in a comma") << QStringLiteral("a,") << QStringLiteral("a,");
    QTest::newRow("ending in a hyphen") << QStringLiteral("a -") << QStringLiteral("a -");
    QTest::newRow("ending in a blank") << QStringLiteral("a ") << QStringLiteral("a ");
    QTest::newRow("ending in a closing bracket") << QStringLiteral("(a)") << QStringLiteral("(a)");
    QTest::newRow("empty stays empty") << QString() << QString();
}

void TestErrorDisplay::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, expected);
    QCOMPARE(platform::errorBoxText(message), expected);
}

void TestErrorDisplay::errorInAHandlerIsShownAndTheLoopGoesOn_data()
{
    // `kind` selects the throw in the test's switch; 3 falls to the default branch, which throws a
    // plain int.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");

    QTest::newRow("conversion error") << 0 << QStringLiteral("'12a' is not a valid integer value.");
    QTest::newRow("any platform error") << 1 << QStringLiteral("文件夹不存在.");
    // The text ends in an exclamation mark, so what() comes through with no full stop added.
    QTest::newRow("standard exception") << 2 << QStringLiteral("out of range!");
    // An int carries no message, so a fixed text is expected in its place.
    QTest::newRow("anything else thrown") << 3 << QStringLiteral("未知错误.");
}

void TestErrorDisplay::errorInAHandlerIsShownAndTheLoopGoesOn()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);

    QList<MessageRequest> shown;
    platform::setMessageHandler([&shown](const MessageRequest &request) {
        shown.append(request);
        return platform::MessageResult::Ok;
    });

    bool restOfHandlerRan = false;
    bool nextEventRan = false;
    // The throw happens inside a timer callback, so it is guarded() that must keep it from
    // reaching the event loop.
    QTimer::singleShot(0, this, [&] {
        platform::guarded([&] {
            switch (kind) {
            case 0:
                throw platform::EConvertError(QStringLiteral("'12a' is not a valid integer value"));
            case 1:
                throw platform::Exception(QStringLiteral("文件夹不存在"));
            case 2:
                throw std::out_of_range("out of range!");
            default:
                throw 42;
            }
            restOfHandlerRan = true;
        });
    });
    // Queued behind the throwing callback: it runs only if the loop outlives the error.
    QTimer::singleShot(0, this, [&] { nextEventRan = true; });

    QTRY_VERIFY(nextEventRan);
    QVERIFY(!restOfHandlerRan);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, title);
    QCOMPARE(shown[0].text, expected);
    QCOMPARE(shown[0].icon, platform::MessageIcon::Stop);
    QCOMPARE(shown[0].buttons, platform::MessageButtons::Ok);
}

void TestErrorDisplay::errorEndsAMouseCapture()
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.grabMouse();
    QCOMPARE(QWidget::mouseGrabber(), &window);

    // Starts as the window, so null at the end proves that the handler ran and found the capture
    // already released, not released only after the message.
    QWidget *grabberWhileShown = &window;
    platform::setMessageHandler([&grabberWhileShown](const MessageRequest &) {
        grabberWhileShown = QWidget::mouseGrabber();
        return platform::MessageResult::Ok;
    });
    platform::showError(QStringLiteral("x"));
    QCOMPARE(grabberWhileShown, nullptr);
}

void TestErrorDisplay::errorBoxIsAStopBoxWithOk()
{
    SeenBox seen;
    answerNextBox(seen, [](QMessageBox *box) { box->buttons().constFirst()->click(); });
    platform::showError(QStringLiteral("'x' is not a valid integer value"));

    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, QStringLiteral("'x' is not a valid integer value."));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("确定")});
    QCOMPARE(seen.modality, Qt::ApplicationModal);
}

void TestErrorDisplay::questionBoxAnswersYesOnlyForYes()
{
    const MessageRequest question{QStringLiteral("确认"), QStringLiteral(" 真的吗?"),
                                  platform::MessageIcon::Information, platform::MessageButtons::YesNo};

    SeenBox seen;
    // Escape answers without picking a button and must count as No.
    answerNextBox(seen, [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    QCOMPARE(platform::showMessage(question), platform::MessageResult::No);
    QCOMPARE(seen.title, question.title);
    QCOMPARE(seen.text, question.text);
    QCOMPARE(seen.icon, QMessageBox::Information);
    QCOMPARE(seen.buttons.size(), 2);

    SeenBox again;
    // Return presses the default button, which therefore has to be Yes.
    answerNextBox(again, [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
    QCOMPARE(platform::showMessage(question), platform::MessageResult::Yes);

    SeenBox third;
    answerNextBox(third, [](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons()) {
            // The button is found by its role, so the test does not depend on its label.
            if (box->buttonRole(button) == QMessageBox::NoRole)
                button->click();
        }
    });
    QCOMPARE(platform::showMessage(question), platform::MessageResult::No);
}

QTEST_MAIN(TestErrorDisplay)
#include "tst_errordisplay.moc"
