// SPDX-License-Identifier: MIT
#include "filtercombobox.h"

#include "listkeys.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace platform {
namespace {

// A key that types text into the field, as opposed to a shortcut or a key
// that moves or deletes.
bool typesText(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

} // namespace

FilterComboBox::FilterComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
    setCompleter(nullptr);
    // When its field loses the focus, a combo box picks the item that its
    // text names and reports that as a choice. Losing the focus is none.
    QObject::disconnect(lineEdit(), SIGNAL(editingFinished()), this, nullptr);

    // Edits by the user, once each; the program's own changes of the text
    // don't come through here.
    connect(lineEdit(), &QLineEdit::textEdited, this, &FilterComboBox::changed);
    // An item chosen in the list, or stepped to with the arrow keys on the
    // closed field.
    connect(this, &QComboBox::activated, this, &FilterComboBox::chosenInList);
    view()->installEventFilter(this);
}

void FilterComboBox::setItems(const QStringList &items)
{
    const QSignalBlocker quiet(this);
    clear();
    addItems(items);
    setCurrentIndex(-1);
    setEditText(QString());
}

void FilterComboBox::showPopup()
{
    m_enteredInList = false;
    QComboBox::showPopup();
}

bool FilterComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != view() || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QComboBox::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && view()->isVisible()) {
        // The list takes Enter as early as the shortcut check.
        m_enteredInList = true;
        m_textAtEnter = currentText();
    } else if (event->type() == QEvent::KeyPress && stepsInList(key)) {
        // Each step in the open list chooses the item it moves to.
        const int before = view()->currentIndex().row();
        static_cast<QObject *>(view())->event(event);
        const int after = view()->currentIndex().row();
        if (after >= 0 && after != before) {
            setCurrentIndex(after);
            Q_EMIT changed();
        }
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void FilterComboBox::chosenInList()
{
    // Enter on the item whose text the field shows already (chosen by the
    // arrow keys, or the text the field was given) changes nothing more,
    // even where no item was selected before.
    const bool nothingNew = m_enteredInList && currentText() == m_textAtEnter;
    m_enteredInList = false;
    if (!nothingNew)
        Q_EMIT changed();
}

void FilterComboBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The field would otherwise choose the item that matches its text;
        // Enter belongs to the window.
        event->ignore();
        return;
    case Qt::Key_Backspace:
        leaveNoItemSelected();
        QComboBox::keyPressEvent(event);
        return;
    default:
        break;
    }
    if (typesText(event) && completeTyped(event->text())) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool FilterComboBox::completeTyped(const QString &typed)
{
    QLineEdit *edit = lineEdit();
    const QString text = edit->text();
    const QString lookedUp = (edit->hasSelectedText() ? text.left(edit->selectionStart()) : text) + typed;

    int found = -1;
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).startsWith(lookedUp, Qt::CaseInsensitive)) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return false;

    const bool moved = found != currentIndex();
    setCurrentIndex(found);
    const QString shown = lookedUp + itemText(found).mid(lookedUp.size());
    edit->setText(shown);
    edit->setSelection(int(lookedUp.size()), int(shown.size() - lookedUp.size()));
    if (moved)
        Q_EMIT changed();
    return true;
}

void FilterComboBox::leaveNoItemSelected()
{
    if (currentIndex() < 0)
        return;
    // Dropping the selected item empties the field; put back what it showed.
    QLineEdit *edit = lineEdit();
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = int(edit->selectedText().size());
    setCurrentIndex(-1);
    edit->setText(text);
    if (selectionLength == 0)
        edit->setCursorPosition(cursor);
    else if (cursor == selectionStart)
        edit->setSelection(selectionStart + selectionLength, -selectionLength);
    else
        edit->setSelection(selectionStart, selectionLength);
}

} // namespace platform
