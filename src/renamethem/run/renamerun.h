// SPDX-License-Identifier: MIT
#pragma once

#include "renameproblem.h"
#include "renamestep.h"

#include "platform/files/filerename.h"
#include "platform/files/foldertraits.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class RunJournal;

// What became of one entry of a run.
struct RenameOutcome
{
    QByteArray oldName;
    QByteArray newName;
    bool renamed = false; // the file has its new name (also when it had it already)
    RenameProblem failure = RenameProblem::None;
    // The name the file has in the folder now: the new name, the old one, or
    // a name made from the old one when that went to another file of the
    // run; empty when the file is gone.
    QByteArray finalName;
    // The file is still under a temporary name: every way back was refused.
    bool hidden = false;
};

// The files that `names` hold in `folder` now, to go with a plan.
QList<platform::EntryIdentity> identifyFiles(const platform::HeldFolder &folder, const QList<QByteArray> &names);
QList<platform::EntryIdentity> identifyFiles(const QByteArray &folder, const QList<QByteArray> &names);

// Renames the files of one folder, entry by entry, never replacing anything.
//
// When an entry's turn comes and its new name is held by a file of the run
// still waiting for its own turn, the run follows the names: where the
// chain ends at a free name, its files are renamed from the end backwards
// (1→2, 2→3: first 2→3, then 1→2), so nobody waits under a temporary name;
// where it comes back to the entry itself (1→2, 2→1), the entry's file
// alone waits under a temporary name while the others move. Those files
// have their new names from then on, before their own turns. A chain that
// ends at something that stays (a file outside the run, a file of the run
// that wants a name an earlier entry gets) moves nothing, and the entry
// fails with NameTaken.
//
// The run moves only the file each entry's old name held when it was
// chosen (RenamePlanEntry::file): a file that another program put in its
// place, or a folder, is not that file, and the entry fails with FileGone.
// A file listed twice is renamed by its first entry; the later ones fail
// with AlreadyRenamed.
//
// Entries take their turns in plan order, renameEntry(0) …
// renameEntry(size()-1); the folder may change in between. A file whose
// rename fails while it waits under a temporary name leaves it at once:
// for its old name, else its new name, else "stem (n).ext". Each step
// that happened is on the disk, the folder synced, before the journal says
// so. A step that can't be written to the journal whole stops the run: the
// file that waits under a temporary name leaves it, and no further entry
// is renamed. finish() ends the run and its journal, which stays only when
// a file could leave its temporary name by no way at all, a rename left a
// second name of its own it could not take away, or the folder went out of
// reach.
//
// The run holds its folder from start to end and makes every call through
// it: on Unix a folder moved or renamed meanwhile is still the run's
// folder, and the run goes on there; on Windows it can't be moved while
// held. A file is taken for gone only where a look in the folder succeeds
// and finds it missing: where the folder or its disk can't be asked any
// more (the card pulled out, the folder deleted, a failing disk), the run
// stops at once, the files that wait under a temporary name stay there,
// and the journal stays for the next start.
class RenameRun
{
public:
    RenameRun(platform::HeldFolder folder, QList<RenamePlanEntry> plan, platform::FolderTraits traits = {});
    RenameRun(const QByteArray &folder, QList<RenamePlanEntry> plan, platform::FolderTraits traits = {});
    ~RenameRun();
    RenameRun(const RenameRun &) = delete;
    RenameRun &operator=(const RenameRun &) = delete;

    // Each step is written to the journal, and on the disk, before it is taken.
    void setJournal(std::unique_ptr<RunJournal> journal);

    qsizetype size() const { return m_plan.size(); }
    // Each entry once; entries after finish() are left alone.
    void renameEntry(qsizetype k);
    void finish();
    // The journal could not be written: the entries whose turn had not come
    // fail with NotRecorded.
    bool stoppedByJournal() const { return m_journalFailed; }
    // The folder or its disk went out of reach: the entries whose turn had
    // not come fail with FolderUnreachable.
    bool stoppedByFolder() const { return m_unreachable; }
    bool hasStopped() const { return m_journalFailed || m_unreachable; }

    const QList<RenameOutcome> &outcomes() const { return m_outcomes; }
    qsizetype renamedCount() const;
    bool hasHiddenFiles() const;

    // Called right before and right after each step that changes the folder.
    void setBeforeStep(std::function<void(const RenameStep &)> beforeStep);
    void setAfterStep(std::function<void(const RenameStep &, platform::RenameError)> afterStep);

private:
    enum class State {
        Waiting, // untouched by the run: under its old name, its turn to come
        Settled, // renamed, or failed in its turn
    };
    enum class Route { Free, Cycle, CaseOnly, Blocked };

    platform::FilePlace pathOf(const QByteArray &name) const;
    // What `name` holds now; a look that can't be made stops the run.
    platform::EntryIdentity look(const QByteArray &name) const;
    QByteArray keyOf(const QByteArray &name) const;
    bool sameFile(const platform::EntryIdentity &a, const platform::EntryIdentity &b) const;
    // Whether `name` holds entry k's file.
    bool holds(qsizetype k, const QByteArray &name) const;
    // The waiting entry whose file has the name `name`; -1 if none.
    qsizetype waitingHolderOf(const QByteArray &name) const;
    // Whether the plan lets entry j move on when `taker` wants its name: a
    // name of its own, not wanted first by an earlier entry.
    bool planLetsMove(qsizetype j, qsizetype taker) const;
    // How entry k gets its new name; `chain` holds k and the waiting files
    // that have to move first, each holding the previous one's new name.
    Route routeFor(qsizetype k, QList<qsizetype> &chain) const;

    platform::RenameError perform(RenameStep::Kind kind, qsizetype k, const QByteArray &from, const QByteArray &to,
                                  const std::function<bool()> &stillThere);
    // Renames the files of chain[1…] from the last one backwards, each to its
    // new name, while that works.
    void moveFollowers(const QList<qsizetype> &chain);
    void renameInPlace(qsizetype k);
    // Entry k's file through a temporary name, with the followers moved
    // while it waits there.
    void renameThroughTemporary(qsizetype k, const QList<qsizetype> &followers);
    platform::RenameError park(qsizetype k);
    void putBackFromTemporary(qsizetype k);
    void settleRenamed(qsizetype k);
    void fail(qsizetype k, RenameProblem failure);
    // The file under `from` is now under `to` (empty: gone): every outcome
    // that said where it was follows it, also those of entries that listed
    // the same file.
    void relocate(const QByteArray &from, const QByteArray &to);

    platform::HeldFolder m_folder;
    QList<RenamePlanEntry> m_plan;
    platform::FolderTraits m_traits;
    QList<RenameOutcome> m_outcomes;
    // Each entry's file as last seen; taken again after each of its moves.
    QList<platform::EntryIdentity> m_file;
    QList<State> m_state;
    QList<bool> m_hadTurn;
    QList<bool> m_temporary;
    // The earlier entry that listed the same file; -1 if none.
    QList<qsizetype> m_firstListing;
    QHash<QByteArray, QList<qsizetype>> m_byOldKey; // entries in plan order
    QHash<QByteArray, QList<qsizetype>> m_byNewKey;
    QSet<QByteArray> m_givenKeys; // names the run has given
    std::unique_ptr<RunJournal> m_journal;
    std::function<void(const RenameStep &)> m_beforeStep;
    std::function<void(const RenameStep &, platform::RenameError)> m_afterStep;
    int m_nextTemporary = 1;
    bool m_finished = false;
    bool m_journalFailed = false;
    mutable bool m_unreachable = false; // a look or a call could not reach the folder
    bool m_leftBehind = false;          // a rename left a second name it could not take away
};
