// SPDX-License-Identifier: MIT
// The filter field on its own: type-ahead completion, and exactly when it
// tells that its text changed.
#include "platform/controls/filtercombobox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Drives a real FilterComboBox with keys, mouse, clipboard and focus changes, and checks its text,
// its selected item and how often it emitted changed(). init() gives each test a fresh, focused
// field with these patterns and a signal spy; tests that need preparation clear the spy
// afterwards, so that only the step under test counts. The order of the list matters: rows name
// items by index, from 0 for *.* to 5 for *.html, and *.htm has to stand before *.html for the
// first-match rows to hold.
const QStringList patterns = {QStringLiteral("*.*"),   QStringLiteral("*.jpg"), QStringLiteral("*.exe"),
                              QStringLiteral("*.txt"), QStringLiteral("*.htm"), QStringLiteral("*.html")};

} // namespace

class TestFilterComboBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void typeAhead_data();
    void typeAhead();
    void backspaceLeavesNoItemSelected();
    void textSetByTheProgramTellsNothing();
    void choosingInTheListTellsOnce_data();
    void choosingInTheListTellsOnce();
    void arrowKeysStepToTheNextItem_data();
    void arrowKeysStepToTheNextItem();
    void arrowKeysInTheOpenListChooseAtOnce();
    void enterChoosesNothing();
    void enterInTheOpenList_data();
    void enterInTheOpenList();
    void pasteIsOneEdit();
    void focusLeavingTellsNothing_data();
    void focusLeavingTellsNothing();

private:
    // Types `keys` one by one and says after each whether the field told.
    QString typeAndNoteTelling(const QString &keys);

    std::unique_ptr<platform::FilterComboBox> m_field;
    // Watches m_field, so it is created after the field and dropped before it.
    std::unique_ptr<QSignalSpy> m_changed;
};

void TestFilterComboBox::init()
{
    m_field = std::make_unique<platform::FilterComboBox>();
    m_field->setItems(patterns);
    m_field->show();
    m_field->activateWindow();
    m_field->setFocus();
    // Focus reaches the field only in an active window, so the test waits here before any key is
    // sent.
    QVERIFY(QTest::qWaitForWindowActive(m_field.get()));
    // The spy is attached last, so nothing emitted while the field is being filled and shown is
    // counted.
    m_changed = std::make_unique<QSignalSpy>(m_field.get(), &platform::FilterComboBox::changed);
}

void TestFilterComboBox::cleanup()
{
    m_changed.reset();
    m_field.reset();
}

// Gives one mark per key, taken from how far the spy's count grew during that key. Typing "*.j"
// gives "101": * completes to *.*, the full stop stays on that item, and j moves on to *.jpg.
QString TestFilterComboBox::typeAndNoteTelling(const QString &keys)
{
    QString told;
    for (QChar key : keys) {
        const qsizetype before = m_changed->size();
        QTest::keyClicks(m_field.get(), QString(key));
        const qsizetype times = m_changed->size() - before;
        // More than one signal for a key is marked with an exclamation mark, which no expected
        // string contains, so telling twice fails as surely as not telling.
        told += times == 0 ? u'0' : times == 1 ? u'1' : u'!';
    }
    return told;
}

void TestFilterComboBox::typeAhead_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("told"); // after each key: 1 told once, 0 not

    // The completed rest is left selected, so the next key replaces it: after * the field shows
    // *.* with ".*" selected, and a typed full stop overwrites those two characters before
    // completion runs again.
    QTest::newRow("star from empty completes to *.* and tells") << "*"
                                                                << "*.*"
                                                                << ".*" << 0 << "1";
    QTest::newRow("full stop stays on *.* and tells nothing") << "*."
                                                              << "*.*"
                                                              << "*" << 0 << "10";
    QTest::newRow("j moves on to *.jpg and tells") << "*.j"
                                                   << "*.jpg"
                                                   << "pg" << 1 << "101";
    QTest::newRow("p stays on *.jpg and tells nothing") << "*.jp"
                                                        << "*.jpg"
                                                        << "g" << 1 << "1010";
    QTest::newRow("g ends *.jpg and tells nothing") << "*.jpg"
                                                    << "*.jpg"
                                                    << "" << 1 << "10100";
    // Matching ignores letter case, but only the missing rest is taken from the item: typed "*.J"
    // plus "pg" gives "*.Jpg", still with item 1 selected.
    QTest::newRow("the typed letter case stays, the rest is the item's") << "*.J"
                                                                         << "*.Jpg"
                                                                         << "pg" << 1 << "101";
    QTest::newRow("the first item in list order wins") << "*.h"
                                                       << "*.htm"
                                                       << "tm" << 4 << "101";
    // The keys t and m stay within *.htm, item 4, and tell nothing; l no longer fits it and moves
    // on to item 5, which gives the last 1 in "101001".
    QTest::newRow("l past *.htm moves on to *.html and tells") << "*.html"
                                                               << "*.html"
                                                               << "" << 5 << "101001";
    QTest::newRow("a character no item begins with is typed and tells") << "x"
                                                                        << "x"
                                                                        << "" << -1 << "1";
    // The miss leaves item 1 selected although the text is no longer that item's, so
    // currentIndex() alone does not say what the field shows.
    QTest::newRow("a character past every item is typed and tells") << "*.jpgz"
                                                                    << "*.jpgz"
                                                                    << "" << 1 << "101001";
    // With no item selected there is nothing to stay on, so each key is a change of text and
    // tells.
    QTest::newRow("after a miss every character tells") << "x*."
                                                        << "x*."
                                                        << "" << -1 << "111";
    QTest::newRow("a blank is a character like any other") << " *"
                                                           << " *"
                                                           << "" << -1 << "11";
}

void TestFilterComboBox::typeAhead()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    QFETCH(int, item);
    QFETCH(QString, told);

    // The keys are typed here; the checks below look at the state after the last one.
    QCOMPARE(typeAndNoteTelling(keys), told);
    QCOMPARE(m_field->currentText(), text);
    QCOMPARE(m_field->lineEdit()->selectedText(), selected);
    QCOMPARE(m_field->currentIndex(), item);
    // The cursor must stand behind the selected rest, at the end of the text, for typing to go on.
    if (!selected.isEmpty())
        QCOMPARE(m_field->lineEdit()->cursorPosition(), text.size());
}

void TestFilterComboBox::backspaceLeavesNoItemSelected()
{
    QCOMPARE(typeAndNoteTelling(QStringLiteral("*.j")), QStringLiteral("101"));
    QCOMPARE(m_field->currentIndex(), 1);

    m_changed->clear();
    // Deletes only the selected "pg". The remaining "*.j" is not completed again, otherwise
    // Backspace could never shorten the text.
    QTest::keyClick(m_field.get(), Qt::Key_Backspace);
    QCOMPARE(m_changed->size(), 1);
    QCOMPARE(m_field->currentText(), QStringLiteral("*.j"));
    QCOMPARE(m_field->currentIndex(), -1);

    // With no item selected, completing to *.jpg again is a move, and tells.
    QCOMPARE(typeAndNoteTelling(QStringLiteral("p")), QStringLiteral("1"));
    QCOMPARE(m_field->currentText(), QStringLiteral("*.jpg"));
    QCOMPARE(m_field->lineEdit()->selectedText(), QStringLiteral("g"));

    // Backspace that deletes nothing is no edit.
    m_field->lineEdit()->setCursorPosition(0);
    m_changed->clear();
    // Moving the cursor to the start also dropped the selection, so there is nothing for Backspace
    // to delete.
    QTest::keyClick(m_field.get(), Qt::Key_Backspace);
    QCOMPARE(m_changed->size(), 0);
    QCOMPARE(m_field->currentText(), QStringLiteral("*.jpg"));
    QCOMPARE(m_field->currentIndex(), -1);
}

void TestFilterComboBox::textSetByTheProgramTellsNothing()
{
    m_field->setEditText(QStringLiteral("*.txt"));
    m_field->setCurrentIndex(2);
    // Refilling the list while item 2 is selected has to be as silent as the other setters.
    m_field->setItems(patterns);
    m_field->setEditText(QStringLiteral("*.*"));
    QCOMPARE(m_changed->size(), 0);
    QCOMPARE(m_field->currentText(), QStringLiteral("*.*"));
}

void TestFilterComboBox::choosingInTheListTellsOnce_data()
{
    QTest::addColumn<QString>("typedFirst");
    QTest::addColumn<int>("item");

    QTest::newRow("*.html into an empty field") << "" << 5;
    QTest::newRow("*.html over a typed text") << "abc" << 5;
    // After "*.j" the field already shows *.jpg with item 1 selected, yet clicking that item still
    // tells once: a click in the list counts as a choice even if nothing changes.
    QTest::newRow("the item that is selected already") << "*.j" << 1;
}

void TestFilterComboBox::choosingInTheListTellsOnce()
{
    QFETCH(QString, typedFirst);
    QFETCH(int, item);

    QTest::keyClicks(m_field.get(), typedFirst);
    // Drops the signals from typing, so that the count below belongs to the click alone.
    m_changed->clear();

    m_field->showPopup();
    QAbstractItemView *list = m_field->view();
    // The item's rectangle is usable only once the list is shown and laid out.
    QTRY_VERIFY(list->isVisible());
    const QModelIndex index = list->model()->index(item, 0);
    // An item outside the visible part would put the click point outside the viewport.
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!list->isVisible());

    QCOMPARE(m_changed->size(), 1);
    QCOMPARE(m_field->currentText(), patterns[item]);
    QCOMPARE(m_field->currentIndex(), item);
}

void TestFilterComboBox::arrowKeysStepToTheNextItem_data()
{
    QTest::addColumn<QString>("typedFirst");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("told");

    QTest::newRow("down from *.jpg steps to *.exe") << "*.j" << int(Qt::Key_Down) << "*.exe" << 1;
    QTest::newRow("up from *.jpg steps to *.*") << "*.j" << int(Qt::Key_Up) << "*.*" << 1;
    // There is no wrapping to the last item, and a step that goes nowhere tells nothing.
    QTest::newRow("up from the first item stays") << "*" << int(Qt::Key_Up) << "*.*" << 0;
}

void TestFilterComboBox::arrowKeysStepToTheNextItem()
{
    QFETCH(QString, typedFirst);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, told);

    QTest::keyClicks(m_field.get(), typedFirst);
    // Typing has already told; only the arrow key is counted from here.
    m_changed->clear();
    QTest::keyClick(m_field.get(), Qt::Key(key));
    QCOMPARE(m_changed->size(), told);
    QCOMPARE(m_field->currentText(), text);
}

void TestFilterComboBox::arrowKeysInTheOpenListChooseAtOnce()
{
    QTest::keyClicks(m_field.get(), QStringLiteral("*.j"));
    m_field->showPopup();
    QAbstractItemView *list = m_field->view();
    QTRY_VERIFY(list->isVisible());
    // Cleared after the list has opened, so the counts below are one for each step: from *.jpg to
    // *.exe, then to *.txt.
    m_changed->clear();

    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(m_changed->size(), 1);
    QCOMPARE(m_field->currentText(), QStringLiteral("*.exe"));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(m_changed->size(), 2);
    QCOMPARE(m_field->currentText(), QStringLiteral("*.txt"));
    // Choosing by arrow key must not close the list, unlike a click.
    QVERIFY(list->isVisible());

    // Enter only closes the list: the step already chose the item.
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(m_changed->size(), 2);
    QCOMPARE(m_field->currentText(), QStringLiteral("*.txt"));
    QCOMPARE(m_field->currentIndex(), 3);
}

void TestFilterComboBox::enterChoosesNothing()
{
    // The text names an item, but no item is selected: Enter must not pick it.
    m_field->setEditText(QStringLiteral("*.exe"));
    // Return and the keypad's Enter are separate key codes, so both are tried.
    QTest::keyClick(m_field.get(), Qt::Key_Return);
    QTest::keyClick(m_field.get(), Qt::Key_Enter);
    QCOMPARE(m_changed->size(), 0);
    QCOMPARE(m_field->currentIndex(), -1);
    QCOMPARE(m_field->currentText(), QStringLiteral("*.exe"));
}

void TestFilterComboBox::enterInTheOpenList_data()
{
    QTest::addColumn<QString>("textSet"); // by the program: no item selected
    QTest::addColumn<int>("told");
    QTest::addColumn<QString>("text");

    // The open list highlights its first item.
    QTest::newRow("the highlighted item's text is the field's") << "*.*" << 0 << "*.*";
    // Here Enter replaces "abc" with the highlighted *.*, a real change of text, so it tells once.
    QTest::newRow("another text") << "abc" << 1 << "*.*";
}

void TestFilterComboBox::enterInTheOpenList()
{
    QFETCH(QString, textSet);
    QFETCH(int, told);
    QFETCH(QString, text);

    m_field->setEditText(textSet);
    m_field->showPopup();
    QAbstractItemView *list = m_field->view();
    QTRY_VERIFY(list->isVisible());
    // The first row is highlighted although the field itself has no item selected; Enter acts on
    // this highlight.
    QCOMPARE(list->currentIndex().row(), 0);

    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(m_changed->size(), told);
    QCOMPARE(m_field->currentText(), text);
    // The item becomes selected in both rows, also where the text was equal and nothing was told.
    QCOMPARE(m_field->currentIndex(), 0);
}

void TestFilterComboBox::pasteIsOneEdit()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("*.jpg;*.png"));
    // The pasted text arrives in one piece, so it tells once and not per character. It begins like
    // *.jpg but goes on past it, and must stay as pasted.
    QTest::keyClick(m_field.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_changed->size(), 1);
    QCOMPARE(m_field->currentText(), QStringLiteral("*.jpg;*.png"));
}

// Losing the focus (a click elsewhere, a menu, a modal window) is no choice,
// whatever the field holds.
void TestFilterComboBox::focusLeavingTellsNothing_data()
{
    QTest::addColumn<QString>("setText"); // set by the program first
    QTest::addColumn<QString>("keys");    // then typed
    QTest::addColumn<int>("backspaces");  // then deleted
    QTest::addColumn<QString>("text");    // what the field shows then
    QTest::addColumn<int>("item");        // and the selected item, kept through the focus change

    QTest::newRow("focus leaves without an edit: the program's *.* stays no item")
        << QStringLiteral("*.*") << QString() << 0 << QStringLiteral("*.*") << -1;
    QTest::newRow("focus leaves after type-ahead chose an item")
        << QString() << QStringLiteral("*.t") << 0 << QStringLiteral("*.txt") << 3;
    // The text equals item 1 again, but Backspace has left no item selected, and losing the focus
    // must not match the text to the list and select it.
    QTest::newRow("Backspace to an item's exact text, then focus leaves")
        << QString() << QStringLiteral("*.jpgx") << 1 << QStringLiteral("*.jpg") << -1;
    QTest::newRow("a typed text that names the first item, no item selected")
        << QString() << QStringLiteral("x") << 1 << QString() << -1;
}

void TestFilterComboBox::focusLeavingTellsNothing()
{
    QFETCH(QString, setText);
    QFETCH(QString, keys);
    QFETCH(int, backspaces);
    QFETCH(QString, text);
    QFETCH(int, item);

    // The field beside another control in one window, as in the main window.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // A separate field owned by this window; the one from init() has no neighbour that could take
    // the focus.
    platform::FilterComboBox *field = new platform::FilterComboBox(&window);
    auto *elsewhere = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(elsewhere);
    field->setItems(patterns);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Created after the list is filled, so it counts only what the rounds below cause.
    QSignalSpy changed(field, &platform::FilterComboBox::changed);

    // The first round leaves the field after the row's edits; the second enters and leaves it with
    // no edit in between.
    for (int round = 0; round < 2; ++round) {
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // An empty string means that the row sets no text. Without this check the second round,
        // where it has been cleared, would wipe the field.
        if (!setText.isEmpty())
            field->setEditText(setText);
        QTest::keyClicks(field, keys);
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(field, Qt::Key_Backspace);
        // In the second round this also shows that text and item outlived the return of the focus.
        QCOMPARE(field->currentText(), text);
        QCOMPARE(field->currentIndex(), item);
        // Typing may have told already; comparing with this count isolates what leaving the field
        // adds.
        const qsizetype edits = changed.size();

        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
        QCOMPARE(changed.size(), edits);
        QCOMPARE(field->currentText(), text);
        QCOMPARE(field->currentIndex(), item);
        keys.clear(); // the second round only comes and goes
        backspaces = 0;
        setText.clear();
    }
}

QTEST_MAIN(TestFilterComboBox)
#include "tst_filtercombobox.moc"
