// SPDX-License-Identifier: MIT
#pragma once

#include "newname.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>

// The rename dialog's rows: old name, "-->>", new name, each text made when
// a row is shown. A row whose rename would fail is marked (colour and
// tooltip) without changing its texts.
class RenamePreviewModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { OldName, Arrow, NewName, ColumnCount };

    explicit RenamePreviewModel(QObject *parent = nullptr);

    // A row for each old name, no new names yet.
    void showOldNames(QList<QByteArray> oldNames);
    // Every row whole, with what is known against each rename.
    void showPlan(NewNames names, QList<RenameProblem> problems);
    void clear();

    // A run: the rows go, and come back one by one, each first empty, then
    // with its first two columns, then with the new name.
    void startRun(NewNames names);
    void appendEmptyRow();
    void showOldName(int row);
    void showNewName(int row);

    RenameProblem problem(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // How much of a row is shown.
    enum class Stage { Empty, OldName, Whole };
    Stage stageOf(int row) const;
    QString textOf(int row, int column) const;

    NewNames m_names;
    QList<RenameProblem> m_problems;
    int m_rows = 0;
    bool m_newNamesKnown = false;
    // In a run, the last row may be shown in part.
    Stage m_lastRowStage = Stage::Whole;
    QIcon m_rowIcon;
};
