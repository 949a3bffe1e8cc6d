// SPDX-License-Identifier: MIT
#include "volumeidentity.h"

#include "volumes.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#if defined(__linux__)
#include <blkid/blkid.h>
#endif

#include <cstring>

namespace platform {
namespace {

// The file system's UUID (FAT's and exFAT's volume serial number, written
// as "1234-ABCD") as the device tells it: from the system's cache of
// device tags, else read from the device where this user may.
QByteArray deviceIdentity(const QByteArray &device)
{
#if defined(__linux__)
    char resolved[PATH_MAX];
    if (!::realpath(device.constData(), resolved))
        return {};
    char *uuid = ::blkid_get_tag_value(nullptr, "UUID", resolved);
    if (!uuid)
        return {};
    QByteArray identity = "uuid " + QByteArray(uuid);
    ::free(uuid);
    return identity;
#else
    Q_UNUSED(device);
    return {};
#endif
}

// File systems whose statfs identity is made from their UUID.
bool fsidIsFromUuid(const QByteArray &fileSystem)
{
    return fileSystem == "ext2" || fileSystem == "ext3" || fileSystem == "ext4" || fileSystem == "xfs"
        || fileSystem == "btrfs";
}

} // namespace

QByteArray volumeIdentity(const HeldFolder &folder)
{
    struct stat st = {};
    if (!folder.isValid() || ::fstat(folder.descriptor(), &st) != 0)
        return {};
    const quint32 major = ::major(st.st_dev);
    const quint32 minor = ::minor(st.st_dev);
    for (const MountEntry &mount : mountTable()) {
        if (mount.major != major || mount.minor != minor)
            continue;
        if (mount.source.startsWith("/dev/")) {
            if (QByteArray identity = deviceIdentity(mount.source); !identity.isEmpty())
                return mount.fileSystem + ' ' + identity;
        }
        struct statfs fs = {};
        if (fsidIsFromUuid(mount.fileSystem) && ::fstatfs(folder.descriptor(), &fs) == 0) {
            unsigned int words[2] = {};
            std::memcpy(words, &fs.f_fsid, sizeof words);
            if (words[0] != 0 || words[1] != 0)
                return mount.fileSystem + " fsid " + QByteArray::number(words[0], 16) + '-'
                    + QByteArray::number(words[1], 16);
        }
        return {};
    }
    return {};
}

} // namespace platform
