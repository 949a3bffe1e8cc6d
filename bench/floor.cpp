// SPDX-License-Identifier: MIT
#include "floor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <thread>
#include <vector>

namespace bench {
namespace {

// The layout the kernel writes getdents64's entries in.
struct KernelDirent
{
    quint64 inode;
    qint64 offset;
    unsigned short length;
    unsigned char type;
    // Stands for a name of any length, ended by a zero byte. It starts at byte 19, right after
    // `type`, while sizeof would be rounded up to 24; that is why the reader uses offsetof.
    char name[1];
};

// Every entry's name but "." and "..", as offsets into the buffers the
// kernel filled.
struct ReadEntries
{
    std::vector<std::vector<char>> buffers;
    // Pointers into `buffers`, so they hold only as long as those do. Moving a vector keeps its
    // memory in place, but a copy of this struct would still point into the original's buffers.
    std::vector<const char *> names;
};

ReadEntries readEntries(int fd)
{
    ReadEntries read;
    constexpr size_t bufferSize = 1 << 20;
    for (;;) {
        std::vector<char> buffer(bufferSize);
        const long got = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
        // 0 means the end of the folder and -1 an error; both stop the loop and keep the names
        // read so far.
        if (got <= 0)
            break;
        for (long at = 0; at < got;) {
            const auto *entry = reinterpret_cast<const KernelDirent *>(buffer.data() + at);
            const char *name = buffer.data() + at + offsetof(KernelDirent, name);
            if (!(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))))
                read.names.push_back(name);
            // Entries differ in length, and `length` covers the whole entry with its padding.
            at += entry->length;
        }
        read.buffers.push_back(std::move(buffer));
    }
    return read;
}

} // namespace

// When the folder can't be opened, the result is Timing{-1, 0} and `entries` is left as it was.
Timing timeFloor(const QByteArray &folder, int threads, qsizetype &entries)
{
    const double cpuBefore = processCpuSeconds();
    const Stopwatch clock;
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Timing{-1, 0};
    const ReadEntries read = readEntries(fd);
    const size_t count = read.names.size();
    const size_t slices = size_t(threads < 1 ? 1 : threads);
    std::vector<quint64> found(slices, 0);
    auto statSlice = [&](size_t slice) {
        // Neighbouring slices share their border, so no entry is left out or taken twice: 10
        // entries in 3 slices give 0 to 3, 3 to 6 and 6 to 10, each end excluded.
        const size_t begin = count * slice / slices;
        const size_t end = count * (slice + 1) / slices;
        quint64 bytes = 0;
        for (size_t i = begin; i < end; ++i) {
            struct stat st;
            if (::fstatat(fd, read.names[i], &st, 0) == 0)
                bytes += quint64(st.st_size) + quint64(st.st_mtim.tv_sec);
        }
        // Each thread adds up in a local variable and writes only its own element, so no lock is
        // needed.
        found[slice] = bytes;
    };
    std::vector<std::thread> others;
    for (size_t slice = 1; slice < slices; ++slice)
        others.emplace_back(statSlice, slice);
    // The calling thread takes the first slice, so `threads` counts it too.
    statSlice(0);
    // The threads use `fd` and the names through references, so all must end before the close.
    for (std::thread &thread : others)
        thread.join();
    ::close(fd);
    entries = qsizetype(count);
    return Timing{clock.milliseconds(), (processCpuSeconds() - cpuBefore) * 1000};
}

} // namespace bench
