// SPDX-License-Identifier: MIT
#pragma once

#include "main/filetable.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>

// The main list's rows: a view of the file table, replaced as a whole at
// each rebuild.
class FileTableModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Name, Type, Size, Date, ColumnCount };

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
