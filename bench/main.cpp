// SPDX-License-Identifier: MIT
//
// quillox-bench: how Quillox copes with large folders, measured side by side
// with `ls -l` on the same folder in the same run. See the README, section
// "Performance", for what it prints and how to read it.

#include "benchfolder.h"
#include "figures.h"
#include "floor.h"
#include "locales.h"
#include "measure.h"

#include "main/filetable.h"
#include "main/filetablemodel.h"
#include "main/mainwindow.h"
#include "main/programwindows.h"
#include "main/shareddata.h"
#include "platform/controls/application.h"
#include "platform/controls/directorylistbox.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/reportview.h"
#include "platform/files/filesystem.h"
#include "platform/files/workerpool.h"
#include "platform/listing/filelistbox.h"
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

#include <clocale>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using bench::Figure;
using bench::FigureValues;
using bench::sizeLabel;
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
    bool listKeys = false;
    int profileRebuilds = 0;
    QStringList locales;
    bool oneLocale = false;
};

bool g_peakResets = true;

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
    const QList<Tlist_file> table = buildFileTable(box.directory(), box.takeItems(), separator);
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

// The system's own cost of the listing, on as many threads as the pool has.
Timing timeFloor(const QByteArray &folder, qsizetype files)
{
    qsizetype entries = 0;
    const Timing timing = bench::timeFloor(folder, platform::sharedWorkers().threadCount(), entries);
    check(timing.wallMs >= 0 && entries >= files,
          QStringLiteral("the floor looked up %1 entries, fewer than the %2 files").arg(entries).arg(files));
    return timing;
}

Timing timeLs(const QString &folder)
{
    const Timing timing = bench::timeListCommand(folder);
    check(timing.wallMs >= 0, QStringLiteral("ls -l could not be run"));
    return timing;
}

FigureValues measureSize(qsizetype n, const Options &options, MessageLog &messages)
{
    FigureValues f;
    f.set(Figure::Files, double(n));

    progress(QStringLiteral("[%1] making %2 files...").arg(sizeLabel(n), grouped(n)));
    const Stopwatch making;
    const auto folder = std::make_unique<bench::BenchFolder>(n);
    check(folder->isValid(), folder->error());
    f.set(Figure::CreateSeconds, making.milliseconds() / 1000);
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
        const QList<Tlist_file> table = buildFileTable(box.directory(), box.takeItems(), separator);
        const bench::Memory after = bench::memoryNow();
        check(table.size() == n, QStringLiteral("the table has %1 rows, not %2").arg(table.size()).arg(n));
        f.set(Figure::BytesPerFileTable, bytesAbove(base, after) / double(n));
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
        f.set(Figure::OpenMs, clock.milliseconds());
        const bench::Memory after = bench::memoryNow();
        check(list_files.size() == n && form1->ListView1Model->rowCount() == n,
              QStringLiteral("opening the folder listed %1 files, not %2").arg(list_files.size()).arg(n));
        f.set(Figure::BytesPerFile, bytesAbove(base, after) / double(n));
        f.set(Figure::RetainedBytesPerFile, double(after.resident - base.resident) / double(n));
        f.set(Figure::WindowPeakMiB, bytesAbove(base, after) / (1024.0 * 1024.0));
    }

    // A refresh of the shown list: how far the peak goes above what the
    // window already holds, while the old table and the new listing meet.
    {
        const bench::Memory base = baseline();
        form1->create_listview();
        showChanges(form1->ListView1);
        const bench::Memory after = bench::memoryNow();
        f.set(Figure::RefreshExtraBytesPerFile, bytesAbove(base, after) / double(n));
    }

    // Rebuilds, the floor and ls -l, taking turns; one of each first to warm up. The
    // table is rebuilt twice a turn: with the pool at one thread, and at one
    // thread on each processor, as the program has it.
    progress(QStringLiteral("[%1] rebuilds, the floor and ls -l, %2 runs each...").arg(sizeLabel(n)).arg(options.runs));
    platform::FileListBox box;
    timeTable(box, separator, n);
    timeTable(box, separator, n, 1);
    timeFloor(path, n);
    timeLs(pathText);
    timeWindow(*form1, n);
    for (int run = 0; run < options.runs; ++run) {
        const Timing t1 = timeTable(box, separator, n, 1);
        const Timing t = timeTable(box, separator, n);
        const Timing floor = timeFloor(path, n);
        const Timing l = timeLs(pathText);
        const Timing w = timeWindow(*form1, n);
        f.addSample(Figure::FloorMs, floor.wallMs);
        f.addSample(Figure::FloorCpuMs, floor.cpuMs);
        f.addSample(Figure::Table1Ms, t1.wallMs);
        f.addSample(Figure::Table1CpuMs, t1.cpuMs);
        f.addSample(Figure::TableMs, t.wallMs);
        f.addSample(Figure::TableCpuMs, t.cpuMs);
        f.addSample(Figure::LsMs, l.wallMs);
        f.addSample(Figure::LsCpuMs, l.cpuMs);
        f.addSample(Figure::WindowMs, w.wallMs);
        f.addSample(Figure::WindowCpuMs, w.cpuMs);
    }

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
    for (int run = 0; run < options.runs; ++run) {
        const StepClock clock;
        form2->preview();
        const Timing timing = clock.elapsed();
        f.addSample(Figure::PreviewMs, timing.wallMs);
        f.addSample(Figure::PreviewCpuMs, timing.cpuMs);
    }
    // A keystroke in the start-number field: the handler's preview, then the
    // paint of the rows; then the marks of every row, found on the search's
    // own thread, and their paint.
    for (int run = 0; run < options.runs; ++run) {
        const StepClock clock;
        form2->Edit1->setText(QString::number(2 + run));
        showChanges(form2->ListView1);
        f.addSample(Figure::KeystrokeMs, clock.elapsed().wallMs);
        waitForMarks(*form2->ListView1Model);
        showChanges(form2->ListView1);
        const Timing marked = clock.elapsed();
        f.addSample(Figure::MarksMs, marked.wallMs);
        f.addSample(Figure::MarksCpuMs, marked.cpuMs);
    }
    check(firstNewName().startsWith(QStringLiteral("旅行照片 %1").arg(1 + options.runs)),
          QStringLiteral("a keystroke did not rebuild the preview"));
    form2->hide();
    rename_list.clear();

    messages.expectNoErrors();
    progress(QStringLiteral("[%1] removing the folder...").arg(sizeLabel(n)));
    return f;
}

// The table rebuilt again and again, each timed, and nothing else: what a
// profiler samples is then almost all the rebuild's.
void profileTable(qsizetype n, int rebuilds)
{
    progress(QStringLiteral("[%1] making %2 files...").arg(sizeLabel(n), grouped(n)));
    const bench::BenchFolder folder(n);
    check(folder.isValid(), folder.error());
    check(platform::setCurrentFolder(folder.path()), QStringLiteral("can't enter ") + folder.pathText());
    const QString separator = timeSeparator(QLocale::system());
    platform::FileListBox box;
    for (int run = 0; run < rebuilds; ++run) {
        const Timing t = timeTable(box, separator, n);
        printLine(QStringLiteral("table %1 ms, processor %2 ms").arg(t.wallMs, 0, 'f', 1).arg(t.cpuMs, 0, 'f', 1));
    }
}

// Twenty files renamed through the dialog with its real pauses; the share of
// one core the process used during the run.
FigureValues measurePacedRun(MessageLog &messages)
{
    progress(QStringLiteral("[paced] renaming 20 files with the dialog's pauses..."));
    const qsizetype files = 20;
    FigureValues p;
    p.set(Figure::PacedFiles, double(files));
    const bench::BenchFolder folder(files);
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
    check(list_files.size() == files, QStringLiteral("the main list does not show the 20 files"));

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
    const double wallMs = clock.milliseconds();
    p.set(Figure::PacedWallMs, wallMs);
    p.set(Figure::PacedCpuMs, (bench::processCpuSeconds() - cpuBefore) * 1000);

    messages.expectNoErrors();
    check(messages.requests.size() == 1 && messages.requests.constFirst().text == QStringLiteral(" 批量改名成功!"),
          QStringLiteral("the run did not report success"));
    check(!form2->isVisible(), QStringLiteral("the dialog did not close after the run"));
    qsizetype renamed = 0;
    for (const Tlist_file &row : std::as_const(list_files))
        renamed += row.filename().startsWith(base) ? 1 : 0;
    check(renamed == files, QStringLiteral("%1 of %2 files have their new names").arg(renamed).arg(files));
    check(wallMs >= 20 * 200, QStringLiteral("the run was shorter than its pauses"));
    return p;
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
    const QCommandLineOption listKeys(QStringLiteral("list-keys"),
                                      QStringLiteral("Print the keys of the RESULT line, one a line, and end."));
    const QCommandLineOption profile(
        QStringLiteral("profile-table"),
        QStringLiteral("Only rebuild the table of the first size, this many times, and nothing else (for a "
                       "profiler)."),
        QStringLiteral("count"));
    const QCommandLineOption locales(
        QStringLiteral("locales"),
        QStringLiteral("The locales to measure in, one after the other, each in a process of its own with LANG and "
                       "LC_ALL set to it (default: zh_CN.UTF-8,C.UTF-8)."),
        QStringLiteral("name,name,..."));
    const QCommandLineOption oneLocale(QStringLiteral("one-locale"),
                                       QStringLiteral("Measure in this process's own locale alone (LANG, LC_ALL)."));
    parser.addOptions({quick, huge, sizes, runs, listKeys, profile, locales, oneLocale});
    parser.process(application);

    Options options;
    options.quick = parser.isSet(quick);
    options.listKeys = parser.isSet(listKeys);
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
    if (parser.isSet(profile)) {
        bool counted = false;
        options.profileRebuilds = parser.value(profile).toInt(&counted);
        check(counted && options.profileRebuilds > 0, QStringLiteral("not a count: ") + parser.value(profile));
    }
    options.locales
        = parser.isSet(locales) ? parser.value(locales).split(u',', Qt::SkipEmptyParts) : bench::defaultLocales();
    check(!options.locales.isEmpty(), QStringLiteral("no locale"));
    options.oneLocale = parser.isSet(oneLocale);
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
        if (options.listKeys) {
            for (const QString &key : bench::combinedKeys(bench::resultKeys()))
                printLine(key);
            return 0;
        }
        if (options.profileRebuilds > 0) {
            profileTable(options.sizes.front(), options.profileRebuilds);
            platform::setCurrentFolder(startingFolder);
            return 0;
        }
        if (!options.oneLocale) {
            QStringList sizes;
            for (const qsizetype n : options.sizes)
                sizes.append(QString::number(n));
            return bench::runInEachLocale(options.locales,
                                          {QStringLiteral("--one-locale"), QStringLiteral("--sizes"), sizes.join(u','),
                                           QStringLiteral("--runs"), QString::number(options.runs)});
        }
        // Qt has set the C library's locale from the environment; where the
        // system lacks the locale, the C library (and so ls -l) stays in C.
        const char *const systemLocale = std::setlocale(LC_COLLATE, nullptr);
        const QString collation = QString::fromLocal8Bit(systemLocale ? systemLocale : "?");
        printLine(QStringLiteral("quillox-bench: Qt %1, %2 processors, locale %3 (LANG=%4, LC_ALL=%5, the C "
                                 "library's collation %6), platform %7")
                      .arg(QString::fromLatin1(qVersion()))
                      .arg(bench::processorCount())
                      .arg(QLocale::system().name(), qEnvironmentVariable("LANG"), qEnvironmentVariable("LC_ALL"),
                           collation, QGuiApplication::platformName()));
        // Other work on the machine stretches wall times (the processor-time
        // figures much less): the load is given at the start and the end.
        bench::Results results;
        results.run.set(Figure::LoadStart, bench::loadAverage());
        QStringList sizes;
        for (qsizetype n : options.sizes) {
            results.sizes.push_back(measureSize(n, options, messages));
            sizes.append(QString::number(n));
            list_files.clear();
            platform::setCurrentFolder(startingFolder);
        }
        results.paced = measurePacedRun(messages);
        platform::setCurrentFolder(startingFolder);
        results.run.set(Figure::LoadEnd, bench::loadAverage());
        results.run.set(Figure::Cores, bench::processorCount());
        results.run.set(Figure::Threads, platform::sharedWorkers().threadCount());
        results.run.setText(Figure::Locale, QLocale::system().name());
        results.run.setText(Figure::Sizes, sizes.join(u','));
        results.run.set(Figure::Runs, options.runs);
        results.run.set(Figure::PeakReset, g_peakResets ? 1 : 0);
        for (const QString &line : bench::printedTable(results))
            printLine(line);
        printLine(bench::resultLine(results));
    } catch (const std::exception &error) {
        platform::setCurrentFolder(startingFolder);
        printLine(QStringLiteral("FAILED: ") + QString::fromStdString(error.what()));
        return 1;
    }
    platform::setMessageHandler({});
    return 0;
}
