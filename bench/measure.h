// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <vector>

namespace bench {

// Wall time since construction, in milliseconds.
class Stopwatch
{
public:
    Stopwatch() { m_clock.start(); }
    double milliseconds() const { return double(m_clock.nsecsElapsed()) / 1e6; }

private:
    QElapsedTimer m_clock;
};

// The middle value (the mean of the two middle ones for an even count); 0
// for none.
double median(std::vector<double> values);

// The resident set of this process, in bytes: now, and the highest since
// the last `resetPeak` (or since the start). -1 where the system can't tell.
struct Memory
{
    qint64 resident = -1;
    qint64 peak = -1;
};
Memory memoryNow();

// Starts a new peak from the present resident set. False where the system
// can't, and the peak then counts from the start of the process.
bool resetPeak();

// Gives memory that was freed back to the system, so that a baseline taken
// afterwards holds live memory only.
void releaseFreeMemory();

// Processor time used by the whole process so far (user and system, every
// thread), in seconds.
double processCpuSeconds();

// Processor time used by the children this process has waited for, in
// seconds.
double childrenCpuSeconds();

// Wall time and processor time of one step, in milliseconds.
struct Timing
{
    double wallMs = 0;
    double cpuMs = 0;
};

// Runs `ls -l --color=never` in `folder` with this process's environment,
// its output thrown away: the wall time from start to exit and the
// processor time of ls itself. Wall time -1 when it could not be run or
// failed.
Timing timeListCommand(const QString &folder);

// The system's load average over the last minute; -1 where unknown.
double loadAverage();

// Number of processors the system has online.
int processorCount();

} // namespace bench
