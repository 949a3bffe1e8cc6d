// SPDX-License-Identifier: MIT
#pragma once

#include "renamestep.h"

#include <QByteArray>
#include <QList>

#include <functional>

// What became of one file of a run that ended without finishing.
struct RecoveredFile
{
    QByteArray oldName;
    QByteArray newName;
    QByteArray nowAt;    // its name now; empty when it is not in the folder
    bool hidden = false; // still under a temporary name: every way back was refused
};

struct RecoveredRun
{
    QByteArray folder;
    QByteArray journalPath;
    QList<RecoveredFile> files; // each file once, in the run's order
    bool folderMissing = false;
    // The journal stays for the next start: a file may still be under a
    // temporary name.
    bool journalKept = false;
};

// Finishes every run whose journal lies in `stateFolder` and whose process
// has ended (a run that lives holds its journal, and is left alone). A file
// that its run left under a temporary name goes back to its old name, else
// to its new name, else to "stem (n).ext"; what its run did not finish it
// leaves as it is. Every step is recorded in the run's journal first, so
// that a recovery cut short ends the same when it is done again. The
// journal goes when nothing is left hidden; it stays when its folder is
// gone or a file could leave its temporary name by no way. Runs that moved
// nothing are finished without a word. `afterStep`, where given, is called
// right after each step.
QList<RecoveredRun> recoverInterruptedRuns(const QByteArray &stateFolder,
                                           const std::function<void(const RenameStep &)> &afterStep = {});
