// SPDX-License-Identifier: MIT
#include "drivecombobox.h"

#include "listkeys.h"

#include "directorylistbox.h"
#include "platform/files/filesystem.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QScrollBar>

namespace platform {
// Lists the volumes and keeps the chosen one in step with the linked folder pane, in both
// directions. A choice by the user reaches setDrive, which sends the pane to a folder on that
// volume; the pane's changed signal then comes back through folderShown, which settles m_drive and
// remembers the folder. Only activated is connected, and setCurrentIndex doesn't emit it, so
// selecting an entry from code starts no further move.
DriveComboBox::DriveComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_source(mountedVolumes)
{
    setEditable(false);
    setIconSize(QSize(16, 16));
    m_volumes = m_source();
    m_drive = volumeOf(currentFolder());
    fillEntries();
    connect(this, &QComboBox::activated, this, [this](int index) { setDrive(itemData(index).toByteArray()); });
    view()->installEventFilter(this);
}

void DriveComboBox::setDirList(DirectoryListBox *dirList)
{
    // Otherwise moves of the former pane would still reach folderShown.
    if (m_dirList)
        disconnect(m_dirList, nullptr, this, nullptr);
    m_dirList = dirList;
    if (!m_dirList)
        return;
    connect(m_dirList, &DirectoryListBox::changed, this, &DriveComboBox::folderShown);
    // Catches up with the folder the pane shows already, as changed fires only on later moves.
    folderShown();
}

void DriveComboBox::setKindIcon(Kind kind, const QIcon &icon)
{
    m_kindIcons.insert(int(kind), icon);
    fillEntries();
}

void DriveComboBox::setVolumeSource(VolumeSource source)
{
    m_source = std::move(source);
    readVolumes();
    if (m_dirList) {
        folderShown();
    } else {
        m_drive = volumeOf(currentFolder());
        setCurrentIndex(findData(m_drive));
    }
}

QByteArray DriveComboBox::volumeOf(const QByteArray &folder) const
{
    return volumeHolding(m_volumes, folder);
}

void DriveComboBox::setDrive(const QByteArray &mountPoint)
{
    // With no entry selected, even the same mount point goes on, so that its entry gets selected.
    if (currentIndex() >= 0 && mountPoint == m_drive)
        return;
    m_drive = mountPoint;
    selectDrive();
    if (!m_dirList || mountPoint == volumeOf(m_dirList->directory()))
        return;
    QByteArray folder = m_lastFolders.value(mountPoint);
    // A remembered folder may have been deleted since it was shown.
    if (folder.isEmpty() || !folderExists(folder))
        folder = currentFolderOnVolume(mountPoint);
    // If the volume can't be entered, the pane still emits changed, and folderShown sets the box
    // back to the volume the pane is really on.
    m_dirList->changeFolder(folder);
}

void DriveComboBox::showPopup()
{
    readVolumes();
    // Long entries (labels, network sources) show whole in the list.
    QAbstractItemView *list = view();
    // The widest entry, the frame on both sides and room for the scroll bar.
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth()
                          + list->verticalScrollBar()->sizeHint().width());
    QComboBox::showPopup();
}

bool DriveComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // In the open list an arrow key chooses the entry it moves to, at once.
    if (watched == view() && event->type() == QEvent::KeyPress && stepsInList(static_cast<QKeyEvent *>(event))) {
        const int before = view()->currentIndex().row();
        // Calls the view's handler directly, so the key doesn't pass through this filter again;
        // the cast is needed because event() is public only in QObject. Comparing rows around it
        // shows whether the key moved.
        static_cast<QObject *>(view())->event(event);
        const int after = view()->currentIndex().row();
        if (after >= 0 && after != before) {
            setCurrentIndex(after);
            setDrive(itemData(after).toByteArray());
        }
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void DriveComboBox::readVolumes()
{
    QList<Volume> volumes = m_source ? m_source() : QList<Volume>();
    // An unchanged list keeps its entries and selection untouched.
    if (volumes == m_volumes)
        return;
    m_volumes = std::move(volumes);
    fillEntries();
}

void DriveComboBox::fillEntries()
{
    clear();
    for (const Volume &volume : std::as_const(m_volumes))
        addItem(m_kindIcons.value(int(volume.kind)), volume.text, volume.mountPoint);
    // findData gives -1 for an unlisted volume, which leaves no entry selected.
    setCurrentIndex(findData(m_drive));
}

void DriveComboBox::selectDrive()
{
    const int index = findData(m_drive);
    // Unlike fillEntries, this keeps the former selection when the volume isn't listed.
    if (index >= 0)
        setCurrentIndex(index);
}

void DriveComboBox::folderShown()
{
    // Must come first, as volumeOf searches m_volumes and the folder may lie on a volume mounted
    // since the last reading.
    readVolumes();
    const QByteArray folder = m_dirList->directory();
    m_drive = volumeOf(folder);
    m_lastFolders.insert(m_drive, folder);
    selectDrive();
}

} // namespace platform
