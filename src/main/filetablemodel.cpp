// SPDX-License-Identifier: MIT
#include "filetablemodel.h"

#include "resources/pictures.h"

// Serves the file table to a Qt view. One static table pairs each column with the Tlist_file
// method that writes its text, and data() calls that method through its pointer when the view
// asks, so the model stores no texts. The header takes its alignment from the same entry as the
// cells, which keeps the two in line. Rows are replaced between the begin and end of a model
// reset, which makes indexes held from before invalid.
const std::array<FileColumn, FileTableModel::ColumnCount> &FileTableModel::columns()
{
    static const std::array<FileColumn, ColumnCount> table{{
        {QStringLiteral("文件名"), Qt::AlignLeft | Qt::AlignVCenter, 230, &Tlist_file::filename},
        {QStringLiteral("类型"), Qt::AlignLeft | Qt::AlignVCenter, 90, &Tlist_file::filetype},
        {QStringLiteral("大小"), Qt::AlignRight | Qt::AlignVCenter, 100, &Tlist_file::filesize},
        {QStringLiteral("修改日期"), Qt::AlignHCenter | Qt::AlignVCenter, 0, &Tlist_file::filedate},
    }};
    return table;
}

FileTableModel::FileTableModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_rowIcon(picture(Picture::FileRow))
{
}

void FileTableModel::setRows(const QList<Tlist_file> &rows)
{
    beginResetModel();
    // Shares the caller's list storage; the rows are copied only if one side later writes to its
    // list.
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
    // The rows have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FileTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileTableModel::data(const QModelIndex &index, int role) const
{
    // A valid index has no negative row or column, so only the upper bounds are left to test.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= ColumnCount)
        return {};
    const FileColumn &column = columns()[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return (m_rows[index.row()].*column.text)();
    case Qt::DecorationRole:
        return index.column() == Name ? QVariant(m_rowIcon) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment);
    default:
        return {};
    }
}

QVariant FileTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    const FileColumn &column = columns()[size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        return column.title;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment);
    default:
        return {};
    }
}
