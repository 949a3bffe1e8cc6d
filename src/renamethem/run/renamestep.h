// SPDX-License-Identifier: MIT
#pragma once

#include "platform/files/filerename.h"

#include <QByteArray>

// One file of a run: its name and the name it is to get, both without
// folder, as the system spells them, and the file the old name held when
// the user chose it. The run moves that file only.
struct RenamePlanEntry
{
    QByteArray oldName;
    QByteArray newName;
    platform::EntryIdentity file;
};

// One file-system step of a run.
struct RenameStep
{
    enum class Kind {
        Park,    // a file of the run goes under a temporary name, to free its name in a cycle
        Rename,  // entry's file gets its new name
        PutBack, // entry's file leaves its temporary name without its new name
    };
    Kind kind = Kind::Rename;
    qsizetype entry = -1; // the entry whose file moves
    QByteArray from;      // names inside the run's folder
    QByteArray to;
};
