// SPDX-License-Identifier: MIT
#pragma once

#include "newname.h"
#include "renamerun.h"
#include "renamestep.h"

#include "platform/files/filerename.h"
#include "platform/files/foldertraits.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

// One batch from the moment its files are chosen to the end of its run:
// the folder, held open so that the files are looked up and renamed in the
// very folder they were listed in, wherever it is moved meanwhile; what the
// folder is like (its file system's rules, the names of the files outside
// the batch); and which file each chosen name held when it was chosen. The
// rename dialog, the tests and the benchmark drive a batch alike.
class RenameBatch
{
public:
    RenameBatch() = default;
    // The files `names` of `folder`, as they are now.
    RenameBatch(const QByteArray &folder, const QList<QByteArray> &names);

    const QByteArray &folder() const { return m_path; }
    const platform::FolderTraits &traits() const { return m_traits; }
    // The names of the folder that belong to no file the batch may move, as
    // keys: the program's own files keep their names, which no other file
    // can take.
    const QSet<QByteArray> &namesOutside() const { return m_outside; }
    // The chosen names that are the running program's own files.
    const std::shared_ptr<const QSet<QByteArray>> &programFiles() const { return m_programFiles; }

    // Each new name with the file its old name held when the batch was chosen.
    QList<RenamePlanEntry> plan(const NewNames &names) const;

    // The run of `plan`, its journal begun in `stateFolder`; the run takes the
    // folder over. Null, with `error` saying why and nothing renamed, where the
    // journal can't be written.
    std::unique_ptr<RenameRun> startRun(const QList<RenamePlanEntry> &plan, const QByteArray &stateFolder,
                                        QString *error);

private:
    QByteArray m_path;
    platform::HeldFolder m_folder;
    platform::FolderTraits m_traits;
    QSet<QByteArray> m_outside;
    std::shared_ptr<const QSet<QByteArray>> m_programFiles;
    QHash<QByteArray, platform::EntryIdentity> m_chosenFiles;
};
