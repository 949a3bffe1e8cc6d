// SPDX-License-Identifier: MIT
#pragma once

#include "platform/text/namecollator.h"

#include <QByteArray>
#include <QIcon>
#include <QListWidget>

namespace platform {

class FileListBox;

// The folder pane: the root, each folder on the path, the current folder
// (highlighted, with a picture of its own), then its sub-folders ordered by
// name with letter case ignored; hidden folders are left out, and each level
// is indented one step further. A double click or Enter opens the
// highlighted entry; a single click or the arrow keys only move the
// highlight.
class DirectoryListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit DirectoryListBox(QWidget *parent = nullptr);

    struct FolderIcons
    {
        QIcon closed;
        QIcon open;
        QIcon current;
    };
    void setFolderIcons(const FolderIcons &icons);

    // The hidden file list that gets each new folder before `changed` fires.
    void setFileList(FileListBox *fileList) { m_fileList = fileList; }

    QByteArray directory() const { return m_directory; }
    // Nothing happens when `folder` is the current folder (compared as the
    // system compares names: letter case counts on Unix, not on Windows).
    // Otherwise the pane goes there as `changeFolder` says.
    void setDirectory(const QByteArray &folder);
    // Makes `folder` the process's current folder and shows it. When the
    // system refuses, the pane stays on the folder it showed, or, if that
    // one has gone meanwhile, on the nearest folder above it that still
    // exists. Either way the entries are listed anew, the file list gets the
    // folder and `changed` fires.
    void changeFolder(const QByteArray &folder);

    // The folder an entry stands for.
    QByteArray folderOf(int row) const;
    // How many steps an entry is indented: 0 for the root.
    int levelOf(int row) const;
    // The entry of the current folder.
    int currentFolderRow() const { return m_currentRow; }
    // Opens the entry in `row`, as a double click or Enter on it does.
    void openEntry(int row);

Q_SIGNALS:
    void changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillEntries();

    FileListBox *m_fileList = nullptr;
    FolderIcons m_icons;
    QByteArray m_directory;
    QList<QByteArray> m_entryFolders;
    int m_currentRow = 0;
    NameCollator m_collator;
};

} // namespace platform
