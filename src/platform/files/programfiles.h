// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>

namespace platform {

// The running program's executable, as a path of the system; empty where
// the system can't tell.
QByteArray executablePath();

// The paths of the files that make up the program whose executable is
// `executable`: the executable and, where the system loads a program's
// libraries from its own folder (`librariesBeside`, as Windows does), every
// library in that folder and every file of the folders beside it that Qt
// loads its plug-ins and translations from. Nothing but the executable is
// looked at elsewhere.
QList<QByteArray> programFilesOf(const QByteArray &executable, bool librariesBeside);

// The files of the running program, as its system lays a program out.
QList<QByteArray> runningProgramFiles();

} // namespace platform
