// SPDX-License-Identifier: MIT
#include "localclock.h"

namespace platform {
namespace {

// Turns seconds since 1970 into local time with few questions to the system. toLocal() looks up
// the day's slot and, where it holds another day or none, measures the offset at both ends of the
// day. If they agree, it adds the offset and works out the date itself; otherwise toLocalTime()
// answers for that moment.
constexpr qint64 secondsPerDay = 86400;

qint64 floorDiv(qint64 a, qint64 b)
{
    // C++ division rounds toward zero; this rounds down, so that second -1 falls on day -1 and not
    // on day 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and
// back (Howard Hinnant's civil-date algorithms).
qint64 daysFromCivil(qint64 year, int month, int day)
{
    // The year starts in March here, which puts the leap day last. 1970-01-01 is day 306 of year
    // 1969, and the result is 0.
    year -= month <= 2 ? 1 : 0;
    const qint64 era = floorDiv(year, 400);
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

LocalTime civilFromSeconds(qint64 seconds)
{
    const qint64 days = floorDiv(seconds, secondsPerDay);
    const qint64 inDay = seconds - days * secondsPerDay;
    const qint64 shifted = days + 719468;
    const qint64 era = floorDiv(shifted, 146097);
    const qint64 dayOfEra = shifted - era * 146097;
    // Leap days are taken out before dividing: day 1460, a leap day, gives (1460 - 1) / 365 = 3,
    // still the fourth year.
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return LocalTime{int(year), month, day, int(inDay / 3600), int(inDay / 60 % 60), int(inDay % 60)};
}

// How far ahead of UTC the local time of `seconds` is.
std::optional<qint64> offsetAt(qint64 seconds)
{
    const std::optional<LocalTime> local = toLocalTime(seconds);
    if (!local)
        return std::nullopt;
    const qint64 localSeconds = daysFromCivil(local->year, local->month, local->day) * secondsPerDay
        + local->hour * 3600 + local->minute * 60 + local->second;
    return localSeconds - seconds;
}

} // namespace

std::optional<LocalTime> LocalClock::toLocal(qint64 secondsSinceEpoch)
{
    const qint64 day = floorDiv(secondsSinceEpoch, secondsPerDay);
    // Unsigned, so that days before 1970 get a valid slot too: day -1 takes slot 8191.
    Day &known = m_days[size_t(quint64(day) % m_days.size())];
    if (known.kind == Day::Kind::Unknown || known.day != day) {
        known.day = day;
        const std::optional<qint64> first = offsetAt(day * secondsPerDay);
        const std::optional<qint64> last = offsetAt(day * secondsPerDay + secondsPerDay - 1);
        // A day whose ends can't be told counts as uneven, so each of its moments is asked about
        // anew.
        const bool even = first && last && *first == *last && qAbs(*first) < secondsPerDay;
        known.kind = even ? Day::Kind::Even : Day::Kind::Uneven;
        known.offset = even ? qint32(*first) : 0;
    }
    if (known.kind == Day::Kind::Uneven)
        return toLocalTime(secondsSinceEpoch);
    return civilFromSeconds(secondsSinceEpoch + known.offset);
}

} // namespace platform
