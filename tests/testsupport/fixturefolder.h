// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QTemporaryDir>

// A temporary folder that tests fill with files, by raw names, sizes and
// times; removed with everything in it at the end.
class FixtureFolder
{
public:
    // Inside `parent`, the system's temporary folder unless given: a test
    // that links to a file of its own gives a folder of that file's system.
    explicit FixtureFolder(const QString &parent = QString());
    ~FixtureFolder();
    FixtureFolder(const FixtureFolder &) = delete;
    FixtureFolder &operator=(const FixtureFolder &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QByteArray path() const; // native, no trailing "/"
    QByteArray pathOf(const QByteArray &name) const;

    // Creates a regular file of `size` bytes (filled with `fill`) and returns
    // whether it worked.
    bool addFile(const QByteArray &name, qint64 size = 0, char fill = 'x');
    bool addFileWithContent(const QByteArray &name, const QByteArray &content);
    bool addFolder(const QByteArray &name);
    // A file the listing must leave out as hidden: on Unix `name` begins
    // with "."; on Windows the file also gets the hidden attribute.
    bool addHiddenFile(const QByteArray &name);
    // Unix only: Windows keeps named pipes out of folders.
    bool addPipe(const QByteArray &name);
    // A symbolic link (on Windows to a folder where `target` is one).
    bool addLink(const QByteArray &name, const QByteArray &target);
    // A second name, in the folder, for the file at `targetPath`: the same
    // file, not a copy. Only on the target's own file system.
    bool addHardLink(const QByteArray &name, const QByteArray &targetPath);
    // Sets the last-write time, in seconds since 1970 UTC.
    bool setModified(const QByteArray &name, qint64 secondsSinceEpoch);
    bool exists(const QByteArray &name) const;
    QByteArray content(const QByteArray &name) const;
    // What a name holds, a link looked at itself; and where a link points.
    enum class Kind { None, File, Folder, Link };
    Kind kindOf(const QByteArray &name) const;
    QByteArray linkTarget(const QByteArray &name) const;
    // Removes a file or a link by its path, and moves an entry by its path
    // over whatever has the new one, as another program would.
    static bool removeFile(const QByteArray &path);
    // Removes an empty folder by its path; fails where it holds anything.
    static bool removeFolder(const QByteArray &path);
    static bool moveEntry(const QByteArray &from, const QByteArray &to);
    // The names in the folder, hidden ones included, sorted by bytes.
    QList<QByteArray> entries() const;
    // The same for any folder, by its path.
    static QList<QByteArray> namesIn(const QByteArray &folder);

private:
    QTemporaryDir m_dir;
};
