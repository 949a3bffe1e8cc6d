// SPDX-License-Identifier: MIT
#pragma once

#include "renamethem/run/newname.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>

// The rename dialog's rows: old name, "-->>", new name, each text made when
// a row is shown. A row whose rename would fail is marked (colour and
// tooltip) without changing its texts. The marks come apart from the names,
// once they are known.
class RenamePreviewModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { OldName, Arrow, NewName, ColumnCount };

    explicit RenamePreviewModel(QObject *parent = nullptr);

    // A row for each old name, no new names yet.
    void showOldNames(QList<QByteArray> oldNames);
    // Every row whole, no marks yet. With as many rows as before, the rows
    // stay and only their texts change, which costs the same however many
    // there are.
    void showPlan(NewNames names);
    // The marks of the plan shown, one for each row.
    void showProblems(QList<RenameProblem> problems);
    // The marks of the rows from `first` on, found before the others; the
    // other rows stay unmarked until showProblems.
    void showProblemsOf(qsizetype first, QList<RenameProblem> problems);
    bool problemsKnown() const { return m_problemsKnown; }
    void clear();

    // A run: the rows go, and come back one by one, each first empty, then
    // with its first two columns, then with the new name.
    void startRun(NewNames names);
    void appendEmptyRow();
    void showOldName(int row);
    void showNewName(int row);

    RenameProblem problem(int row) const;
    // The folder's traits, for telling why a new name is not allowed there.
    void setFolderTraits(const platform::FolderTraits &traits) { m_traits = traits; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // How much of a row is shown.
    enum class Stage { Empty, OldName, Whole };
    Stage stageOf(int row) const;
    QString textOf(int row, int column) const;
    void allRowsChanged();

    NewNames m_names;
    platform::FolderTraits m_traits;
    QList<RenameProblem> m_problems;
    qsizetype m_nearFirst = 0;
    QList<RenameProblem> m_nearProblems; // of rows from m_nearFirst on, before all are known
    int m_rows = 0;
    bool m_newNamesKnown = false;
    bool m_problemsKnown = false;
    // In a run, the last row may be shown in part.
    Stage m_lastRowStage = Stage::Whole;
    QIcon m_rowIcon;
};
