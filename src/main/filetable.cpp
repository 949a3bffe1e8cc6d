// SPDX-License-Identifier: MIT
#include "filetable.h"

#include "platform/fileextension.h"
#include "platform/nativename.h"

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

QString getfilesize(const platform::FileStat &file)
{
    if (!file.found)
        return QString();
    const qint64 thousands = file.size / 1000;
    return QString::number(thousands == 0 ? 1 : thousands) + QStringLiteral(" KB");
}

std::optional<platform::LocalTime> GetModifyDate(const platform::FileStat &file)
{
    if (!file.found)
        return std::nullopt;
    return platform::toLocalTime(file.modified);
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

QList<Tlist_file> buildFileTable(const QByteArray &folder,
                                 const QList<platform::ListedName> &names,
                                 const QString &separator)
{
    QList<Tlist_file> table;
    table.reserve(names.size());
    for (const platform::ListedName &name : names) {
        const platform::FileStat file = platform::statFile(platform::joinPath(folder, name.native));
        Tlist_file entry;
        entry.filename = name.text;
        entry.filetype = platform::extractFileExt(QStringView(name.text));
        entry.filesize = getfilesize(file);
        if (const auto modified = GetModifyDate(file))
            entry.filedate = dateText(*modified, separator);
        entry.nativename = name.native;
        table.append(std::move(entry));
    }
    return table;
}
