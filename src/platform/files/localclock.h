// SPDX-License-Identifier: MIT
#pragma once

#include "platform/files/filesystem.h"

#include <QtGlobal>

#include <optional>
#include <vector>

namespace platform {

// Turns many moments into local time, each as toLocalTime does, asking the
// system about a day only once: on a day whose first and last second are
// the same distance from UTC, every second is, and the rest is arithmetic.
// A day the clocks change on is asked second by second. One for each
// thread: it keeps what it learnt.
class LocalClock
{
public:
    std::optional<LocalTime> toLocal(qint64 secondsSinceEpoch);

private:
    struct Day
    {
        qint64 day = 0;
        qint32 offset = 0; // seconds ahead of UTC, the whole day
        enum class Kind : quint8 { Unknown, Even, Uneven } kind = Kind::Unknown;
    };
    // The days met last, each in the slot its number falls on: twenty-two
    // years of days before two share one.
    std::vector<Day> m_days = std::vector<Day>(8192);
};

} // namespace platform
