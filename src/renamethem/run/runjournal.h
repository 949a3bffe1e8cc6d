// SPDX-License-Identifier: MIT
#pragma once

#include "renamestep.h"

#include "platform/files/filerename.h"
#include "platform/files/foldertraits.h"
#include "platform/files/lockedfile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The write-ahead journal of one rename run, kept in the user's state
// folder while the run lives: the folder, every entry's names and file,
// and each step, written and on the disk before the step is taken. The
// journal is held (locked) by its run's process, so that a journal nobody
// holds belongs to a run that ended without finishing, which the next
// start of the program finishes (runrecovery.h).
//
// One record a line, names in hexadecimal:
//   quillox-journal 1
//   folder x<hex>
//   place <identity> <0|1|2> the folder itself; how long its number lasts:
//                            0 not even while mounted, 1 while mounted,
//                            2 also through a new mount
//   volume x<hex>            what the disk or card calls itself (its UUID or
//                            serial number), where it can be had
//   entry <k> x<old> x<new> <identity>
//   begin
//   step <n> <park|rename|back> <k> x<from> x<to>
//   will <n> <link|placeholder> <time>   the step is about to make its target a
//                                        second name of the file, or an empty
//                                        placeholder (time: seconds since 1970,
//                                        by the folder's own clock where it
//                                        tells one: its last change)
//   left <n>                      the step failed and left that second name
//   done <n> | failed <n>
// The lines up to "begin" reach the disk at once, before the journal's name
// can be seen. A line that can't be read (cut short by a crash, damaged) is
// no record; the lines after it still count.
class RunJournal
{
public:
    // Starts the journal of a run in `stateFolder`; null, with `error`
    // saying why, when it can't be written.
    static std::unique_ptr<RunJournal> begin(const QByteArray &stateFolder, const platform::HeldFolder &folder,
                                             const QList<RenamePlanEntry> &plan, QString *error,
                                             const platform::FolderTraits &traits = {});
    static std::unique_ptr<RunJournal> begin(const QByteArray &stateFolder, const QByteArray &folder,
                                             const QList<RenamePlanEntry> &plan, QString *error,
                                             const platform::FolderTraits &traits = {});
    // Goes on with the journal of a run that has ended, to record what its
    // recovery does; `lastStep` is the number of the last step recorded.
    RunJournal(platform::LockedFile file, int lastStep);

    const QByteArray &path() const { return m_file.path(); }
    // Whether the step is on the disk and may be taken.
    bool stepStarting(const RenameStep &step);
    // What the rename of the step being taken makes on its way, recorded;
    // false when that can't be, and the rename must not go on. `folder`,
    // where given, is the folder of the step, whose clock dates a placeholder.
    platform::RenameObserver observer(const platform::HeldFolder *folder = nullptr);
    // Only for a step that stepStarting() recorded.
    void stepEnded(bool happened);

    // Ends the journal: removed, or kept (and let go) for the next start
    // to finish what this run could not. Whether the journal is gone.
    bool close(bool keep);

private:
    bool write(const QByteArray &record, bool durable);

    platform::LockedFile m_file;
    int m_step = 0;
    bool m_stepRecorded = false;
    // A record could not be written whole: nothing more is written, and
    // what the journal says ends before it.
    bool m_broken = false;
};

// What a journal says, read back.
struct JournalStep
{
    enum class Outcome { Unknown, Done, Failed };
    int number = 0;
    RenameStep step;
    Outcome outcome = Outcome::Unknown;
    // The way that was about to make the step's target, as a second name
    // of the file or an empty placeholder; none where nothing was said.
    std::optional<platform::RenameWay> making;
    qint64 makingSince = 0;  // when it said so, in seconds since 1970
    bool leftBehind = false; // and left there when it failed
};

struct JournalContents
{
    bool isJournal = false; // the file is a journal of this program
    bool complete = false;  // the list of entries was written to its end
    // A name that is not one plain name of the folder, or a folder that is
    // not a whole path: such a journal is never acted on.
    bool breaksRules = false;
    QByteArray folder;
    std::optional<platform::EntryIdentity> place;
    QByteArray volume; // what the folder's disk called itself; empty where unknown
    // How long the folder's number lasts, which tells whether it can tell
    // the folder apart from another at its path.
    enum class Numbers { Fleeting, WhileMounted, OutlastMounts };
    Numbers placeNumbers = Numbers::Fleeting;
    // Entry k at index k; an entry whose line can't be read has no names.
    QList<RenamePlanEntry> plan;
    QList<JournalStep> steps; // in the order taken
};

JournalContents readJournal(const QByteArray &data);

// Whether a way back from a temporary name may make its target by `way`
// without the journal's record of it, when the journal can't be written:
// a second link of a file under a temporary name of the run is known for
// the run's by that name; an empty placeholder only by its record.
bool mayGoUnrecorded(platform::RenameWay way);

// The word a step record gives a step of `kind` ("park", "rename", "back").
QByteArray journalStepWord(RenameStep::Kind kind);
