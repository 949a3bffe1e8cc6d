// SPDX-License-Identifier: MIT
#include "runrecovery.h"

#include "runjournal.h"
#include "temporarynames.h"

#include "platform/filerename.h"
#include "platform/filesystem.h"
#include "platform/foldertraits.h"
#include "platform/lockedfile.h"
#include "platform/nativename.h"

#include <optional>

namespace {

using platform::EntryIdentity;

// A step whose end the journal does not tell (the run ended during it):
// what the disk says, and whatever the step left half done undone. True
// when the file has gone to the step's target.
bool settleUnfinishedStep(const QByteArray &folder, const JournalStep &record, bool fromTemporary)
{
    const RenameStep &step = record.step;
    const QByteArray from = platform::joinPath(folder, step.from);
    const QByteArray to = platform::joinPath(folder, step.to);
    const EntryIdentity atFrom = platform::identityOf(from);
    const EntryIdentity atTo = platform::identityOf(to);
    if (!atFrom.isMovable())
        return atTo.isMovable();
    if (!atTo.isMovable())
        return false;
    if (record.linkMade && platform::isSameFile(atFrom, atTo)) {
        // Cut short between making the new name as a second link and
        // removing the old one: the file has both. The temporary name goes.
        // (Two names of one file that the step did not make, or one entry
        // under two spellings, are left as they are: the step did not happen.)
        if (step.kind == RenameStep::Kind::Park || !fromTemporary) {
            platform::removeName(to);
            return false;
        }
        platform::removeName(from);
        return true;
    }
    // Cut short between making the empty placeholder and renaming the file
    // over it: the placeholder goes, if it is still the very one.
    if (const auto &made = record.placeholder; made && atTo.kind == EntryIdentity::Kind::File && atTo.size == 0
        && atTo.device == made->device && atTo.number == made->number) {
        platform::removeName(to);
    }
    return false;
}

// Whether any name the run gave or took is in `folder`. A folder that holds
// none is not the run's folder as it was (a mount point whose volume is not
// mounted now): nothing is decided there.
bool holdsTheBatch(const QByteArray &folder, const JournalContents &contents)
{
    if (!platform::folderExists(folder))
        return false;
    const auto there
        = [&folder](const QByteArray &name) { return platform::entryExists(platform::joinPath(folder, name)); };
    for (const RenamePlanEntry &entry : contents.plan) {
        if (there(entry.oldName) || there(entry.newName))
            return true;
    }
    for (const JournalStep &record : contents.steps) {
        if (there(record.step.to))
            return true;
    }
    return false;
}

std::optional<RecoveredRun> recoverRun(platform::LockedFile file,
                                       const std::function<void(const RenameStep &)> &afterStep)
{
    const JournalContents contents = readJournal(file.readAll());
    if (!contents.isJournal) {
        file.release(); // not one of ours
        return std::nullopt;
    }
    if (!contents.complete || contents.steps.isEmpty()) {
        file.remove(); // the run ended before it moved anything
        return std::nullopt;
    }
    const QByteArray &folder = contents.folder;
    const QList<RenamePlanEntry> &plan = contents.plan;
    RunJournal journal(std::move(file), contents.steps.last().number);
    const bool folderThere = holdsTheBatch(folder, contents);
    const bool lastingNumbers = !folderThere || platform::folderTraits(folder, {}).lastingNumbers;

    QList<QByteArray> at;
    QList<bool> temporary(plan.size(), false);
    for (const RenamePlanEntry &entry : plan)
        at.append(entry.oldName);
    for (const JournalStep &record : contents.steps) {
        const qsizetype k = record.step.entry;
        bool happened = record.outcome == JournalStep::Outcome::Done;
        if (record.outcome == JournalStep::Outcome::Unknown && folderThere
            && record.number == contents.steps.last().number) {
            // Settled once and for all: what the disk says now will not be
            // true once the steps below have moved files.
            happened = settleUnfinishedStep(folder, record, temporary.at(k));
            journal.stepEnded(happened);
        } else if (record.outcome == JournalStep::Outcome::Unknown && !folderThere) {
            // Unseen: the file may well be under the temporary name.
            happened = record.step.kind == RenameStep::Kind::Park;
        }
        if (happened) {
            at[k] = record.step.to;
            temporary[k] = record.step.kind == RenameStep::Kind::Park;
        }
    }

    RecoveredRun run;
    run.folder = folder;
    run.journalPath = journal.path();
    run.folderMissing = !folderThere;
    for (qsizetype k = 0; folderThere && k < plan.size(); ++k) {
        const QByteArray parked = at.at(k);
        if (!temporary.at(k) || !platform::identityOf(platform::joinPath(folder, parked)).isMovable())
            continue;
        const PutBackResult result = putBack(parked, plan.at(k).oldName, plan.at(k).newName, [&](const QByteArray &to) {
            const RenameStep step{RenameStep::Kind::PutBack, k, parked, to};
            journal.stepStarting(step);
            const platform::RenameError error = platform::renameNoReplace(
                platform::joinPath(folder, parked), platform::joinPath(folder, to), journal.observer(), lastingNumbers);
            if (afterStep)
                afterStep(step);
            journal.stepEnded(error == platform::RenameError::None);
            return error;
        });
        if (result.kind != PutBackResult::Kind::Stuck) {
            at[k] = result.name;
            temporary[k] = false;
        }
    }

    QList<QByteArray> named;
    for (qsizetype k = 0; k < plan.size(); ++k) {
        const RenamePlanEntry &entry = plan.at(k);
        if (named.contains(entry.oldName))
            continue; // the same file, listed twice
        named.append(entry.oldName);
        RecoveredFile recovered{entry.oldName, entry.newName, at.at(k), temporary.at(k)};
        if (folderThere && !recovered.nowAt.isEmpty()
            && !platform::entryExists(platform::joinPath(folder, recovered.nowAt))) {
            recovered.nowAt.clear();
            recovered.hidden = false;
        }
        run.journalKept = run.journalKept || recovered.hidden;
        run.files.append(recovered);
    }
    if (!run.journalKept && folderThere)
        platform::syncFolder(folder);
    journal.close(run.journalKept);
    return run;
}

} // namespace

QList<RecoveredRun> recoverInterruptedRuns(const QByteArray &stateFolder,
                                           const std::function<void(const RenameStep &)> &afterStep)
{
    QList<RecoveredRun> runs;
    if (stateFolder.isEmpty())
        return runs;
    for (const QByteArray &name : platform::listOrdinaryFiles(stateFolder)) {
        if (!name.startsWith("run-") || !name.endsWith(".journal"))
            continue;
        platform::LockedFile file = platform::LockedFile::takeOver(platform::joinPath(stateFolder, name));
        if (!file.isValid())
            continue; // its run lives, or has just finished
        if (std::optional<RecoveredRun> run = recoverRun(std::move(file), afterStep))
            runs.append(*run);
    }
    return runs;
}
