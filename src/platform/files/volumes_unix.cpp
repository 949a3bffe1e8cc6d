// SPDX-License-Identifier: MIT
#include "volumes.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {
namespace {

// Supplies the mount table of the running process and answers the questions in VolumeProbe from
// /sys, stat and /dev/disk/by-label. mountedVolumes passes both to volumesFromMounts, which
// decides what is asked of which mount. A question that can't be answered gives false or an empty
// text, never an error.
QByteArray readWholeFile(const char *path)
{
    QByteArray data;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return data;
    char buffer[8192];
    ssize_t got = 0;
    // Files in /proc and /sys don't tell their length beforehand, so reading goes on until nothing
    // more comes. A read error also ends the loop and leaves what was read so far.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        data.append(buffer, qsizetype(got));
    ::close(fd);
    return data;
}

QByteArray realPath(const QByteArray &path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : QByteArray();
}

QByteArray blockDeviceFolder(const MountEntry &mount)
{
    return "/sys/dev/block/" + QByteArray::number(mount.major) + ':' + QByteArray::number(mount.minor);
}

bool isRemovableDevice(const MountEntry &mount)
{
    // Major 0 marks a mount without a block device of its own, so there is nothing to look up in
    // /sys.
    if (mount.major == 0)
        return false;
    // The entry is a link, such as /sys/dev/block/8:1. Only its resolved path names the bus, and
    // only there does ".." lead from a partition to its disk.
    const QByteArray device = realPath(blockDeviceFolder(mount));
    if (device.isEmpty())
        return false;
    // Disks on the USB bus count as removable even where they don't say so.
    if (device.contains("/usb"))
        return true;
    // A partition has no "removable" of its own; its disk has.
    QByteArray flag = readWholeFile((device + "/removable").constData());
    if (flag.isEmpty())
        flag = readWholeFile((device + "/../removable").constData());
    // The kernel ends the value with a line break, hence the trimming.
    return flag.trimmed() == "1";
}

bool isFolder(const MountEntry &mount)
{
    // A mount point that can't be examined counts as no folder, so volumesFromMounts leaves it
    // out.
    struct stat st = {};
    return ::stat(mount.mountPoint.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString labelOf(const MountEntry &mount)
{
    static const char byLabel[] = "/dev/disk/by-label";
    DIR *dir = ::opendir(byLabel);
    if (!dir)
        return {};
    const dev_t wanted = makedev(mount.major, mount.minor);
    // The source may itself be a link, as the names in /dev/mapper often are, so both sides are
    // compared by resolved path.
    const QByteArray source = mount.source.startsWith("/dev/") ? realPath(mount.source) : QByteArray();
    QString label;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const QByteArray link = QByteArray(byLabel) + '/' + entry->d_name;
        struct stat st = {};
        // stat follows the link, so st_rdev is the number of the device the label belongs to.
        if (::stat(link.constData(), &st) != 0 || !S_ISBLK(st.st_mode))
            continue;
        // Some file systems (btrfs) report a device number of their own;
        // there the device named as the source decides.
        if ((mount.major != 0 && st.st_rdev == wanted) || (!source.isEmpty() && realPath(link) == source)) {
            label = decodeLabelName(QByteArray(entry->d_name));
            break;
        }
    }
    ::closedir(dir);
    return label;
}

} // namespace

QList<MountEntry> mountTable()
{
    return parseMountTable(readWholeFile("/proc/self/mountinfo"));
}

QList<Volume> mountedVolumes()
{
    // The callbacks are matched by position. The first two have the same signature, so swapping
    // them would still compile.
    const VolumeProbe probe{isRemovableDevice, isFolder, labelOf};
    return volumesFromMounts(mountTable(), probe);
}

} // namespace platform
