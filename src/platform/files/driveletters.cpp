// SPDX-License-Identifier: MIT
#include "driveletters.h"

#include "nativename.h"

namespace platform {
namespace {

// Turns drives into volume entries with their display text, keeping the order given.
// volumesFromDrives() drops roots shorter than two characters, because entryText() takes the first
// two without checking.
QString entryText(const Drive &drive, const DriveProbe &probe)
{
    QString text = displayName(drive.root.first(2)).toLower();
    if (drive.kind == VolumeKind::Removable)
        return text;
    if (drive.kind == VolumeKind::Network && probe.remoteName) {
        const QString remote = probe.remoteName(drive);
        if (!remote.isEmpty())
            return text + u' ' + remote.toLower();
    }
    // Network drives without a remote name also end here. A fixed "C:\" labelled "System" gives
    // "c: [system]"; without a label it gives "c: []".
    const QString label = probe.label ? probe.label(drive) : QString();
    return text + QStringLiteral(" [") + label.toLower() + u']';
}

} // namespace

QList<Volume> volumesFromDrives(const QList<Drive> &drives, const DriveProbe &probe)
{
    QList<Volume> volumes;
    volumes.reserve(drives.size());
    for (const Drive &drive : drives) {
        if (drive.root.size() >= 2)
            volumes.append(Volume{drive.root, drive.kind, entryText(drive, probe)});
    }
    return volumes;
}

} // namespace platform
