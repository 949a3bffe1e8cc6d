// SPDX-License-Identifier: MIT
#pragma once

#include "platform/files/filerename.h"

#include <QByteArray>
#include <QList>
#include <QSet>

// The files the running program is made of (platform::runningProgramFiles:
// its executable and, on Windows, the libraries, plug-ins and translations
// beside it). None of them is ever renamed: a program that renamed them
// would not start again, on Windows not even run on. They are known by
// what they are, not by their paths, so that no other spelling of their
// folder (a link, another letter case, a short name) hides them.
class OwnProgram
{
public:
    // The running program's files, looked up once.
    static const OwnProgram &running();

    explicit OwnProgram(const QList<QByteArray> &paths);

    // Whether `file` is one of the program's files; `lastingNumbers` as the
    // traits of its folder say (platform::isSameFile).
    bool holds(const platform::EntryIdentity &file, bool lastingNumbers = true) const;

    // Which of `names` are the program's files; `files` holds what each
    // name held when it was looked up (identifyFiles).
    QSet<QByteArray> filesAmong(const QList<QByteArray> &names, const QList<platform::EntryIdentity> &files,
                                bool lastingNumbers = true) const;

private:
    QList<platform::EntryIdentity> m_files;
};
