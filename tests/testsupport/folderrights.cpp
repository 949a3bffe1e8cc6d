// SPDX-License-Identifier: MIT
#include "folderrights.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Capabilities
{
    // Version 3 spreads 64 capability bits over two data elements; pid 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
};

bool read(Capabilities &caps)
{
    return ::syscall(SYS_capget, &caps.header, caps.data) == 0;
}

bool write(Capabilities &caps)
{
    return ::syscall(SYS_capset, &caps.header, caps.data) == 0;
}

// Both capability numbers are below 32, so their bits lie in data[0].
constexpr std::uint32_t folderRights = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

} // namespace

FolderRightsHonoured::FolderRightsHonoured()
{
    Capabilities caps;
    if (!read(caps))
        return;
    m_savedEffective[0] = caps.data[0].effective;
    m_savedEffective[1] = caps.data[1].effective;
    // Nothing to set aside: m_lowered stays false and the destructor changes nothing.
    if ((caps.data[0].effective & folderRights) == 0)
        return;
    // Just the effective set is lowered; the permitted set keeps the rights, without which the
    // destructor could not raise them again.
    caps.data[0].effective &= ~folderRights;
    m_lowered = write(caps);
}

FolderRightsHonoured::~FolderRightsHonoured()
{
    if (!m_lowered)
        return;
    Capabilities caps;
    // Read afresh, so that the other sets are written back as they are now.
    if (!read(caps))
        return;
    caps.data[0].effective = m_savedEffective[0];
    caps.data[1].effective = m_savedEffective[1];
    write(caps);
}

bool FolderRightsHonoured::isKeptOutOf(const QByteArray &folder)
{
    // Any failure counts, so a folder that does not exist is also reported as kept out.
    return ::faccessat(AT_FDCWD, folder.constData(), X_OK, AT_EACCESS) != 0;
}
