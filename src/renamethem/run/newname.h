// SPDX-License-Identifier: MIT
#pragma once

#include "renameproblem.h"

#include "platform/files/foldertraits.h"
#include "platform/files/workerpool.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <cstdint>

// The number of the k-th name: start + k, wrapping around in 32 bits
// (2147483647 is followed by -2147483648).
std::int32_t renameNumber(std::int32_t start, qsizetype k);

// The new name of a file: the base text, the number in plain decimal, and
// the old name's extension.
QByteArray newFileName(const QString &base, std::int32_t number, const QByteArray &oldName);

// Whether `name` names a file directly inside a folder: not empty, not "."
// or "..", no folder separator, no NUL byte.
bool isPlainFileName(const QByteArray &name);

// The new names of a batch: old name k becomes the base text, start + k and
// its own extension. The one place new names are made: the preview shows
// them and the run applies them. Each name is made when asked for, so that
// a long batch costs only the rows that are looked at.
class NewNames
{
public:
    NewNames() = default;
    NewNames(const QString &base, std::int32_t start, QList<QByteArray> oldNames);

    qsizetype size() const { return m_oldNames.size(); }
    const QList<QByteArray> &oldNames() const { return m_oldNames; }
    const QByteArray &oldName(qsizetype k) const { return m_oldNames.at(k); }
    QByteArray newName(qsizetype k) const;
    // The same, written into `name` (its memory used again).
    void writeNewName(qsizetype k, QByteArray &name) const;
    // The new name as shown: the base text as typed, whatever the system's
    // spelling of it.
    QString newNameText(qsizetype k) const;

private:
    QString m_base;
    QByteArray m_nativeBase;
    std::int32_t m_start = 0;
    QList<QByteArray> m_oldNames;
};

// The names of a folder (`existing`) that belong to no file of the batch,
// as keys (platform::nameKey).
QSet<QByteArray> namesOutsideBatch(const QSet<QByteArray> &existing, const QList<QByteArray> &oldNames,
                                   const platform::FolderTraits &traits = {});

// What can be seen against each new name before applying: a name that is no
// file name or too long for the folder's file system, one that an earlier
// file of the batch gets, one that a file outside the batch has; names
// compared as the file system compares them. The workers share out a long
// batch. When `cancelled` turns true the search stops early, with nothing.
QList<RenameProblem> findProblems(const NewNames &names, const QSet<QByteArray> &outsideBatch,
                                  const platform::FolderTraits &traits = {},
                                  const std::atomic<bool> *cancelled = nullptr,
                                  const platform::WorkerPool &workers = platform::sharedWorkers());
// The same for new names given one by one.
QList<RenameProblem> findProblems(const QList<QByteArray> &newNames, const QSet<QByteArray> &outsideBatch,
                                  const platform::FolderTraits &traits = {});
