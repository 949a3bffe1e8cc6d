// SPDX-License-Identifier: MIT
#pragma once

#include "volumes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace platform {

// One drive of the system's drive letters, of a kind the volume box lists.
struct Drive
{
    QByteArray root; // "C:\"
    VolumeKind kind = VolumeKind::Fixed;
};

// What the volume box asks the system about one drive.
struct DriveProbe
{
    // The volume's label; empty when it has none or it can't be read.
    std::function<QString(const Drive &)> label;
    // A network drive's remote name ("\\server\share"); empty when it can't
    // be had.
    std::function<QString(const Drive &)> remoteName;
};

// The volume box's entries for the drives, in the order given (the system's
// letter order): the letter in lower case and a colon; then, for every kind
// but removable, a blank and the label in lower case in square brackets, or
// for a network drive its remote name in lower case where it can be had.
// Removable drives are never asked for a label: a floppy or card reader
// without a medium would hold the box up.
QList<Volume> volumesFromDrives(const QList<Drive> &drives, const DriveProbe &probe);

} // namespace platform
