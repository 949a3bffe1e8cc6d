// SPDX-License-Identifier: MIT
#include "ownprogram.h"

#include "platform/files/programfiles.h"

#include <algorithm>

// Keeps the identities of the running program's files, looked up from their paths, and answers
// whether a file, or which of a list of names, is among them. Files are matched through
// platform::isSameFile, not by path.
const OwnProgram &OwnProgram::running()
{
    static const OwnProgram program(platform::runningProgramFiles());
    return program;
}

OwnProgram::OwnProgram(const QList<QByteArray> &paths)
{
    for (const QByteArray &path : paths) {
        const platform::EntryIdentity file = platform::identityOf(path);
        // A path whose identity is of any other kind adds nothing to the list.
        if (file.kind == platform::EntryIdentity::Kind::File)
            m_files.append(file);
    }
}

bool OwnProgram::holds(const platform::EntryIdentity &file, bool lastingNumbers) const
{
    return std::any_of(m_files.cbegin(), m_files.cend(), [&](const platform::EntryIdentity &own) {
        return platform::isSameFile(own, file, lastingNumbers);
    });
}

QSet<QByteArray> OwnProgram::filesAmong(const QList<QByteArray> &names, const QList<platform::EntryIdentity> &files,
                                        bool lastingNumbers) const
{
    QSet<QByteArray> own;
    // The two lists run in parallel: file k belongs to name k. Names past the end of the shorter
    // list are not reported.
    for (qsizetype k = 0; k < names.size() && k < files.size(); ++k) {
        if (holds(files.at(k), lastingNumbers))
            own.insert(names.at(k));
    }
    return own;
}
