// SPDX-License-Identifier: MIT
// The fixture folder on Windows: names are WTF-8 (platform/wtf8.h) and every
// file is made through the system's wide calls, so that a test hands the
// listing and the rename exactly the names the system has.
#include "fixturefolder.h"

#include "platform/files/nativename.h"
#include "platform/files/nativename_win.h"

#include <QDir>

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// A symbolic link's reparse data as the file system keeps it (the layout of
// the documented REPARSE_DATA_BUFFER, which only the driver headers hold).
struct SymbolicLinkReparse
{
    // Says which kind of reparse data follows; the fields after dataLength and reserved have this
    // layout only for a symbolic link.
    ULONG tag;
    USHORT dataLength;
    USHORT reserved;
    // Offsets and lengths count bytes, not characters, and the offsets start at `path`, not at the
    // start of the struct.
    USHORT substituteOffset;
    USHORT substituteLength;
    USHORT printOffset;
    USHORT printLength;
    ULONG flags;
    // Only the start of the text: it runs on past the struct in the buffer that linkTarget()
    // supplies.
    WCHAR path[1];
};

DWORD attributesOf(const QByteArray &path)
{
    // For a link these are the attributes of the link itself, not those of its target.
    return ::GetFileAttributesW(platform::toWide(path).c_str());
}

bool isFolderEntry(DWORD attributes)
{
    // The failure value has all bits set and would pass the bit test, so it is ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool isLinkEntry(DWORD attributes)
{
    // The attribute marks every reparse point, so a junction counts as a link here too.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

HANDLE openForWriting(const QByteArray &path)
{
    // CREATE_NEW fails on a name already in use, and share mode 0 keeps others from opening the
    // file until it is closed.
    return ::CreateFileW(platform::toWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
}

bool writeAll(HANDLE file, const QByteArray &data)
{
    DWORD written = 0;
    // Empty data succeeds without a call; otherwise a short write counts as a failure.
    return data.isEmpty()
        || (::WriteFile(file, data.constData(), DWORD(data.size()), &written, nullptr)
            && written == DWORD(data.size()));
}

// Removes a folder's contents; a link to a folder goes as a link.
void removeContents(const QByteArray &folder)
{
    for (const QByteArray &name : FixtureFolder::namesIn(folder)) {
        const QByteArray path = folder + '\\' + name;
        const std::wstring wide = platform::toWide(path);
        // Read before the next call resets them, which is needed because Windows refuses to delete
        // a read-only file.
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (isFolderEntry(attributes)) {
            // Going into a link would empty the folder it points to; RemoveDirectoryW below takes
            // away just the link.
            if (!isLinkEntry(attributes))
                removeContents(path);
            ::RemoveDirectoryW(wide.c_str());
        } else {
            ::DeleteFileW(wide.c_str());
        }
    }
}

} // namespace

FixtureFolder::FixtureFolder(const QString &parent)
    : m_dir((parent.isEmpty() ? QDir::tempPath() : parent) + QStringLiteral("/quillox-test-XXXXXX"))
{
}

FixtureFolder::~FixtureFolder()
{
    if (!m_dir.isValid())
        return;
    // Windows removes no folder that is a process's current one: a test
    // that went into the fixture leaves it for the folder above.
    const QString current = QDir::currentPath();
    // The added "/" keeps a neighbour out: with a fixture "/t/ab", the folder "/t/ab/c" is inside
    // but "/t/abc" is not.
    if (current == m_dir.path() || current.startsWith(m_dir.path() + u'/'))
        QDir::setCurrent(QDir::tempPath());
    // Has to happen in the body, while m_dir still exists; m_dir's own destructor then removes the
    // emptied folder.
    removeContents(path());
}

QByteArray FixtureFolder::path() const
{
    // QTemporaryDir gives the path with "/", while the names here are joined with a backslash.
    return platform::nativeName(QDir::toNativeSeparators(m_dir.path()));
}

QByteArray FixtureFolder::pathOf(const QByteArray &name) const
{
    // Tests write sub-folders with "/", which no Windows name can hold.
    QByteArray relative = name;
    // So "sub/a.txt" and a name with a backslash lead to the same entry.
    relative.replace('/', '\\');
    return path() + '\\' + relative;
}

bool FixtureFolder::addFile(const QByteArray &name, qint64 size, char fill)
{
    const HANDLE file = openForWriting(pathOf(name));
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    // Up to and including 1 MiB the bytes are really written; above that the end is just moved out
    // to `size` and `fill` is not used.
    if (size > (1 << 20)) {
        LARGE_INTEGER end;
        end.QuadPart = size; // only the size counts
        ok = ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
    } else if (size > 0) {
        ok = writeAll(file, QByteArray(qsizetype(size), fill));
    }
    // CloseHandle stands first so that the handle is closed even when `ok` is false.
    return ::CloseHandle(file) && ok;
}

bool FixtureFolder::addFileWithContent(const QByteArray &name, const QByteArray &content)
{
    const HANDLE file = openForWriting(pathOf(name));
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool ok = writeAll(file, content);
    return ::CloseHandle(file) && ok;
}

bool FixtureFolder::addFolder(const QByteArray &name)
{
    return ::CreateDirectoryW(platform::toWide(pathOf(name)).c_str(), nullptr);
}

bool FixtureFolder::addHiddenFile(const QByteArray &name)
{
    // A leading dot hides nothing on Windows; the attribute does. If setting it fails, the result
    // is false although the file was made.
    return addFile(name)
        && ::SetFileAttributesW(platform::toWide(pathOf(name)).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
}

bool FixtureFolder::addPipe(const QByteArray &)
{
    return false;
}

bool FixtureFolder::addLink(const QByteArray &name, const QByteArray &target)
{
    QByteArray relative = target;
    relative.replace('/', '\\');
    // Lets an ordinary user make links where Windows is in developer mode; elsewhere the call
    // needs a special right.
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    // Windows keeps in the link whether it leads to a folder, so the target is looked up first,
    // from the fixture folder. One that does not exist yet gets a file link.
    if (isFolderEntry(attributesOf(pathOf(target))))
        flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    // Wine answers yes and makes nothing: the link must be there afterwards.
    return ::CreateSymbolicLinkW(platform::toWide(pathOf(name)).c_str(), platform::toWide(relative).c_str(), flags)
        && kindOf(name) == Kind::Link;
}

bool FixtureFolder::addHardLink(const QByteArray &name, const QByteArray &targetPath)
{
    // The new name goes first and the existing file second, the reverse of link() on Unix.
    return ::CreateHardLinkW(platform::toWide(pathOf(name)).c_str(), platform::toWide(targetPath).c_str(), nullptr);
}

bool FixtureFolder::setModified(const QByteArray &name, qint64 secondsSinceEpoch)
{
    // The backup flag is what lets CreateFileW open a folder, so folders can be given a time as
    // well.
    const HANDLE file = ::CreateFileW(platform::toWide(pathOf(name)).c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // A FILETIME counts ticks of 100 nanoseconds from 1601, ten million to the second. One second
    // after 1970 is therefore 10'000'000 + 116'444'736'000'000'000 = 116'444'736'010'000'000.
    constexpr qint64 ticksTo1970 = 116'444'736'000'000'000;
    const qint64 ticks = secondsSinceEpoch * 10'000'000 + ticksTo1970;
    FILETIME time;
    // FILETIME holds two 32-bit halves: the low one is masked out, the high one shifted down.
    time.dwLowDateTime = DWORD(quint64(ticks) & 0xffffffffu);
    time.dwHighDateTime = DWORD(quint64(ticks) >> 32);
    // The null pointer leaves the creation time as it is; access and write time are set alike.
    const bool ok = ::SetFileTime(file, nullptr, &time, &time);
    return ::CloseHandle(file) && ok;
}

bool FixtureFolder::exists(const QByteArray &name) const
{
    return attributesOf(pathOf(name)) != INVALID_FILE_ATTRIBUTES;
}

QByteArray FixtureFolder::content(const QByteArray &name) const
{
    // Sharing everything lets the file be read while another handle has it open for writing,
    // provided that handle shares reading.
    const HANDLE file = ::CreateFileW(platform::toWide(pathOf(name)).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    QByteArray data;
    char buffer[4096];
    DWORD got = 0;
    // A successful read of 0 bytes is the end of the file. A failed read also ends the loop, and
    // what was read until then is returned.
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        data.append(buffer, qsizetype(got));
    ::CloseHandle(file);
    return data;
}

FixtureFolder::Kind FixtureFolder::kindOf(const QByteArray &name) const
{
    const DWORD attributes = attributesOf(pathOf(name));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Kind::None;
    // Must come before the folder test: a link to a folder carries both attributes and would be
    // taken for a folder.
    if (isLinkEntry(attributes))
        return Kind::Link;
    if (isFolderEntry(attributes))
        return Kind::Folder;
    return Kind::File;
}

QByteArray FixtureFolder::linkTarget(const QByteArray &name) const
{
    // FILE_FLAG_OPEN_REPARSE_POINT opens the link and not its target, so a link that leads nowhere
    // can be read too; the backup flag admits links to folders.
    const HANDLE link = ::CreateFileW(platform::toWide(pathOf(name)).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (link == INVALID_HANDLE_VALUE)
        return {};
    // The largest size reparse data can have, so one call is enough.
    std::vector<std::byte> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD got = 0;
    const bool ok = ::DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(), DWORD(buffer.size()),
                                      &got, nullptr);
    ::CloseHandle(link);
    const auto *reparse = reinterpret_cast<const SymbolicLinkReparse *>(buffer.data());
    // Other reparse points, such as junctions, lay out their data differently, so the tag is
    // checked before any offset is used.
    if (!ok || reparse->tag != IO_REPARSE_TAG_SYMLINK)
        return {};
    // Bytes become characters of two bytes each: offset 10 and length 6 give 3 characters from
    // path + 5. The text has no closing zero to rely on.
    const std::wstring_view target(reparse->path + reparse->printOffset / sizeof(WCHAR),
                                   reparse->printLength / sizeof(WCHAR));
    QByteArray text = platform::fromWide(target);
    // Undoes the change made in addLink(): "sub/a" is stored with a backslash and comes back as
    // "sub/a".
    text.replace('\\', '/');
    return text;
}

bool FixtureFolder::removeFile(const QByteArray &path)
{
    const std::wstring wide = platform::toWide(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    // DeleteFileW does not remove a link to a folder. A real folder still goes to DeleteFileW and
    // fails, so this method removes no folder.
    if (isFolderEntry(attributes) && isLinkEntry(attributes))
        return ::RemoveDirectoryW(wide.c_str());
    return ::DeleteFileW(wide.c_str());
}

bool FixtureFolder::removeFolder(const QByteArray &path)
{
    return ::RemoveDirectoryW(platform::toWide(path).c_str());
}

bool FixtureFolder::moveEntry(const QByteArray &from, const QByteArray &to)
{
    // Without the flag the move would fail where `to` exists; even with it, an existing folder is
    // not replaced.
    return ::MoveFileExW(platform::toWide(from).c_str(), platform::toWide(to).c_str(), MOVEFILE_REPLACE_EXISTING);
}

QList<QByteArray> FixtureFolder::entries() const
{
    return namesIn(path());
}

QList<QByteArray> FixtureFolder::namesIn(const QByteArray &folder)
{
    QList<QByteArray> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(platform::toWide(folder + "\\*").c_str(), &found);
    // A folder that can't be searched gives an empty list, just as an empty one does.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileW has already filled in the first entry, so the body runs before the next one
    // is fetched.
    do {
        const QByteArray name = platform::fromWide(found.cFileName);
        if (name != "." && name != "..")
            names.append(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}
