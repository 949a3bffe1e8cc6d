// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace bench {

// The locales a run measures in, unless told others: the users' own first,
// then C.
QStringList defaultLocales();

// A locale's mark at the end of its keys in the combined RESULT line:
// "zh_CN.UTF-8" gives "zh_cn", "C.UTF-8" gives "c".
QString localeMark(const QString &locale);

// Runs the benchmark once in each locale, each run a process of its own
// (this program again, with `arguments` and LANG and LC_ALL set to the
// locale), one after the other; prints each run's table under the locale's
// name, then one RESULT line of every run's keys, each ending in its
// locale's mark, with the processor time of the table in each locale over
// that in C where C was measured too. Returns the exit code: 1 when a run
// failed (its FAILED line is printed), else 0.
int runInEachLocale(const QStringList &locales, const QStringList &arguments);

// The keys of the combined RESULT line, in its order, each run's keys being
// `runKeys` (without their size and locale).
QStringList combinedKeys(const QStringList &runKeys);

} // namespace bench
