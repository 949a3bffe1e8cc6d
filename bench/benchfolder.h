// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace bench {

// A temporary folder under /tmp filled like a real photo, document and log
// folder: `fileCount` ordinary files with Chinese and Latin names, digits,
// several extensions, sizes mostly small (set with ftruncate, so nothing is
// written), last-write times over six years; besides them a few hidden files
// and sub-folders, which the list leaves out. The same count always gives
// the same names. Everything is removed at the end.
class BenchFolder
{
public:
    explicit BenchFolder(qsizetype fileCount);
    ~BenchFolder();
    BenchFolder(const BenchFolder &) = delete;
    BenchFolder &operator=(const BenchFolder &) = delete;

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QByteArray path() const; // native, no trailing "/"
    QString pathText() const;

    qsizetype fileCount() const { return m_fileCount; }
    qsizetype hiddenCount() const { return m_hiddenCount; }
    qsizetype folderCount() const { return m_folderCount; }
    qint64 apparentBytes() const { return m_apparentBytes; }

private:
    bool addFile(const QByteArray &name, qint64 size, qint64 modified);

    QTemporaryDir m_dir;
    QString m_error;
    qsizetype m_fileCount = 0;
    qsizetype m_hiddenCount = 0;
    qsizetype m_folderCount = 0;
    qint64 m_apparentBytes = 0;
    int m_folderFd = -1;
};

} // namespace bench
