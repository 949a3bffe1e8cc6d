// SPDX-License-Identifier: MIT
#include "shareddata.h"

// Defines the two lists the windows share; both start out empty.
QList<Tlist_file> list_files;
QList<QByteArray> rename_list;
