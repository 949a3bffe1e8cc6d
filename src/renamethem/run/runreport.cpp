// SPDX-License-Identifier: MIT
#include "runreport.h"

#include "namefault.h"

#include "platform/files/nativename.h"

// Turns the results of a rename run, and of the recovery of interrupted runs, into the text shown
// to the user. Both forms of describeRun end in the one that takes traits, which counts first and
// then lists the files left behind. describeRecovery asks oneLine about each run first; a run with
// no such line gets a full section, in which whereNow words the place of each listed file. The
// functions keep no state and only read the outcome flags, and since these overlap, the order of
// the tests decides what is said.
RunReport describeRun(const QList<RenameOutcome> &outcomes, int listedAtMost)
{
    return describeRun(outcomes, platform::FolderTraits(), listedAtMost);
}

RunReport describeRun(const QList<RenameOutcome> &outcomes, const platform::FolderTraits &traits, int listedAtMost)
{
    RunReport report;
    qsizetype renamed = 0;
    for (const RenameOutcome &outcome : outcomes)
        renamed += outcome.renamed ? 1 : 0;
    // An empty list counts as all renamed, since 0 == 0.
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
        // Tested before a file is added, so the closing line appears only when at least one more
        // failure exists. With 23 failures and a limit of 20, the 21st lands here and the text
        // says 23 - 20 = 3 more.
        if (listed == listedAtMost) {
            report.text += QStringLiteral("\n  ……另有 %1 个文件没有改名").arg(failed - listed);
            break;
        }
        ++listed;
        report.text += QStringLiteral("\n  ") + platform::displayName(outcome.oldName) + QStringLiteral(" → ")
            + platform::displayName(outcome.newName) + QStringLiteral("：")
            + problemText(outcome.failure, outcome.newName, traits);
        // Without a known final name there is no place to tell, so the reason alone stands.
        if (outcome.finalName.isEmpty())
            continue;
        // Tested before the name comparison: a temporary name differs from the old name too, and
        // the other branch would not say that the journal was kept.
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

QString whereNow(const RecoveredFile &file)
{
    // The order of these tests matters: an unseen file must be told before the empty-name test,
    // which would call it simply not found.
    if (file.unseen)
        return QStringLiteral("不在上次改名留下的任何名字下（也许在另一个盘上）");
    if (file.nowAt.isEmpty())
        return QStringLiteral("找不到文件");
    // Comes before the comparisons with the old and new names, so that a file still waiting is
    // never reported by its name alone.
    if (file.hidden)
        return QStringLiteral("仍在临时名 ") + platform::displayName(file.nowAt) + QStringLiteral(" 下");
    if (file.nowAt == file.newName)
        return QStringLiteral("已改名");
    if (file.nowAt == file.oldName)
        return QStringLiteral("没有改名");
    // What remains is a third name, such as the numbered "a (1).txt" that putBack falls back on.
    return QStringLiteral("没有改名，文件现名为 ") + platform::displayName(file.nowAt);
}

QString journalLine(const RecoveredRun &run, const QString &what)
{
    return QStringLiteral("改名记录 ") + platform::displayName(run.journalPath) + what;
}

// A run whose journal only needs saying once more: it could not be read,
// it was not acted on, or it is done with and could not be removed.
QString oneLine(const RecoveredRun &run)
{
    // Goes first because journalPath holds the state folder's path here, not a journal's.
    if (run.stateFolderUnreadable)
        return QStringLiteral("状态文件夹 ") + platform::displayName(run.journalPath)
            + QStringLiteral(" 无法读取，看不出上次的批量改名是否被中断，没有处理任何文件。");
    if (run.journalUnreadable)
        return journalLine(run, QStringLiteral(" 无法读取，没有按它处理任何文件。"));
    if (run.journalRefused)
        return journalLine(run, QStringLiteral(" 里有不属于其文件夹的名字，没有按它处理任何文件，记录留在原处。"));
    // A run that also changed something now falls through to its section, which lists the files
    // and mentions the stuck journal at its end.
    if (run.journalStuck && !run.changedNow)
        return journalLine(run, QStringLiteral(" 已处理完毕，但无法删除（状态文件夹也许是只读的）。"));
    // Empty tells describeRecovery to write a full section instead.
    return {};
}

QString section(const RecoveredRun &run, int listedAtMost)
{
    QString text = QStringLiteral("文件夹 ") + platform::displayName(run.folder);
    // Only the first reason that fits is given. A different folder at the same path is also out of
    // reach, so it is tested before the plain missing folder, which would hide it.
    if (run.journalDisagrees)
        text += QStringLiteral(
            " 里的文件与改名记录不符（也许插着的是另一张卡，存着同样文件的副本），没有按记录改动任何文件");
    else if (run.folderUnreachable)
        text += QStringLiteral(" 无法访问（也许卡已拔出，或盘出了故障），没有处理完");
    else if (run.otherFolder)
        text += QStringLiteral(" 已不是上次改名时的那个文件夹（也许插着的是另一张卡或另一个盘）");
    else if (run.folderMissing)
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
    else if (run.journalStuck)
        text += QStringLiteral("\n")
            + journalLine(run, QStringLiteral(" 无法删除（状态文件夹也许是只读的），下次启动时还会提到它。"));
    return text;
}

} // namespace

QString describeRecovery(const QList<RecoveredRun> &runs, int listedAtMost)
{
    QStringList lines;
    QStringList sections;
    bool allDone = true;
    for (const RecoveredRun &run : runs) {
        if (const QString line = oneLine(run); !line.isEmpty()) {
            lines.append(line);
            // A kept journal spoils the "all done" heading even when its run has only one line.
            allDone = allDone && !run.journalKept;
            continue;
        }
        allDone = allDone && !run.journalKept;
        sections.append(section(run, listedAtMost));
    }
    // With single lines alone there is no heading, as no run here has files to list.
    if (sections.isEmpty())
        return lines.join(u'\n');
    QString text = allDone ? QStringLiteral(" 上次的批量改名被中断了，现已处理完毕，每个文件都在可见的名字下。")
                           : QStringLiteral(" 上次的批量改名被中断了，还有文件没能处理完。");
    // as_const keeps the loop from detaching the shared list.
    for (const QString &part : std::as_const(sections))
        text += QStringLiteral("\n\n") + part;
    if (!lines.isEmpty())
        text += QStringLiteral("\n\n") + lines.join(u'\n');
    return text;
}
