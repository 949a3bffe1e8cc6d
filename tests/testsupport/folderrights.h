// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

#include <cstdint>

// While it lives, the calling thread is held to the permissions of folders
// even when the tests run as root: root's rights to pass and read any folder
// are set aside (kept in reserve, not given up) and come back at the end.
// As an ordinary user it changes nothing.
class FolderRightsHonoured
{
public:
    FolderRightsHonoured();
    ~FolderRightsHonoured();
    FolderRightsHonoured(const FolderRightsHonoured &) = delete;
    FolderRightsHonoured &operator=(const FolderRightsHonoured &) = delete;

    // Whether this thread may not enter `folder` now.
    static bool isKeptOutOf(const QByteArray &folder);

private:
    bool m_lowered = false;
    std::uint32_t m_savedEffective[2] = {0, 0};
};
