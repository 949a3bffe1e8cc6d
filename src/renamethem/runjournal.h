// SPDX-License-Identifier: MIT
#pragma once

#include "renamestep.h"

#include "platform/filerename.h"
#include "platform/lockedfile.h"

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
//   entry <k> x<old> x<new> <identity>
//   begin
//   step <n> <park|rename|back> <k> x<from> x<to>
//   placeholder <n> <identity>        the empty file the step made at its target
//   link <n>                          the step gave the file its target as a second name
//   done <n> | failed <n>
// A last line cut short by a crash is no record.
class RunJournal
{
public:
    // Starts the journal of a run in `stateFolder`; null, with `error`
    // saying why, when it can't be written.
    static std::unique_ptr<RunJournal> begin(const QByteArray &stateFolder, const QByteArray &folder,
                                             const QList<RenamePlanEntry> &plan, QString *error);
    // Goes on with the journal of a run that has ended, to record what its
    // recovery does; `lastStep` is the number of the last step recorded.
    RunJournal(platform::LockedFile file, int lastStep);

    const QByteArray &path() const { return m_file.path(); }

    // Whether the step is on the disk and may be taken.
    bool stepStarting(const RenameStep &step);
    void placeholderMade(const platform::EntryIdentity &placeholder);
    void linkMade();
    // What the rename of a step makes on its way, recorded.
    platform::RenameObserver observer();
    void stepEnded(bool happened);

    // Ends the journal: removed, or kept (and let go) for the next start
    // to finish what this run could not.
    void close(bool keep);

private:
    platform::LockedFile m_file;
    int m_step = 0;
};

// What a journal says, read back.
struct JournalStep
{
    enum class Outcome { Unknown, Done, Failed };
    int number = 0;
    RenameStep step;
    Outcome outcome = Outcome::Unknown;
    std::optional<platform::EntryIdentity> placeholder;
    bool linkMade = false;
};

struct JournalContents
{
    bool isJournal = false; // the file is a journal of this program
    bool complete = false;  // the list of entries was written to its end
    QByteArray folder;
    QList<RenamePlanEntry> plan;
    QList<JournalStep> steps;
};

JournalContents readJournal(const QByteArray &data);
