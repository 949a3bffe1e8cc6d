// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QPixmap>

enum class Picture {
    Program,
    ToolRename,
    ToolHelp,
    ToolExit,
    FileRow,
    RenameRow,
    ArrowUp,
    ArrowDown,
    Apply,
    Close,
    DriveRemovable,
    DriveFixed,
    DriveNetwork,
    DriveCdrom,
    DriveRam,
    FolderClosed,
    FolderOpen,
    FolderCurrent,
};

// The picture as an icon, sharp at any scale.
QIcon picture(Picture which);

// The picture drawn at its design size (32 x 32 for the program, 16 x 16 for
// the others) for the given device pixel ratio.
QPixmap pictureAt(Picture which, qreal devicePixelRatio = 1.0);
