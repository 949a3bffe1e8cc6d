// SPDX-License-Identifier: MIT
#include "runreport.h"

#include "platform/nativename.h"

RunReport describeRun(const QList<RenameOutcome> &outcomes, int listedAtMost)
{
    RunReport report;
    qsizetype renamed = 0;
    for (const RenameOutcome &outcome : outcomes)
        renamed += outcome.renamed ? 1 : 0;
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
        if (listed == listedAtMost) {
            report.text += QStringLiteral("\n  ……另有 %1 个文件没有改名").arg(failed - listed);
            break;
        }
        ++listed;
        report.text += QStringLiteral("\n  ") + platform::displayName(outcome.oldName) + QStringLiteral(" → ")
                       + platform::displayName(outcome.newName) + QStringLiteral("：") + failureText(outcome.failure);
        if (outcome.finalName.isEmpty())
            continue;
        if (outcome.finalName != outcome.oldName)
            report.text += QStringLiteral("（文件现名为 ") + platform::displayName(outcome.finalName) + QStringLiteral("）");
    }
    return report;
}
