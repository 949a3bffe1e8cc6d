// SPDX-License-Identifier: MIT
#pragma once

#include <QComboBox>
#include <QStringList>

namespace platform {

// An editable drop-down with type-ahead completion.
//
// Typing a character looks up the text before the selection (the whole text
// when nothing is selected) followed by that character among the items: the
// first item that begins with it, letter case ignored. If there is one, the
// character is taken, that item becomes the selected item, and the field
// shows the looked-up text followed by the rest of the item, with the rest
// selected. If there is none, the character is typed as usual. Backspace
// leaves no item selected. Enter on the closed field chooses nothing; in the
// open list each arrow key step chooses the item it moves to, at once, and
// Enter tells of a change only where the highlighted item's text is not the
// field's already.
class FilterComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit FilterComboBox(QWidget *parent = nullptr);

    // Replaces the items, in the order given and unsorted; afterwards no item
    // is selected and the text is empty. Tells nothing.
    void setItems(const QStringList &items);

    void showPopup() override;

Q_SIGNALS:
    // The user changed the text: once per edit (typing, deleting, pasting),
    // on choosing an item in the list or stepping to another one with the
    // arrow keys, and when type-ahead moves to another item. Never when the
    // program sets the text.
    void changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool completeTyped(const QString &typed);
    void leaveNoItemSelected();
    void chosenInList();

    // Enter pressed in the open list, and the text before it.
    bool m_enteredInList = false;
    QString m_textAtEnter;
};

} // namespace platform
