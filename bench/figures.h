// SPDX-License-Identifier: MIT
#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <vector>

namespace bench {

// Every figure the benchmark gives. Its key, unit, label and how it comes
// about are in `kFigures`, in this order; `FigureCount` comes last.
enum class Figure {
    Cores,
    Threads,
    Locale,
    Sizes,
    Runs,
    PeakReset,
    LoadStart,
    LoadEnd,
    Files,
    CreateSeconds,
    TableMs,
    LsMs,
    RatioTable,
    WindowMs,
    RatioWindow,
    FloorMs,
    RatioTableFloor,
    RatioWindowFloor,
    TableCpuMs,
    LsCpuMs,
    FloorCpuMs,
    WindowCpuMs,
    RatioTableCpu,
    RatioWindowCpu,
    Table1Ms,
    RatioTable1,
    Table1CpuMs,
    RatioTable1Cpu,
    OpenMs,
    BytesPerFileTable,
    BytesPerFile,
    RetainedBytesPerFile,
    WindowPeakMiB,
    RefreshExtraBytesPerFile,
    PreviewMs,
    PreviewCpuMs,
    KeystrokeMs,
    MarksMs,
    MarksCpuMs,
    PacedFiles,
    PacedWallMs,
    PacedCpuMs,
    PacedCpuPercent,
    FigureCount
};

// What a figure belongs to: the whole run, each folder size (one column of
// the printed table; its key ends in "_" and the size, as in "_10k"), or the
// paced rename.
enum class Scope { Run, Size, Paced };

// How a figure comes about.
enum class Method {
    Given,       // set by the machine or the options, not measured
    Once,        // measured once
    Median,      // the median of one sample a turn
    MedianRatio, // the median over the turns of `over`'s sample / `under`'s; a turn with 0 below is left out
    Share,       // 100 × `over` / `under`, both measured once
};

enum class Unit { Text, Count, YesNo, Load, Seconds, Milliseconds, Ratio, BytesEachFile, Mebibytes, Percent };

struct FigureInfo
{
    Figure figure;
    Scope scope;
    QLatin1String key; // in the RESULT line; empty: the printed table only
    Unit unit;
    // The row of the printed table, without its unit; empty: the RESULT line
    // only. "{threads}" stands for the pool's thread count, "{peak}" for
    // "peak", or "resident" where the peak could not be reset.
    QLatin1String label;
    Method method;
    int shownDecimals;           // in the printed table
    int writtenDecimals;         // in the RESULT line
    Figure over = Figure::Cores; // for MedianRatio and Share
    Figure under = Figure::Cores;
};

constexpr auto makeFigures()
{
    using L = QLatin1String;
    using enum Figure;
    using enum Scope;
    using enum Unit;
    using enum Method;
    // The RESULT line gives the keys in this order: the run's, each size's
    // in turn, the paced rename's.
    return std::array{
        FigureInfo{Cores, Run, L("cores"), Count, L(), Given, 0, 0},
        FigureInfo{Threads, Run, L("threads"), Count, L(), Given, 0, 0},
        FigureInfo{Locale, Run, L("locale"), Text, L(), Given, 0, 0},
        FigureInfo{Sizes, Run, L("sizes"), Text, L(), Given, 0, 0},
        FigureInfo{Runs, Run, L("runs"), Count, L("runs of each"), Given, 0, 0},
        FigureInfo{PeakReset, Run, L("peak_reset"), YesNo, L(), Given, 0, 0},
        FigureInfo{LoadStart, Run, L("load_start"), Load, L("load average (1 min) at the start"), Once, 2, 2},
        FigureInfo{LoadEnd, Run, L("load_end"), Load, L("load average (1 min) at the end"), Once, 2, 2},

        FigureInfo{Files, Size, L(), Count, L("files listed"), Given, 0, 0},
        FigureInfo{CreateSeconds, Size, L("create_s"), Seconds, L("folder made in"), Once, 1, 2},
        FigureInfo{TableMs, Size, L("table_ms"), Milliseconds, L("table rebuild, pool at {threads} threads, median"),
                   Median, 1, 2},
        FigureInfo{LsMs, Size, L("ls_ms"), Milliseconds, L("ls -l, median"), Median, 1, 2},
        FigureInfo{RatioTable, Size, L("ratio_table"), Ratio, L("  table / ls -l, median ratio"), MedianRatio, 2, 3,
                   TableMs, LsMs},
        FigureInfo{WindowMs, Size, L("window_ms"), Milliseconds, L("window rebuild + first paint, median"), Median, 1,
                   2},
        FigureInfo{RatioWindow, Size, L("ratio_window"), Ratio, L("  window / ls -l, median ratio"), MedianRatio, 2, 3,
                   WindowMs, LsMs},
        FigureInfo{FloorMs, Size, L("floor_ms"), Milliseconds,
                   L("floor: getdents64 + fstatat, {threads} threads, median"), Median, 1, 2},
        FigureInfo{RatioTableFloor, Size, L("ratio_table_floor"), Ratio, L("  table / floor, median ratio"),
                   MedianRatio, 2, 3, TableMs, FloorMs},
        FigureInfo{RatioWindowFloor, Size, L("ratio_window_floor"), Ratio, L("  window / floor, median ratio"),
                   MedianRatio, 2, 3, WindowMs, FloorMs},
        FigureInfo{TableCpuMs, Size, L("table_cpu_ms"), Milliseconds, L("processor time: table, median"), Median, 1, 2},
        FigureInfo{LsCpuMs, Size, L("ls_cpu_ms"), Milliseconds, L("processor time: ls -l, median"), Median, 1, 2},
        FigureInfo{FloorCpuMs, Size, L("floor_cpu_ms"), Milliseconds, L("processor time: floor, median"), Median, 1, 2},
        FigureInfo{WindowCpuMs, Size, L("window_cpu_ms"), Milliseconds, L("processor time: window, median"), Median, 1,
                   2},
        FigureInfo{RatioTableCpu, Size, L("ratio_table_cpu"), Ratio,
                   L("  table / ls -l by processor time, median ratio"), MedianRatio, 2, 3, TableCpuMs, LsCpuMs},
        FigureInfo{RatioWindowCpu, Size, L("ratio_window_cpu"), Ratio,
                   L("  window / ls -l by processor time, median ratio"), MedianRatio, 2, 3, WindowCpuMs, LsCpuMs},
        FigureInfo{Table1Ms, Size, L("table1_ms"), Milliseconds, L("table rebuild, pool at 1 thread, median"), Median,
                   1, 2},
        FigureInfo{RatioTable1, Size, L("ratio_table1"), Ratio, L("  table at 1 thread / ls -l, median ratio"),
                   MedianRatio, 2, 3, Table1Ms, LsMs},
        FigureInfo{Table1CpuMs, Size, L("table1_cpu_ms"), Milliseconds, L("processor time: table at 1 thread, median"),
                   Median, 1, 2},
        FigureInfo{RatioTable1Cpu, Size, L("ratio_table1_cpu"), Ratio,
                   L("  table at 1 thread / ls -l by processor time, median ratio"), MedianRatio, 2, 3, Table1CpuMs,
                   LsCpuMs},
        FigureInfo{OpenMs, Size, L("open_ms"), Milliseconds, L("opening the folder in the pane, once"), Once, 1, 2},
        FigureInfo{BytesPerFileTable, Size, L("bytes_per_file_table"), BytesEachFile, L("{peak} memory, table alone"),
                   Once, 0, 0},
        FigureInfo{BytesPerFile, Size, L("bytes_per_file"), BytesEachFile, L("{peak} memory, window"), Once, 0, 0},
        FigureInfo{RetainedBytesPerFile, Size, L(), BytesEachFile, L("  still held after the rebuild"), Once, 0, 0},
        FigureInfo{WindowPeakMiB, Size, L(), Mebibytes, L("{peak} memory, window"), Once, 1, 1},
        FigureInfo{RefreshExtraBytesPerFile, Size, L("refresh_extra_bytes_per_file"), BytesEachFile,
                   L("refresh: {peak} above the shown list"), Once, 0, 0},
        FigureInfo{PreviewMs, Size, L("preview_ms"), Milliseconds, L("preview of every name, median"), Median, 3, 3},
        FigureInfo{PreviewCpuMs, Size, L("preview_cpu_ms"), Milliseconds, L("  processor time of a preview, median"),
                   Median, 3, 3},
        FigureInfo{KeystrokeMs, Size, L("keystroke_ms"), Milliseconds, L("  keystroke to the rows painted, median"),
                   Median, 2, 3},
        FigureInfo{MarksMs, Size, L("marks_ms"), Milliseconds, L("  keystroke to every mark painted, median"), Median,
                   2, 3},
        FigureInfo{MarksCpuMs, Size, L("marks_cpu_ms"), Milliseconds, L("    processor time, every thread, median"),
                   Median, 2, 3},

        FigureInfo{PacedFiles, Paced, L("paced_files"), Count, L("paced rename with the dialog's pauses: files"), Given,
                   0, 0},
        FigureInfo{PacedWallMs, Paced, L("paced_wall_ms"), Milliseconds, L("  wall time"), Once, 0, 0},
        FigureInfo{PacedCpuMs, Paced, L("paced_cpu_ms"), Milliseconds, L("  processor time"), Once, 1, 1},
        FigureInfo{PacedCpuPercent, Paced, L("paced_cpu_pct"), Percent, L("  share of one core"), Share, 2, 3,
                   PacedCpuMs, PacedWallMs},
    };
}

inline constexpr auto kFigures = makeFigures();

constexpr bool figuresInOrder()
{
    for (std::size_t i = 0; i < kFigures.size(); ++i) {
        if (kFigures[i].figure != Figure(i))
            return false;
    }
    return kFigures.size() == std::size_t(Figure::FigureCount);
}
static_assert(figuresInOrder(), "kFigures holds every Figure once, in the enum's order");

constexpr const FigureInfo &info(Figure figure)
{
    return kFigures[std::size_t(figure)];
}

// The values of one scope's figures: each given or measured once, or one
// sample a turn.
class FigureValues
{
public:
    void set(Figure figure, double value);
    void setText(Figure figure, const QString &text);
    void addSample(Figure figure, double sample);

    // As its method says: the median of the samples, a ratio, ...
    double value(Figure figure) const;
    // The value with `decimals` decimals; a count in whole numbers (grouped
    // by thousands when `grouped`), a text as it is, yes or no.
    QString text(Figure figure, int decimals, bool grouped = false) const;

private:
    std::array<std::vector<double>, kFigures.size()> m_samples;
    std::array<QString, kFigures.size()> m_texts;
};

// Every figure of a run, ready to be printed.
struct Results
{
    FigureValues run;
    std::vector<FigureValues> sizes; // in the order measured
    FigureValues paced;
};

// A size as its keys end and the progress lines name it: "2k", "10k",
// "1m"; other sizes as they are.
QString sizeLabel(qsizetype n);

// The table for people: the run's rows, one column a size, the paced
// rename; each figure with a label is a row.
QStringList printedTable(const Results &results);

// The last line, for scripts: "RESULT key=value ... status=ok".
QString resultLine(const Results &results);

// The RESULT line's keys in its order (each size's without the size).
QStringList resultKeys();

} // namespace bench
