// SPDX-License-Identifier: MIT
#include "platform/files/localclock.h"

#include <QFile>
#include <QTest>

#include <cstdlib>
#include <ctime>
#include <random>

using platform::LocalClock;
using platform::LocalTime;

namespace {

// Compares LocalClock with platform::toLocalTime, second by second, in several time zones. Each
// row sets TZ for the whole process, then builds one clock and asks both sides about the same
// shuffled list of moments. The first difference ends the row and is printed with the zone, the
// moment and both answers. This comparison decides whether two times agree.
bool operator==(const LocalTime &a, const LocalTime &b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute
        && a.second == b.second;
}

QByteArray textOf(const std::optional<LocalTime> &time)
{
    if (!time)
        return "none";
    return QByteArray::number(time->year) + '-' + QByteArray::number(time->month) + '-' + QByteArray::number(time->day)
        + ' ' + QByteArray::number(time->hour) + ':' + QByteArray::number(time->minute) + ':'
        + QByteArray::number(time->second);
}

} // namespace

class TestLocalClock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameAsTheSystemAtEverySecondItIsAsked_data();
    void sameAsTheSystemAtEverySecondItIsAsked();
    void cleanupTestCase();
};

void TestLocalClock::sameAsTheSystemAtEverySecondItIsAsked_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC");
    QTest::newRow("clocks change on the hour") << QByteArray("Europe/Berlin");
    QTest::newRow("southern summer across the new year") << QByteArray("America/Sao_Paulo");
    QTest::newRow("half an hour, changed at a half hour of UTC") << QByteArray("Australia/Lord_Howe");
    QTest::newRow("three quarters of an hour ahead") << QByteArray("Asia/Kathmandu");
    QTest::newRow("a whole day skipped (2011-12-30)") << QByteArray("Pacific/Apia");
    QTest::newRow("half an hour behind the hour") << QByteArray("America/St_Johns");
    // This form carries its rules in the text and needs no zone file. The commas tell it apart
    // from a name such as "Europe/Berlin", though both hold slashes.
    QTest::newRow("zone rules of its own") << QByteArray("CET-1CEST,M3.5.0/2,M10.5.0/3");
}

void TestLocalClock::sameAsTheSystemAtEverySecondItIsAsked()
{
    QFETCH(QByteArray, zone);
#ifdef Q_OS_WIN
    if (zone != "UTC")
        QSKIP("Windows takes its zone from the system, not from TZ");
#endif
    // The C library is told to read TZ again before the first conversion of the row.
    qputenv("TZ", zone);
    ::tzset();
    // Only names with a slash and no comma are looked up as files. Without the file the zone's
    // real changes could not be tested, so the row is skipped.
    if (zone.contains('/') && !zone.contains(',')
        && !QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zone)))
        QSKIP("no time zone data");

        // Every quarter hour and a few seconds around each, over the days that
        // hold the changes of some years, then moments spread over four
        // centuries, before 1970 too; the clock asked out of order, as rows are.
#ifdef Q_OS_WIN
    // Windows' own conversion is slow under Wine: every fourth hour, and
    // fewer moments spread.
    constexpr qint64 step = 4 * 3600;
    constexpr int spread = 20000;
#else
    constexpr qint64 step = 900;
    constexpr int spread = 200000;
#endif
    std::vector<qint64> moments;
    for (qint64 year : {1995, 2011, 2021, 2024}) {
        // Days to 1 January of the year, with one leap day for each fourth year since 1970. For
        // 2021 that is 51 * 365 + 52 / 4 = 18628 days. The short rule holds up to 2100, which is
        // no leap year.
        const qint64 start = (year - 1970) * 365 * 86400 + (year - 1969) / 4 * 86400;
        for (qint64 t = start; t < start + 366 * 86400; t += step) {
            moments.push_back(t);
            // The second just before each step catches a change applied one second early or late;
            // the 1799 below does the same for the half hour.
            moments.push_back(t - 1);
            moments.push_back(t + 1799);
        }
    }
    // The fixed seed draws the same moments in each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    // The draw is unsigned, so it is cast before the subtraction that takes it below zero. The
    // moments run from about 1839 to 2240.
    for (int i = 0; i < spread; ++i)
        moments.push_back(qint64(random() % (400ull * 366 * 86400)) - qint64(130ull * 366 * 86400));
    std::shuffle(moments.begin(), moments.end(), random);

    LocalClock clock;
    for (qint64 t : moments) {
        const std::optional<LocalTime> expected = platform::toLocalTime(t);
        const std::optional<LocalTime> actual = clock.toLocal(t);
        // Both sides must also agree on whether there is a time at all. The values are read only
        // after that check, so neither optional is empty then.
        if (expected.has_value() != actual.has_value() || (expected && !(*expected == *actual)))
            QFAIL(qPrintable(QStringLiteral("%1 at %2: %3, the system says %4")
                                 .arg(QString::fromLatin1(zone))
                                 .arg(t)
                                 .arg(QString::fromLatin1(textOf(actual)), QString::fromLatin1(textOf(expected)))));
    }
}

void TestLocalClock::cleanupTestCase()
{
    qputenv("TZ", "Europe/Berlin");
    ::tzset();
}

QTEST_GUILESS_MAIN(TestLocalClock)
#include "tst_localclock.moc"
