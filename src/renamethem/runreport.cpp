// SPDX-License-Identifier: MIT
#include "runreport.h"

#include "platform/nativename.h"

// Turns the results of renaming into the Chinese text of a message: describeRun for a run that has
// just ended, describeRecovery for earlier runs that were cut short. Both only read their lists
// and build one string: a summary first, then a line per file up to listedAtMost, then a count of
// the rest. Names pass through platform::displayName, since they are kept as native bytes.
// whereNow supplies the last part of each recovery line.
RunReport describeRun(const QList<RenameOutcome> &outcomes, int listedAtMost)
{
    RunReport report;
    qsizetype renamed = 0;
    for (const RenameOutcome &outcome : outcomes)
        renamed += outcome.renamed ? 1 : 0;
    // An empty list counts as success too, as 0 equals 0.
    report.allRenamed = renamed == outcomes.size();
    if (report.allRenamed) {
        report.text = QStringLiteral(" 批量改名成功!");
        return report;
    }

    report.text = QStringLiteral(" 批量改名没有全部完成：共 %1 个文件，已改名 %2 个。\n以下文件没有改名：")
                      .arg(outcomes.size())
                      .arg(renamed);
    int listed = 0;
    const qsizetype failed = outcomes.size() - renamed;
    for (const RenameOutcome &outcome : outcomes) {
        if (outcome.renamed)
            continue;
        // Tested before a line is added, so the count appears only when files are left over: 25
        // failures with a limit of 20 give 20 lines and "5", while exactly 20 failures give no
        // count.
        if (listed == listedAtMost) {
            report.text += QStringLiteral("\n  ……另有 %1 个文件没有改名").arg(failed - listed);
            break;
        }
        ++listed;
        report.text += QStringLiteral("\n  ") + platform::displayName(outcome.oldName) + QStringLiteral(" → ")
            + platform::displayName(outcome.newName) + QStringLiteral("：") + problemText(outcome.failure);
        if (outcome.finalName.isEmpty())
            continue;
        // Hidden is asked first, because a temporary name differs from the old name as well and
        // would otherwise be reported as an ordinary present name.
        if (outcome.hidden)
            report.text += QStringLiteral("（文件仍在临时名 ") + platform::displayName(outcome.finalName)
                + QStringLiteral(" 下，改名记录已保留，下次启动时再处理）");
        else if (outcome.finalName != outcome.oldName)
            report.text
                += QStringLiteral("（文件现名为 ") + platform::displayName(outcome.finalName) + QStringLiteral("）");
    }
    return report;
}

namespace {

// The order of the tests decides the wording: an absent file has no name to compare, and a hidden
// one must be told apart before its name is compared with the two wanted ones.
QString whereNow(const RecoveredFile &file)
{
    if (file.nowAt.isEmpty())
        return QStringLiteral("找不到文件");
    if (file.hidden)
        return QStringLiteral("仍在临时名 ") + platform::displayName(file.nowAt) + QStringLiteral(" 下");
    if (file.nowAt == file.newName)
        return QStringLiteral("已改名");
    if (file.nowAt == file.oldName)
        return QStringLiteral("没有改名");
    return QStringLiteral("没有改名，文件现名为 ") + platform::displayName(file.nowAt);
}

} // namespace

// Gives an empty string for no runs. One kept journal among the runs is enough to change the
// opening sentence to the one that says work is left.
QString describeRecovery(const QList<RecoveredRun> &runs, int listedAtMost)
{
    if (runs.isEmpty())
        return {};
    bool allDone = true;
    for (const RecoveredRun &run : runs)
        allDone = allDone && !run.journalKept;
    QString text = allDone ? QStringLiteral(" 上次的批量改名被中断了，现已处理完毕，每个文件都在可见的名字下。")
                           : QStringLiteral(" 上次的批量改名被中断了，还有文件没能处理完。");
    for (const RecoveredRun &run : runs) {
        text += QStringLiteral("\n\n文件夹 ") + platform::displayName(run.folder);
        if (run.folderMissing)
            text += QStringLiteral(" 已不存在（也许已改名、已删除，或所在的盘没有接上）");
        text += QStringLiteral("：");
        int listed = 0;
        for (const RecoveredFile &file : run.files) {
            if (run.folderMissing && !file.hidden)
                continue; // where it is can't be seen; only a hidden file needs saying
            if (listed == listedAtMost) {
                text += QStringLiteral("\n  ……另有 %1 个文件").arg(run.files.size() - listed);
                break;
            }
            ++listed;
            text += QStringLiteral("\n  ") + platform::displayName(file.oldName) + QStringLiteral(" → ")
                + platform::displayName(file.newName) + QStringLiteral("：") + whereNow(file);
        }
        if (run.journalKept)
            text += QStringLiteral("\n改名记录保留在 ") + platform::displayName(run.journalPath)
                + QStringLiteral("，下次启动时再处理。");
    }
    return text;
}
