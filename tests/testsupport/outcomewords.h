// SPDX-License-Identifier: MIT
#pragma once

#include "renamethem/renamerun.h"

#include <QByteArray>

// A short word for what became of an entry of a run, for test tables and
// failure messages.
inline QByteArray failureWord(const RenameOutcome &outcome)
{
    if (outcome.renamed)
        return "renamed";
    if (outcome.hidden)
        return "hidden";
    switch (outcome.failure) {
    case RenameFailure::None:
        return "untouched";
    case RenameFailure::NameTaken:
        return "NameTaken";
    case RenameFailure::FileGone:
        return "FileGone";
    case RenameFailure::NameNotAllowed:
        return "NameNotAllowed";
    case RenameFailure::NoPermission:
        return "NoPermission";
    case RenameFailure::NameTooLong:
        return "NameTooLong";
    case RenameFailure::AlreadyRenamed:
        return "AlreadyRenamed";
    case RenameFailure::Other:
        break;
    }
    return "Other";
}
