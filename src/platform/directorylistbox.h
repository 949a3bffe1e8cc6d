// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QListWidget>

namespace platform {

class FileListBox;

// The folder pane: the root, each folder on the path, the current folder,
// then its sub-folders. A double click or Enter opens the highlighted entry;
// a single click or the arrow keys only move the highlight.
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
    // Makes `folder` the process's current folder and shows it. When the
    // system refuses, the pane stays on the folder it showed. In both cases
    // the entries are listed anew, the file list gets the folder and
    // `changed` fires. Nothing happens when `folder` is the current one.
    void setDirectory(const QByteArray &folder);

    // The folder an entry stands for.
    QByteArray folderOf(int row) const;
    // Opens the entry in `row`, as a double click or Enter on it does.
    void openEntry(int row);

Q_SIGNALS:
    void changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void enter(const QByteArray &folder);
    void fillEntries();

    FileListBox *m_fileList = nullptr;
    FolderIcons m_icons;
    QByteArray m_directory;
    QList<QByteArray> m_entryFolders;
};

} // namespace platform
