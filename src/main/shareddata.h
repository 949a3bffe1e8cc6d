// SPDX-License-Identifier: MIT
#pragma once

#include "filetable.h"

#include <QByteArray>
#include <QList>

// What the main window and the rename dialog share.

// The rows of the main list, in list order.
extern QList<Tlist_file> list_files;

// The names to rename, in the order the numbers are handed out; empty
// whenever the rename dialog is hidden.
extern QList<QByteArray> rename_list;
