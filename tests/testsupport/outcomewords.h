// SPDX-License-Identifier: MIT
#pragma once

#include "renamethem/run/renamerun.h"

#include <QByteArray>

// A short word for a problem, for test tables and failure messages.
inline QByteArray problemWord(RenameProblem problem)
{
    switch (problem) {
    case RenameProblem::None:
        return "None";
    case RenameProblem::NameTaken:
        return "NameTaken";
    case RenameProblem::DuplicateInBatch:
        return "DuplicateInBatch";
    case RenameProblem::NameNotAllowed:
        return "NameNotAllowed";
    case RenameProblem::NameTooLong:
        return "NameTooLong";
    case RenameProblem::FileGone:
        return "FileGone";
    case RenameProblem::NoPermission:
        return "NoPermission";
    case RenameProblem::AlreadyRenamed:
        return "AlreadyRenamed";
    case RenameProblem::NotRecorded:
        return "NotRecorded";
    case RenameProblem::FolderUnreachable:
        return "FolderUnreachable";
    case RenameProblem::ProgramFile:
        return "ProgramFile";
    case RenameProblem::Other:
        break;
    }
    return "Other";
}

// A short word for what became of an entry of a run.
inline QByteArray failureWord(const RenameOutcome &outcome)
{
    if (outcome.renamed)
        return "renamed";
    if (outcome.hidden)
        return "hidden";
    return outcome.failure == RenameProblem::None ? QByteArray("untouched") : problemWord(outcome.failure);
}
