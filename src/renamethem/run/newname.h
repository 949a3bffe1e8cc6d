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
#include <memory>
#include <vector>

// The number of the k-th name: start + k, wrapping around in 32 bits
// (2147483647 is followed by -2147483648).
std::int32_t renameNumber(std::int32_t start, qsizetype k);

// The new name of a file: the base text, the number in plain decimal, and
// the old name's extension.
QByteArray newFileName(const QString &base, std::int32_t number, const QByteArray &oldName);

// Whether `name` names a file directly inside a folder: not empty, not "."
// or "..", no folder separator, no NUL byte.
bool isPlainFileName(const QByteArray &name);
// Whether `name` may be a new name in a folder whose file system has
// `traits`: a plain file name that breaks none of the rules of Windows'
// names where they count there (nameFault).
bool isAllowedName(const QByteArray &name, const platform::FolderTraits &traits);

// The extensions of a batch's old names, kept apart from the names: each
// name's as one of the batch's few distinct ones, in the names' order. A new
// name takes its old name's extension, so that the new names of a long batch
// can be checked from these alone, without reaching for each old name where
// it lies in memory. Made once for a batch, it keeps step as its rows move.
class BatchExtensions
{
public:
    BatchExtensions() = default;
    explicit BatchExtensions(const QList<QByteArray> &oldNames);

    qsizetype size() const { return qsizetype(m_of.size()); }
    // The distinct extensions, and which of them the k-th name has.
    const QList<QByteArray> &distinct() const { return m_distinct; }
    quint32 indexOf(qsizetype k) const { return m_of[size_t(k)]; }
    // As when the names at `a` and `b` change places.
    void swap(qsizetype a, qsizetype b);

private:
    QList<QByteArray> m_distinct;
    std::vector<quint32> m_of;
};

// The new names of a batch: old name k becomes the base text, start + k and
// its own extension. The one place new names are made: the preview shows
// them and the run applies them. Each name is made when asked for, so that
// a long batch costs only the rows that are looked at.
class NewNames
{
public:
    NewNames() = default;
    // `extensions`, where given, are those of `oldNames` (BatchExtensions),
    // made once for the batch; a search of the new names' problems then
    // checks each name from its parts, otherwise each name whole.
    NewNames(const QString &base, std::int32_t start, QList<QByteArray> oldNames,
             std::shared_ptr<const BatchExtensions> extensions = nullptr);

    qsizetype size() const { return m_oldNames.size(); }
    const QList<QByteArray> &oldNames() const { return m_oldNames; }
    const QByteArray &oldName(qsizetype k) const { return m_oldNames.at(k); }
    QByteArray newName(qsizetype k) const;
    // The same, written into `name` (its memory used again).
    void writeNewName(qsizetype k, QByteArray &name) const;
    // The new name as shown: the base text as typed, whatever the system's
    // spelling of it.
    QString newNameText(qsizetype k) const;

    const QByteArray &nativeBase() const { return m_nativeBase; }
    std::int32_t start() const { return m_start; }
    const std::shared_ptr<const BatchExtensions> &extensions() const { return m_extensions; }

    // The old names of the batch that are the running program's own files
    // (OwnProgram): they keep their names, and the search of the new
    // names' problems marks them so.
    void setProgramFiles(std::shared_ptr<const QSet<QByteArray>> oldNames);
    bool isProgramFile(qsizetype k) const;

private:
    QString m_base;
    QByteArray m_nativeBase;
    std::int32_t m_start = 0;
    QList<QByteArray> m_oldNames;
    std::shared_ptr<const BatchExtensions> m_extensions;
    std::shared_ptr<const QSet<QByteArray>> m_programFiles;
};

// The names of a folder (`existing`) that belong to no file of the batch,
// as keys (platform::nameKey).
QSet<QByteArray> namesOutsideBatch(const QSet<QByteArray> &existing, const QList<QByteArray> &oldNames,
                                   const platform::FolderTraits &traits = {});

// What can be seen against each new name before applying: a file that is
// the running program's own, a name that is not allowed (nameFault) or too
// long for the folder's file system, one that an earlier file of the batch
// gets, one that a file outside the batch has; names compared as the file
// system compares them. The workers share out a long
// batch. When `cancelled` turns true the search stops early, with nothing.
QList<RenameProblem> findProblems(const NewNames &names, const QSet<QByteArray> &outsideBatch,
                                  const platform::FolderTraits &traits = {},
                                  const std::atomic<bool> *cancelled = nullptr,
                                  const platform::WorkerPool &workers = platform::sharedWorkers());
// The same for the rows [first, first + count) of the batch alone, on the
// calling thread: no row's problem depends on another's.
QList<RenameProblem> findProblemsOf(const NewNames &names, qsizetype first, qsizetype count,
                                    const QSet<QByteArray> &outsideBatch, const platform::FolderTraits &traits = {});
// The same for new names given one by one.
QList<RenameProblem> findProblems(const QList<QByteArray> &newNames, const QSet<QByteArray> &outsideBatch,
                                  const platform::FolderTraits &traits = {});
