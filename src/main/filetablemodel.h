// SPDX-License-Identifier: MIT
#pragma once

#include "main/filetable.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QString>

#include <array>

// One column of the main list: its header's title, how its texts (the
// title's too) stand in it, its width in the design (0 for the column that
// takes the width the others leave) and the text of a row it shows.
struct FileColumn
{
    QString title;
    Qt::Alignment alignment;
    int width = 0;
    QString (Tlist_file::*text)() const = nullptr;
};

// The main list's rows: a view of the file table, replaced as a whole at
// each rebuild.
class FileTableModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Name, Type, Size, Date, ColumnCount };
    // Every column, at its place in Column.
    static const std::array<FileColumn, ColumnCount> &columns();

    explicit FileTableModel(QObject *parent = nullptr);

    void setRows(const QList<Tlist_file> &rows);
    void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<Tlist_file> m_rows;
    QIcon m_rowIcon;
};
