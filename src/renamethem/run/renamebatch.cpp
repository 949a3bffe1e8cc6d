// SPDX-License-Identifier: MIT
#include "renamebatch.h"

#include "ownprogram.h"
#include "runjournal.h"

#include "platform/files/foldersnapshot.h"

#include <utility>

// Ties a batch to one held folder: the constructor records the folder's traits, the names outside
// the batch and the file behind each chosen name. plan() joins those files to the new names, and
// startRun() begins the journal and passes the folder on to the run.
RenameBatch::RenameBatch(const QByteArray &folder, const QList<QByteArray> &names)
    : m_path(folder)
    , m_folder(folder)
{
    const QSet<QByteArray> existing = platform::folderNames(folder);
    m_traits = platform::folderTraits(folder, existing);
    const QList<platform::EntryIdentity> files = identifyFiles(m_folder, names);
    m_programFiles = std::make_shared<const QSet<QByteArray>>(
        OwnProgram::running().filesAmong(names, files, m_traits.lastingNumbers));
    QList<QByteArray> movable = names;
    // The program's files stay where they are, so their names must count as outside the batch,
    // where a new name can clash with them.
    movable.removeIf([this](const QByteArray &name) { return m_programFiles->contains(name); });
    m_outside = namesOutsideBatch(existing, movable, m_traits);
    for (qsizetype k = 0; k < names.size(); ++k)
        m_chosenFiles.insert(names.at(k), files.at(k));
}

QList<RenamePlanEntry> RenameBatch::plan(const NewNames &names) const
{
    QList<RenamePlanEntry> entries;
    entries.reserve(names.size());
    for (qsizetype k = 0; k < names.size(); ++k)
        entries.append({names.oldName(k), names.newName(k), m_chosenFiles.value(names.oldName(k))});
    return entries;
}

std::unique_ptr<RenameRun> RenameBatch::startRun(const QList<RenamePlanEntry> &plan, const QByteArray &stateFolder,
                                                 QString *error)
{
    std::unique_ptr<RunJournal> journal = RunJournal::begin(stateFolder, m_folder, plan, error, m_traits);
    if (!journal)
        return nullptr;
    // The folder is moved out only once the journal exists; after a failed begin the batch still
    // has it.
    auto run = std::make_unique<RenameRun>(std::move(m_folder), plan, m_traits);
    run->setJournal(std::move(journal));
    return run;
}
