// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace platform {

// The kinds of volume the volume box lists; every other mount is left out.
enum class VolumeKind { Removable, Fixed, Network, Cdrom, Ram };

// One volume as the volume box shows it: on Unix a mount, whose mount point
// stands for the volume wherever Windows would name a drive; on Windows a
// drive letter (driveletters.h).
struct Volume
{
    // Native: a mount point, no trailing "/" except at the root; on Windows
    // the drive's root ("C:\").
    QByteArray mountPoint;
    VolumeKind kind = VolumeKind::Fixed;
    // On Unix the mount point, a blank and the label in lower case in square
    // brackets (the device where there is no label); a network volume shows
    // its remote source in lower case instead of the brackets. On Windows as
    // volumesFromDrives says.
    QString text;

    friend bool operator==(const Volume &, const Volume &) = default;
};

// One line of the system's mount table (the format of /proc/self/mountinfo).
struct MountEntry
{
    QByteArray mountPoint;
    QByteArray fileSystem;
    QByteArray source;
    quint32 major = 0;
    quint32 minor = 0;
};

// The mounts of a mount table text, in its order. Escaped characters in
// paths ("\040" for a blank) are decoded; lines that can't be read are
// skipped.
QList<MountEntry> parseMountTable(const QByteArray &text);
// The mounts of this process's mount table now (Unix only).
QList<MountEntry> mountTable();

// What the volume list asks the system about one mount. Each question is
// asked only of mounts on this machine, never of network ones, so that an
// unreachable server can't hold the list up.
struct VolumeProbe
{
    // The device can be taken out (a USB stick, a card).
    std::function<bool(const MountEntry &)> isRemovable;
    // The mount point is a folder (a single file can be mounted too).
    std::function<bool(const MountEntry &)> isFolder;
    // The volume's label; empty when it has none or it can't be read.
    std::function<QString(const MountEntry &)> label;
};

// The volumes of the listed kinds, one per mount point (the mount made last
// wins where several stack on one point), ordered by mount point. The volume
// holding "/" is always there; file systems of the kernel's own (proc,
// sysfs, cgroup, devpts, ...) and whatever is mounted inside /proc or /sys
// never are.
QList<Volume> volumesFromMounts(const QList<MountEntry> &mounts, const VolumeProbe &probe);

// The volumes mounted on this system now; on Windows its drives.
QList<Volume> mountedVolumes();

// The mount point of the volume in `volumes` that holds `folder`: the
// longest mount point that is `folder` itself or one of the folders above
// it. Empty when none is.
QByteArray volumeHolding(const QList<Volume> &volumes, const QByteArray &folder);

// A label as the system spells it in the names of /dev/disk/by-label, where
// "\x20" stands for a blank and so on, turned back into text.
QString decodeLabelName(const QByteArray &name);

} // namespace platform
