// SPDX-License-Identifier: MIT
#pragma once

#include <QTableView>

#include <vector>

namespace platform {

struct ReportColumn
{
    int width = 100; // ignored for the filling column
    Qt::Alignment alignment = Qt::AlignLeft;
};

// A list in report style: a header row, grid lines, whole rows selected, no
// editing in place, header clicks ignored, and selected rows highlighted only
// while the list has the keyboard focus. One column may fill the width that
// the others leave, recomputed whenever the list changes size, and never
// narrower than its header's text.
class ReportView : public QTableView
{
    Q_OBJECT
public:
    explicit ReportView(QWidget *parent = nullptr);

    // The fixed widths of the columns; `fillColumn` takes what is left of
    // the client width (-1: none does).
    void setColumnWidths(const std::vector<int> &widths, int fillColumn);
    int fillColumn() const { return m_fillColumn; }

Q_SIGNALS:
    // A left click anywhere in the rows area, on a row or on empty space.
    void rowsAreaClicked();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void fitFillColumn();

    std::vector<int> m_widths;
    int m_fillColumn = -1;
};

} // namespace platform
