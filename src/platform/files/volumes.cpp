// SPDX-License-Identifier: MIT
#include "volumes.h"

#include "folderpath.h"
#include "nativename.h"

#include <QHash>

#include <algorithm>
#include <cctype>
#include <optional>

namespace platform {
namespace {

// Turns the text of a mount table into the list of volumes to show. parseMountTable makes a
// MountEntry of each readable line; volumesFromMounts drops hidden mounts, classes the rest with
// kindOf and words them with entryText. Whatever has to be asked of the system goes through the
// callbacks in VolumeProbe. volumeHolding searches a finished list, and decodeLabelName works on
// its own, for a probe that reads labels from device link names. No state is kept between calls.
bool isOneOf(const QByteArray &value, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&value](const char *name) { return value == name; });
}

// "\ooo" octal escapes, as the mount table writes blanks, tabs, line breaks
// and backslashes inside paths.
QByteArray unescapeMountField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // All three digits must still lie inside the field. A backslash nearer the end, or one
        // without three octal digits after it, is copied as it stands.
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '7'; })) {
                // For "\040" the digits give 32, a blank. The 3 added here and the loop's own step
                // pass over all four characters.
                out += char(digits.toInt(nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool isInside(const QByteArray &path, const QByteArray &folder)
{
    // The general test below would look for a second "/" right after the root's own, so the root
    // needs a case of its own.
    if (folder == "/")
        return path.startsWith('/');
    // Once equality is ruled out, a path that starts with the folder is longer than it, so the
    // index is in range. The "/" test keeps "/process" from counting as inside "/proc".
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == '/');
}

bool isNetworkFileSystem(const QByteArray &type)
{
    return isOneOf(type,
                   {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "coda", "ceph", "glusterfs", "lustre", "9p",
                    "davfs", "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.glusterfs", "fuse.cephfs", "fuse.davfs2"});
}

bool isDiskFileSystem(const QByteArray &type)
{
    return isOneOf(type, {"ext2",  "ext3",     "ext4",   "xfs",     "btrfs", "f2fs",     "vfat", "msdos",
                          "exfat", "ntfs",     "ntfs3",  "fuseblk", "jfs",   "reiserfs", "hfs",  "hfsplus",
                          "zfs",   "bcachefs", "nilfs2", "minix",   "ufs",   "udf"});
}

// Read-only images (program packages and the like): never volumes of their
// own, though they sit on a device.
bool isImageFileSystem(const QByteArray &type)
{
    return isOneOf(type, {"squashfs", "erofs", "cramfs"});
}

// The order of the tests matters: network types leave before the probe could be asked, and memory
// and disc devices leave before the general "/dev/" test would take them for disks. So ext4 on
// /dev/zram0 is Ram, not Fixed.
std::optional<VolumeKind> kindOf(const MountEntry &mount, const VolumeProbe &probe)
{
    const QByteArray &type = mount.fileSystem;
    const QByteArray &source = mount.source;
    if (isNetworkFileSystem(type))
        return VolumeKind::Network;
    if (type == "tmpfs" || type == "ramfs" || source.startsWith("/dev/zram") || source.startsWith("/dev/ram"))
        return VolumeKind::Ram;
    if (type == "iso9660" || source.startsWith("/dev/sr") || source.startsWith("/dev/scd"))
        return VolumeKind::Cdrom;
    const bool onDevice = source.startsWith("/dev/") && !isImageFileSystem(type);
    // Either sign is enough. An unlisted type on a "/dev/" source counts, and so does zfs, whose
    // source is a pool name such as "tank". A squashfs on /dev/loop0 has neither and is no volume.
    if (!onDevice && !isDiskFileSystem(type))
        return std::nullopt;
    // A probe without this callback makes the volume Fixed.
    return probe.isRemovable && probe.isRemovable(mount) ? VolumeKind::Removable : VolumeKind::Fixed;
}

QString entryText(const MountEntry &mount, VolumeKind kind, const VolumeProbe &probe)
{
    QString text = displayName(mount.mountPoint);
    // Network mounts return before the label is asked for, which keeps the probe off the server.
    if (kind == VolumeKind::Network) {
        if (!mount.source.isEmpty())
            text += u' ' + displayName(mount.source).toLower();
        return text;
    }
    QString label = probe.label ? probe.label(mount) : QString();
    if (label.isEmpty())
        label = displayName(mount.source);
    return text + QStringLiteral(" [") + label.toLower() + u']';
}

} // namespace

QList<MountEntry> parseMountTable(const QByteArray &text)
{
    QList<MountEntry> mounts;
    for (const QByteArray &line : text.split('\n')) {
        // Blanks inside a path are still escaped at this point. Decoding before the split would
        // break such a path into several fields.
        const QList<QByteArray> fields = line.split(' ');
        // id parent major:minor root mount-point options [optional...] - type source super-options
        if (fields.size() < 10)
            continue;
        // Any number of optional fields, even none, may stand before the dash, so its place has to
        // be searched for. With one optional field it is at 7, the type at 8 and the source at 9.
        // Starting at 6 passes over the fixed fields.
        const qsizetype dash = fields.indexOf(QByteArray("-"), 6);
        if (dash < 0 || dash + 2 >= fields.size())
            continue;
        MountEntry mount;
        mount.mountPoint = unescapeMountField(fields[4]);
        mount.fileSystem = unescapeMountField(fields[dash + 1]);
        mount.source = unescapeMountField(fields[dash + 2]);
        const QList<QByteArray> device = fields[2].split(':');
        // A device field of another shape leaves both numbers at 0.
        if (device.size() == 2) {
            mount.major = device[0].toUInt();
            mount.minor = device[1].toUInt();
        }
        if (mount.mountPoint.startsWith('/'))
            mounts.append(mount);
    }
    return mounts;
}

QList<Volume> volumesFromMounts(const QList<MountEntry> &mounts, const VolumeProbe &probe)
{
    // A later mount on the same point hides the earlier one.
    QHash<QByteArray, qsizetype> lastAt;
    // Inserting an existing key replaces its value, so each mount point ends up with the index of
    // its last mount.
    for (qsizetype i = 0; i < mounts.size(); ++i)
        lastAt.insert(mounts[i].mountPoint, i);

    QList<Volume> volumes;
    bool haveRoot = false;
    for (qsizetype i = 0; i < mounts.size(); ++i) {
        const MountEntry &mount = mounts[i];
        // With "/mnt" at indexes 3 and 7, only 7 goes on. The earlier one stays hidden even if the
        // later mount turns out to be of no listed kind.
        if (lastAt.value(mount.mountPoint) != i)
            continue;
        const bool isRoot = mount.mountPoint == "/";
        std::optional<VolumeKind> kind = kindOf(mount, probe);
        if (isRoot) {
            // The root is kept whatever it is mounted from; an overlay, for example, has no kind
            // by kindOf.
            if (!kind)
                kind = VolumeKind::Fixed;
        } else {
            if (!kind || isInside(mount.mountPoint, "/proc") || isInside(mount.mountPoint, "/sys"))
                continue;
            // Asking about the folder touches the mount itself, which could hang on a dead server,
            // so network mounts are taken unasked. Without the callback every mount passes.
            if (*kind != VolumeKind::Network && probe.isFolder && !probe.isFolder(mount))
                continue;
        }
        haveRoot = haveRoot || isRoot;
        volumes.append(Volume{mount.mountPoint, *kind, entryText(mount, *kind, probe)});
    }
    // This also covers an empty table, as when it could not be read.
    if (!haveRoot)
        volumes.append(Volume{"/", VolumeKind::Fixed, QStringLiteral("/")});

    std::sort(volumes.begin(), volumes.end(),
              [](const Volume &a, const Volume &b) { return a.mountPoint < b.mountPoint; });
    return volumes;
}

QByteArray volumeHolding(const QList<Volume> &volumes, const QByteArray &folder)
{
    QByteArray best;
    for (const Volume &volume : volumes) {
        // All candidates lie on the one path up from the folder, so the longer mount point is the
        // nearer one: for "/home/ann", "/home" wins over "/".
        if (isInsideFolder(folder, volume.mountPoint) && volume.mountPoint.size() > best.size())
            best = volume.mountPoint;
    }
    return best;
}

QString decodeLabelName(const QByteArray &name)
{
    QByteArray out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        // The casts to uchar are needed because isxdigit is undefined for negative values, which
        // bytes above 0x7F can be as plain char.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && std::isxdigit(uchar(name[i + 2]))
            && std::isxdigit(uchar(name[i + 3]))) {
            out += char(name.mid(i + 2, 2).toInt(nullptr, 16));
            i += 3;
            continue;
        }
        out += name[i];
    }
    // Text is made only after all bytes are decoded, since one character may be spelled as several
    // escapes: "\xc3\xa9" is a single "é".
    return QString::fromUtf8(out);
}

} // namespace platform
