// SPDX-License-Identifier: MIT
#pragma once

#include "platform/files/foldertraits.h"
#include "renamethem/run/renamerun.h"
#include "testsupport/fixturefolder.h"
#include "testsupport/folderstate.h"

#include <QByteArray>
#include <QList>

// A batch for the crash tests: the files it renames, the files beside it,
// and the renames in run order.
struct CrashPlan
{
    QList<QByteArray> files;   // in the batch, each holding "was <name>"
    QList<QByteArray> outside; // in the folder, not in the batch, each holding "outside <name>"
    QList<QByteArray> plan;    // "old > new", in run order
    bool caseInsensitive = false;
};

inline CrashPlan crashPlan(const QList<QByteArray> &files, const QList<QByteArray> &outside,
                           const QList<QByteArray> &plan, bool caseInsensitive = false)
{
    CrashPlan crash;
    crash.files = files;
    crash.outside = outside;
    crash.plan = plan;
    crash.caseInsensitive = caseInsensitive;
    return crash;
}

// The plan's entries, each with the file its old name holds in `folder` now.
inline QList<RenamePlanEntry> planIn(const QByteArray &folder, const CrashPlan &crash)
{
    QList<RenamePlanEntry> entries;
    for (const QByteArray &line : crash.plan) {
        const qsizetype arrow = line.indexOf(" > ");
        const QByteArray oldName = line.first(arrow);
        entries.append({oldName, line.sliced(arrow + 3), identifyFiles(folder, {oldName}).first()});
    }
    return entries;
}

inline platform::FolderTraits traitsOf(const CrashPlan &crash)
{
    platform::FolderTraits traits;
    traits.caseInsensitive = crash.caseInsensitive;
    return traits;
}

inline bool fillFolder(FixtureFolder &folder, const CrashPlan &crash)
{
    for (const QByteArray &name : crash.outside) {
        if (!folder.addFileWithContent(name, "outside " + name))
            return false;
    }
    return folderstate::fill(folder, crash.files);
}
