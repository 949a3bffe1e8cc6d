// SPDX-License-Identifier: MIT
#include "reportview.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPalette>

namespace platform {

ReportView::ReportView(QWidget *parent)
    : QTableView(parent)
{
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(17);

    QHeaderView *header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setMinimumSectionSize(0);

    // No highlight while the list does not have the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Inactive, QPalette::Base));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Inactive, QPalette::Text));
    setPalette(p);
}

void ReportView::setColumnWidths(const std::vector<int> &widths, int fillColumn)
{
    m_widths = widths;
    m_fillColumn = fillColumn;
    for (size_t i = 0; i < widths.size(); ++i) {
        if (int(i) != fillColumn)
            setColumnWidth(int(i), widths[i]);
    }
    fitFillColumn();
}

void ReportView::fitFillColumn()
{
    if (m_fillColumn < 0)
        return;
    int others = 0;
    for (size_t i = 0; i < m_widths.size(); ++i) {
        if (int(i) != m_fillColumn)
            others += m_widths[i];
    }
    // Never so narrow that its header's text is cut.
    setColumnWidth(m_fillColumn,
                   std::max(viewport()->width() - others, horizontalHeader()->sectionSizeHint(m_fillColumn)));
}

QModelIndex ReportView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Home and End go to the first and the last row, as in any list: the
    // columns are parts of a row, not places of their own.
    if (cursorAction == MoveHome || cursorAction == MoveEnd)
        modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(cursorAction, modifiers);
}

void ReportView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitFillColumn();
}

void ReportView::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT rowsAreaClicked();
}

} // namespace platform
