// SPDX-License-Identifier: MIT
#include "pictures.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace {

QString resourcePath(Picture which)
{
    switch (which) {
    case Picture::Program:
        return QStringLiteral(":/pictures/program.svg");
    case Picture::ToolRename:
        return QStringLiteral(":/pictures/tool_rename.svg");
    case Picture::ToolHelp:
        return QStringLiteral(":/pictures/tool_help.svg");
    case Picture::ToolExit:
        return QStringLiteral(":/pictures/tool_exit.svg");
    case Picture::FileRow:
        return QStringLiteral(":/pictures/file_row.svg");
    case Picture::RenameRow:
        return QStringLiteral(":/pictures/rename_row.svg");
    case Picture::ArrowUp:
        return QStringLiteral(":/pictures/arrow_up.svg");
    case Picture::ArrowDown:
        return QStringLiteral(":/pictures/arrow_down.svg");
    case Picture::Apply:
        return QStringLiteral(":/pictures/apply.svg");
    case Picture::Close:
        return QStringLiteral(":/pictures/close.svg");
    case Picture::DriveRemovable:
        return QStringLiteral(":/pictures/drive_removable.svg");
    case Picture::DriveFixed:
        return QStringLiteral(":/pictures/drive_fixed.svg");
    case Picture::DriveNetwork:
        return QStringLiteral(":/pictures/drive_network.svg");
    case Picture::DriveCdrom:
        return QStringLiteral(":/pictures/drive_cdrom.svg");
    case Picture::DriveRam:
        return QStringLiteral(":/pictures/drive_ram.svg");
    case Picture::FolderClosed:
        return QStringLiteral(":/pictures/folder_closed.svg");
    case Picture::FolderOpen:
        return QStringLiteral(":/pictures/folder_open.svg");
    case Picture::FolderCurrent:
        return QStringLiteral(":/pictures/folder_current.svg");
    }
    return {};
}

int designSize(Picture which)
{
    return which == Picture::Program ? 32 : 16;
}

} // namespace

QPixmap pictureAt(Picture which, qreal devicePixelRatio)
{
    const int side = designSize(which);
    QPixmap pixmap(qRound(side * devicePixelRatio), qRound(side * devicePixelRatio));
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resourcePath(which));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon picture(Picture which)
{
    // Icons are shared: every row of a list shows the same one.
    static QHash<int, QIcon> cache;
    const auto it = cache.constFind(int(which));
    if (it != cache.constEnd())
        return *it;
    QIcon icon;
    icon.addPixmap(pictureAt(which, 1.0));
    icon.addPixmap(pictureAt(which, 2.0));
    if (which == Picture::Program)
        icon.addPixmap(pictureAt(which, 0.5));
    cache.insert(int(which), icon);
    return icon;
}
