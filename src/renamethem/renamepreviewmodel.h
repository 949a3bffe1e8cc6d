// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QString>

// The rename dialog's rows: old name, "-->>", new name. A row whose rename
// would fail is marked (colour and tooltip) without changing its texts.
class RenamePreviewModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { OldName, Arrow, NewName, ColumnCount };

    struct Row
    {
        QString oldName;
        QString arrow;
        QString newName;
        QString problem; // empty: nothing known against this rename
    };

    explicit RenamePreviewModel(QObject *parent = nullptr);

    void setRows(QList<Row> rows);
    void clear();
    const QList<Row> &rows() const { return m_rows; }

    // The steps of a run: an empty row, then its first two columns, then the
    // new name.
    void appendEmptyRow();
    void setOldName(int row, const QString &oldName);
    void setNewName(int row, const QString &newName);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<Row> m_rows;
    QIcon m_rowIcon;
};
