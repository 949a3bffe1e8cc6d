// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace platform {

// A spin control attached to an edit: its arrows, and the Up and Down keys
// in the edit, move a position within [minimum, maximum] without wrapping
// and write it into the edit as plain decimal text.
class UpDown final : public QWidget
{
    Q_OBJECT
public:
    explicit UpDown(QWidget *parent = nullptr);

    void setAssociate(QLineEdit *edit);
    void setRange(int minimum, int maximum);
    int position() const { return m_position; }
    void setPosition(int position);

    // One step up (+1) or down (-1). When the edit holds a whole number the
    // step starts from it, brought within the range; otherwise from the
    // last position.
    void step(int direction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLineEdit *m_edit = nullptr;
    QToolButton *m_up;
    QToolButton *m_down;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_position = 0;
};

} // namespace platform
