// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

// The folder the program opens on: the working folder it was started in,
// unless that is the program's own folder, where a program unpacked from a
// zip and opened from Explorer starts, and whose files are the program
// itself. Then it opens on the user's Pictures folder, where the system
// keeps it, or on the home folder where there is none.
QByteArray startFolder(const QByteArray &workingFolder);

// Makes startFolder of the current folder the process's current folder,
// which the main window's navigation starts from. Called before the
// windows are made.
void enterStartFolder();
