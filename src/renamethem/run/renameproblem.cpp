// SPDX-License-Identifier: MIT
#include "renameproblem.h"

// Gives the Chinese text for each reason a file was not renamed. None yields an empty string, and
// Other falls to the general text after the switch, as would a value outside the enumeration.
QString problemText(RenameProblem problem)
{
    switch (problem) {
    case RenameProblem::None:
        return {};
    case RenameProblem::NameTaken:
        return QStringLiteral("新文件名已被其他文件占用");
    case RenameProblem::DuplicateInBatch:
        return QStringLiteral("新文件名与本批中前面的文件重复");
    case RenameProblem::NameNotAllowed:
        return QStringLiteral("文件名不允许");
    case RenameProblem::NameTooLong:
        return QStringLiteral("文件名太长");
    case RenameProblem::FileGone:
        return QStringLiteral("文件已不存在");
    case RenameProblem::NoPermission:
        return QStringLiteral("没有权限");
    case RenameProblem::AlreadyRenamed:
        return QStringLiteral("同一文件在本批中列了两次，已按前面的一项改名");
    case RenameProblem::NotRecorded:
        return QStringLiteral("无法写入改名记录，改名已停止");
    case RenameProblem::FolderUnreachable:
        return QStringLiteral("文件夹或它所在的盘已无法访问（也许卡已拔出），改名已停止");
    case RenameProblem::ProgramFile:
        return QStringLiteral("这是 Quillox 自己的程序文件，改名后 Quillox 将无法运行");
    // Leaves the switch for the text below. As there is no default case, a compiler that checks
    // switches can warn when a new enumerator has no text.
    case RenameProblem::Other:
        break;
    }
    return QStringLiteral("系统拒绝改名");
}
