// SPDX-License-Identifier: MIT
#include "filetable.h"

#include <array>

#include "platform/files/freememory.h"
#include "platform/files/nativename.h"
#include "platform/files/workerpool.h"
#include "platform/text/fileextension.h"

namespace {

void appendPadded(QString &out, int value, int width)
{
    if (value < 0) {
        out += u'-';
        value = -value;
    }
    char16_t digits[12];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = count; i < width; ++i)
        out += u'0';
    while (count > 0)
        out += QChar(digits[--count]);
}

} // namespace

QString sizeText(qint64 bytes)
{
    const qint64 thousands = bytes / 1000;
    return QString::number(thousands == 0 ? 1 : thousands) + QStringLiteral(" KB");
}

QString getfilesize(const platform::FileStat &file)
{
    return file.found ? sizeText(file.size) : QString();
}

QString Tlist_file::filename() const
{
    return platform::displayName(nativename);
}

QString Tlist_file::filetype() const
{
    return platform::extractFileExt(filename());
}

QString Tlist_file::filesize() const
{
    if (sizeInBytes < 0)
        return QString();
    // The texts of small sizes are made once and shared by every row.
    static constexpr qint64 shared = 1024;
    static const std::array<QString, shared> smallSizes = [] {
        std::array<QString, shared> texts;
        for (qint64 k = 0; k < shared; ++k)
            texts[size_t(k)] = sizeText(k * 1000);
        return texts;
    }();
    const qint64 thousands = sizeInBytes / 1000;
    return thousands < shared ? smallSizes[size_t(thousands)] : sizeText(sizeInBytes);
}

QString Tlist_file::filedate() const
{
    if (!modified.valid)
        return QString();
    const platform::LocalTime time{int(modified.yearAfterFirst) + LocalStamp::firstYear,
                                   int(modified.month),
                                   int(modified.day),
                                   int(modified.hour),
                                   int(modified.minute),
                                   int(modified.second)};
    const auto separator = char16_t(modified.separator);
    return dateText(time, separator ? QString(QChar(separator)) : QString());
}

std::optional<platform::LocalTime> GetModifyDate(const platform::FileStat &file, platform::LocalClock &clock)
{
    if (!file.found)
        return std::nullopt;
    return clock.toLocal(file.modified);
}

QString timeSeparator(const QLocale &locale)
{
    // The short format: the long one of some locales spells the time out
    // ("H時mm分ss秒") where the short one has the plain separator.
    return timeSeparatorOf(locale.timeFormat(QLocale::ShortFormat));
}

QString timeSeparatorOf(QStringView timeFormat)
{
    // The literal text between the last hour letter and the first minute
    // letter after it. Text in quotes is literal, whatever letters it holds;
    // two quotes in a row stand for one quote, inside quotes or out.
    QString between;
    bool afterHours = false;
    bool quoted = false;
    for (qsizetype i = 0; i < timeFormat.size(); ++i) {
        const QChar c = timeFormat[i];
        if (c == u'\'') {
            if (i + 1 < timeFormat.size() && timeFormat[i + 1] == u'\'') {
                ++i;
                between += c;
            } else {
                quoted = !quoted;
            }
            continue;
        }
        if (quoted) {
            between += c;
        } else if (c == u'h' || c == u'H') {
            afterHours = true;
            between.clear();
        } else if (c == u'm' && afterHours) {
            return between.size() > 1 ? QStringLiteral(":") : between;
        } else {
            between += c;
        }
    }
    return QStringLiteral(":");
}

QString dateText(const platform::LocalTime &time, const QString &separator)
{
    QString text;
    text.reserve(21 + 2 * separator.size());
    appendPadded(text, time.year, 4);
    text += QStringLiteral("--");
    appendPadded(text, time.month, 2);
    text += QStringLiteral("--");
    appendPadded(text, time.day, 2);
    text += QStringLiteral(" , ");
    appendPadded(text, time.hour, 2);
    text += separator;
    appendPadded(text, time.minute, 2);
    text += separator;
    appendPadded(text, time.second, 2);
    return text;
}

namespace {

Tlist_file::LocalStamp stampOf(const platform::FileStat &file, platform::LocalClock &clock, char16_t separator)
{
    using Stamp = Tlist_file::LocalStamp;
    Stamp stamp;
    stamp.separator = separator;
    const auto time = GetModifyDate(file, clock);
    if (!time || time->year < Stamp::firstYear || time->year > Stamp::lastYear)
        return stamp;
    stamp.yearAfterFirst = quint64(time->year - Stamp::firstYear) & ((quint64(1) << Stamp::yearBits) - 1);
    stamp.month = quint64(time->month) & 0xF;
    stamp.day = quint64(time->day) & 0x1F;
    stamp.hour = quint64(time->hour) & 0x1F;
    stamp.minute = quint64(time->minute) & 0x3F;
    stamp.second = quint64(time->second) & 0x3F;
    stamp.valid = 1;
    return stamp;
}

} // namespace

// A row is what a folder of a million files has a million of.
static_assert(sizeof(void *) != 8 || sizeof(Tlist_file) == 40);

QList<Tlist_file> buildFileTable(const QByteArray &folder, QList<platform::ListedName> names, const QString &separator,
                                 const platform::WorkerPool &workers)
{
    const char16_t separatorCode = separator.isEmpty() ? char16_t(0) : separator.front().unicode();
    const platform::OpenFolder listed(folder);
    // Rows below this many are made on one thread.
    constexpr qsizetype rowsPerSlice = 1024;
    // Each worker fills the rows of its own slice, in place.
    QList<Tlist_file> table;
    platform::resizeTakingPagesAtOnce(table, names.size());
    Tlist_file *const rows = table.data();
    platform::ListedName *const given = names.data(); // our own from here, not shared
    workers.forEachSlice(names.size(), rowsPerSlice, [&](int, qsizetype begin, qsizetype end) {
        platform::LocalClock clock;
        for (qsizetype i = begin; i < end; ++i) {
            platform::ListedName &name = given[i];
            // Where the listing told the size and the date, or looked the
            // file up, nothing is asked again.
            const platform::FileStat file = name.listedSize >= 0
                ? platform::FileStat{true, true, name.listedSize, name.listedModified}
                : name.listedSize == platform::ListedName::gone ? platform::FileStat()
                                                                : listed.stat(name.native);
            Tlist_file &entry = rows[i];
            entry.nativename = std::move(name.native);
            entry.sizeInBytes = file.found ? file.size : -1;
            entry.modified = stampOf(file, clock, separatorCode);
        }
    });
    return table;
}
