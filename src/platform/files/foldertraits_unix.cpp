// SPDX-License-Identifier: MIT
#include "foldertraits.h"

#include "nativename.h"

#include <QFile>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <linux/fs.h>
#include <linux/magic.h>

#ifndef EXFAT_SUPER_MAGIC
// Defined here for system headers that lack it.
#define EXFAT_SUPER_MAGIC 0x2011BAB0
#endif
#ifndef FS_CASEFOLD_FL
#define FS_CASEFOLD_FL 0x40000000
#endif

namespace platform {
namespace {

constexpr unsigned long ntfsMagic = 0x5346544e;  // the old ntfs driver
constexpr unsigned long ntfs3Magic = 0x7366746e; // ntfs3

// The type and source that the mount table gives for the device.
struct Mount
{
    QByteArray type;
    QByteArray source;
};

// Finds the first line of the mount table with the device's number. Both fields are empty when the
// table can't be read or has no such line.
Mount mountOf(dev_t device)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    // The table writes a device as "major:minor", such as "98:0", in its third field.
    const QByteArray wanted = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    // "36 35 98:0 /root /mount options - type source options"
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3 || fields.at(2) != wanted)
            continue;
        // The number of optional fields before the dash varies, so type and source are counted
        // from the dash and not from the start of the line.
        const qsizetype dash = fields.indexOf("-");
        if (dash < 0 || dash + 2 >= fields.size())
            continue;
        return {fields.at(dash + 1), fields.at(dash + 2)};
    }
    return {};
}

// What udev found on a block device ("exfat", "ntfs", "vfat"), where udev
// keeps its findings readable.
QByteArray udevFileSystemOf(const QByteArray &source)
{
    struct stat st = {};
    // `stat` follows links, so a source that is a link to a device works as well. Sources that are
    // no block device have no such findings.
    if (::stat(source.constData(), &st) != 0 || !S_ISBLK(st.st_mode))
        return {};
    QFile data(QStringLiteral("/run/udev/data/b%1:%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev)));
    if (!data.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : data.readAll().split('\n')) {
        // The prefix is 13 characters long, which is what `sliced` takes off.
        if (line.startsWith("E:ID_FS_TYPE="))
            return line.sliced(13);
    }
    return {};
}

bool isWindowsFileSystemName(const QByteArray &type)
{
    return type == "vfat" || type == "msdos" || type == "exfat" || type == "ntfs" || type == "ntfs3";
}

// Fills in what the type of file system alone tells. Where a call fails, the traits keep what they
// had.
void addTypeTraits(const QByteArray &folder, FolderTraits &traits)
{
    struct statfs fs = {};
    if (::statfs(folder.constData(), &fs) != 0)
        return;
    // The field's own type varies between platforms; unsigned, it can be compared with the
    // constants below.
    const auto type = static_cast<unsigned long>(fs.f_type);
    switch (type) {
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
        traits.caseInsensitive = true;
        traits.windowsNames = true;
        return;
    // Letter case is left open for NTFS, for the flag and the look-up in `folderTraits` to settle.
    case ntfsMagic:
    case ntfs3Magic:
        traits.windowsNames = true;
        return;
    case FUSE_SUPER_MAGIC:
        break;
    default:
        return;
    }
    // Holds for every user-space file system, so it is set before the steps that may return early.
    traits.lastingNumbers = false;
    struct stat st = {};
    if (::stat(folder.constData(), &st) != 0)
        return;
    const Mount mount = mountOf(st.st_dev);
    // A user-space file system on a block device is, nearly always, NTFS or
    // exFAT; udev tells which where it can.
    if (mount.type != "fuseblk")
        return;
    const QByteArray found = udevFileSystemOf(mount.source);
    // No finding from udev does not rule Windows out; only another type that it names does.
    if (!found.isEmpty() && !isWindowsFileSystemName(found))
        return;
    traits.windowsNames = true;
    // "exfat" and an unknown type count as ignoring case, "ntfs" does not. This is a first guess
    // that the look-up may overrule.
    traits.caseInsensitive = found != "ntfs";
}

bool hasCaseFoldingFlag(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // File systems without such flags fail the call, which counts as not folding.
    const bool folding = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
    ::close(fd);
    return folding;
}

} // namespace

// Goes from the weakest evidence to the strongest: the file system's type, the folder's own flag,
// then a look-up of a real name. Each step may overwrite the one before, so their order matters.
FolderTraits folderTraits(const QByteArray &folder, const QSet<QByteArray> &names)
{
    const QByteArray path = folder.isEmpty() ? QByteArrayLiteral(".") : folder;
    FolderTraits traits;
    addTypeTraits(path, traits);
    if (hasCaseFoldingFlag(path))
        traits.caseInsensitive = true;
    const auto ignoresCase = ignoresCaseByLookUp(names, [&path](const QByteArray &turned) {
        struct stat st = {};
        // `lstat` finds a link even when what it leads to is gone; only the name matters here.
        return ::lstat(joinPath(path, turned).constData(), &st) == 0;
    });
    // An answer counts either way and can also take back an earlier true. Without one, as in an
    // empty folder, the type and the flag decide.
    if (ignoresCase)
        traits.caseInsensitive = *ignoresCase;
    return traits;
}

} // namespace platform
