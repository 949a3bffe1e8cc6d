// SPDX-License-Identifier: MIT
#include "filetablemodel.h"

#include "resources/pictures.h"

FileTableModel::FileTableModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_rowIcon(picture(Picture::FileRow))
{
}

void FileTableModel::setRows(const QList<Tlist_file> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void FileTableModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int FileTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FileTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Tlist_file &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case Name:
            return row.filename();
        case Type:
            return row.filetype();
        case Size:
            return row.filesize();
        case Date:
            return row.filedate();
        default:
            return {};
        }
    case Qt::DecorationRole:
        return index.column() == Name ? QVariant(m_rowIcon) : QVariant();
    case Qt::TextAlignmentRole:
        if (index.column() == Size)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (index.column() == Date)
            return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant FileTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        switch (section) {
        case Name:
            return QStringLiteral("文件名");
        case Type:
            return QStringLiteral("类型");
        case Size:
            return QStringLiteral("大小");
        case Date:
            return QStringLiteral("修改日期");
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole) {
        if (section == Size)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (section == Date)
            return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}
