// SPDX-License-Identifier: MIT
#pragma once

#include "platform/filerename.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

// One file of a run: its name and the name it is to get, both without
// folder, as the system spells them.
struct RenamePlanEntry
{
    QByteArray oldName;
    QByteArray newName;
};

enum class RenameFailure {
    None,
    NameTaken,      // another file has the new name
    FileGone,       // the file is no longer there under the name it was listed with
    NameNotAllowed, // the new name is not a file name of the folder, or the system refuses it
    NoPermission,
    NameTooLong,
    Other,
};

// What became of one entry of a run.
struct RenameOutcome
{
    QByteArray oldName;
    QByteArray newName;
    bool renamed = false; // the file has its new name (also when it had it already)
    RenameFailure failure = RenameFailure::None;
    // The name the file has in the folder now: the new name, the old one, or
    // a name made from the old one when that went to another file of the
    // run; empty when the file is gone.
    QByteArray finalName;
};

// The reason as the user reads it; empty for None.
QString failureText(RenameFailure failure);

// Whether `name` names a file directly inside a folder: not empty, not "."
// or "..", no folder separator, no NUL byte.
bool isPlainFileName(const QByteArray &name);

// One file-system step of a run, announced just before it is made.
struct RenameStep
{
    enum class Kind {
        MoveAside, // a file of the run is moved to a temporary name to free its name for `entry`
        Rename,    // entry's file gets its new name
        PutBack,   // entry's file, whose rename failed, leaves its temporary name
    };
    Kind kind = Kind::Rename;
    qsizetype entry = -1; // the entry whose file moves
    QByteArray from;      // names inside the run's folder
    QByteArray to;
};

// Renames the files of one folder, one entry at a time, never replacing
// anything. A new name that belongs to a file of the run still waiting for
// its turn is freed by moving that file to a hidden temporary name, from
// which it is renamed in its own turn; so chains (1→2, 2→3) and cycles
// (1↔2) work. That file is left in place when it could not get its own new
// name anyway (the chain ends at a file outside the run, or an earlier entry
// wants the same name), since moving it would only cost it its name.
// Everything else that has the new name (a file outside the run, a file of
// the run that already had its turn or stays) makes the entry fail with
// NameTaken, and the file stays where it is.
//
// The run notes which file each old name holds when it is made, and moves
// only that file (a regular file or a link, the link itself): a file that
// another program put in its place, or a folder, is not the listed file, and
// the entry fails with FileGone.
//
// Entries are renamed in plan order by renameEntry(0) … renameEntry(size()-1);
// the folder may change in between. finish() ends the run: a file that sits
// under a temporary name then (its turn never came) goes back to its old
// name, or to "stem (n).ext" when another file has taken that. A file whose
// rename fails while it is parked is put back the same way at once, so no
// temporary name outlives the entry's turn. An entry whose turn never came
// and whose file is no longer under its old name then has an empty
// finalName.
class RenameRun
{
public:
    RenameRun(QByteArray folder, QList<RenamePlanEntry> plan);

    qsizetype size() const { return m_plan.size(); }
    // Each entry once; entries after finish() are left alone.
    void renameEntry(qsizetype k);
    void finish();

    const QList<RenameOutcome> &outcomes() const { return m_outcomes; }
    qsizetype renamedCount() const;

    // Called right before each step that changes the folder.
    void setBeforeStep(std::function<void(const RenameStep &)> beforeStep);

private:
    enum class Place {
        OldName,   // untouched by the run
        Parked,    // under m_parkedName[k]
        Settled,   // the entry had its turn and is done with
    };

    QByteArray pathOf(const QByteArray &name) const;
    // Whether `name` holds entry k's file, the one its old name held when
    // the run was made.
    bool holdsFileOf(qsizetype k, const QByteArray &name) const;
    void announce(RenameStep::Kind kind, qsizetype entry, const QByteArray &from, const QByteArray &to) const;
    // The entry of the run whose file now sits under `name`, still waiting
    // for its turn; -1 if none.
    qsizetype waitingOwnerOf(const QByteArray &name) const;
    // Whether the plan leaves entry j's rename a chance while `taker` has
    // its turn: a name of its own, not wanted first by an earlier entry.
    bool planLetsMove(qsizetype j, qsizetype taker) const;
    // Whether entry j's file, moved aside for `taker` (now under
    // `takerName`), can get its new name in its own turn, as far as the plan
    // and the folder tell: the name is free, or its holder is a waiting file
    // of the run that can move on in turn, and so on down the chain. A file
    // that would stay anyway is not moved aside: it would only lose its name.
    bool canStillMove(qsizetype j, qsizetype taker, const QByteArray &takerName) const;
    RenameFailure moveAside(qsizetype j);
    // The file under `from` is now under `to` (empty: gone): every outcome
    // that said where it was follows it, also those of entries that listed
    // the same file.
    void relocate(const QByteArray &from, const QByteArray &to);
    void fail(qsizetype k, RenameFailure failure);
    void putBack(qsizetype k);

    QByteArray m_folder;
    QList<RenamePlanEntry> m_plan;
    QList<RenameOutcome> m_outcomes;
    QList<platform::EntryIdentity> m_listedFile;
    QList<Place> m_place;
    QList<bool> m_hadTurn;
    QHash<qsizetype, QByteArray> m_parkedName;
    QHash<QByteArray, QList<qsizetype>> m_byOldName; // entries in plan order
    QHash<QByteArray, QList<qsizetype>> m_byNewName;
    // Names the run moved a file away from, and the new names it gave.
    QSet<QByteArray> m_vacated;
    QSet<QByteArray> m_given;
    std::function<void(const RenameStep &)> m_beforeStep;
    int m_nextTemporary = 1;
    bool m_finished = false;
};
