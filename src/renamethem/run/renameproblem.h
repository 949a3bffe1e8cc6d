// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Why a file of a batch does not get its new name: seen in the preview
// before applying, or met by the run.
enum class RenameProblem {
    None,
    NameTaken,        // another file has the new name
    DuplicateInBatch, // an earlier file of the batch gets the same name
    NameNotAllowed,   // not a file name of the folder, or the file system refuses it
    NameTooLong,
    FileGone,       // the file is no longer there under the name it was listed with
    NoPermission,   // the folder or the file is protected, or read-only
    AlreadyRenamed, // the file was listed twice, and an earlier entry has renamed it
    NotRecorded,    // the run's journal could not be written, and the run stopped
    // The folder or its disk went out of reach (a card pulled out, the
    // folder deleted), and the run stopped.
    FolderUnreachable,
    ProgramFile, // the file is one of the running program's own (OwnProgram): never renamed
    Other,
};

// The reason as the user reads it; empty for None.
QString problemText(RenameProblem problem);
