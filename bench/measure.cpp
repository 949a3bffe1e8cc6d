// SPDX-License-Identifier: MIT
#include "measure.h"

#include <QFile>
#include <QProcess>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace bench {
namespace {

// A "VmXXX:   1234 kB" line of /proc/self/status, in bytes.
qint64 statusField(const QByteArray &status, const QByteArray &field)
{
    // The newline before and the colon after tie the match to a whole field name at the start of a
    // line.
    const qsizetype at = status.indexOf("\n" + field + ':');
    if (at < 0)
        return -1;
    // Skips the newline, the name and the colon: for "VmRSS" found at 0, the value starts at 7.
    qsizetype pos = at + 1 + field.size() + 1;
    const qsizetype end = status.indexOf('\n', pos);
    const QByteArray value = status.mid(pos, end < 0 ? -1 : end - pos).trimmed();
    bool ok = false;
    // "1234 kB" is cut at its space to 1234, which returns as 1263616 bytes; a missing or
    // unreadable field gives -1.
    const qint64 kilobytes = value.left(value.indexOf(' ')).toLongLong(&ok);
    return ok ? kilobytes * 1024 : -1;
}

} // namespace

// Takes its samples by value, so sorting leaves the caller's order alone.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    if (values.size() % 2 == 1)
        return values[middle];
    // With an even count the two middle samples are averaged: 1, 2, 4, 9 gives 3.
    return (values[middle - 1] + values[middle]) / 2;
}

Memory memoryNow()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The added newline lets statusField find a field on the very first line too.
    const QByteArray status = "\n" + file.readAll();
    return Memory{statusField(status, "VmRSS"), statusField(status, "VmHWM")};
}

bool resetPeak()
{
    // Writing 5 to clear_refs sets the peak resident set to the present one.
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write("5") == 1;
}

void releaseFreeMemory()
{
    ::malloc_trim(0);
}

// User plus system time summed over all threads of this process, so work on pool threads counts;
// child processes do not.
double processCpuSeconds()
{
    struct rusage usage = {};
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The kernel adds a child here only once it has ended and been waited for.
double childrenCpuSeconds()
{
    struct rusage usage = {};
    if (::getrusage(RUSAGE_CHILDREN, &usage) != 0)
        return 0;
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A wall time of -1 marks failure, which callers must check before using the figures.
Timing timeListCommand(const QString &folder)
{
    QProcess ls;
    ls.setProgram(QStringLiteral("ls"));
    ls.setArguments({QStringLiteral("-l"), QStringLiteral("--color=never")});
    ls.setWorkingDirectory(folder);
    ls.setStandardOutputFile(QProcess::nullDevice());
    ls.setStandardErrorFile(QProcess::nullDevice());
    const double cpuBefore = childrenCpuSeconds();
    const Stopwatch clock;
    ls.start();
    if (!ls.waitForFinished(-1))
        return Timing{-1, 0};
    // The children's counter keeps growing over the process's life, so only the difference across
    // the wait belongs to this ls.
    const Timing timing{clock.milliseconds(), (childrenCpuSeconds() - cpuBefore) * 1000};
    if (ls.exitStatus() != QProcess::NormalExit || ls.exitCode() != 0)
        return Timing{-1, 0};
    return timing;
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    // The first number is the one-minute average.
    const double load = file.readLine().split(' ').value(0).toDouble(&ok);
    return ok ? load : -1;
}

int processorCount()
{
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? int(count) : 1;
}

} // namespace bench
