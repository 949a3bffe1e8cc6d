// SPDX-License-Identifier: MIT
#include "updown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace platform {

// Two auto-repeating arrow buttons and an event filter on the attached edit all lead into step(),
// which moves the position and writes it into the edit. Every change of position is clamped to the
// range. setRange() and setPosition() leave the edit's text alone, and step() prefers a number in
// that text to the stored position. Nothing here takes the focus, so clicking an arrow leaves it
// in the edit.
UpDown::UpDown(QWidget *parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    for (QToolButton *button : {m_up, m_down}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setIconSize(QSize(7, 4));
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setAccessibleName(QStringLiteral("+1"));
    m_down->setAccessibleName(QStringLiteral("-1"));
    setFocusPolicy(Qt::NoFocus);
    connect(m_up, &QToolButton::clicked, this, [this] { step(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDown::setAssociate(QLineEdit *edit)
{
    // The former edit's keys must stop stepping; null just detaches.
    if (m_edit)
        m_edit->removeEventFilter(this);
    m_edit = edit;
    if (m_edit)
        m_edit->installEventFilter(this);
}

void UpDown::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // std::clamp needs ordered bounds: a range of 5 to 3 becomes 5 to 5.
    m_maximum = std::max(minimum, maximum);
    m_position = std::clamp(m_position, m_minimum, m_maximum);
}

void UpDown::setPosition(int position)
{
    m_position = std::clamp(position, m_minimum, m_maximum);
}

void UpDown::step(int direction)
{
    if (m_edit) {
        bool isNumber = false;
        const int typed = m_edit->text().toInt(&isNumber);
        // With a range of 0 to 100, a typed 250 becomes 100, and a step down then gives 99.
        if (isNumber)
            m_position = std::clamp(typed, m_minimum, m_maximum);
    }
    m_position = std::clamp(m_position + direction, m_minimum, m_maximum);
    if (m_edit) {
        m_edit->setText(QString::number(m_position));
    }
}

bool UpDown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress && isEnabled()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Up) {
            step(+1);
            // Handled, so the edit never sees the key.
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            step(-1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: a height of 21 splits into 10 and 11.
    m_down->setGeometry(0, half, width(), height() - half);
}

} // namespace platform
