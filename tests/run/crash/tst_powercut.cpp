// SPDX-License-Identifier: MIT
// A power cut in the middle of a rename run, with the run's folder on one
// disk and the state folder, where its journal is, on another.
//
// The run goes once without harm while every call that changes what either
// disk holds is written down in order: each change of the folder's names
// (a rename, a rename over a placeholder, a second link, a name removed, a
// placeholder made), each record written to the journal, each change of
// the journal's own name, and each sync. A cut after any of those calls
// leaves each disk, on its own, with everything synced before it and
// perhaps more of what came after, in order: the folder with its first F
// changes of names (F at least as many as its last sync had made durable),
// the journal with its first J bytes (J at least as many as its last sync
// had made durable; besides whole records, a record cut in the middle and
// one cut before its line end), under the name the state folder's changes
// give it. Each such state is made afresh in a new folder and state
// folder, the recovery of the next start runs on it, and afterwards every
// file of the batch must be under one visible name (its old name, its new
// name or "stem (n).ext") with its contents, every file outside the batch
// as it was, nothing else in the folder (no hidden name, no empty
// placeholder, no second link), no journal left, and each line of the box
// true to the disk.
//
// Each plan is run three ways: by the system's rename that refuses to
// replace, by a second link and then the old name removed, and over an
// empty placeholder (as on a disk without hard links), the latter two made
// by a file-call watcher that turns down the calls the file system would
// not have; the recovery meets the same file system. The plans that stay
// small are also run on a folder whose syncs keep nothing (a user-space
// file system without a sync for folders; Windows, which has none): there
// a cut may leave any of the folder's changes, and the journal may say a
// step was done that the folder has lost. Only where the journal is gone
// as well is such a state beyond what any start can mend, and left out.
#include "crashplan.h"
#include "platform/files/filecalls.h"
#include "platform/files/nativename.h"
#include "renamethem/run/newname.h"
#include "renamethem/run/renamerun.h"
#include "renamethem/run/runjournal.h"
#include "renamethem/run/runrecovery.h"
#include "renamethem/run/runreport.h"
#include "renamethem/run/temporarynames.h"
#include "renameways.h"
#include "testsupport/fixturefolder.h"
#include "testsupport/folderstate.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <tuple>

namespace {

QList<std::pair<QByteArray, QByteArray>> namesOf(const CrashPlan &crash)
{
    QList<std::pair<QByteArray, QByteArray>> names;
    for (const QByteArray &line : crash.plan) {
        const qsizetype arrow = line.indexOf(" > ");
        names.append({line.first(arrow), line.sliced(arrow + 3)});
    }
    return names;
}

// What the two disks are like.
struct Disks
{
    RenameWay way = RenameWay::NoReplace;
    // The state folder can't make a file without a name: the journal is
    // made under a hidden draft name first.
    bool draftJournal = false;
    // A sync of the folder makes its changes last. Not so on a disk that
    // answers a sync without making anything last (a user-space file
    // system without one for folders): a cut may leave any of its changes.
    bool folderSyncs = true;
};

// The name of `path` when it is one directly inside `folder`.
std::optional<QByteArray> nameIn(const QByteArray &folder, const QByteArray &path)
{
    const QByteArray prefix = platform::joinPath(folder, QByteArray());
    if (!path.startsWith(prefix) || path.size() == prefix.size())
        return std::nullopt;
    const QByteArray name = path.sliced(prefix.size());
    if (name.contains('/') || name.contains('\\'))
        return std::nullopt;
    return name;
}

// What the watcher answers before a call on `folder` so that the file
// system there renames only `way`: without the system's no-replace rename,
// and for the placeholder also without hard links (EPERM, as FAT answers).
platform::FileFault forcedWay(RenameWay way, const QByteArray &folder, const platform::FileCallEvent &event)
{
    if (event.made || !nameIn(folder, event.path))
        return platform::FileFault::None;
    return wayRefusal(way, event.call);
}

// Windows has no call that syncs a folder: the journal's own flush is what
// makes its name last (NTFS logs the making of a file before the data the
// flush forces out). Elsewhere only a sync of the state folder does.
#ifdef Q_OS_WIN
constexpr bool journalSyncKeepsItsName = true;
#else
constexpr bool journalSyncKeepsItsName = false;
#endif

// One call of the run that changed what a disk holds, in the order made.
struct DiskCall
{
    enum class Kind {
        Name,            // a change of the folder's names
        FolderSync,      // the folder synced
        JournalName,     // the journal got a name, another one, or lost it
        StateFolderSync, // the state folder synced
        JournalWrite,    // a record appended to the journal
        JournalSync,     // the journal's contents synced
    };
    Kind kind = Kind::Name;
    platform::FileCall call = platform::FileCall::Rename;
    QByteArray name;       // Name: the name changed; JournalName: the journal's name after it (empty: none)
    QByteArray target;     // Name: the second name of a rename or a link
    qsizetype length = -1; // JournalWrite: the journal's length after it
};

DiskCall diskCall(DiskCall::Kind kind, platform::FileCall call = platform::FileCall::Sync, const QByteArray &name = {},
                  const QByteArray &target = {})
{
    DiskCall made;
    made.kind = kind;
    made.call = call;
    made.name = name;
    made.target = target;
    return made;
}

QByteArray describeCall(const DiskCall &call)
{
    switch (call.kind) {
    case DiskCall::Kind::Name:
        switch (call.call) {
        case platform::FileCall::Rename:
            return "rename " + call.name + " > " + call.target;
        case platform::FileCall::Replace:
            return "rename " + call.name + " over the placeholder " + call.target;
        case platform::FileCall::Link:
            return "link " + call.name + " as " + call.target;
        case platform::FileCall::Unlink:
            return "unlink " + call.name;
        case platform::FileCall::Create:
            return "placeholder " + call.name;
        default:
            return "?";
        }
    case DiskCall::Kind::FolderSync:
        return "folder synced";
    case DiskCall::Kind::JournalName:
        return call.name.isEmpty() ? QByteArray("journal removed") : "journal named " + call.name;
    case DiskCall::Kind::StateFolderSync:
        return "state folder synced";
    case DiskCall::Kind::JournalWrite:
        return "journal written to " + QByteArray::number(call.length) + " bytes";
    case DiskCall::Kind::JournalSync:
        break;
    }
    return "journal synced";
}

struct Recording
{
    QList<DiskCall> calls;
    qsizetype changes = 0; // of the folder's names, all told
    QByteArray journal;    // all the journal held, at its longest
    QByteArray fault;      // what went wrong while recording
};

// Writes down, in order, what the run's calls change on either disk.
class CallRecorder
{
public:
    CallRecorder(QByteArray folder, const FixtureFolder &stateFolder, const Disks &disks)
        : m_folder(std::move(folder))
        , m_stateFolder(stateFolder)
        , m_state(stateFolder.path())
        , m_disks(disks)
    {
    }

    platform::FileFault onCall(const platform::FileCallEvent &event)
    {
        if (!event.made)
            return before(event);
        if (event.failed)
            return platform::FileFault::None;
        const bool sync = event.call == platform::FileCall::Sync;
        if (sync && event.path == m_folder) {
            if (m_disks.folderSyncs)
                add(diskCall(DiskCall::Kind::FolderSync));
        } else if (sync && event.path == m_state) {
            add(diskCall(DiskCall::Kind::StateFolderSync));
        } else if (const auto name = nameIn(m_folder, event.path)) {
            onFolderCall(event, *name);
        } else if (const auto inState = nameIn(m_state, event.path)) {
            onJournalCall(event, *inState);
        } else {
            fail("a call outside both folders: " + event.path);
        }
        return platform::FileFault::None;
    }

    // The record, once the run has ended.
    Recording finish()
    {
        if (!m_pending.isEmpty())
            fail("records written that were never seen in the journal");
        // A file made without a name (and named by a link afterwards) had
        // no name a cut could leave.
        QList<DiskCall> calls;
        for (qsizetype i = 0; i < m_recording.calls.size(); ++i) {
            const DiskCall &call = m_recording.calls.at(i);
            if (call.kind == DiskCall::Kind::JournalName && call.call == platform::FileCall::Create
                && m_unnamed.contains(call.name))
                continue;
            calls.append(call);
        }
        m_recording.calls = calls;
        for (const DiskCall &call : std::as_const(calls))
            m_recording.changes += call.kind == DiskCall::Kind::Name ? 1 : 0;
        return m_recording;
    }

private:
    platform::FileFault before(const platform::FileCallEvent &event)
    {
        if (nameIn(m_state, event.path)) {
            // The journal is read once more before it goes.
            if (event.call == platform::FileCall::Unlink)
                readJournal(*nameIn(m_state, event.path));
            // A state folder where files can't be made without a name.
            if (event.call == platform::FileCall::Create && m_disks.draftJournal && !m_draftForced) {
                m_draftForced = true;
                return platform::FileFault::NotSupported;
            }
            return platform::FileFault::None;
        }
        return forcedWay(m_disks.way, m_folder, event);
    }

    void onFolderCall(const platform::FileCallEvent &event, const QByteArray &name)
    {
        DiskCall call = diskCall(DiskCall::Kind::Name, event.call, name);
        switch (event.call) {
        case platform::FileCall::Rename:
        case platform::FileCall::Replace:
        case platform::FileCall::Link:
            if (const auto target = nameIn(m_folder, event.target))
                call.target = *target;
            else
                fail("a call into another folder: " + event.target);
            break;
        case platform::FileCall::Unlink:
        case platform::FileCall::Create:
            break;
        default:
            fail("an unexpected call on the folder: " + event.path);
            return;
        }
        add(call);
    }

    void onJournalCall(const platform::FileCallEvent &event, const QByteArray &name)
    {
        switch (event.call) {
        case platform::FileCall::Create:
            add(diskCall(DiskCall::Kind::JournalName, event.call, name));
            break;
        case platform::FileCall::Publish: {
            // Renamed from a draft, or a file made without a name linked in.
            const auto target
                = event.target.isEmpty() ? std::optional<QByteArray>(name) : nameIn(m_state, event.target);
            if (!target) {
                fail("the journal published elsewhere: " + event.target);
                return;
            }
            if (event.target.isEmpty())
                m_unnamed.insert(name);
            add(diskCall(DiskCall::Kind::JournalName, event.call, *target));
            readJournal(*target);
            break;
        }
        case platform::FileCall::Unlink:
            add(diskCall(DiskCall::Kind::JournalName, event.call, QByteArray()));
            break;
        case platform::FileCall::Write:
            m_pending.append(m_recording.calls.size());
            add(diskCall(DiskCall::Kind::JournalWrite, event.call));
            readJournal(name);
            break;
        case platform::FileCall::Sync:
            add(diskCall(DiskCall::Kind::JournalSync, event.call));
            break;
        default:
            fail("an unexpected call on the journal: " + event.path);
            break;
        }
    }

    // Takes what the journal holds now, where it has a name; the records
    // written while it had none get their lengths here.
    void readJournal(const QByteArray &name)
    {
        if (!m_stateFolder.exists(name))
            return;
        const QByteArray data = m_stateFolder.content(name);
        if (!data.startsWith(m_recording.journal))
            fail("the journal was not only appended to");
        m_recording.journal = data;
        if (m_pending.size() > 1)
            fail("several records written while the journal had no name");
        if (!m_pending.isEmpty())
            m_recording.calls[m_pending.takeLast()].length = data.size();
    }

    void add(const DiskCall &call) { m_recording.calls.append(call); }

    void fail(const QByteArray &why)
    {
        if (m_recording.fault.isEmpty())
            m_recording.fault = why;
    }

    QByteArray m_folder;
    const FixtureFolder &m_stateFolder; // read sharing what its holder shares
    QByteArray m_state;
    Disks m_disks;
    bool m_draftForced = false;
    Recording m_recording;
    QList<qsizetype> m_pending; // records whose length is not known yet
    QSet<QByteArray> m_unnamed; // journal names first made without a name
};

// The run as Quillox makes it, undisturbed, with every call written down.
Recording recordRun(const CrashPlan &crash, const Disks &disks)
{
    FixtureFolder folder;
    FixtureFolder state;
    Recording failed;
    if (!folder.isValid() || !state.isValid() || !fillFolder(folder, crash)) {
        failed.fault = "no fixture";
        return failed;
    }
    CallRecorder recorder(folder.path(), state, disks);
    platform::setFileCallWatcher([&recorder](const platform::FileCallEvent &event) { return recorder.onCall(event); });
    const QList<RenamePlanEntry> plan = planIn(folder.path(), crash);
    QString error;
    std::unique_ptr<RunJournal> journal = RunJournal::begin(state.path(), folder.path(), plan, &error, traitsOf(crash));
    bool hidden = false;
    bool stopped = false;
    if (journal) {
        RenameRun run(folder.path(), plan, traitsOf(crash));
        run.setJournal(std::move(journal));
        for (qsizetype k = 0; k < run.size(); ++k)
            run.renameEntry(k);
        run.finish();
        hidden = run.hasHiddenFiles();
        stopped = run.stoppedByJournal();
    }
    platform::setFileCallWatcher({});
    Recording recording = recorder.finish();
    if (recording.fault.isEmpty() && !error.isEmpty())
        recording.fault = "no journal: " + error.toUtf8();
    if (recording.fault.isEmpty() && (hidden || stopped))
        recording.fault = "the undisturbed run did not end well";
    if (recording.fault.isEmpty() && !state.entries().isEmpty())
        recording.fault = "the undisturbed run left " + state.entries().join(' ');
    return recording;
}

// One state a cut can leave on the two disks.
struct Cut
{
    qsizetype time = 0;     // calls made before the cut
    qsizetype changes = 0;  // of the folder's names, in order, that the folder keeps
    QByteArray journalName; // the journal's name in the state folder; empty: there is none
    qsizetype journalBytes = 0;
};

// The lengths of the journal a cut may leave between what was synced and
// what was written: at each record's end, in the middle of a record, and
// just before a record's line end.
QList<qsizetype> journalLengths(const QList<qsizetype> &ends, qsizetype synced, qsizetype written)
{
    QList<qsizetype> lengths;
    for (qsizetype i = 0; i < ends.size(); ++i) {
        const qsizetype end = ends.at(i);
        if (end < synced || end > written)
            continue;
        if (i > 0 && ends.at(i - 1) >= synced) {
            const qsizetype start = ends.at(i - 1);
            const qsizetype middle = (start + end) / 2;
            if (middle > start)
                lengths.append(middle);
            if (end - 1 > middle)
                lengths.append(end - 1);
        }
        lengths.append(end);
    }
    return lengths;
}

// Every distinct state a cut after any call of the recording can leave.
QList<Cut> everyCut(const Recording &recording)
{
    QList<Cut> cuts;
    std::set<std::tuple<qsizetype, QByteArray, qsizetype>> seen;
    QList<QByteArray> journalNames{QByteArray()}; // after each change of the journal's name
    QList<qsizetype> ends{0};
    qsizetype changes = 0;
    qsizetype changesSynced = 0;
    qsizetype namesSynced = 0;
    qsizetype written = 0;
    qsizetype synced = 0;
    for (qsizetype time = 0; time <= recording.calls.size(); ++time) {
        if (time > 0) {
            const DiskCall &call = recording.calls.at(time - 1);
            switch (call.kind) {
            case DiskCall::Kind::Name:
                ++changes;
                break;
            case DiskCall::Kind::FolderSync:
                changesSynced = changes;
                break;
            case DiskCall::Kind::JournalName:
                journalNames.append(call.name);
                break;
            case DiskCall::Kind::StateFolderSync:
                namesSynced = journalNames.size() - 1;
                break;
            case DiskCall::Kind::JournalWrite:
                written = call.length;
                ends.append(written);
                break;
            case DiskCall::Kind::JournalSync:
                synced = written;
                if (journalSyncKeepsItsName)
                    namesSynced = journalNames.size() - 1;
                break;
            }
        }
        const auto add = [&](qsizetype kept, const QByteArray &name, qsizetype bytes) {
            if (seen.insert({kept, name, bytes}).second)
                cuts.append({time, kept, name, bytes});
        };
        for (qsizetype kept = changesSynced; kept <= changes; ++kept) {
            for (qsizetype names = namesSynced; names < journalNames.size(); ++names) {
                const QByteArray &name = journalNames.at(names);
                if (name.isEmpty()) {
                    add(kept, name, 0);
                    continue;
                }
                for (const qsizetype bytes : journalLengths(ends, synced, written))
                    add(kept, name, bytes);
            }
        }
    }
    return cuts;
}

std::filesystem::path fileSystemPath(const QByteArray &native)
{
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t *>(native.constData()), size_t(native.size())));
}

// Makes the change again in `folder`, by its names; whether it went as it
// went in the run.
bool makeAgain(FixtureFolder &folder, const DiskCall &change)
{
    const QByteArray from = folder.pathOf(change.name);
    const QByteArray to = folder.pathOf(change.target);
    switch (change.call) {
    case platform::FileCall::Rename:
        return folder.exists(change.name) && !folder.exists(change.target) && FixtureFolder::moveEntry(from, to);
    case platform::FileCall::Replace:
        return folder.exists(change.name) && folder.content(change.target).isEmpty()
            && FixtureFolder::moveEntry(from, to);
    case platform::FileCall::Link: {
        std::error_code error;
        std::filesystem::create_hard_link(fileSystemPath(from), fileSystemPath(to), error);
        return !error;
    }
    case platform::FileCall::Unlink:
        return FixtureFolder::removeFile(from);
    case platform::FileCall::Create:
        return folder.addFile(change.name);
    default:
        return false;
    }
}

// The journal's first `length` bytes as the run would have written them
// for `folder`: the journal names the folder and its files as `plan` found
// them, so its lines up to "begin" are those the program writes for this
// folder and plan, the records after them the run's own. Empty where no
// journal can be begun.
QByteArray journalFor(const QByteArray &folder, const QList<RenamePlanEntry> &plan, const CrashPlan &crash,
                      const QByteArray &recorded, qsizetype length)
{
    FixtureFolder scratch;
    QString error;
    std::unique_ptr<RunJournal> journal = RunJournal::begin(scratch.path(), folder, plan, &error, traitsOf(crash));
    if (!journal)
        return {};
    const QByteArray header = scratch.content(*nameIn(scratch.path(), journal->path()));
    journal->close(false);
    const qsizetype recordedHeader = recorded.indexOf("\nbegin\n") + 7;
    if (length >= recordedHeader)
        return header + recorded.sliced(recordedHeader, length - recordedHeader);
    // Cut inside the lines up to "begin".
    return header.first(qMin(length, header.size() - 1));
}

// Empty when the recovery and its box say where each file is, and nothing
// stays; otherwise what is wrong.
QByteArray checkRecovery(const QList<RecoveredRun> &runs, const CrashPlan &crash,
                         const QHash<QByteArray, QByteArray> &whereIs, const FixtureFolder &state)
{
    if (!state.entries().isEmpty())
        return "the state folder keeps " + state.entries().join(' ');
    if (runs.size() > 1)
        return "one journal, " + QByteArray::number(runs.size()) + " runs recovered";
    if (runs.isEmpty())
        return {};
    const RecoveredRun &run = runs.first();
    if (run.journalKept || run.journalStuck || run.journalRefused || run.journalUnreadable || run.folderMissing)
        return "the recovery did not finish the run";
    for (const RecoveredFile &file : run.files) {
        if (file.nowAt != whereIs.value(file.oldName))
            return "the recovery says " + file.oldName + " is at \"" + file.nowAt + "\", but it is at "
                + whereIs.value(file.oldName);
    }
    // The box: the run done with, and one true line for each file.
    const QString box = describeRecovery(runs, std::numeric_limits<int>::max());
    QStringList lines = box.split(u'\n');
    if (lines.first() != QStringLiteral(" 上次的批量改名被中断了，现已处理完毕，每个文件都在可见的名字下。"))
        return "the box begins otherwise";
    QStringList fileLines;
    for (const QString &line : std::as_const(lines)) {
        if (line.startsWith(QStringLiteral("  ")))
            fileLines.append(line);
    }
    QStringList expected;
    for (const auto &[oldName, newName] : namesOf(crash)) {
        const QByteArray at = whereIs.value(oldName);
        const QString where = at == newName ? QStringLiteral("已改名")
            : at == oldName                 ? QStringLiteral("没有改名")
                            : QStringLiteral("没有改名，文件现名为 ") + platform::displayName(at);
        expected.append(QStringLiteral("  ") + platform::displayName(oldName) + QStringLiteral(" → ")
                        + platform::displayName(newName) + QStringLiteral("：") + where);
    }
    if (fileLines != expected)
        return "the box's lines are not those of the disk";
    return {};
}

} // namespace

Q_DECLARE_METATYPE(CrashPlan)
Q_DECLARE_METATYPE(Disks)

class TestPowerCut : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyStateACutLeaves_data();
    void everyStateACutLeaves();
    void cleanupTestCase();

private:
    // Makes the state `cut` of the recording, recovers and checks it;
    // empty when all went by the rules, else what is wrong and, in
    // `details`, the whole state.
    QByteArray recoverCut(const CrashPlan &crash, const Disks &disks, const Recording &recording, const Cut &cut,
                          QByteArray &details);

    qsizetype m_states = 0;
    qsizetype m_beyondReach = 0;
};

QByteArray TestPowerCut::recoverCut(const CrashPlan &crash, const Disks &disks, const Recording &recording,
                                    const Cut &cut, QByteArray &details)
{
    // Where the folder keeps none of its syncs, a cut after the journal
    // went may leave the folder without its last changes (a file parked),
    // and nothing to tell of them.
    if (!disks.folderSyncs && cut.journalName.isEmpty() && cut.changes > 0 && cut.changes < recording.changes) {
        ++m_beyondReach;
        return {};
    }
    FixtureFolder folder;
    FixtureFolder state;
    if (!folder.isValid() || !state.isValid() || !fillFolder(folder, crash))
        return "no fixture";
    const QList<RenamePlanEntry> plan = planIn(folder.path(), crash);
    qsizetype made = 0;
    for (const DiskCall &call : recording.calls) {
        if (made == cut.changes)
            break;
        if (call.kind != DiskCall::Kind::Name)
            continue;
        if (!makeAgain(folder, call))
            return "could not make again: " + describeCall(call);
        ++made;
    }
    QByteArray journal;
    if (!cut.journalName.isEmpty()) {
        journal = journalFor(folder.path(), plan, crash, recording.journal, cut.journalBytes);
        if (journal.isEmpty() && cut.journalBytes > 0)
            return "no journal could be begun";
        // Written some time before the start that follows the cut.
        if (!state.addFileWithContent(cut.journalName, journal)
            || !state.setModified(cut.journalName, QDateTime::currentSecsSinceEpoch() - 3600))
            return "could not write the journal";
    }
    const QList<QByteArray> before = folderstate::describe(folder);

    platform::setFileCallWatcher([way = disks.way, path = folder.path()](const platform::FileCallEvent &event) {
        return forcedWay(way, path, event);
    });
    const QList<RecoveredRun> runs = recoverInterruptedRuns(state.path());
    platform::setFileCallWatcher({});
    ++m_states;

    QHash<QByteArray, QByteArray> whereIs;
    QByteArray fault = checkFolder(folder, crash, {}, &whereIs);
    if (fault.isEmpty())
        fault = checkRecovery(runs, crash, whereIs, state);
    if (fault.isEmpty())
        return {};
    details = "  cut after call " + QByteArray::number(cut.time) + " of " + QByteArray::number(recording.calls.size())
        + (cut.time > 0 ? " (" + describeCall(recording.calls.at(cut.time - 1)) + ")" : QByteArray())
        + "\n  the folder keeps " + QByteArray::number(cut.changes) + " changes of names; the state folder "
        + (cut.journalName.isEmpty() ? QByteArray("has no journal")
                                     : "has " + cut.journalName + " of " + QByteArray::number(journal.size())
                   + " bytes (" + QByteArray::number(cut.journalBytes) + " of the run's)")
        + "\n  the calls of the run:\n";
    for (qsizetype i = 0; i < recording.calls.size(); ++i)
        details += "    " + QByteArray::number(i + 1) + ". " + describeCall(recording.calls.at(i)) + '\n';
    details += "  the folder before the recovery: " + before.join(' ') + "\n  the journal before the recovery:\n"
        + journal + "\n  the folder after it: " + folderstate::describe(folder).join(' ')
        + "\n  the state folder after it: " + state.entries().join(' ') + "\n  the box:\n"
        + describeRecovery(runs, std::numeric_limits<int>::max()).toUtf8() + '\n';
    return fault;
}

void TestPowerCut::everyStateACutLeaves_data()
{
    QTest::addColumn<CrashPlan>("crash");
    QTest::addColumn<Disks>("disks");

    const QList<std::pair<const char *, CrashPlan>> plans{
        {"chain of eight", chainOf(8)},
        {"swap", swapPlan()},
        {"cycle of three", cycleOfThree()},
        {"reversal of twenty", reversal(20)},
        {"files outside the batch in the way", filesOutsideInTheWay()},
        {"letter case only, the file system taken as minding no case", letterCaseOnly()},
        {"fifty numbered photos renumbered from 1 in the list's order", numberedPhotos(50)},
    };
    // Where the folder's syncs keep nothing, a cut may leave any of its
    // changes: only the plans that stay small, or the states are too many.
    const auto addRows = [&plans](const QList<RenameWay> &ways, bool folderSyncs) {
        for (const auto &[name, crash] : plans) {
            if (!folderSyncs && crash.plan.size() > 8)
                continue;
            for (const RenameWay way : ways) {
                QTest::addRow("%s, %s%s", name, wayName(way), folderSyncs ? "" : ", the folder's syncs keep nothing")
                    << crash << Disks{way, false, folderSyncs};
            }
        }
    };
#ifdef Q_OS_WIN
    // Windows renames by its own call alone, and has no sync for folders.
    addRows({RenameWay::NoReplace}, false);
#else
    const QList<RenameWay> ways{RenameWay::NoReplace, RenameWay::LinkThenUnlink, RenameWay::Placeholder};
    addRows(ways, true);
    QTest::newRow("cycle of three, the journal under a draft name")
        << cycleOfThree() << Disks{RenameWay::NoReplace, true, true};
    // The journal may say a step was done that the folder has lost.
    addRows(ways, false);
#endif
}

void TestPowerCut::everyStateACutLeaves()
{
    QFETCH(CrashPlan, crash);
    QFETCH(Disks, disks);

    const Recording recording = recordRun(crash, disks);
    QVERIFY2(recording.fault.isEmpty(), recording.fault.constData());
    // The run went the way it was to go, and moved files.
    QList<platform::FileCall> changes;
    for (const DiskCall &call : recording.calls) {
        if (call.kind == DiskCall::Kind::Name)
            changes.append(call.call);
    }
    QCOMPARE(changes.contains(platform::FileCall::Rename), disks.way == RenameWay::NoReplace);
    QCOMPARE(changes.contains(platform::FileCall::Link), disks.way == RenameWay::LinkThenUnlink);
    QCOMPARE(changes.contains(platform::FileCall::Replace), disks.way == RenameWay::Placeholder);
    QVERIFY(recording.journal.contains("\nbegin\nstep 1 "));
    if (disks.draftJournal) {
        bool drafted = false;
        for (const DiskCall &call : recording.calls)
            drafted = drafted || (call.kind == DiskCall::Kind::JournalName && call.name.startsWith('.'));
        QVERIFY(drafted);
    }

    const QList<Cut> cuts = everyCut(recording);
    qsizetype failures = 0;
    QByteArray first;
    for (const Cut &cut : cuts) {
        QByteArray details;
        const QByteArray fault = recoverCut(crash, disks, recording, cut, details);
        if (fault.isEmpty())
            continue;
        if (++failures == 1)
            first = fault + '\n' + details;
    }
    if (failures > 0) {
        for (const QByteArray &line : std::as_const(crash.plan))
            std::fprintf(stderr, "  plan: %s\n", line.constData());
        const QByteArray message = QByteArray::number(failures) + " of " + QByteArray::number(cuts.size())
            + " states fail; the first: " + first;
        QFAIL(message.constData());
    }
}

void TestPowerCut::cleanupTestCase()
{
    std::fprintf(stderr,
                 "%lld states after a power cut recovered; %lld more left out, where the folder kept none of its "
                 "syncs and the journal was gone\n",
                 static_cast<long long>(m_states), static_cast<long long>(m_beyondReach));
}

QTEST_GUILESS_MAIN(TestPowerCut)
#include "tst_powercut.moc"
