// SPDX-License-Identifier: MIT
#include "locales.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>

#include <algorithm>
#include <cstdio>

namespace bench {
namespace {

// Flushed after each line, so the output appears at once even when stdout is a pipe or a file.
void print(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// One locale's run: its lines, and the keys and values of its RESULT line in
// their order.
struct LocaleRun
{
    QString locale;
    QStringList lines;
    QList<QPair<QString, QString>> result;
    QString failure; // empty when the run ended well
};

// Runs this same program again with the locale in its environment and waits for it to end.
// Problems are reported in `failure`, not thrown.
LocaleRun runIn(const QString &locale, const QStringList &arguments)
{
    LocaleRun run{locale, {}, {}, {}};
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), locale);
    // LC_ALL wins over LANG and every other LC_ variable the user may have set. LANGUAGE is
    // removed because it could still choose another language for translated messages.
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.remove(QStringLiteral("LANGUAGE"));
    process.setProcessEnvironment(environment);
    // Its progress goes straight to the terminal.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    // -1 means no time limit, here and below, since a benchmark may run for long.
    if (!process.waitForStarted(-1)) {
        run.failure = QStringLiteral("could not start the run in ") + locale;
        return run;
    }
    process.waitForFinished(-1);
    // Read in one go after the end: QProcess takes in the output while it waits, so a long one
    // doesn't block the run on a full pipe.
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString &line : output.split(u'\n')) {
        if (line.startsWith(QStringLiteral("RESULT "))) {
            for (const QString &pair : line.mid(7).split(u' ', Qt::SkipEmptyParts)) {
                // Splits at the first "=", so a value may hold another one. Pieces without a key
                // are dropped, and so is "status", because the combined line ends with its own.
                const qsizetype equals = pair.indexOf(u'=');
                if (equals > 0 && pair.left(equals) != QStringLiteral("status"))
                    run.result.append({pair.left(equals), pair.mid(equals + 1)});
            }
        } else if (line.startsWith(QStringLiteral("FAILED: "))) {
            run.failure = line.mid(8);
        } else {
            run.lines.append(line);
        }
    }
    // A reason the run printed itself is kept, as it says more than the exit code.
    if (run.failure.isEmpty() && (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0))
        run.failure = QStringLiteral("the run ended with %1").arg(process.exitCode());
    if (run.failure.isEmpty() && run.result.isEmpty())
        run.failure = QStringLiteral("the run printed no RESULT line");
    return run;
}

// True for "C", "C.UTF-8" and "POSIX": the mark drops the encoding before the comparison.
bool isC(const QString &locale)
{
    return localeMark(locale) == QStringLiteral("c") || locale == QStringLiteral("POSIX");
}

// The processor-time keys compared across locales, and the combined key each
// ratio gets.
struct CpuRatio
{
    QLatin1String key;
    QLatin1String ratio;
};
constexpr CpuRatio cpuRatios[] = {
    {QLatin1String("table_cpu_ms"), QLatin1String("ratio_table_cpu_to_c")},
    {QLatin1String("table1_cpu_ms"), QLatin1String("ratio_table1_cpu_to_c")},
};

} // namespace

QStringList defaultLocales()
{
    return {QStringLiteral("zh_CN.UTF-8"), QStringLiteral("C.UTF-8")};
}

// Cuts off the encoding and the modifier: "zh_CN.UTF-8" gives "zh_cn" and "de_DE@euro" gives
// "de_de".
QString localeMark(const QString &locale)
{
    return locale.section(u'.', 0, 0).section(u'@', 0, 0).toLower();
}

// Follows the order in which runInEachLocale() writes the keys, but without the size and locale
// endings.
QStringList combinedKeys(const QStringList &runKeys)
{
    QStringList keys{QStringLiteral("locales")};
    keys.append(runKeys);
    for (const CpuRatio &ratio : cpuRatios)
        keys.append(ratio.ratio);
    return keys;
}

// Runs the locales one after another, so they don't compete for the processor. The first failure
// ends everything with 1 and no RESULT line; lines of earlier runs are already printed by then.
int runInEachLocale(const QStringList &locales, const QStringList &arguments)
{
    QList<LocaleRun> runs;
    for (const QString &locale : locales) {
        runs.append(runIn(locale, arguments));
        // Refers into `runs`, so it is valid only until the next append.
        const LocaleRun &run = runs.constLast();
        print(QStringLiteral("== %1").arg(locale));
        for (const QString &line : run.lines)
            print(line);
        if (!run.failure.isEmpty()) {
            print(QStringLiteral("FAILED: in %1: %2").arg(locale, run.failure));
            return 1;
        }
    }

    QStringList parts{QStringLiteral("RESULT"), QStringLiteral("locales=") + locales.join(u',')};
    for (const LocaleRun &run : std::as_const(runs)) {
        const QString mark = u'_' + localeMark(run.locale);
        for (const auto &[key, value] : run.result)
            parts.append(key + mark + u'=' + value);
    }
    // Each locale's processor time over C's, size by size ("table_cpu_ms_100k").
    const auto c = std::find_if(runs.cbegin(), runs.cend(), [](const LocaleRun &run) { return isC(run.locale); });
    QStringList ratioLines;
    // Without a C locale in the list there is nothing to compare with; the ratios are left out and
    // the run still counts as ok.
    if (c != runs.cend()) {
        for (const LocaleRun &run : std::as_const(runs)) {
            if (isC(run.locale))
                continue;
            for (const CpuRatio &ratio : cpuRatios) {
                for (const auto &[key, value] : run.result) {
                    // The added "_" makes sure that a size follows the key, so a longer key that
                    // merely starts the same way doesn't match.
                    if (!key.startsWith(ratio.key + u'_'))
                        continue;
                    const QString size = key.mid(ratio.key.size() + 1);
                    const auto inC = std::find_if(c->result.cbegin(), c->result.cend(),
                                                  [&key](const auto &pair) { return pair.first == key; });
                    if (inC == c->result.cend() || inC->second.toDouble() <= 0)
                        continue;
                    const double over = value.toDouble() / inC->second.toDouble();
                    // 30 ms against 24 ms in C for "table_cpu_ms_100k" in zh_CN gives
                    // "ratio_table_cpu_to_c_100k_zh_cn=1.250".
                    const QString combined = ratio.ratio + u'_' + size + u'_' + localeMark(run.locale);
                    parts.append(combined + u'=' + QString::number(over, 'f', 3));
                    // The first arg() fills in its five texts in one pass, so a "%" inside one of
                    // them is not taken for a placeholder; the second fills the remaining %6.
                    ratioLines.append(QStringLiteral("  %1: %2 ms in %3 against %4 ms in %5, %6")
                                          .arg(key, value, run.locale, inC->second, c->locale)
                                          .arg(over, 0, 'f', 2));
                }
            }
        }
    }
    if (!ratioLines.isEmpty()) {
        print(QStringLiteral("== processor time, each locale over C (medians of each run)"));
        for (const QString &line : std::as_const(ratioLines))
            print(line);
        print(QString());
    }
    parts.append(QStringLiteral("status=ok"));
    // Printed last and only when every locale ended well, so a script can rely on the last line.
    print(parts.join(u' '));
    return 0;
}

} // namespace bench
