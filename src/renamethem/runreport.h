// SPDX-License-Identifier: MIT
#pragma once

#include "renamerun.h"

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
