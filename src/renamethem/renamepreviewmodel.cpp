// SPDX-License-Identifier: MIT
#include "renamepreviewmodel.h"

#include "run/namefault.h"

#include "platform/files/nativename.h"
#include "resources/pictures.h"

#include <QBrush>
#include <QColor>

#include <utility>

namespace {
// Feeds the preview table from a NewNames object, working out each text when a view asks for it
// instead of storing it. For a preview all rows appear at once and the problem marks follow; for a
// run the table starts empty and gains one row at a time, each passing through its stages. Only
// the last row can be incomplete, so a single stage is kept for it. Marks come from the full list
// once that is known, and before that from the stretch near sight.
const QString arrowText = QStringLiteral("-->>");
}

RenamePreviewModel::RenamePreviewModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_rowIcon(picture(Picture::RenameRow))
{
}

void RenamePreviewModel::showOldNames(QList<QByteArray> oldNames)
{
    beginResetModel();
    m_names = NewNames(QString(), 0, std::move(oldNames));
    m_problems.clear();
    m_nearProblems.clear();
    m_rows = int(m_names.size());
    m_newNamesKnown = false;
    m_problemsKnown = false;
    m_lastRowStage = Stage::Whole;
    endResetModel();
}

void RenamePreviewModel::showPlan(NewNames names)
{
    // With the same rows only their contents are announced, so the view keeps its place while the
    // user types. A table left by a stopped run, say 3 rows of 10, or one with an unfinished last
    // row, is reset instead.
    const bool sameRows = m_rows == names.size() && m_lastRowStage == Stage::Whole;
    if (!sameRows)
        beginResetModel();
    m_names = std::move(names);
    m_problems.clear();
    m_nearProblems.clear();
    m_rows = int(m_names.size());
    m_newNamesKnown = true;
    m_problemsKnown = false;
    m_lastRowStage = Stage::Whole;
    if (sameRows)
        allRowsChanged();
    else
        endResetModel();
}

void RenamePreviewModel::showProblems(QList<RenameProblem> problems)
{
    m_problems = std::move(problems);
    // The full list covers these rows too, so the partial one is no longer needed.
    m_nearProblems.clear();
    m_problemsKnown = true;
    allRowsChanged();
}

void RenamePreviewModel::showProblemsOf(qsizetype first, QList<RenameProblem> problems)
{
    // The full list takes precedence over a partial one, and a stretch that doesn't fit the rows
    // is dropped: 5 marks from row 8 in a table of 12 would end at 13.
    if (m_problemsKnown || problems.isEmpty() || first < 0 || first + problems.size() > m_rows)
        return;
    m_nearFirst = first;
    m_nearProblems = std::move(problems);
    Q_EMIT dataChanged(index(int(first), 0), index(int(first + m_nearProblems.size() - 1), ColumnCount - 1));
}

void RenamePreviewModel::allRowsChanged()
{
    // An empty table has no last row to name in the signal.
    if (m_rows > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, ColumnCount - 1));
}

void RenamePreviewModel::clear()
{
    showOldNames({});
}

void RenamePreviewModel::startRun(NewNames names)
{
    beginResetModel();
    m_names = std::move(names);
    m_problems.clear();
    m_nearProblems.clear();
    // All names are held from the start, but m_rows counts only the rows shown so far, and
    // appendEmptyRow() raises it.
    m_rows = 0;
    m_newNamesKnown = true;
    m_problemsKnown = false;
    m_lastRowStage = Stage::Whole;
    endResetModel();
}

void RenamePreviewModel::appendEmptyRow()
{
    if (m_rows >= m_names.size())
        return;
    // The new row's index is the old count, and the count must change between the begin and end
    // calls. The row before it is no longer the last and so counts as whole from here on.
    beginInsertRows(QModelIndex(), m_rows, m_rows);
    ++m_rows;
    m_lastRowStage = Stage::Empty;
    endInsertRows();
}

void RenamePreviewModel::showOldName(int row)
{
    // The stage belongs to the last row alone; a call for another row would change the wrong one.
    if (row != m_rows - 1)
        return;
    m_lastRowStage = Stage::OldName;
    Q_EMIT dataChanged(index(row, OldName), index(row, Arrow));
}

void RenamePreviewModel::showNewName(int row)
{
    if (row != m_rows - 1)
        return;
    m_lastRowStage = Stage::Whole;
    Q_EMIT dataChanged(index(row, NewName), index(row, NewName));
}

// Looks in the full list first, then in the partial one: with m_nearFirst at 20, row 25 is entry 5
// there. A row in neither counts as having no problem, which may just mean that it has not been
// checked yet.
RenameProblem RenamePreviewModel::problem(int row) const
{
    if (row >= 0 && row < m_problems.size())
        return m_problems.at(row);
    const qsizetype near = row - m_nearFirst;
    return near >= 0 && near < m_nearProblems.size() ? m_nearProblems.at(near) : RenameProblem::None;
}

RenamePreviewModel::Stage RenamePreviewModel::stageOf(int row) const
{
    const Stage whole = m_newNamesKnown ? Stage::Whole : Stage::OldName;
    // Taking the smaller stage relies on the stages being declared in rising order. A last row at
    // Empty stays empty though the new names are known, and while they are unknown no row gets
    // beyond its old name.
    return row == m_rows - 1 ? std::min(whole, m_lastRowStage) : whole;
}

QString RenamePreviewModel::textOf(int row, int column) const
{
    const Stage stage = stageOf(row);
    switch (column) {
    case OldName:
        return stage >= Stage::OldName ? platform::displayName(m_names.oldName(row)) : QString();
    case Arrow:
        return stage >= Stage::OldName ? arrowText : QString();
    case NewName:
        return stage == Stage::Whole ? m_names.newNameText(row) : QString();
    default:
        return {};
    }
}

int RenamePreviewModel::rowCount(const QModelIndex &parent) const
{
    // Rows of a table have no children, so a valid parent has to give 0.
    return parent.isValid() ? 0 : m_rows;
}

int RenamePreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RenamePreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const int row = index.row();
    const RenameProblem marked = problem(row);
    switch (role) {
    case Qt::DisplayRole:
        return textOf(row, index.column());
    case Qt::DecorationRole:
        return index.column() == OldName ? QVariant(m_rowIcon) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == Arrow ? QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter)
                                       : QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Only the new name turns red, while the background below marks the whole row.
        if (marked != RenameProblem::None && index.column() == NewName)
            return QBrush(QColor(0xb0, 0x00, 0x00));
        return {};
    case Qt::BackgroundRole:
        if (marked != RenameProblem::None)
            return QBrush(QColor(0xff, 0xe4, 0xe1));
        return {};
    case Qt::ToolTipRole:
        // The reason replaces the name in the tip of every column; on unmarked rows the arrow
        // column shows the old name.
        if (marked != RenameProblem::None)
            return problemText(marked, m_names.newName(row), m_traits);
        return textOf(row, index.column() == NewName ? NewName : OldName);
    default:
        return {};
    }
}

QVariant RenamePreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        switch (section) {
        case OldName:
            return QStringLiteral("旧文件名");
        case Arrow:
            return QStringLiteral("转换");
        case NewName:
            return QStringLiteral("新文件名预览");
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole && section == Arrow)
        return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
    return {};
}
