// SPDX-License-Identifier: MIT
#include "runrecovery.h"

#include "runjournal.h"
#include "temporarynames.h"

#include "platform/files/filerename.h"
#include "platform/files/filesystem.h"
#include "platform/files/foldertraits.h"
#include "platform/files/lockedfile.h"
#include "platform/files/nativename.h"
#include "platform/files/volumeidentity.h"

#include <QHash>

#include <optional>

namespace {

using platform::EntryIdentity;

constexpr QByteArrayView journalMagic = "quillox-journal 1\n";

// How far a file system's clock for last writes may lag the program's:
// FAT keeps them in steps of two seconds.
constexpr qint64 timeSlack = 2;

// How many of a file's "stem (n).ext" names are looked at for a way back the
// journal could not record.
constexpr int numberedNamesLookedAt = 20;

// Whether the folder at the journal's path is the folder the run was on,
// by its number, where the number outlasts a new mount of the disk or the
// disk has not been mounted again since (the same device); a device number
// alone changes with the port a disk is put in. (A folder's birth time is
// no help: some systems report the last change of its names as such.)
bool isTheRunsFolder(const JournalContents &contents, const EntryIdentity &now)
{
    if (now.kind != EntryIdentity::Kind::Folder)
        return false;
    if (!contents.place)
        return true;
    const EntryIdentity &then = *contents.place;
    switch (contents.placeNumbers) {
    case JournalContents::Numbers::Fleeting:
        return true;
    case JournalContents::Numbers::WhileMounted:
        return now.device != then.device || now.number == then.number;
    case JournalContents::Numbers::OutlastMounts:
        break;
    }
    return now.number == then.number;
}

// Whether the folder is known to be the run's very folder on the very
// mount it was on: its device, number and birth time (where the file system
// keeps one) all as the journal has them. Another card in the same slot may
// share the first two, never all three.
bool isStillTheSameMount(const JournalContents &contents, const EntryIdentity &now)
{
    if (!contents.place || contents.placeNumbers == JournalContents::Numbers::Fleeting)
        return false;
    const EntryIdentity &then = *contents.place;
    return now.kind == EntryIdentity::Kind::Folder && then.bornSeconds != 0 && now.device == then.device
        && now.number == then.number && now.bornSeconds == then.bornSeconds
        && now.bornNanoseconds == then.bornNanoseconds;
}

// Tells whether a name of the folder holds the file an entry's old name
// held when it was chosen. Numbers are trusted while the disk is mounted as
// it was (the same device) on a file system whose numbers last; elsewhere
// the kind, size and last write in seconds tell.
class FileMatcher
{
public:
    FileMatcher(const JournalContents &contents, const EntryIdentity &folderNow, bool lastingNumbers)
        : m_byNumber(lastingNumbers && contents.place && contents.place->device == folderNow.device)
    {
    }

    bool matches(const EntryIdentity &now, const EntryIdentity &chosen) const
    {
        if (!now.isMovable() || now.kind != chosen.kind)
            return false;
        if (m_byNumber)
            return platform::isSameFile(now, chosen, true);
        return now.size == chosen.size && now.modifiedSeconds == chosen.modifiedSeconds;
    }

private:
    bool m_byNumber;
};

// The files of a run that may be under a temporary name, for a run whose
// folder is out of reach: where they are can't be seen.
QList<RecoveredFile> filesMaybeHidden(const JournalContents &contents)
{
    QList<RecoveredFile> files;
    QList<QByteArray> parkedAt(contents.plan.size());
    for (const JournalStep &record : contents.steps) {
        const qsizetype k = record.step.entry;
        if (record.step.kind == RenameStep::Kind::Park && record.outcome != JournalStep::Outcome::Failed)
            parkedAt[k] = record.step.to;
        else if (record.outcome == JournalStep::Outcome::Done)
            parkedAt[k].clear();
    }
    for (qsizetype k = 0; k < contents.plan.size(); ++k) {
        const RenamePlanEntry &entry = contents.plan.at(k);
        if (!parkedAt.at(k).isEmpty())
            files.append({entry.oldName, entry.newName, parkedAt.at(k), true, false});
    }
    return files;
}

// What a journal and the folder say about one run, and what is done by them.
class Recovery
{
public:
    Recovery(const JournalContents &contents, const platform::HeldFolder &folder, RunJournal &journal,
             const FileMatcher &matcher, const std::function<void(const RenameStep &)> &afterStep)
        : m_contents(contents)
        , m_folder(folder)
        , m_plan(withNamesFromSteps(contents))
        , m_journal(journal)
        , m_matcher(matcher)
        , m_afterStep(afterStep)
        , m_at(contents.plan.size())
        , m_lastingNumbers(platform::folderTraits(contents.folder, {}).lastingNumbers)
    {
    }

    RecoveredRun run()
    {
        RecoveredRun run;
        run.folder = m_contents.folder;
        run.journalPath = m_journal.path();
        locateFiles();
        if (m_unreachable || (!m_sameVolumeKnown && !parkedFilesWhereRecorded())) {
            run.folderMissing = true;
            run.folderUnreachable = m_unreachable;
            run.journalDisagrees = !m_unreachable;
            run.journalKept = true;
            run.files = filesMaybeHidden(m_contents);
            return run;
        }
        removeLeftovers();
        dropSecondTemporaryNames();
        putBackParkedFiles();
        takeTheFoldersSpelling();

        QList<qsizetype> reported;
        for (qsizetype k = 0; k < m_plan.size(); ++k) {
            const RenamePlanEntry &entry = m_plan.at(k);
            if (entry.oldName.isEmpty() || isListedEarlier(k, reported))
                continue;
            reported.append(k);
            RecoveredFile file{entry.oldName, entry.newName, m_at.at(k), false, false};
            file.hidden = !file.nowAt.isEmpty() && isTemporaryName(file.nowAt);
            file.unseen = file.nowAt.isEmpty() && mayBeParked(k);
            run.journalKept = run.journalKept || file.hidden || file.unseen;
            run.files.append(file);
        }
        run.journalKept = run.journalKept || m_leftoverStays || m_unreachable;
        run.folderUnreachable = m_unreachable;
        run.changedNow = m_changed;
        return run;
    }

    // The disk at the folder's path is known to be the run's by what it
    // calls itself.
    void setSameVolumeKnown(bool known) { m_sameVolumeKnown = known; }

private:
    // An entry whose line could not be read is known by its steps alone:
    // its old name is where its first step took it from, its new name where
    // a rename took it.
    static QList<RenamePlanEntry> withNamesFromSteps(const JournalContents &contents)
    {
        QList<RenamePlanEntry> plan = contents.plan;
        for (const JournalStep &record : contents.steps) {
            RenamePlanEntry &entry = plan[record.step.entry];
            if (entry.file.kind != EntryIdentity::Kind::None)
                continue;
            if (entry.oldName.isEmpty())
                entry.oldName = record.step.from;
            if (record.step.kind == RenameStep::Kind::Rename && !isTemporaryName(record.step.to))
                entry.newName = record.step.to;
        }
        return plan;
    }

    platform::FilePlace pathOf(const QByteArray &name) const { return platform::FilePlace(m_folder, name); }

    // What `name` holds now; a look that can't be made leaves everything
    // from then on as it is.
    EntryIdentity look(const QByteArray &name) const
    {
        EntryIdentity found = platform::identityOf(pathOf(name));
        m_unreachable = m_unreachable || found.unreachable;
        return found;
    }

    // Where the journal says entry k's file waits under a temporary name,
    // after its last step that happened: that name, with the target of a
    // later step cut short (which may have taken it on); empty when it does
    // not say the file waits.
    QList<QByteArray> recordedParking(qsizetype k) const
    {
        QList<QByteArray> names;
        for (const JournalStep &record : m_contents.steps) {
            if (record.step.entry != k)
                continue;
            if (record.outcome == JournalStep::Outcome::Done)
                names = record.step.kind == RenameStep::Kind::Park ? QList<QByteArray>{record.step.to}
                                                                   : QList<QByteArray>();
            else if (record.outcome == JournalStep::Outcome::Unknown && !names.isEmpty())
                names.append(record.step.to);
        }
        return names;
    }

    // Every file the journal says waits under a temporary name is found
    // there (or where a step cut short may have taken it).
    bool parkedFilesWhereRecorded() const
    {
        for (qsizetype k = 0; k < m_plan.size(); ++k) {
            const QList<QByteArray> recorded = recordedParking(k);
            if (!recorded.isEmpty() && !recorded.contains(m_at.at(k)))
                return false;
        }
        return true;
    }

    bool holds(qsizetype k, const QByteArray &name) const
    {
        if (name.isEmpty())
            return false;
        const EntryIdentity &chosen = m_plan.at(k).file;
        // Unknown: a file of the run's own temporary names is its own.
        if (chosen.kind == EntryIdentity::Kind::None)
            return isTemporaryName(name) && look(name).isMovable();
        return m_matcher.matches(look(name), chosen);
    }

    // The same file listed twice is one file; the first entry tells of it.
    bool isListedEarlier(qsizetype k, const QList<qsizetype> &earlier) const
    {
        for (const qsizetype j : earlier) {
            if (m_plan.at(j).oldName == m_plan.at(k).oldName)
                return true;
        }
        return false;
    }

    bool isLocated(const QByteArray &name) const { return m_at.contains(name); }

    // Where the folder does not mind letter case, a name is found under
    // another spelling too: each file's name as the folder spells it.
    void takeTheFoldersSpelling()
    {
        QHash<QByteArray, QList<QByteArray>> spellings;
        if (m_unreachable)
            return;
        for (const QByteArray &listed : platform::listOrdinaryFiles(m_contents.folder))
            spellings[platform::caseFolded(listed)].append(listed);
        for (QByteArray &at : m_at) {
            const QList<QByteArray> listed = spellings.value(platform::caseFolded(at));
            if (!at.isEmpty() && listed.size() == 1 && !listed.contains(at))
                at = listed.first();
        }
    }

    // Every name the run may have given entry k's file: first where the
    // journal says its last step that happened put it; then where its own
    // steps took it, the last first, before its old and new names (on a file
    // system that tells files apart by size and time alone, another file of
    // the batch may be found under those); last, where a way back took it
    // while the journal could not be written.
    QList<QByteArray> namesOf(qsizetype k) const
    {
        const RenamePlanEntry &entry = m_plan.at(k);
        QByteArray recorded = entry.oldName;
        for (const JournalStep &record : m_contents.steps) {
            if (record.step.entry == k && record.outcome == JournalStep::Outcome::Done)
                recorded = record.step.to;
        }
        QList<QByteArray> names{recorded};
        for (qsizetype i = m_contents.steps.size() - 1; i >= 0; --i) {
            const RenameStep &step = m_contents.steps.at(i).step;
            if (step.entry == k)
                names << step.to << step.from;
        }
        names << entry.oldName << entry.newName;
        for (int n = 1; n <= numberedNamesLookedAt; ++n)
            names << numberedName(entry.oldName, n);
        return names;
    }

    void locateFiles()
    {
        for (qsizetype k = 0; k < m_plan.size(); ++k) {
            for (const QByteArray &name : namesOf(k)) {
                // A name found for another file is that file's, unless it is
                // the same file listed twice.
                const qsizetype other = m_at.indexOf(name);
                if (other >= 0 && m_plan.at(other).oldName != m_plan.at(k).oldName)
                    continue;
                if (holds(k, name)) {
                    m_at[k] = name;
                    break;
                }
            }
        }
    }

    // A file found under a temporary name that has a visible name of the run
    // as well (a way back cut short between its second link and the removal
    // of the first, while the journal could not say so): the temporary name
    // is the run's own and goes.
    void dropSecondTemporaryNames()
    {
        if (!m_lastingNumbers || m_unreachable)
            return; // there the run makes no second links
        for (qsizetype k = 0; k < m_plan.size(); ++k) {
            const QByteArray parked = m_at.at(k);
            if (parked.isEmpty() || !isTemporaryName(parked))
                continue;
            const EntryIdentity file = look(parked);
            for (const QByteArray &name : namesOf(k)) {
                if (name == parked || isTemporaryName(name) || (isLocated(name) && m_at.indexOf(name) != k))
                    continue;
                if (platform::isSameFile(look(name), file, true)) {
                    removeLeftover(parked);
                    for (QByteArray &at : m_at) {
                        if (at == parked)
                            at = name;
                    }
                    break;
                }
            }
        }
    }

    bool mayBeParked(qsizetype k) const
    {
        for (const JournalStep &record : m_contents.steps) {
            if (record.step.entry == k && record.step.kind == RenameStep::Kind::Park
                && record.outcome != JournalStep::Outcome::Failed)
                return true;
        }
        return false;
    }

    void removeLeftover(const QByteArray &name)
    {
        if (m_unreachable)
            return;
        if (platform::removeName(pathOf(name)))
            m_changed = true;
        else
            m_leftoverStays = true;
    }

    // What a step cut short (or one that failed and could not clean up, or
    // one whose end the folder lost) made on its way: its target as a second name of the file, or an empty
    // placeholder there. The journal said so before the step made it, when
    // the target was free.
    void removeLeftovers()
    {
        for (const JournalStep &record : m_contents.steps) {
            // Also after a step the journal says happened: where the folder's
            // changes are not made to last (a file system without a sync of
            // its folders), the step's last call may be lost while its record
            // is not.
            if (!record.making)
                continue;
            switch (*record.making) {
            case platform::RenameWay::NoReplace:
                break; // makes nothing at the target
            case platform::RenameWay::LinkThenUnlink:
                removeSecondLink(record);
                break;
            case platform::RenameWay::Placeholder:
                removePlaceholder(record);
                break;
            }
        }
    }

    // The step's file under both its names, when the step was cut between
    // the second name and the removal of the first: a file leaving a
    // temporary name keeps its target; any other step is undone.
    void removeSecondLink(const JournalStep &record)
    {
        const qsizetype k = record.step.entry;
        const QByteArray &from = record.step.from;
        const QByteArray &to = record.step.to;
        const EntryIdentity atTo = look(to);
        const EntryIdentity atFrom = look(from);
        if (!atFrom.isMovable() || !platform::isSameFile(atFrom, atTo, true))
            return;
        const bool keepTarget = record.step.kind != RenameStep::Kind::Park && isTemporaryName(from);
        const QByteArray &extra = keepTarget ? from : to;
        removeLeftover(extra);
        if (m_at.at(k) == extra)
            m_at[k] = keepTarget ? to : from;
    }

    // An empty file at the step's target, made no earlier than the step
    // said it would make it: an empty file that was given the name later,
    // and had been written before, is someone else's.
    void removePlaceholder(const JournalStep &record)
    {
        const QByteArray &to = record.step.to;
        const EntryIdentity atTo = look(to);
        if (atTo.kind == EntryIdentity::Kind::File && atTo.size == 0 && !isLocated(to)
            && !m_at.at(record.step.entry).isEmpty() && atTo.modifiedSeconds >= record.makingSince - timeSlack)
            removeLeftover(to);
    }

    void putBackParkedFiles()
    {
        for (qsizetype k = 0; k < m_plan.size(); ++k) {
            const QByteArray parked = m_at.at(k);
            if (parked.isEmpty() || !isTemporaryName(parked) || m_at.indexOf(parked) != k || m_unreachable)
                continue;
            const RenamePlanEntry &entry = m_plan.at(k);
            const PutBackResult result = putBack(parked, entry.oldName, entry.newName, [&](const QByteArray &to) {
                const RenameStep step{RenameStep::Kind::PutBack, k, parked, to};
                m_journal.stepStarting(step);
                const platform::RenameObserver record = m_journal.observer(&m_folder);
                // Making the file visible comes first: where the journal can't
                // be written, the way back goes on without it where its way
                // allows (a second link, not a placeholder).
                const platform::RenameError error = platform::renameNoReplace(
                    pathOf(parked), pathOf(to),
                    [&record](platform::RenameStage stage, platform::RenameWay way) {
                        return record(stage, way)
                            || (stage == platform::RenameStage::WillMakeNewName && mayGoUnrecorded(way));
                    },
                    m_lastingNumbers);
                if (error == platform::RenameError::None)
                    platform::syncFolder(m_folder);
                m_unreachable = m_unreachable || error == platform::RenameError::Unreachable;
                if (m_afterStep)
                    m_afterStep(step);
                m_journal.stepEnded(error == platform::RenameError::None);
                return error;
            });
            if (result.kind == PutBackResult::Kind::Stuck)
                continue;
            m_changed = true;
            // Every entry that listed this file follows it.
            for (QByteArray &at : m_at) {
                if (at == parked)
                    at = result.name;
            }
        }
    }

    const JournalContents &m_contents;
    const platform::HeldFolder &m_folder;
    QList<RenamePlanEntry> m_plan;
    RunJournal &m_journal;
    const FileMatcher &m_matcher;
    const std::function<void(const RenameStep &)> &m_afterStep;
    QList<QByteArray> m_at; // each entry's file now; empty when not found
    bool m_lastingNumbers;
    bool m_changed = false;
    bool m_leftoverStays = false;
    bool m_sameVolumeKnown = false;
    mutable bool m_unreachable = false;
};

// Whether `data` is what a journal's maker writes before its first whole
// record: nothing, or the start of the first line.
bool isJournalWithoutRecords(const QByteArray &data)
{
    return data.size() <= journalMagic.size() && journalMagic.startsWith(data);
}

std::optional<RecoveredRun> recoverRun(platform::LockedFile file,
                                       const std::function<void(const RenameStep &)> &afterStep)
{
    RecoveredRun run;
    run.journalPath = file.path();
    const QByteArray data = file.readAll();
    const JournalContents contents = readJournal(data);
    if (!contents.isJournal && !isJournalWithoutRecords(data)) {
        file.release(); // not one of ours
        return std::nullopt;
    }
    run.folder = contents.folder;
    // A journal is refused as a whole for a single name that breaks the
    // rules, even where no step of it could be read: its steps may have moved
    // files.
    const bool refused = contents.breaksRules || (contents.complete && contents.folder.isEmpty());
    if (!contents.isJournal || !contents.complete || (contents.steps.isEmpty() && !refused)) {
        // The run ended before it moved anything.
        if (file.remove())
            return std::nullopt;
        run.journalStuck = true;
        return run;
    }
    if (refused) {
        run.journalRefused = true;
        run.journalKept = true;
        file.release();
        return run;
    }

    RunJournal journal(std::move(file), contents.steps.last().number);
    run.journalPath = journal.path();
    const platform::HeldFolder folder(contents.folder);
    const EntryIdentity folderNow = platform::identityOf(contents.folder);
    // A disk that calls itself otherwise than the run's is another card.
    const QByteArray volumeNow = platform::volumeIdentity(folder);
    const bool otherVolume = !contents.volume.isEmpty() && !volumeNow.isEmpty() && volumeNow != contents.volume;
    if (!folder.isValid() || otherVolume || !isTheRunsFolder(contents, folderNow)) {
        run.folderMissing = true;
        run.otherFolder = folderNow.kind != EntryIdentity::Kind::None;
        run.files = filesMaybeHidden(contents);
        run.journalKept = true;
        journal.close(true);
        return run;
    }
    const FileMatcher matcher(contents, folderNow, platform::folderTraits(contents.folder, {}).lastingNumbers);
    Recovery recovery(contents, folder, journal, matcher, afterStep);
    recovery.setSameVolumeKnown((!contents.volume.isEmpty() && volumeNow == contents.volume)
                                || isStillTheSameMount(contents, folderNow));
    run = recovery.run();
    if (!run.journalKept)
        run.journalStuck = !journal.close(false);
    else
        journal.close(true);
    return run;
}

} // namespace

QList<RecoveredRun> recoverInterruptedRuns(const QByteArray &stateFolder,
                                           const std::function<void(const RenameStep &)> &afterStep)
{
    QList<RecoveredRun> runs;
    if (stateFolder.isEmpty())
        return runs;
    if (platform::folderUnlistable(stateFolder)) {
        RecoveredRun run;
        run.journalPath = stateFolder;
        run.stateFolderUnreadable = true;
        run.journalKept = true;
        runs.append(run);
        return runs;
    }
    platform::removeAbandonedDrafts(stateFolder);
    for (const QByteArray &name : platform::listOrdinaryFiles(stateFolder)) {
        if (!name.startsWith("run-") || !name.endsWith(".journal"))
            continue;
        const QByteArray path = platform::joinPath(stateFolder, name);
        bool unreadable = false;
        platform::LockedFile file = platform::LockedFile::takeOver(path, &unreadable);
        if (!file.isValid()) {
            // Held: its run lives, or has just finished.
            if (unreadable) {
                RecoveredRun run;
                run.journalPath = path;
                run.journalUnreadable = true;
                run.journalKept = true;
                runs.append(run);
            }
            continue;
        }
        if (std::optional<RecoveredRun> run = recoverRun(std::move(file), afterStep))
            runs.append(*run);
    }
    return runs;
}
