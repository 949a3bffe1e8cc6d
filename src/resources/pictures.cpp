// SPDX-License-Identifier: MIT
#include "pictures.h"

#include "picturefiles.h"

#include <QHash>

// Maps each picture to its resource name and design size, and hands out icons made from them.
// picture() asks pictureAt for pixmaps at several ratios, and pictureAt in turn uses pictureName
// and designSize, so a new picture needs its name here before it can be drawn.
QString pictureName(Picture which)
{
    switch (which) {
    case Picture::Program:
        return QStringLiteral("program");
    case Picture::ToolRename:
        return QStringLiteral("tool_rename");
    case Picture::ToolHelp:
        return QStringLiteral("tool_help");
    case Picture::ToolExit:
        return QStringLiteral("tool_exit");
    case Picture::FileRow:
        return QStringLiteral("file_row");
    case Picture::RenameRow:
        return QStringLiteral("rename_row");
    case Picture::ArrowUp:
        return QStringLiteral("arrow_up");
    case Picture::ArrowDown:
        return QStringLiteral("arrow_down");
    case Picture::Apply:
        return QStringLiteral("apply");
    case Picture::Close:
        return QStringLiteral("close");
    case Picture::DriveRemovable:
        return QStringLiteral("drive_removable");
    case Picture::DriveFixed:
        return QStringLiteral("drive_fixed");
    case Picture::DriveNetwork:
        return QStringLiteral("drive_network");
    case Picture::DriveCdrom:
        return QStringLiteral("drive_cdrom");
    case Picture::DriveRam:
        return QStringLiteral("drive_ram");
    case Picture::FolderClosed:
        return QStringLiteral("folder_closed");
    case Picture::FolderOpen:
        return QStringLiteral("folder_open");
    case Picture::FolderCurrent:
        return QStringLiteral("folder_current");
    }
    // Reached only by a value outside the enumeration; with no default above, a compiler can warn
    // about a forgotten picture.
    return {};
}

int designSize(Picture which)
{
    return which == Picture::Program ? 32 : 16;
}

QIcon picture(Picture which)
{
    // Icons are shared: every row of a list shows the same one.
    static QHash<int, QIcon> cache;
    // A picture is drawn at its first request only; later calls return a copy of the cached icon,
    // which shares its data.
    const auto it = cache.constFind(int(which));
    if (it != cache.constEnd())
        return *it;
    QIcon icon;
    icon.addPixmap(pictureAt(which, 1.0));
    icon.addPixmap(pictureAt(which, 2.0));
    // The program's icon also gets a 16-pixel form, 32 * 0.5, beside those of 32 and 64 pixels.
    if (which == Picture::Program)
        icon.addPixmap(pictureAt(which, 0.5));
    cache.insert(int(which), icon);
    return icon;
}
