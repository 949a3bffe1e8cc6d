// SPDX-License-Identifier: MIT
#include "drivecombobox.h"

#include "directorylistbox.h"
#include "filesystem.h"

#include <QFile>
#include <QStorageInfo>

namespace platform {

// Shows one entry, the volume that holds the process's current folder; fillEntries() builds it
// from scratch, at construction and after each icon change.
DriveComboBox::DriveComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    setIconSize(QSize(16, 16));
    fillEntries();
}

void DriveComboBox::setKindIcon(Kind kind, const QIcon &icon)
{
    m_kindIcons.insert(int(kind), icon);
    fillEntries();
}

void DriveComboBox::fillEntries()
{
    clear();
    const QStorageInfo here(QString::fromLocal8Bit(currentFolder()));
    m_drive = QFile::encodeName(here.rootPath());
    // A volume without a name is labelled with its device: root / on /dev/sda1 reads "/
    // [/dev/sda1]".
    QString label = here.name().isEmpty() ? QString::fromLocal8Bit(here.device()) : here.name();
    addItem(m_kindIcons.value(int(Kind::Fixed)),
            here.rootPath() + QStringLiteral(" [") + label.toLower() + u']');
    setCurrentIndex(0);
}

} // namespace platform
