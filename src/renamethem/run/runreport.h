// SPDX-License-Identifier: MIT
#pragma once

#include "renamerun.h"
#include "runrecovery.h"

#include "platform/files/foldertraits.h"

#include <QList>
#include <QString>

// What the completion box of a run says.
struct RunReport
{
    bool allRenamed = false;
    QString text;
};

// " 批量改名成功!" only when every file was renamed; otherwise how many of
// how many were renamed and, for each file that was not, why and where it is.
RunReport describeRun(const QList<RenameOutcome> &outcomes, int listedAtMost = 20);
// The same, telling what is wrong with a new name that the folder, with
// its `traits`, does not allow.
RunReport describeRun(const QList<RenameOutcome> &outcomes, const platform::FolderTraits &traits,
                      int listedAtMost = 20);

// What the box at start-up says about runs that ended without finishing
// and were finished then: for each run its folder, and each file where it
// is now; whether a journal stays, and where. Empty when there were none.
QString describeRecovery(const QList<RecoveredRun> &runs, int listedAtMost = 20);
