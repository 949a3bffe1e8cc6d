// SPDX-License-Identifier: MIT
#pragma once

#include "platform/files/volumes.h"

#include <QByteArray>
#include <QComboBox>
#include <QHash>
#include <QIcon>

#include <functional>

namespace platform {

class DirectoryListBox;

// The volume box: one entry per volume (mountedVolumes): a drive on Windows,
// a mount elsewhere. Choosing another volume moves the linked folder pane to
// that volume's current folder: the folder last shown on it during this run,
// or else the folder currentFolderOnVolume gives. Each change of the chosen entry counts at once:
// a click in the list, an arrow key on the closed box, and each arrow key
// step inside the open list too.
class DriveComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget *parent = nullptr);

    // Links the folder pane; the folder it shows counts as shown on its
    // volume.
    void setDirList(DirectoryListBox *dirList);

    using Kind = VolumeKind;
    void setKindIcon(Kind kind, const QIcon &icon);

    // Where the volumes come from: the system's mount table unless another
    // source is handed in. The list is read again when it drops down and
    // whenever the folder pane moves.
    using VolumeSource = std::function<QList<Volume>()>;
    void setVolumeSource(VolumeSource source);
    const QList<Volume> &volumes() const { return m_volumes; }

    // The mount point of the current volume.
    QByteArray drive() const { return m_drive; }
    // The mount point of the listed volume that holds `folder`.
    QByteArray volumeOf(const QByteArray &folder) const;

    // Switches to the volume mounted at `mountPoint`, just as choosing it in
    // the list does. Nothing happens when it is the current volume. The
    // folder pane moves only when it shows another volume; when the volume
    // can't be entered it stays where it was (and shows that folder anew).
    void setDrive(const QByteArray &mountPoint);

    // Reads the volumes again before the list drops down.
    void showPopup() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readVolumes();
    void fillEntries();
    void selectDrive();
    void folderShown();

    DirectoryListBox *m_dirList = nullptr;
    VolumeSource m_source;
    QList<Volume> m_volumes;
    QByteArray m_drive;
    QHash<int, QIcon> m_kindIcons;
    // The folder last shown on each volume, by mount point.
    QHash<QByteArray, QByteArray> m_lastFolders;
};

} // namespace platform
