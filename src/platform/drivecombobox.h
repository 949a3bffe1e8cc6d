// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QComboBox>
#include <QHash>
#include <QIcon>

namespace platform {

class DirectoryListBox;

// The volume box: one entry per mounted volume, the mount point standing for
// the drive. Choosing another volume moves the linked folder pane there.
class DriveComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget *parent = nullptr);

    void setDirList(DirectoryListBox *dirList) { m_dirList = dirList; }

    enum class Kind { Removable, Fixed, Network, Cdrom, Ram };
    void setKindIcon(Kind kind, const QIcon &icon);

    // The mount point of the current volume.
    QByteArray drive() const { return m_drive; }

private:
    void fillEntries();

    DirectoryListBox *m_dirList = nullptr;
    QByteArray m_drive;
    QHash<int, QIcon> m_kindIcons;
};

} // namespace platform
