// SPDX-License-Identifier: MIT
#include "folderpieces.h"

#include "visibleentry_unix.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>

namespace platform {
namespace {

// What one getdents64 call fills: a few thousand entries of a large folder.
constexpr size_t readSize = 64 * 1024;

// Owns the folder's descriptor, so it is closed on every way out of the reading, also when `take`
// throws.
class OpenListing
{
public:
    // An empty path means the current folder. `O_DIRECTORY` makes opening anything but a folder
    // fail, and `O_CLOEXEC` keeps the descriptor from programs started meanwhile.
    explicit OpenListing(const QByteArray &folder)
        : m_fd(::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~OpenListing()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    OpenListing(const OpenListing &) = delete;
    OpenListing &operator=(const OpenListing &) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

// `at` must be the start of an entry: 0, or the sum of the lengths of the entries before it.
const dirent64 *entryAt(const std::vector<char> &bytes, size_t at)
{
    return reinterpret_cast<const dirent64 *>(bytes.data() + at);
}

} // namespace

std::vector<FolderEntry> entriesOf(FolderPiece &&piece)
{
    const std::vector<char> &bytes = piece.bytes;
    std::vector<FolderEntry> entries;
    // Only a guess at 32 bytes an entry, to spare regrowing: a full read reserves room for 2048.
    entries.reserve(bytes.size() / 32);
    for (size_t at = 0; at < bytes.size();) {
        const dirent64 *entry = entryAt(bytes, at);
        // Entries differ in length, and each tells its own. The bytes hold whole entries, so `at`
        // ends exactly at their size.
        at += entry->d_reclen;
        const ListedKind kind = listedKind(entry->d_name, entry->d_type, DT_REG);
        if (kind != ListedKind::LeftOut)
            entries.push_back(FolderEntry{QByteArray(entry->d_name), -1, 0, kind == ListedKind::AskTheSystem});
    }
    return entries;
}

void readFolderPieces(const QByteArray &folder, qsizetype entriesPerPiece,
                      const std::function<void(FolderPiece &&piece)> &take)
{
    const OpenListing listing(folder);
    if (listing.fd() < 0)
        return;
    for (;;) {
        // A new buffer for each read, as the last one was moved into a piece that another thread
        // may still be working on.
        std::vector<char> bytes(readSize);
        const ssize_t got = ::getdents64(listing.fd(), bytes.data(), bytes.size());
        // 0 is the end of the folder, below 0 an error; either ends the reading quietly, and
        // pieces already handed out stand.
        if (got <= 0)
            return;
        // The unused rest is zeros, which `entriesOf` would take for an entry of length 0 and
        // never get past.
        bytes.resize(size_t(got));
        if (entriesPerPiece <= 0) {
            take(FolderPiece{std::move(bytes), {}});
            continue;
        }
        // Cut at entries, for a test that watches the pieces.
        for (size_t begin = 0; begin < bytes.size();) {
            size_t end = begin;
            // Five entries at two a piece make pieces of 2, 2 and 1. A piece does not reach into
            // the next read, so the last of a read may be short.
            for (qsizetype n = 0; n < entriesPerPiece && end < bytes.size(); ++n)
                end += entryAt(bytes, end)->d_reclen;
            take(FolderPiece{std::vector<char>(bytes.begin() + qsizetype(begin), bytes.begin() + qsizetype(end)), {}});
            begin = end;
        }
    }
}

} // namespace platform
