// SPDX-License-Identifier: MIT
#include "figures.h"

#include "measure.h"

#include <QLocale>

#include <algorithm>
#include <stdexcept>

namespace bench {
namespace {

// The name for error messages. Labels of sub-rows start with spaces as indentation, which
// trimmed() takes off.
QString nameOf(const FigureInfo &figure)
{
    return figure.key.isEmpty() ? QString(figure.label).trimmed() : QString(figure.key);
}

// A missing figure ends the output with an exception, so no zero or blank passes for a
// measurement. Being [[noreturn]], it also lets value() end without a return.
[[noreturn]] void notMeasured(const FigureInfo &figure)
{
    throw std::runtime_error(QStringLiteral("the figure \"%1\" was not measured").arg(nameOf(figure)).toStdString());
}

QString unitSuffix(Unit unit)
{
    // Every unit is named and there is no default, so a compiler that checks switches can point
    // out a unit added later.
    switch (unit) {
    case Unit::Seconds:
        return QStringLiteral(" (s)");
    case Unit::Milliseconds:
        return QStringLiteral(" (ms)");
    case Unit::BytesEachFile:
        return QStringLiteral(" (bytes/file)");
    case Unit::Mebibytes:
        return QStringLiteral(" (MiB)");
    case Unit::Percent:
        return QStringLiteral(" (%)");
    case Unit::Text:
    case Unit::Count:
    case Unit::YesNo:
    case Unit::Load:
    case Unit::Ratio:
        break;
    }
    return QString();
}

// Both replacements are worked out for every row, also for labels without a placeholder. Threads
// and PeakReset must therefore be set in `run` before any table is printed, or text() and value()
// throw.
QString rowLabel(const FigureInfo &figure, const FigureValues &run)
{
    QString label = figure.label;
    label.replace(QStringLiteral("{threads}"), run.text(Figure::Threads, 0));
    label.replace(QStringLiteral("{peak}"),
                  run.value(Figure::PeakReset) != 0 ? QStringLiteral("peak") : QStringLiteral("resident"));
    return label + unitSuffix(figure.unit);
}

} // namespace

// Only whole multiples are shortened: 1000000 gives "1m", 1500000 gives "1500k" and 1500 stays
// "1500".
QString sizeLabel(qsizetype n)
{
    if (n >= 1000000 && n % 1000000 == 0)
        return QString::number(n / 1000000) + u'm';
    if (n >= 1000 && n % 1000 == 0)
        return QString::number(n / 1000) + u'k';
    return QString::number(n);
}

// Replaces whatever was there, which leaves the single sample that value() asks of given and
// once-measured figures.
void FigureValues::set(Figure figure, double value)
{
    m_samples[std::size_t(figure)] = {value};
}

void FigureValues::setText(Figure figure, const QString &text)
{
    m_texts[std::size_t(figure)] = text;
}

// Keeps the samples in the order of the turns. Figures compared by a ratio need one sample each in
// every turn, as value() pairs them by position.
void FigureValues::addSample(Figure figure, double sample)
{
    m_samples[std::size_t(figure)].push_back(sample);
}

double FigureValues::value(Figure figure) const
{
    const FigureInfo &about = info(figure);
    const std::vector<double> &samples = m_samples[std::size_t(figure)];
    switch (about.method) {
    case Method::Given:
    case Method::Once:
        // Exactly one: a second sample added by addSample() is refused just like none at all.
        if (samples.size() != 1)
            notMeasured(about);
        return samples.front();
    case Method::Median:
        if (samples.empty())
            notMeasured(about);
        return median(samples);
    // Divides turn by turn and then takes the median, so both sides of a ratio come from the same
    // turn. Samples 10, 30, 8 over 5, 10, 8 give 2, 3, 1 and so 2, whereas the medians 10 and 8
    // would give 1.25.
    case Method::MedianRatio: {
        const std::vector<double> &over = m_samples[std::size_t(about.over)];
        const std::vector<double> &under = m_samples[std::size_t(about.under)];
        if (over.empty() || over.size() != under.size())
            notMeasured(about);
        std::vector<double> ratios;
        for (std::size_t turn = 0; turn < over.size(); ++turn) {
            if (under[turn] > 0)
                ratios.push_back(over[turn] / under[turn]);
        }
        return median(ratios);
    }
    case Method::Share:
        // Asks value() for both parts, so either one missing throws. 50 ms of processor time in
        // 2000 ms of wall time gives 2.5.
        return 100 * value(about.over) / value(about.under);
    }
    notMeasured(about);
}

QString FigureValues::text(Figure figure, int decimals, bool grouped) const
{
    switch (info(figure).unit) {
    case Unit::Text: {
        const QString &text = m_texts[std::size_t(figure)];
        // An empty text counts as never set.
        if (text.isEmpty())
            notMeasured(info(figure));
        return text;
    }
    case Unit::YesNo:
        return value(figure) != 0 ? QStringLiteral("yes") : QStringLiteral("no");
    case Unit::Count: {
        const auto count = qint64(value(figure));
        // Grouping uses English commas whatever the machine's locale, as in "1,000,000". The
        // RESULT line leaves it off, so scripts read plain digits.
        return grouped ? QLocale(QLocale::English).toString(count) : QString::number(count);
    }
    case Unit::Load:
    case Unit::Seconds:
    case Unit::Milliseconds:
    case Unit::Ratio:
    case Unit::BytesEachFile:
    case Unit::Mebibytes:
    case Unit::Percent:
        break;
    }
    // The 'f' format never switches to an exponent, and QString::number always writes a decimal
    // point, whatever the locale.
    return QString::number(value(figure), 'f', decimals);
}

// Collects all rows first, because the label column's width is known only after the longest label.
QStringList printedTable(const Results &results)
{
    struct Row
    {
        QString label;
        QStringList cells;
    };
    std::vector<Row> rows;
    // The first scope in kFigures, so no blank line comes before the first row.
    Scope previous = Scope::Run;
    for (const FigureInfo &figure : kFigures) {
        if (figure.label.isEmpty())
            continue;
        if (figure.scope != previous)
            rows.push_back(Row{}); // a blank line between the scopes
        previous = figure.scope;
        Row row{rowLabel(figure, results.run), {}};
        switch (figure.scope) {
        case Scope::Run:
            row.cells.append(results.run.text(figure.figure, figure.shownDecimals, true));
            break;
        case Scope::Size:
            // Every row goes through the sizes in the same order, which keeps one size in one
            // column.
            for (const FigureValues &size : results.sizes)
                row.cells.append(size.text(figure.figure, figure.shownDecimals, true));
            break;
        case Scope::Paced:
            row.cells.append(results.paced.text(figure.figure, figure.shownDecimals, true));
            break;
        }
        rows.push_back(row);
    }

    qsizetype width = 0;
    for (const Row &row : rows)
        width = std::max(width, row.label.size());
    QStringList lines{QString()};
    for (const Row &row : rows) {
        // A row without cells becomes an empty line; the separators between scopes rely on this.
        QString line = row.cells.isEmpty() ? QString() : row.label.leftJustified(width + 2);
        for (const QString &cell : row.cells)
            line += cell.rightJustified(12);
        lines.append(line);
    }
    lines.append(QString());
    return lines;
}

// Throws if any figure with a key is missing, so a line with "status=ok" is always complete.
QString resultLine(const Results &results)
{
    QStringList parts{QStringLiteral("RESULT")};
    auto add = [&parts](const FigureValues &values, Scope scope, const QString &suffix) {
        for (const FigureInfo &figure : kFigures) {
            if (figure.scope == scope && !figure.key.isEmpty())
                parts.append(figure.key + suffix + u'=' + values.text(figure.figure, figure.writtenDecimals));
        }
    };
    add(results.run, Scope::Run, QString());
    // The suffix comes from the size's own Files figure, so that must be set: 10000 files turn
    // "table_ms" into "table_ms_10k".
    for (const FigureValues &size : results.sizes)
        add(size, Scope::Size, u'_' + sizeLabel(qsizetype(size.value(Figure::Files))));
    add(results.paced, Scope::Paced, QString());
    parts.append(QStringLiteral("status=ok"));
    return parts.join(u' ');
}

QStringList resultKeys()
{
    QStringList keys;
    for (const FigureInfo &figure : kFigures) {
        if (!figure.key.isEmpty())
            keys.append(figure.key);
    }
    return keys;
}

} // namespace bench
