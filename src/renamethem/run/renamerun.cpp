// SPDX-License-Identifier: MIT
#include "renamerun.h"

#include "newname.h"
#include "ownprogram.h"
#include "runjournal.h"
#include "temporarynames.h"

#include "platform/files/filerename.h"
#include "platform/files/lockedfile.h"
#include "platform/files/nativename.h"

#include <QCoreApplication>

#include <utility>

namespace {

// How many temporary names are tried before the run gives up on finding a free one.
constexpr int temporaryAttempts = 100;

// Translates a platform error into the reason kept in the outcome. Other is not final: fail()
// replaces it when the journal failed or the folder went out of reach.
RenameProblem problemFrom(platform::RenameError error)
{
    switch (error) {
    case platform::RenameError::None:
        return RenameProblem::None;
    case platform::RenameError::TargetExists:
        return RenameProblem::NameTaken;
    case platform::RenameError::SourceGone:
        return RenameProblem::FileGone;
    case platform::RenameError::NotAllowed:
        return RenameProblem::NameNotAllowed;
    case platform::RenameError::NoPermission:
        return RenameProblem::NoPermission;
    case platform::RenameError::NameTooLong:
        return RenameProblem::NameTooLong;
    case platform::RenameError::Unreachable:
        return RenameProblem::FolderUnreachable;
    case platform::RenameError::Other:
        break;
    }
    return RenameProblem::Other;
}

} // namespace

// Returns one identity per name, in the same order. A name that is not plain, such as "../a", is
// not looked up, as it would lead out of the folder; it gets a default identity, so that the
// indices still match.
QList<platform::EntryIdentity> identifyFiles(const platform::HeldFolder &folder, const QList<QByteArray> &names)
{
    QList<platform::EntryIdentity> files;
    files.reserve(names.size());
    for (const QByteArray &name : names)
        files.append(isPlainFileName(name) ? platform::identityOf(platform::FilePlace(folder, name))
                                           : platform::EntryIdentity());
    return files;
}

QList<platform::EntryIdentity> identifyFiles(const QByteArray &folder, const QList<QByteArray> &names)
{
    return identifyFiles(platform::HeldFolder(folder), names);
}

RenameRun::RenameRun(const QByteArray &folder, QList<RenamePlanEntry> plan, platform::FolderTraits traits)
    : RenameRun(platform::HeldFolder(folder), std::move(plan), traits)
{
}

// Sets up one outcome and one tracked identity per entry, and indexes the entries by the keys of
// their old and new names. finalName starts as the old name, since nothing has moved yet.
RenameRun::RenameRun(platform::HeldFolder folder, QList<RenamePlanEntry> plan, platform::FolderTraits traits)
    : m_folder(std::move(folder))
    , m_plan(std::move(plan))
    , m_traits(traits)
    , m_state(m_plan.size(), State::Waiting)
    , m_hadTurn(m_plan.size(), false)
    , m_temporary(m_plan.size(), false)
    , m_firstListing(m_plan.size(), -1)
{
    m_outcomes.reserve(m_plan.size());
    m_file.reserve(m_plan.size());
    QHash<QPair<std::uint64_t, std::uint64_t>, qsizetype> firstWithNumber;
    for (qsizetype k = 0; k < m_plan.size(); ++k) {
        const RenamePlanEntry &entry = m_plan.at(k);
        RenameOutcome outcome;
        outcome.oldName = entry.oldName;
        outcome.newName = entry.newName;
        outcome.finalName = entry.oldName;
        m_outcomes.append(outcome);
        m_file.append(entry.file);
        if (entry.file.isMovable()) {
            const auto number = qMakePair(entry.file.device, entry.file.number);
            if (const auto first = firstWithNumber.constFind(number); first != firstWithNumber.cend()) {
                // An equal device and number alone does not settle it; sameFile() decides by the
                // folder's traits. If entries 0, 3 and 5 list one file, both 3 and 5 point to 0,
                // because the map keeps the first entry only.
                if (sameFile(m_plan.at(*first).file, entry.file))
                    m_firstListing[k] = *first;
            } else {
                firstWithNumber.insert(number, k);
            }
        }
        m_byOldKey[keyOf(entry.oldName)].append(k);
        // Entries are appended in rising order of k; planLetsMove() relies on this to stop at the
        // first index that is not earlier.
        m_byNewKey[keyOf(entry.newName)].append(k);
    }
}

RenameRun::~RenameRun()
{
    // A run left by an error on the way still ends by the rules.
    try {
        // Does nothing when finish() has run already. Exceptions are swallowed, since one leaving
        // a destructor would end the program.
        finish();
    } catch (...) {
    }
}

// Belongs before the first renameEntry(): perform() records steps only while a journal is set, and
// without one it renames unrecorded.
void RenameRun::setJournal(std::unique_ptr<RunJournal> journal)
{
    m_journal = std::move(journal);
}

qsizetype RenameRun::renamedCount() const
{
    qsizetype count = 0;
    for (const RenameOutcome &outcome : m_outcomes)
        count += outcome.renamed ? 1 : 0;
    return count;
}

bool RenameRun::hasHiddenFiles() const
{
    for (const RenameOutcome &outcome : m_outcomes) {
        if (outcome.hidden)
            return true;
    }
    return false;
}

void RenameRun::setBeforeStep(std::function<void(const RenameStep &)> beforeStep)
{
    m_beforeStep = std::move(beforeStep);
}

void RenameRun::setAfterStep(std::function<void(const RenameStep &, platform::RenameError)> afterStep)
{
    m_afterStep = std::move(afterStep);
}

platform::FilePlace RenameRun::pathOf(const QByteArray &name) const
{
    return platform::FilePlace(m_folder, name);
}

// Looks a name up and remembers when the folder proves out of reach. Callers test m_unreachable
// after a failed look, to tell a missing file from a missing folder.
platform::EntryIdentity RenameRun::look(const QByteArray &name) const
{
    platform::EntryIdentity found = platform::identityOf(pathOf(name));
    if (found.unreachable)
        m_unreachable = true;
    return found;
}

QByteArray RenameRun::keyOf(const QByteArray &name) const
{
    return platform::nameKey(name, m_traits);
}

bool RenameRun::sameFile(const platform::EntryIdentity &a, const platform::EntryIdentity &b) const
{
    return platform::isSameFile(a, b, m_traits.lastingNumbers);
}

// Compares what is at `name` now with the identity tracked in m_file, which perform() renews after
// each move. An entry whose identity is not movable matches nothing.
bool RenameRun::holds(qsizetype k, const QByteArray &name) const
{
    const platform::EntryIdentity &file = m_file.at(k);
    return file.isMovable() && sameFile(look(name), file);
}

// Every rename of the run passes through here. The step is recorded first, then the file is
// checked once more through `stillThere`, and then it is renamed without replacing anything. On
// success the tracked identity and the final names follow the file, so callers need only settle
// the entry.
platform::RenameError RenameRun::perform(RenameStep::Kind kind, qsizetype k, const QByteArray &from,
                                         const QByteArray &to, const std::function<bool()> &stillThere)
{
    const RenameStep step{kind, k, from, to};
    // A step that is not on the disk first is not taken, and the run stops;
    // only a way back from a temporary name is still tried.
    const bool recorded = !m_journal || m_journal->stepStarting(step);
    if (!recorded) {
        m_journalFailed = true;
        // Returns before either step callback is called. fail() turns this Other into NotRecorded,
        // because m_journalFailed is set.
        if (kind != RenameStep::Kind::PutBack)
            return platform::RenameError::Other;
    }
    if (m_beforeStep)
        m_beforeStep(step);
    // Stands when `stillThere` finds the file gone and the folder is still within reach.
    platform::RenameError error = platform::RenameError::SourceGone;
    if (m_unreachable) {
        error = platform::RenameError::Unreachable;
    } else if (stillThere()) {
        const platform::RenameObserver journalObserver
            = m_journal ? m_journal->observer(&m_folder) : platform::RenameObserver();
        error = platform::renameNoReplace(
            pathOf(from), pathOf(to),
            [&](platform::RenameStage stage, platform::RenameWay way) {
                // Remembered until finish(), which passes it on when it closes the journal.
                if (stage == platform::RenameStage::LeftBehind)
                    m_leftBehind = true;
                // The journal's observer refuses for a step it did not record.
                const bool written = !journalObserver || journalObserver(stage, way);
                if (!written && stage != platform::RenameStage::LeftBehind)
                    m_journalFailed = true;
                // Without its record, nothing is made that the journal could not
                // tell from someone else's; only a way back goes on, by a way
                // whose making is known without it.
                return written
                    || (kind == RenameStep::Kind::PutBack && stage == platform::RenameStage::WillMakeNewName
                        && mayGoUnrecorded(way));
            },
            m_traits.lastingNumbers);
    } else if (m_unreachable) {
        // Only `stillThere` can have set the flag since the test above: its look found the folder
        // out of reach, so the file must not be reported as gone.
        error = platform::RenameError::Unreachable;
    }
    if (error == platform::RenameError::Unreachable)
        m_unreachable = true;
    // Comes before stepEnded(), so that the journal is not told of a success ahead of the folder's
    // sync.
    if (error == platform::RenameError::None && m_journal)
        platform::syncFolder(m_folder);
    if (m_afterStep)
        m_afterStep(step, error);
    if (m_journal)
        m_journal->stepEnded(error == platform::RenameError::None);
    if (error == platform::RenameError::None) {
        // Later checks in holds() compare with this identity, so it is read afresh under the new
        // name. If the look finds nothing movable, the earlier identity is kept.
        const platform::EntryIdentity moved = look(to);
        if (moved.isMovable())
            m_file[k] = moved;
        relocate(from, to);
    }
    return error;
}

// Gives entry k its single turn; a repeated turn, an index out of range or a call after finish()
// does nothing. The checks run from known refusals to looks at the disk, and routeFor() then picks
// the way. An entry may be settled before its turn, when its file had to make room for another.
void RenameRun::renameEntry(qsizetype k)
{
    if (m_finished || k < 0 || k >= size() || m_hadTurn.at(k))
        return;
    m_hadTurn[k] = true;
    if (m_state.at(k) == State::Settled)
        return; // renamed already, in the turn of an entry before it
    // Once the run has stopped, each remaining turn fails here without a step. A failed journal is
    // named first when both flags are set.
    if (m_journalFailed || m_unreachable) {
        fail(k, m_journalFailed ? RenameProblem::NotRecorded : RenameProblem::FolderUnreachable);
        return;
    }
    const RenamePlanEntry &entry = m_plan.at(k);
    if (OwnProgram::running().holds(entry.file, m_traits.lastingNumbers)) {
        fail(k, RenameProblem::ProgramFile);
        return;
    }
    if (!isPlainFileName(entry.oldName) || !isAllowedName(entry.newName, m_traits)) {
        fail(k, RenameProblem::NameNotAllowed);
        return;
    }
    // Must come before the look at the old name: the first entry has moved the file, so that look
    // would report it as gone. If the first entry failed, this one still gets its try.
    if (const qsizetype first = m_firstListing.at(k); first >= 0 && m_outcomes.at(first).renamed) {
        fail(k, RenameProblem::AlreadyRenamed);
        return;
    }
    if (!holds(k, entry.oldName)) {
        fail(k, m_unreachable ? RenameProblem::FolderUnreachable : RenameProblem::FileGone);
        return;
    }
    // Needs no step, yet counts as renamed, and its name is marked as given.
    if (entry.oldName == entry.newName) {
        settleRenamed(k);
        return;
    }

    QList<qsizetype> chain;
    switch (routeFor(k, chain)) {
    case Route::Free:
        moveFollowers(chain);
        renameInPlace(k);
        return;
    case Route::Cycle:
        renameThroughTemporary(k, chain);
        return;
    case Route::CaseOnly:
        renameThroughTemporary(k, {k});
        return;
    // Tried all the same: the rename replaces nothing, and its refusal supplies the reason for the
    // outcome.
    case Route::Blocked:
        renameInPlace(k);
        return;
    }
}

// Follows the new names from k until one is free or the way is barred, collecting in `chain` the
// entries that must move. With a to b, b to c and c free, the chain is a, b and the route Free.
// With a to b and b to a, the second target has a's own key, so the route is Cycle. If k's own
// target already has that key, it is CaseOnly.
RenameRun::Route RenameRun::routeFor(qsizetype k, QList<qsizetype> &chain) const
{
    chain = {k};
    const QByteArray ownKey = keyOf(m_plan.at(k).oldName);
    for (qsizetype at = k;;) {
        const QByteArray &target = m_plan.at(at).newName;
        // Tested before asking the disk: k's file still has this name, so the existence check
        // would find it, and the walk would end as Blocked instead of Cycle.
        if (keyOf(target) == ownKey)
            return at == k ? Route::CaseOnly : Route::Cycle;
        if (!platform::entryExists(pathOf(target)))
            return Route::Free;
        const qsizetype next = waitingHolderOf(target);
        // Blocked covers a name held by no waiting entry, a holder that may not move, and a holder
        // already in the chain, which would otherwise keep the walk going round.
        if (next < 0 || chain.contains(next) || !planLetsMove(next, k))
            return Route::Blocked;
        chain.append(next);
        at = next;
    }
}

// Finds the waiting entry whose file is at its old name now and whose old name has the same key as
// `name`. Returns -1 when there is none, as for a file outside the batch. One key can have several
// entries, so each is checked on the disk.
qsizetype RenameRun::waitingHolderOf(const QByteArray &name) const
{
    const auto owners = m_byOldKey.constFind(keyOf(name));
    if (owners == m_byOldKey.cend())
        return -1;
    for (const qsizetype j : *owners) {
        if (m_state.at(j) == State::Waiting && holds(j, m_plan.at(j).oldName))
            return j;
    }
    return -1;
}

// Tells whether entry j may move ahead of its turn to make room for `taker`. It may not when its
// new name is not allowed, is unchanged or was already given in this run, nor when it is one of
// the program's files.
bool RenameRun::planLetsMove(qsizetype j, qsizetype taker) const
{
    const QByteArray &newName = m_plan.at(j).newName;
    if (!isAllowedName(newName, m_traits) || newName == m_plan.at(j).oldName || m_givenKeys.contains(keyOf(newName))
        || OwnProgram::running().holds(m_plan.at(j).file, m_traits.lastingNumbers))
        return false;
    // An earlier entry that wants the same name and has not failed (yet)
    // gets it first.
    for (const qsizetype i : m_byNewKey.value(keyOf(newName))) {
        if (i >= j)
            break;
        // If entries 0 and 2 want the same name, 2 may not move early while 0 waits. Once 0 has
        // failed, it no longer stands in the way.
        if (m_state.at(i) == State::Waiting || i == taker)
            return false;
    }
    return true;
}

// Moves the chain from its end, so that each file goes into a name just freed: for a, b, c first c
// moves, then b. Index 0 is left to the caller, so a chain of one entry moves nothing.
void RenameRun::moveFollowers(const QList<qsizetype> &chain)
{
    for (qsizetype i = chain.size() - 1; i >= 1; --i) {
        const qsizetype j = chain.at(i);
        const QByteArray &oldName = m_plan.at(j).oldName;
        const platform::RenameError error
            = perform(RenameStep::Kind::Rename, j, oldName, m_plan.at(j).newName, [&] { return holds(j, oldName); });
        // A file that could not move keeps waiting for its own turn, which
        // tells why; the files before it in the chain stay too.
        if (error != platform::RenameError::None)
            return;
        // Settles the follower now; its own turn later finds it done and returns.
        settleRenamed(j);
    }
}

// Tries the direct rename, for a target that routeFor() found free as well as for a blocked one.
void RenameRun::renameInPlace(qsizetype k)
{
    const QByteArray &oldName = m_plan.at(k).oldName;
    const QByteArray &newName = m_plan.at(k).newName;
    const platform::RenameError error
        = perform(RenameStep::Kind::Rename, k, oldName, newName, [&] { return holds(k, oldName); });
    if (error == platform::RenameError::None) {
        settleRenamed(k);
        return;
    }
    // A name that differs in letter case only, taken by the very file: the
    // file system does not mind case, and will change it only by way of
    // another name.
    if (error == platform::RenameError::TargetExists && platform::caseFolded(oldName) == platform::caseFolded(newName)
        && sameFile(platform::identityOf(pathOf(newName)), m_file.at(k))) {
        renameThroughTemporary(k, {k});
        return;
    }
    fail(k, problemFrom(error));
}

// Frees k's old name by parking its file under a temporary one. For a to b and b to a: a goes to
// the temporary name, b moves to a, and the parked file moves to b. With k as the only follower,
// as in a change of letter case, the two steps follow each other directly.
void RenameRun::renameThroughTemporary(qsizetype k, const QList<qsizetype> &followers)
{
    if (const platform::RenameError parked = park(k); parked != platform::RenameError::None) {
        fail(k, problemFrom(parked));
        return;
    }
    moveFollowers(followers);
    // perform() has already updated finalName to the temporary name that park() found.
    const QByteArray temporary = m_outcomes.at(k).finalName;
    const platform::RenameError error = perform(RenameStep::Kind::Rename, k, temporary, m_plan.at(k).newName,
                                                [&] { return look(temporary).isMovable(); });
    if (error == platform::RenameError::None) {
        m_temporary[k] = false;
        settleRenamed(k);
        return;
    }
    // Reached also when a follower stayed and still holds the target. m_temporary is still set, so
    // fail() tries to bring the parked file back.
    fail(k, problemFrom(error));
}

// Moves k's file to a temporary name, trying another number when one is taken. On success
// m_temporary marks the entry, and finish() brings the file back if nothing else has.
platform::RenameError RenameRun::park(qsizetype k)
{
    const QByteArray &oldName = m_plan.at(k).oldName;
    bool withOldName = true;
    for (int attempt = 0; attempt < temporaryAttempts; ++attempt) {
        // The counter belongs to the run and rises with each try, so neither a retry nor a later
        // entry uses a number again.
        const QByteArray temporary
            = temporaryName(QCoreApplication::applicationPid(), m_nextTemporary++, oldName, withOldName);
        const platform::RenameError error
            = perform(RenameStep::Kind::Park, k, oldName, temporary, [&] { return holds(k, oldName); });
        switch (error) {
        case platform::RenameError::None:
            m_temporary[k] = true;
            return error;
        case platform::RenameError::TargetExists:
            continue;
        case platform::RenameError::NameTooLong:
            // The old name is left out of the temporary name after the first refusal for length;
            // if the shorter form is too long as well, the error is final.
            if (!withOldName)
                return error;
            withOldName = false;
            continue;
        default:
            return error;
        }
    }
    // All attempts were used up without a final answer.
    return platform::RenameError::Other;
}

// Brings a parked file out of its temporary name, with perform() doing each move that putBack()
// asks for. The entry stays marked as temporary only when the file is stuck.
void RenameRun::putBackFromTemporary(qsizetype k)
{
    const QByteArray temporary = m_outcomes.at(k).finalName;
    const PutBackResult result
        = putBack(temporary, m_plan.at(k).oldName, m_plan.at(k).newName, [&](const QByteArray &to) {
              return perform(RenameStep::Kind::PutBack, k, temporary, to, [&] { return look(temporary).isMovable(); });
          });
    switch (result.kind) {
    case PutBackResult::Kind::Moved:
        m_temporary[k] = false;
        break;
    case PutBackResult::Kind::Gone:
        m_temporary[k] = false;
        // An empty final name says that the file is nowhere the run knows of.
        relocate(temporary, QByteArray());
        break;
    case PutBackResult::Kind::Stuck:
        // Keeps finish() from trying this file again, and is reported to the journal when it
        // closes.
        m_outcomes[k].hidden = true;
        break;
    }
}

void RenameRun::settleRenamed(qsizetype k)
{
    m_state[k] = State::Settled;
    // planLetsMove() refuses to move a later entry early to a name recorded here.
    m_givenKeys.insert(keyOf(m_plan.at(k).newName));
    RenameOutcome &outcome = m_outcomes[k];
    outcome.renamed = true;
    outcome.failure = RenameProblem::None;
    outcome.finalName = m_plan.at(k).newName;
}

// Settles entry k with its reason and corrects where its file is now. Needs finalName and
// m_temporary as the last step left them.
void RenameRun::fail(qsizetype k, RenameProblem failure)
{
    // Only the vague Other is replaced; a precise reason is kept even if the run has stopped.
    // After this change the next test no longer applies, so a failed journal goes before an
    // unreachable folder.
    if (m_journalFailed && failure == RenameProblem::Other)
        failure = RenameProblem::NotRecorded;
    if (m_unreachable && failure == RenameProblem::Other)
        failure = RenameProblem::FolderUnreachable;
    m_state[k] = State::Settled;
    RenameOutcome &outcome = m_outcomes[k];
    outcome.renamed = false;
    outcome.failure = failure;
    // A file listed twice was last moved, and seen, by its first entry.
    const qsizetype mover = failure == RenameProblem::AlreadyRenamed ? m_firstListing.at(k) : k;
    if (m_temporary.at(k))
        putBackFromTemporary(k);
    else if (failure == RenameProblem::FileGone || (!holds(mover, outcome.finalName) && !m_unreachable))
        outcome.finalName.clear(); // not where the run last saw it: gone, as far as the run can tell
}

// Goes through all outcomes, because a file listed twice has two entries with the same final name,
// and both must follow it.
void RenameRun::relocate(const QByteArray &from, const QByteArray &to)
{
    for (RenameOutcome &outcome : m_outcomes) {
        if (outcome.finalName == from)
            outcome.finalName = to;
    }
}

// Ends the run: parked files are brought back, entries that had no turn get a last look, and the
// journal is closed.
void RenameRun::finish()
{
    if (m_finished)
        return;
    // Set before the work, so that the destructor does not start it again if something throws on
    // the way.
    m_finished = true;
    for (qsizetype k = 0; k < size(); ++k) {
        // Hidden files are skipped, as fail() has already tried to put them back.
        if (m_temporary.at(k) && !m_outcomes.at(k).hidden)
            putBackFromTemporary(k);
    }
    // The last look: a file whose turn never came may have gone meanwhile.
    for (qsizetype k = 0; k < size(); ++k) {
        if (m_state.at(k) != State::Waiting)
            continue;
        if (!m_unreachable) {
            const bool there = holds(k, m_outcomes.at(k).finalName);
            // The look in holds() may itself find the folder out of reach; then the last known
            // name is kept, since the file's absence is not shown.
            if (!there && !m_unreachable)
                m_outcomes[k].finalName.clear();
        }
        // Gives the entries that had no turn the reason the run stopped, if it did.
        if (m_journalFailed)
            m_outcomes[k].failure = RenameProblem::NotRecorded;
        else if (m_unreachable)
            m_outcomes[k].failure = RenameProblem::FolderUnreachable;
    }
    if (m_journal) {
        platform::syncFolder(m_folder);
        // Out of reach, what happened last can't be seen: the next start
        // looks. A folder deleted meanwhile holds nothing any more to look for.
        m_journal->close(hasHiddenFiles() || m_leftBehind || (m_unreachable && !m_folder.wasDeleted()));
        m_journal.reset();
    }
}
