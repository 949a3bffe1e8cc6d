// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

namespace platform {

// A folder the program holds open while it works in it. On Unix every call
// made through it reaches the folder itself, wherever it is moved to
// meanwhile; on Windows the folder can't be moved, renamed or deleted while
// it is held.
class HeldFolder
{
public:
    HeldFolder() = default;
    // Holds `path`; invalid where it can't be opened as a folder.
    explicit HeldFolder(const QByteArray &path);
    ~HeldFolder();
    HeldFolder(HeldFolder &&other) noexcept;
    HeldFolder &operator=(HeldFolder &&other) noexcept;
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;

    bool isValid() const;
    // The folder's path when it was opened: what the user chose.
    const QByteArray &path() const { return m_path; }
    // Unix: the open folder's descriptor, -1 when invalid.
    int descriptor() const { return m_fd; }
    // Whether the folder itself has been deleted meanwhile (on Unix: it has
    // no name left). A folder that can't be asked counts as deleted.
    bool isDeleted() const;
    // Whether the folder was asked and has been deleted: nothing can be in it
    // any more.
    bool wasDeleted() const;
    // When the folder's names last changed, in seconds since 1970, by the
    // folder's own clock (its file system's, or its server's, which need
    // not agree with this machine's); 0 where it can't be asked.
    qint64 lastChange() const;

private:
    void close();

    QByteArray m_path;
    int m_fd = -1;            // Unix
    void *m_handle = nullptr; // Windows: the folder's handle
};

// Where a file call looks: a whole path, or a name in a held folder, which
// on Unix is reached through the folder itself and not through its path.
class FilePlace
{
public:
    // A whole path (the implicit form keeps the many path calls as they are).
    FilePlace(const QByteArray &path) // NOLINT(google-explicit-constructor)
        : m_path(path)
        , m_name(path)
    {
    }
    FilePlace(const HeldFolder &folder, const QByteArray &name);

    // The whole path, as the folder's path and the name: what a watcher
    // and a message are told.
    const QByteArray &path() const { return m_path; }
    // Unix: the folder the name is relative to, -1 for a whole path.
    int folderDescriptor() const { return m_folder ? m_folder->descriptor() : -1; }
    // The name relative to folderDescriptor(), or the whole path.
    const QByteArray &name() const { return m_name; }
    const HeldFolder *folder() const { return m_folder; }

private:
    const HeldFolder *m_folder = nullptr;
    QByteArray m_path;
    QByteArray m_name;
};

} // namespace platform
