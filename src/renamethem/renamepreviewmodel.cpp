// SPDX-License-Identifier: MIT
#include "renamepreviewmodel.h"

#include "resources/pictures.h"

#include <QBrush>
#include <QColor>

namespace {
const QString arrowText = QStringLiteral("-->>");
}

RenamePreviewModel::RenamePreviewModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_rowIcon(picture(Picture::RenameRow))
{
}

void RenamePreviewModel::setRows(QList<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void RenamePreviewModel::clear()
{
    setRows({});
}

void RenamePreviewModel::appendEmptyRow()
{
    const int row = int(m_rows.size());
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(Row{});
    endInsertRows();
}

void RenamePreviewModel::setOldName(int row, const QString &oldName)
{
    m_rows[row].oldName = oldName;
    m_rows[row].arrow = arrowText;
    Q_EMIT dataChanged(index(row, OldName), index(row, Arrow));
}

void RenamePreviewModel::setNewName(int row, const QString &newName)
{
    m_rows[row].newName = newName;
    Q_EMIT dataChanged(index(row, NewName), index(row, NewName));
}

int RenamePreviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RenamePreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RenamePreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case OldName:
            return row.oldName;
        case Arrow:
            return row.arrow;
        case NewName:
            return row.newName;
        default:
            return {};
        }
    case Qt::DecorationRole:
        return index.column() == OldName && !row.arrow.isEmpty() ? QVariant(m_rowIcon) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == Arrow ? QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter)
                                       : QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (!row.problem.isEmpty() && index.column() == NewName)
            return QBrush(QColor(0xb0, 0x00, 0x00));
        return {};
    case Qt::BackgroundRole:
        if (!row.problem.isEmpty())
            return QBrush(QColor(0xff, 0xe4, 0xe1));
        return {};
    case Qt::ToolTipRole:
        if (!row.problem.isEmpty())
            return row.problem;
        return index.column() == NewName ? row.newName : row.oldName;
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
