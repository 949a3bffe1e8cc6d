// SPDX-License-Identifier: MIT
//
// quillox-bench: how Quillox copes with large folders, measured side by side
// with `ls -l` on the same folder in the same run. See the README, section
// "Performance", for what it prints and how to read it.

#include "benchfolder.h"
#include "measure.h"

#include "main/filetable.h"
#include "main/filetablemodel.h"
#include "main/mainwindow.h"
#include "main/programwindows.h"
#include "main/shareddata.h"
#include "platform/application.h"
#include "platform/directorylistbox.h"
#include "platform/filelistbox.h"
#include "platform/filesystem.h"
#include "platform/messagebox.h"
#include "platform/reportview.h"
#include "platform/workerpool.h"
#include "renamethem/renamedialog.h"
#include "renamethem/renamepreviewmodel.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using bench::Stopwatch;
using bench::Timing;

// Raised when the benchmark cannot go on or something came out wrong; the
// program then prints it and ends with a failure code, without its last line.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

void check(bool condition, const QString &what)
{
    if (!condition)
        throw Failure(what);
}

void printLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void progress(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

QString grouped(qint64 value)
{
    return QLocale(QLocale::English).toString(value);
}

QString fixed(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

// "10k", "100k", "1m"; other sizes as they are.
QString sizeLabel(qsizetype n)
{
    if (n >= 1000000 && n % 1000000 == 0)
        return QString::number(n / 1000000) + u'm';
    if (n >= 1000 && n % 1000 == 0)
        return QString::number(n / 1000) + u'k';
    return QString::number(n);
}

// Counts the paint events a widget receives while it lives.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QWidget *widget)
        : m_widget(widget)
    {
        m_widget->installEventFilter(this);
    }
    ~PaintCounter() override { m_widget->removeEventFilter(this); }
    PaintCounter(const PaintCounter &) = delete;
    PaintCounter &operator=(const PaintCounter &) = delete;

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    QWidget *m_widget;
    int m_count = 0;
};

// What the event loop does once a handler has returned: the posted layout
// and update requests; then the list's paint, forced if it has not come yet.
void showChanges(QAbstractItemView *view)
{
    const PaintCounter paints(view->viewport());
    QCoreApplication::processEvents();
    if (paints.count() == 0)
        view->viewport()->repaint();
    check(paints.count() > 0, QStringLiteral("the list was not painted"));
}

// Lets events through until the preview's marks have come.
void waitForMarks(const RenamePreviewModel &model)
{
    QElapsedTimer clock;
    clock.start();
    while (!model.problemsKnown() && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    check(model.problemsKnown(), QStringLiteral("the preview's marks did not come"));
}

void showAndWaitExposed(QWidget *window)
{
    window->show();
    QElapsedTimer clock;
    clock.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    check(window->windowHandle() && window->windowHandle()->isExposed(), QStringLiteral("the window was not shown"));
    QCoreApplication::processEvents();
}

// Every message box of a run is answered here; errors are remembered.
struct MessageLog
{
    QList<platform::MessageRequest> requests;

    void install()
    {
        platform::setMessageHandler([this](const platform::MessageRequest &request) {
            requests.append(request);
            return request.buttons == platform::MessageButtons::YesNo ? platform::MessageResult::No
                                                                      : platform::MessageResult::Ok;
        });
    }
    void expectNoErrors() const
    {
        for (const platform::MessageRequest &request : requests)
            check(request.icon != platform::MessageIcon::Stop, QStringLiteral("an error was shown: ") + request.text);
    }
};

struct Options
{
    std::vector<qsizetype> sizes;
    int runs = 5;
    bool quick = false;
};

struct SizeFigures
{
    qsizetype n = 0;
    int runs = 0;
    double createSeconds = 0;
    double tableMs = 0;
    double lsMs = 0;
    double ratioTable = 0;
    double windowMs = 0;
    double ratioWindow = 0;
    double tableCpuMs = 0;
    double lsCpuMs = 0;
    double windowCpuMs = 0;
    double ratioTableCpu = 0;
    double ratioWindowCpu = 0;
    // The table rebuild with its pool at one thread.
    double table1Ms = 0;
    double table1CpuMs = 0;
    double ratioTable1 = 0;
    double ratioTable1Cpu = 0;
    double navigateMs = 0;
    double tableBytesPerFile = 0;
    double windowBytesPerFile = 0;
    double windowRetainedBytesPerFile = 0;
    double windowPeakMiB = 0;
    double refreshExtraBytesPerFile = 0;
    double previewMs = 0;
    double previewCpuMs = 0;
    double keystrokeMs = 0;
    double marksMs = 0;
    double marksCpuMs = 0;
};

struct PacedFigures
{
    int files = 0;
    double wallMs = 0;
    double cpuMs = 0;
    double cpuPercent = 0;
};

bool g_peakResets = true;

// The system's load at the start and the end: other work on the machine
// stretches wall times (the processor-time figures much less).
double g_loadAtStart = -1;
double g_loadAtEnd = -1;

// The peak resident set above `base` after a step started with `resetPeak`.
double bytesAbove(const bench::Memory &base, const bench::Memory &after)
{
    const qint64 top = g_peakResets ? after.peak : after.resident;
    return double(top - base.resident);
}

bench::Memory baseline()
{
    bench::releaseFreeMemory();
    const bench::Memory base = bench::memoryNow();
    g_peakResets = bench::resetPeak() && g_peakResets;
    return base;
}

// Wall and processor time of a step of this process.
class StepClock
{
public:
    StepClock()
        : m_cpu(bench::processCpuSeconds())
    {
    }
    Timing elapsed() const { return Timing{m_wall.milliseconds(), (bench::processCpuSeconds() - m_cpu) * 1000}; }

private:
    Stopwatch m_wall;
    double m_cpu;
};

// The work of a rebuild without windows: the listing (read, match "*.*",
// order) and the table's texts, with the pool at `threads` threads (0: one on
// each processor, as the program has it).
Timing timeTable(platform::FileListBox &box, const QString &separator, qsizetype expected, int threads = 0)
{
    platform::setSharedWorkerCount(threads);
    struct Restore
    {
        ~Restore() { platform::setSharedWorkerCount(0); }
    } restore;
    const StepClock clock;
    box.update();
    const QList<Tlist_file> table = buildFileTable(box.directory(), box.items(), separator);
    const Timing timing = clock.elapsed();
    check(table.size() == expected, QStringLiteral("the table has %1 rows, not %2").arg(table.size()).arg(expected));
    return timing;
}

// The main window's rebuild, as its refresh button does it, up to the paint.
Timing timeWindow(TForm1 &form, qsizetype expected)
{
    const StepClock clock;
    form.create_listview();
    showChanges(form.ListView1);
    const Timing timing = clock.elapsed();
    check(form.ListView1Model->rowCount() == expected && list_files.size() == expected,
          QStringLiteral("the main list has %1 rows, not %2").arg(form.ListView1Model->rowCount()).arg(expected));
    return timing;
}

Timing timeLs(const QString &folder)
{
    const Timing timing = bench::timeListCommand(folder);
    check(timing.wallMs >= 0, QStringLiteral("ls -l could not be run"));
    return timing;
}

SizeFigures measureSize(qsizetype n, const Options &options, MessageLog &messages)
{
    SizeFigures f;
    f.n = n;
    f.runs = options.runs;

    progress(QStringLiteral("[%1] making %2 files...").arg(sizeLabel(n), grouped(n)));
    const Stopwatch making;
    const auto folder = std::make_unique<bench::BenchFolder>(n);
    check(folder->isValid(), folder->error());
    f.createSeconds = making.milliseconds() / 1000;
    const QByteArray path = folder->path();
    const QString pathText = folder->pathText();
    const QString separator = timeSeparator(QLocale::system());

    // Memory of the table alone: one rebuild from nothing.
    progress(QStringLiteral("[%1] memory...").arg(sizeLabel(n)));
    check(platform::setCurrentFolder(path), QStringLiteral("can't enter ") + pathText);
    {
        const bench::Memory base = baseline();
        platform::FileListBox box;
        box.update();
        const QList<Tlist_file> table = buildFileTable(box.directory(), box.items(), separator);
        const bench::Memory after = bench::memoryNow();
        check(table.size() == n, QStringLiteral("the table has %1 rows, not %2").arg(table.size()).arg(n));
        f.tableBytesPerFile = bytesAbove(base, after) / double(n);
    }

    // The windows start in an empty folder; the user then opens the large
    // one in the folder pane: memory and time of that first visit.
    const QTemporaryDir startFolder(QStringLiteral("/tmp/quillox-bench-start-XXXXXX"));
    check(startFolder.isValid(), QStringLiteral("can't make a temporary folder under /tmp"));
    check(platform::setCurrentFolder(QFile::encodeName(startFolder.path())),
          QStringLiteral("can't enter ") + startFolder.path());
    const ProgramWindows windows = createProgramWindows();
    TForm1 *const form1 = windows.form1.get();
    TForm2 *const form2 = windows.form2.get();
    showAndWaitExposed(form1);
    {
        const bench::Memory base = baseline();
        const Stopwatch clock;
        form1->DirectoryListBox1->setDirectory(path);
        showChanges(form1->ListView1);
        f.navigateMs = clock.milliseconds();
        const bench::Memory after = bench::memoryNow();
        check(list_files.size() == n && form1->ListView1Model->rowCount() == n,
              QStringLiteral("opening the folder listed %1 files, not %2").arg(list_files.size()).arg(n));
        f.windowBytesPerFile = bytesAbove(base, after) / double(n);
        f.windowRetainedBytesPerFile = double(after.resident - base.resident) / double(n);
        f.windowPeakMiB = bytesAbove(base, after) / (1024.0 * 1024.0);
    }

    // A refresh of the shown list: how far the peak goes above what the
    // window already holds, while the old table and the new listing meet.
    {
        const bench::Memory base = baseline();
        form1->create_listview();
        showChanges(form1->ListView1);
        const bench::Memory after = bench::memoryNow();
        f.refreshExtraBytesPerFile = bytesAbove(base, after) / double(n);
    }

    // Rebuilds and ls -l, taking turns; one of each first to warm up. The
    // table is rebuilt twice a turn: with the pool at one thread, and at one
    // thread on each processor, as the program has it.
    progress(QStringLiteral("[%1] rebuilds and ls -l, %2 runs each...").arg(sizeLabel(n)).arg(options.runs));
    platform::FileListBox box;
    timeTable(box, separator, n);
    timeTable(box, separator, n, 1);
    timeLs(pathText);
    timeWindow(*form1, n);
    std::vector<double> table, ls, window, ratioTable, ratioWindow;
    std::vector<double> tableCpu, lsCpu, windowCpu, ratioTableCpu, ratioWindowCpu;
    std::vector<double> table1, table1Cpu, ratioTable1, ratioTable1Cpu;
    for (int run = 0; run < options.runs; ++run) {
        const Timing t1 = timeTable(box, separator, n, 1);
        const Timing t = timeTable(box, separator, n);
        const Timing l = timeLs(pathText);
        const Timing w = timeWindow(*form1, n);
        table1.push_back(t1.wallMs);
        table1Cpu.push_back(t1.cpuMs);
        ratioTable1.push_back(t1.wallMs / l.wallMs);
        if (l.cpuMs > 0)
            ratioTable1Cpu.push_back(t1.cpuMs / l.cpuMs);
        table.push_back(t.wallMs);
        ls.push_back(l.wallMs);
        window.push_back(w.wallMs);
        ratioTable.push_back(t.wallMs / l.wallMs);
        ratioWindow.push_back(w.wallMs / l.wallMs);
        tableCpu.push_back(t.cpuMs);
        lsCpu.push_back(l.cpuMs);
        windowCpu.push_back(w.cpuMs);
        if (l.cpuMs > 0) {
            ratioTableCpu.push_back(t.cpuMs / l.cpuMs);
            ratioWindowCpu.push_back(w.cpuMs / l.cpuMs);
        }
    }
    f.tableMs = bench::median(table);
    f.lsMs = bench::median(ls);
    f.windowMs = bench::median(window);
    f.ratioTable = bench::median(ratioTable);
    f.ratioWindow = bench::median(ratioWindow);
    f.tableCpuMs = bench::median(tableCpu);
    f.lsCpuMs = bench::median(lsCpu);
    f.windowCpuMs = bench::median(windowCpu);
    f.ratioTableCpu = bench::median(ratioTableCpu);
    f.ratioWindowCpu = bench::median(ratioWindowCpu);
    f.table1Ms = bench::median(table1);
    f.table1CpuMs = bench::median(table1Cpu);
    f.ratioTable1 = bench::median(ratioTable1);
    f.ratioTable1Cpu = bench::median(ratioTable1Cpu);

    // The rename dialog over every name of the folder, as after "select all"
    // and the batch-rename command; then a base text and a start number.
    progress(QStringLiteral("[%1] preview...").arg(sizeLabel(n)));
    rename_list.clear();
    rename_list.reserve(list_files.size());
    for (const Tlist_file &row : std::as_const(list_files))
        rename_list.append(row.nativename);
    form2->prepare(path);
    showAndWaitExposed(form2);
    form2->ComboBox1->setEditText(QStringLiteral("旅行照片 "));
    form2->Edit1->setText(QStringLiteral("1"));
    check(form2->ListView1Model->rowCount() == n, QStringLiteral("the preview has the wrong number of rows"));
    const auto firstNewName
        = [form2] { return form2->ListView1Model->index(0, RenamePreviewModel::NewName).data().toString(); };
    check(firstNewName().startsWith(QStringLiteral("旅行照片 1")), QStringLiteral("the preview shows no new names"));
    std::vector<double> preview, previewCpu, keystroke;
    for (int run = 0; run < options.runs; ++run) {
        const StepClock clock;
        form2->preview();
        const Timing timing = clock.elapsed();
        preview.push_back(timing.wallMs);
        previewCpu.push_back(timing.cpuMs);
    }
    // A keystroke in the start-number field: the handler's preview, then the
    // paint of the rows; then the marks of every row, found on the search's
    // own thread, and their paint.
    std::vector<double> marks, marksCpu;
    for (int run = 0; run < options.runs; ++run) {
        const StepClock clock;
        form2->Edit1->setText(QString::number(2 + run));
        showChanges(form2->ListView1);
        keystroke.push_back(clock.elapsed().wallMs);
        waitForMarks(*form2->ListView1Model);
        showChanges(form2->ListView1);
        const Timing marked = clock.elapsed();
        marks.push_back(marked.wallMs);
        marksCpu.push_back(marked.cpuMs);
    }
    check(firstNewName().startsWith(QStringLiteral("旅行照片 %1").arg(1 + options.runs)),
          QStringLiteral("a keystroke did not rebuild the preview"));
    f.previewMs = bench::median(preview);
    f.previewCpuMs = bench::median(previewCpu);
    f.keystrokeMs = bench::median(keystroke);
    f.marksMs = bench::median(marks);
    f.marksCpuMs = bench::median(marksCpu);
    form2->hide();
    rename_list.clear();

    messages.expectNoErrors();
    progress(QStringLiteral("[%1] removing the folder...").arg(sizeLabel(n)));
    return f;
}

// Twenty files renamed through the dialog with its real pauses; the share of
// one core the process used during the run.
PacedFigures measurePacedRun(MessageLog &messages)
{
    progress(QStringLiteral("[paced] renaming 20 files with the dialog's pauses..."));
    PacedFigures p;
    p.files = 20;
    const bench::BenchFolder folder(p.files);
    check(folder.isValid(), folder.error());
    check(platform::setCurrentFolder(folder.path()), QStringLiteral("can't enter ") + folder.pathText());

    const ProgramWindows windows = createProgramWindows();
    TForm1 *const form1 = windows.form1.get();
    TForm2 *const form2 = windows.form2.get();
    // The run's journal, written and synced before each step as always, in
    // a folder of the benchmark's own.
    const QTemporaryDir journals;
    check(journals.isValid(), QStringLiteral("can't make a folder for the journal"));
    form2->setJournalFolder(journals.path().toLocal8Bit());
    showAndWaitExposed(form1);
    check(list_files.size() == p.files, QStringLiteral("the main list does not show the 20 files"));

    // The batch-rename command's steps, with the dialog shown without its own
    // event loop so that the run can be timed from here.
    rename_list.clear();
    for (const Tlist_file &row : std::as_const(list_files))
        rename_list.append(row.nativename);
    form2->prepare(folder.path());
    form2->preview();
    showAndWaitExposed(form2);
    const QString base = QStringLiteral("假期 ");
    form2->ComboBox1->setEditText(base);
    form2->Edit1->setText(QStringLiteral("1"));
    QCoreApplication::processEvents();

    messages.requests.clear();
    const double cpuBefore = bench::processCpuSeconds();
    const Stopwatch clock;
    form2->renameits();
    p.wallMs = clock.milliseconds();
    p.cpuMs = (bench::processCpuSeconds() - cpuBefore) * 1000;
    p.cpuPercent = 100 * p.cpuMs / p.wallMs;

    messages.expectNoErrors();
    check(messages.requests.size() == 1 && messages.requests.constFirst().text == QStringLiteral(" 批量改名成功!"),
          QStringLiteral("the run did not report success"));
    check(!form2->isVisible(), QStringLiteral("the dialog did not close after the run"));
    qsizetype renamed = 0;
    for (const Tlist_file &row : std::as_const(list_files))
        renamed += row.filename().startsWith(base) ? 1 : 0;
    check(renamed == p.files, QStringLiteral("%1 of %2 files have their new names").arg(renamed).arg(p.files));
    check(p.wallMs >= 20 * 200, QStringLiteral("the run was shorter than its pauses"));
    return p;
}

void printTable(const std::vector<SizeFigures> &all, const PacedFigures &paced)
{
    auto row = [&all](const QString &label, auto value) {
        QString line = label.leftJustified(50);
        for (const SizeFigures &f : all)
            line += value(f).rightJustified(12);
        printLine(line);
    };
    printLine(QString());
    row(QStringLiteral("files listed"), [](const SizeFigures &f) { return grouped(f.n); });
    row(QStringLiteral("folder made in (s)"), [](const SizeFigures &f) { return fixed(f.createSeconds); });
    row(QStringLiteral("runs of each"), [](const SizeFigures &f) { return QString::number(f.runs); });
    const QString threads = QString::number(platform::sharedWorkers().threadCount());
    row(QStringLiteral("table rebuild, pool at %1 threads, median (ms)").arg(threads),
        [](const SizeFigures &f) { return fixed(f.tableMs); });
    row(QStringLiteral("ls -l, median (ms)"), [](const SizeFigures &f) { return fixed(f.lsMs); });
    row(QStringLiteral("  table / ls -l, median ratio"), [](const SizeFigures &f) { return fixed(f.ratioTable, 2); });
    row(QStringLiteral("table rebuild, pool at 1 thread, median (ms)"),
        [](const SizeFigures &f) { return fixed(f.table1Ms); });
    row(QStringLiteral("  table at 1 thread / ls -l, median ratio"),
        [](const SizeFigures &f) { return fixed(f.ratioTable1, 2); });
    row(QStringLiteral("window rebuild + first paint, median (ms)"),
        [](const SizeFigures &f) { return fixed(f.windowMs); });
    row(QStringLiteral("  window / ls -l, median ratio"), [](const SizeFigures &f) { return fixed(f.ratioWindow, 2); });
    row(QStringLiteral("processor time: table, median (ms)"), [](const SizeFigures &f) { return fixed(f.tableCpuMs); });
    row(QStringLiteral("processor time: table at 1 thread, median (ms)"),
        [](const SizeFigures &f) { return fixed(f.table1CpuMs); });
    row(QStringLiteral("processor time: ls -l, median (ms)"), [](const SizeFigures &f) { return fixed(f.lsCpuMs); });
    row(QStringLiteral("processor time: window, median (ms)"),
        [](const SizeFigures &f) { return fixed(f.windowCpuMs); });
    row(QStringLiteral("  table / ls -l by processor time, median ratio"),
        [](const SizeFigures &f) { return fixed(f.ratioTableCpu, 2); });
    row(QStringLiteral("  window / ls -l by processor time, median ratio"),
        [](const SizeFigures &f) { return fixed(f.ratioWindowCpu, 2); });
    row(QStringLiteral("  table at 1 thread / ls -l by processor time, median ratio"),
        [](const SizeFigures &f) { return fixed(f.ratioTable1Cpu, 2); });
    row(QStringLiteral("opening the folder in the pane, once (ms)"),
        [](const SizeFigures &f) { return fixed(f.navigateMs); });
    const QString peak = g_peakResets ? QStringLiteral("peak") : QStringLiteral("resident");
    row(peak + QStringLiteral(" memory, table alone (bytes/file)"),
        [](const SizeFigures &f) { return fixed(f.tableBytesPerFile, 0); });
    row(peak + QStringLiteral(" memory, window (bytes/file)"),
        [](const SizeFigures &f) { return fixed(f.windowBytesPerFile, 0); });
    row(QStringLiteral("  still held after the rebuild (bytes/file)"),
        [](const SizeFigures &f) { return fixed(f.windowRetainedBytesPerFile, 0); });
    row(peak + QStringLiteral(" memory, window (MiB)"), [](const SizeFigures &f) { return fixed(f.windowPeakMiB); });
    row(QStringLiteral("refresh: ") + peak + QStringLiteral(" above the shown list (bytes/file)"),
        [](const SizeFigures &f) { return fixed(f.refreshExtraBytesPerFile, 0); });
    row(QStringLiteral("preview of every name, median (ms)"),
        [](const SizeFigures &f) { return fixed(f.previewMs, 3); });
    row(QStringLiteral("  processor time of a preview, median (ms)"),
        [](const SizeFigures &f) { return fixed(f.previewCpuMs, 3); });
    row(QStringLiteral("  keystroke to the rows painted, median (ms)"),
        [](const SizeFigures &f) { return fixed(f.keystrokeMs, 2); });
    row(QStringLiteral("  keystroke to every mark painted, median (ms)"),
        [](const SizeFigures &f) { return fixed(f.marksMs, 2); });
    row(QStringLiteral("    processor time, every thread, median (ms)"),
        [](const SizeFigures &f) { return fixed(f.marksCpuMs, 2); });
    printLine(QString());
    printLine(QStringLiteral("paced rename of %1 files: %2 ms wall, %3 ms processor = %4 % of one core")
                  .arg(paced.files)
                  .arg(fixed(paced.wallMs, 0), fixed(paced.cpuMs, 1), fixed(paced.cpuPercent, 2)));
    printLine(QStringLiteral("load average (1 min): %1 at the start, %2 at the end")
                  .arg(fixed(g_loadAtStart, 2), fixed(g_loadAtEnd, 2)));
    printLine(QString());
}

QString resultLine(const std::vector<SizeFigures> &all, const PacedFigures &paced)
{
    QStringList sizes;
    for (const SizeFigures &f : all)
        sizes.append(QString::number(f.n));
    QStringList parts{QStringLiteral("RESULT"),
                      QStringLiteral("cores=") + QString::number(bench::processorCount()),
                      QStringLiteral("threads=") + QString::number(platform::sharedWorkers().threadCount()),
                      QStringLiteral("locale=") + QLocale::system().name(),
                      QStringLiteral("sizes=") + sizes.join(u','),
                      QStringLiteral("runs=") + QString::number(all.empty() ? 0 : all.front().runs),
                      QStringLiteral("peak_reset=") + (g_peakResets ? QStringLiteral("yes") : QStringLiteral("no")),
                      QStringLiteral("load_start=") + fixed(g_loadAtStart, 2),
                      QStringLiteral("load_end=") + fixed(g_loadAtEnd, 2)};
    for (const SizeFigures &f : all) {
        const QString s = u'_' + sizeLabel(f.n);
        auto add = [&parts, &s](const QString &key, const QString &value) { parts.append(key + s + u'=' + value); };
        add(QStringLiteral("create_s"), fixed(f.createSeconds, 2));
        add(QStringLiteral("table_ms"), fixed(f.tableMs, 2));
        add(QStringLiteral("ls_ms"), fixed(f.lsMs, 2));
        add(QStringLiteral("ratio_table"), fixed(f.ratioTable, 3));
        add(QStringLiteral("window_ms"), fixed(f.windowMs, 2));
        add(QStringLiteral("ratio_window"), fixed(f.ratioWindow, 3));
        add(QStringLiteral("table_cpu_ms"), fixed(f.tableCpuMs, 2));
        add(QStringLiteral("ls_cpu_ms"), fixed(f.lsCpuMs, 2));
        add(QStringLiteral("window_cpu_ms"), fixed(f.windowCpuMs, 2));
        add(QStringLiteral("ratio_table_cpu"), fixed(f.ratioTableCpu, 3));
        add(QStringLiteral("ratio_window_cpu"), fixed(f.ratioWindowCpu, 3));
        add(QStringLiteral("table1_ms"), fixed(f.table1Ms, 2));
        add(QStringLiteral("ratio_table1"), fixed(f.ratioTable1, 3));
        add(QStringLiteral("table1_cpu_ms"), fixed(f.table1CpuMs, 2));
        add(QStringLiteral("ratio_table1_cpu"), fixed(f.ratioTable1Cpu, 3));
        add(QStringLiteral("open_ms"), fixed(f.navigateMs, 2));
        add(QStringLiteral("bytes_per_file_table"), fixed(f.tableBytesPerFile, 0));
        add(QStringLiteral("bytes_per_file"), fixed(f.windowBytesPerFile, 0));
        add(QStringLiteral("refresh_extra_bytes_per_file"), fixed(f.refreshExtraBytesPerFile, 0));
        add(QStringLiteral("preview_ms"), fixed(f.previewMs, 3));
        add(QStringLiteral("preview_cpu_ms"), fixed(f.previewCpuMs, 3));
        add(QStringLiteral("keystroke_ms"), fixed(f.keystrokeMs, 3));
        add(QStringLiteral("marks_ms"), fixed(f.marksMs, 3));
        add(QStringLiteral("marks_cpu_ms"), fixed(f.marksCpuMs, 3));
    }
    parts.append(QStringLiteral("paced_files=") + QString::number(paced.files));
    parts.append(QStringLiteral("paced_wall_ms=") + fixed(paced.wallMs, 0));
    parts.append(QStringLiteral("paced_cpu_ms=") + fixed(paced.cpuMs, 1));
    parts.append(QStringLiteral("paced_cpu_pct=") + fixed(paced.cpuPercent, 3));
    parts.append(QStringLiteral("status=ok"));
    return parts.join(u' ');
}

Options parseOptions(const QApplication &application)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times Quillox on large folders side by side with ls -l: 10,000 and 100,000 files."));
    parser.addHelpOption();
    const QCommandLineOption quick(QStringLiteral("quick"), QStringLiteral("Only 2,000 files (the CI smoke run)."));
    const QCommandLineOption huge(QStringLiteral("huge"), QStringLiteral("Also 1,000,000 files."));
    const QCommandLineOption sizes(QStringLiteral("sizes"), QStringLiteral("Other sizes, separated by commas."),
                                   QStringLiteral("n,n,..."));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Timed runs of each (at least 5)."),
                                  QStringLiteral("count"), QStringLiteral("5"));
    parser.addOptions({quick, huge, sizes, runs});
    parser.process(application);

    Options options;
    options.quick = parser.isSet(quick);
    if (parser.isSet(sizes)) {
        for (const QString &piece : parser.value(sizes).split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const qsizetype n = piece.trimmed().toLongLong(&ok);
            check(ok && n >= 20, QStringLiteral("not a size: ") + piece);
            options.sizes.push_back(n);
        }
    } else if (options.quick) {
        options.sizes = {2000};
    } else {
        options.sizes = {10000, 100000};
        if (parser.isSet(huge))
            options.sizes.push_back(1000000);
    }
    bool ok = false;
    options.runs = parser.value(runs).toInt(&ok);
    check(ok && options.runs >= 5, QStringLiteral("at least 5 runs"));
    return options;
}

// The offscreen platform warns once per window that it can't pass size
// hints on; nothing else is held back.
QtMessageHandler g_defaultMessageHandler = nullptr;

void messageFilter(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.contains(QStringLiteral("propagateSizeHints")))
        return;
    if (g_defaultMessageHandler)
        g_defaultMessageHandler(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    g_defaultMessageHandler = qInstallMessageHandler(messageFilter);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QApplication application(argc, argv);
    platform::setApplicationTitle(QStringLiteral("Quillox 1.0 版  Tamsor"));

    const QByteArray startingFolder = platform::currentFolder();
    MessageLog messages;
    messages.install();
    try {
        const Options options = parseOptions(application);
        printLine(QStringLiteral("quillox-bench: Qt %1, %2 processors, locale %3 (LANG=%4, LC_ALL=%5), platform %6")
                      .arg(QString::fromLatin1(qVersion()))
                      .arg(bench::processorCount())
                      .arg(QLocale::system().name(), qEnvironmentVariable("LANG"), qEnvironmentVariable("LC_ALL"),
                           QGuiApplication::platformName()));
        g_loadAtStart = bench::loadAverage();
        std::vector<SizeFigures> all;
        for (qsizetype n : options.sizes) {
            all.push_back(measureSize(n, options, messages));
            list_files.clear();
            platform::setCurrentFolder(startingFolder);
        }
        const PacedFigures paced = measurePacedRun(messages);
        platform::setCurrentFolder(startingFolder);
        g_loadAtEnd = bench::loadAverage();
        printTable(all, paced);
        printLine(resultLine(all, paced));
    } catch (const std::exception &error) {
        platform::setCurrentFolder(startingFolder);
        printLine(QStringLiteral("FAILED: ") + QString::fromStdString(error.what()));
        return 1;
    }
    platform::setMessageHandler({});
    return 0;
}
