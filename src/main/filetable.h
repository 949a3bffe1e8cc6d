// SPDX-License-Identifier: MIT
#pragma once

#include "platform/files/filesystem.h"
#include "platform/files/localclock.h"
#include "platform/files/workerpool.h"
#include "platform/listing/filelistbox.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// One row of the main list. The name is kept as the system gave it, and the
// size and date as the numbers the rebuild found; the four texts are written
// when read, which saves memory in large folders, and are the same as if
// they had been written at once.
struct Tlist_file
{
    QByteArray nativename; // as the system gave it; renames use this

    QString filename() const; // as shown
    QString filetype() const;
    QString filesize() const;
    QString filedate() const;

    // What the rebuild found: the size in bytes (-1 when the file was not
    // found), and the local time of the last write with the time separator
    // in force (0 for none), packed into one word: a million rows are eight
    // megabytes smaller for it. Years beyond a million either way are shown
    // as no date.
    struct LocalStamp
    {
        static constexpr int yearBits = 21;
        static constexpr int firstYear = -(1 << (yearBits - 1));
        static constexpr int lastYear = (1 << (yearBits - 1)) - 1;
        quint64 yearAfterFirst : yearBits = 0;
        quint64 month : 4 = 0;
        quint64 day : 5 = 0;
        quint64 hour : 5 = 0;
        quint64 minute : 6 = 0;
        quint64 second : 6 = 0;
        quint64 valid : 1 = 0;
        quint64 separator : 16 = u':';
    };
    static_assert(sizeof(LocalStamp) == sizeof(quint64));
    qint64 sizeInBytes = -1;
    LocalStamp modified;
};

// The size text: whole thousands of bytes, at least 1, then " KB"; empty when
// the file was not found.
QString getfilesize(const platform::FileStat &file);
QString sizeText(qint64 bytes);

// The file's last write in local time, as `clock` turns it; none when the
// file was not found.
std::optional<platform::LocalTime> GetModifyDate(const platform::FileStat &file, platform::LocalClock &clock);

// The time separator of the date texts: the locale's separator between hours
// and minutes, taken from its short time format; ":" when that is longer
// than one character or can't be found; nothing when the locale has none.
QString timeSeparator(const QLocale &locale);
// The same, read from a time format in QLocale's notation.
QString timeSeparatorOf(QStringView timeFormat);

// "yyyy--mm--dd , hh:mm:ss", every number padded with zeros, with the given
// time separator between hours, minutes and seconds.
QString dateText(const platform::LocalTime &time, const QString &separator);

// Builds the rows for the names of a listing of `folder`, looking each file
// up once, or not at all where the listing told its size and date. A file
// that has gone keeps its row with empty size and date. The workers share
// out the rows, each making those of its own slice. The rows take the names
// over where `names` is not shared (a list handed over with std::move).
QList<Tlist_file> buildFileTable(const QByteArray &folder, QList<platform::ListedName> names, const QString &separator,
                                 const platform::WorkerPool &workers = platform::sharedWorkers());
