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
    // Under none of the names its run gave it, while the run may have left
    // it under a temporary name: it may be on a disk that is not there now.
    bool unseen = false;
};

struct RecoveredRun
{
    QByteArray folder;
    QByteArray journalPath;
    QList<RecoveredFile> files; // each file once, in the run's order
    // Nothing is decided where the run's folder is out of reach: gone, or a
    // folder at its path that is not the run's (another card in the slot).
    bool folderMissing = false;
    bool otherFolder = false; // out of reach because a folder of the same path is another one
    // Nothing tells the disk at the folder's path apart from the run's (it
    // has no identity of its own), and a file the journal says waits under a
    // temporary name is not there: this may be another card holding copies
    // of the same files, and nothing is decided.
    bool journalDisagrees = false;
    // The folder or its disk could not be asked during the recovery (a card
    // pulled out meanwhile, a failing disk): what was not done stays to do.
    bool folderUnreachable = false;
    // The journal stays for the next start: a file may still be under a
    // temporary name, or something the run made could not be taken away.
    bool journalKept = false;
    // The journal could not be removed though nothing is left to do (a
    // read-only state folder); the next start finds it again.
    bool journalStuck = false;
    // The journal names files outside its folder, or a folder that is not a
    // whole path: it is left alone, and nothing is done by it.
    bool journalRefused = false;
    bool journalUnreadable = false; // it could not be opened at all
    // The state folder itself can't be listed (journalPath names it): no
    // journal in it can be seen.
    bool stateFolderUnreadable = false;
    // This start moved or removed something by this journal.
    bool changedNow = false;
};

// Finishes every run whose journal lies in `stateFolder` and whose process
// has ended (a run that lives holds its journal, and is left alone). Where
// each file is now is looked up in the folder, by the file each entry's
// old name held when it was chosen: what the journal says decides only
// where to look first. A file that its run left under a temporary name
// goes back to its old name, else to its new name, else to "stem (n).ext";
// an empty placeholder or a second name that a step cut short had made
// goes; what the run did not finish is left as it is. Every step is
// recorded in the run's journal first, where it can be written, so that a
// recovery cut short ends the same when it is done again. The journal goes
// when nothing is left to do; it stays when its folder is out of reach, a
// file could leave its temporary name by no way, or a file may be on a
// disk that is not there. Runs that moved nothing are finished without a
// word. `afterStep`, where given, is called right after each step.
QList<RecoveredRun> recoverInterruptedRuns(const QByteArray &stateFolder,
                                           const std::function<void(const RenameStep &)> &afterStep = {});
