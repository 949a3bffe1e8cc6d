// SPDX-License-Identifier: MIT
#include "platform/files/filecalls.h"
#include "platform/files/filerename.h"
#include "platform/files/foldertraits.h"
#include "platform/files/volumeidentity.h"
#include "renamethem/run/newname.h"
#include "renamethem/run/renamerun.h"
#include "renamethem/run/runjournal.h"
#include "renamethem/run/runrecovery.h"
#include "renamethem/run/runreport.h"
#include "renamethem/run/temporarynames.h"
#include "testsupport/folderstate.h"
#include "testsupport/outcomewords.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using platform::RenameError;

namespace {

// How long one set-up command (mkfs, losetup, mount, umount) may take.
constexpr int commandMilliseconds = 60 * 1000;

// The program's path, also where root's tools are not on PATH.
QString findProgram(const QString &name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

// Runs a command to its end; empty when it worked, else what went wrong,
// with what it wrote to stderr. `output` gets its stdout.
QString runCommand(const QString &name, const QStringList &arguments, QString *output = nullptr)
{
    const QString program = findProgram(name);
    const QString line = name + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
    if (program.isEmpty())
        return QStringLiteral("%1: %2 is not installed (see scripts/debian-packages.txt)").arg(line, name);
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(commandMilliseconds))
        return QStringLiteral("%1: could not start: %2").arg(line, process.errorString());
    if (!process.waitForFinished(commandMilliseconds)) {
        process.kill();
        process.waitForFinished(commandMilliseconds);
        return QStringLiteral("%1: did not finish within %2 s").arg(line).arg(commandMilliseconds / 1000);
    }
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1: failed (exit code %2): %3").arg(line).arg(process.exitCode()).arg(errors);
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    return {};
}

// A small exFAT USB stick: an image file in a temporary folder, attached
// to a loop device and mounted through FUSE, as Debian's exfat-fuse mounts
// a real stick. Whatever it set up goes again when it ends, also after a
// failed test.
class ExfatStick
{
public:
    explicit ExfatStick(const QString &temporaryRoot)
        : m_dir(temporaryRoot + QStringLiteral("/quillox-exfat-XXXXXX"))
    {
    }
    ~ExfatStick() { tearDown(); }
    ExfatStick(const ExfatStick &) = delete;
    ExfatStick &operator=(const ExfatStick &) = delete;

    // Empty when the stick is mounted, else why not.
    QString setUp()
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder for the image: %1").arg(m_dir.errorString());
        const QString image = m_dir.filePath(QStringLiteral("stick.img"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(24 * 1024 * 1024))
            return QStringLiteral("no image file %1: %2").arg(image, file.errorString());
        file.close();
        if (QString failure = runCommand(QStringLiteral("mkfs.exfat"), {image}); !failure.isEmpty())
            return failure;
        QString device;
        if (QString failure
            = runCommand(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image}, &device);
            !failure.isEmpty())
            return failure;
        if (device.isEmpty())
            return QStringLiteral("losetup -f --show %1 named no loop device").arg(image);
        m_loopDevice = device;
        if (!QDir().mkpath(mountPoint()))
            return QStringLiteral("no mount point %1").arg(mountPoint());
        if (QString failure = runCommand(QStringLiteral("mount.exfat-fuse"), {m_loopDevice, mountPoint()});
            !failure.isEmpty())
            return failure;
        m_mounted = true;
        m_mountedAt = mountPoint();
        const QStorageInfo mounted(mountPoint());
        if (mounted.rootPath() != mountPoint() || mounted.fileSystemType() != "fuseblk")
            return QStringLiteral("%1 is not mounted through FUSE (%2 at %3)")
                .arg(mountPoint(), QString::fromLatin1(mounted.fileSystemType()), mounted.rootPath());
        return {};
    }

    // Unmounts, detaches the loop device and removes the image; empty when
    // all went, else what stayed.
    QString tearDown()
    {
        QStringList failures;
        if (const QString failure = unmount(); !failure.isEmpty())
            failures.append(failure);
        if (!m_loopDevice.isEmpty()) {
            const QString failure = runCommand(QStringLiteral("losetup"), {QStringLiteral("-d"), m_loopDevice});
            if (failure.isEmpty())
                m_loopDevice.clear();
            else
                failures.append(failure);
        }
        // Removing the folder while the stick is still mounted in it would
        // reach into the stick; it stays for whoever cleans up by hand.
        if (m_mounted)
            m_dir.setAutoRemove(false);
        else if (m_dir.isValid() && QDir(m_dir.path()).exists() && !m_dir.remove())
            failures.append(QStringLiteral("could not remove %1").arg(m_dir.path()));
        return failures.join(QStringLiteral("; "));
    }

    // Unmounts the stick and mounts it again, as when it is pulled out and
    // put back: the file system's numbers are made anew. Empty when it is
    // mounted again.
    QString remount()
    {
        QString failure = runCommand(QStringLiteral("umount"), {mountPoint()});
        if (!failure.isEmpty())
            failure = runCommand(QStringLiteral("fusermount"), {QStringLiteral("-u"), mountPoint()});
        if (!failure.isEmpty())
            return failure;
        m_mounted = false;
        if (failure = runCommand(QStringLiteral("mount.exfat-fuse"), {m_loopDevice, mountPoint()}); !failure.isEmpty())
            return failure;
        m_mounted = true;
        return {};
    }

    QString mountPoint() const { return m_dir.filePath(QStringLiteral("stick")); }
    // Where the stick is mounted now: its own mount point, or another one.
    const QString &mountedAt() const { return m_mountedAt; }

    // Takes the stick out (unmounts it) and puts it in at `at` (another
    // stick's mount point, as another card in the same slot); empty when it
    // is mounted there.
    QString moveTo(const QString &at)
    {
        if (QString failure = unmount(); !failure.isEmpty())
            return failure;
        if (QString failure = runCommand(QStringLiteral("mount.exfat-fuse"), {m_loopDevice, at}); !failure.isEmpty())
            return failure;
        m_mounted = true;
        m_mountedAt = at;
        return {};
    }

    QString unmount()
    {
        if (!m_mounted)
            return {};
        QString failure = runCommand(QStringLiteral("umount"), {m_mountedAt});
        if (!failure.isEmpty())
            failure = runCommand(QStringLiteral("fusermount"), {QStringLiteral("-u"), m_mountedAt});
        if (failure.isEmpty())
            m_mounted = false;
        return failure;
    }

    // The process that serves the stick's file system; 0 when none is found.
    pid_t fileSystemProcess() const
    {
        QString pids;
        runCommand(QStringLiteral("pgrep"), {QStringLiteral("-f"), QStringLiteral("exfat.* %1 ").arg(m_loopDevice)},
                   &pids);
        return pid_t(pids.section(QLatin1Char('\n'), 0, 0).toInt());
    }

    // The stick pulled out as the system sees a user-space file system go:
    // its process ends, every call answers "not connected", and the dead
    // mount is taken away. Empty when that is done.
    QString pullOut()
    {
        const pid_t server = fileSystemProcess();
        if (server <= 0)
            return QStringLiteral("no process serves %1").arg(m_loopDevice);
        if (::kill(server, SIGKILL) != 0)
            return QStringLiteral("could not end the file system's process");
        return {};
    }

    // After pullOut(), the dead mount taken away and the stick put in again.
    QString putBackIn()
    {
        QString failure = runCommand(QStringLiteral("umount"), {QStringLiteral("-l"), m_mountedAt});
        if (!failure.isEmpty())
            return failure;
        m_mounted = false;
        return moveTo(m_mountedAt);
    }

    // Unmounts lazily: the mount point is empty at once, while whoever holds
    // a folder of the stick open keeps it until they let go.
    QString unmountLazily()
    {
        QString failure = runCommand(QStringLiteral("umount"), {QStringLiteral("-l"), m_mountedAt});
        if (failure.isEmpty())
            m_mounted = false;
        return failure;
    }

private:
    QTemporaryDir m_dir;
    QString m_loopDevice;
    bool m_mounted = false;
    QString m_mountedAt = mountPoint();
};

QByteArray errorWord(RenameError error)
{
    switch (error) {
    case RenameError::None:
        return "None";
    case RenameError::TargetExists:
        return "TargetExists";
    case RenameError::SourceGone:
        return "SourceGone";
    case RenameError::NotAllowed:
        return "NotAllowed";
    case RenameError::NoPermission:
        return "NoPermission";
    case RenameError::NameTooLong:
        return "NameTooLong";
    case RenameError::Unreachable:
        return "Unreachable";
    case RenameError::Other:
        break;
    }
    return "Other";
}

QSet<QByteArray> nameSet(const QList<QByteArray> &names)
{
    return QSet<QByteArray>(names.cbegin(), names.cend());
}

// What a run leaves that it should not: a temporary name, or an empty
// file (a placeholder; the fixtures hold no empty files).
QByteArray leftovers(const QList<QByteArray> &description)
{
    QByteArray found;
    for (const QByteArray &entry : description) {
        if (entry.startsWith(".quillox-") || entry.endsWith('='))
            found += entry + ' ';
    }
    return found;
}

} // namespace

class TestExfatRename : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void traits_data();
    void traits();
    void renameNoReplace_data();
    void renameNoReplace();
    void runs_data();
    void runs();
    void preview_data();
    void preview();
    void killedAtEveryCallThenPutBack_data();
    void killedAtEveryCallThenPutBack();
    void stickPulledOutWhileAFileIsParked();
    void stickUnmountedLazilyDuringARun();
    void backupCardInTheSlot();

private:
    // A fresh folder on the stick, or in the system's ordinary temporary
    // folder; null when it could not be made there.
    std::unique_ptr<FixtureFolder> newFolder(bool onStick) const;

    QString m_ordinaryRoot;
    std::unique_ptr<ExfatStick> m_stick;
};

void TestExfatRename::initTestCase()
{
    m_ordinaryRoot = QDir::tempPath();
    m_stick = std::make_unique<ExfatStick>(m_ordinaryRoot);
    // Never skipped: where the stick can't be made, the reason is the failure.
    const QString failure = m_stick->setUp();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestExfatRename::cleanupTestCase()
{
    const QString failure = m_stick ? m_stick->tearDown() : QString();
    m_stick.reset();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

std::unique_ptr<FixtureFolder> TestExfatRename::newFolder(bool onStick) const
{
    // FixtureFolder makes its folder under the system's temporary folder,
    // which TMPDIR moves for as long as it takes.
    const QString root = onStick ? m_stick->mountPoint() : m_ordinaryRoot;
    const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(root));
    auto folder = std::make_unique<FixtureFolder>();
    if (hadTmpdir)
        qputenv("TMPDIR", tmpdir);
    else
        qunsetenv("TMPDIR");
    if (!folder->isValid() || !folder->path().startsWith(QFile::encodeName(root) + '/'))
        return nullptr;
    return folder;
}

void TestExfatRename::traits_data()
{
    QTest::addColumn<bool>("onStick");
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<bool>("windowsNames");
    QTest::addColumn<bool>("lastingNumbers");

    QTest::newRow("stick folder holding a photo") << true << QList<QByteArray>{"IMG_1.JPG"} << true << true << false;
    QTest::newRow("stick folder holding a name without letters")
        << true << QList<QByteArray>{"0001.123"} << true << true << false;
    QTest::newRow("empty stick folder") << true << QList<QByteArray>{} << true << true << false;
    QTest::newRow("ordinary folder holding a photo")
        << false << QList<QByteArray>{"IMG_1.JPG"} << false << false << true;
    QTest::newRow("ordinary folder holding both spellings")
        << false << QList<QByteArray>{"IMG_1.JPG", "img_1.jpg"} << false << false << true;
}

void TestExfatRename::traits()
{
    QFETCH(bool, onStick);
    QFETCH(QList<QByteArray>, files);
    QFETCH(bool, caseInsensitive);
    QFETCH(bool, windowsNames);
    QFETCH(bool, lastingNumbers);

    const std::unique_ptr<FixtureFolder> folder = newFolder(onStick);
    QVERIFY(folder);
    QVERIFY(folderstate::fill(*folder, files));

    const platform::FolderTraits traits = platform::folderTraits(folder->path(), nameSet(folder->entries()));
    QCOMPARE(traits.caseInsensitive, caseInsensitive);
    QCOMPARE(traits.windowsNames, windowsNames);
    QCOMPARE(traits.lastingNumbers, lastingNumbers);
}

void TestExfatRename::renameNoReplace_data()
{
    QTest::addColumn<QList<QByteArray>>("before");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QByteArray>("expected");
    // The whole folder afterwards: nothing replaced, no placeholder left.
    QTest::addColumn<QList<QByteArray>>("after");

    using Names = QList<QByteArray>;
    QTest::newRow("free name") << Names{"a=A"} << QByteArray("a") << QByteArray("b") << QByteArray("None")
                               << Names{"b=A"};
    // The system's rename on this file system replaces what it finds.
    QTest::newRow("existing file is not replaced") << Names{"a=A", "b=B"} << QByteArray("a") << QByteArray("b")
                                                   << QByteArray("TargetExists") << Names{"a=A", "b=B"};
    QTest::newRow("existing file under another letter case is not replaced")
        << Names{"a.txt=A", "b.txt=B"} << QByteArray("a.txt") << QByteArray("B.TXT") << QByteArray("TargetExists")
        << Names{"a.txt=A", "b.txt=B"};
    QTest::newRow("existing folder is not replaced")
        << Names{"a=A", "b/", "b/c=C"} << QByteArray("a") << QByteArray("b") << QByteArray("TargetExists")
        << Names{"a=A", "b/", "b/c=C"};
    QTest::newRow("missing file") << Names{"b=B"} << QByteArray("a") << QByteArray("c") << QByteArray("SourceGone")
                                  << Names{"b=B"};
    QTest::newRow("name too long") << Names{"a=A"} << QByteArray("a") << QByteArray(296, 'x') + ".txt"
                                   << QByteArray("NameTooLong") << Names{"a=A"};
    // The same file answers to the other spelling, so the name is taken.
    QTest::newRow("letter case only") << Names{"IMG_1.JPG=photo"} << QByteArray("IMG_1.JPG") << QByteArray("img_1.JPG")
                                      << QByteArray("TargetExists") << Names{"IMG_1.JPG=photo"};
    for (const char forbidden : {'?', ':', '*', '"', '<', '>', '|', '\\'}) {
        const QByteArray to = QByteArray("a") + forbidden + "b.txt";
        QTest::addRow("character %c in the new name", forbidden)
            << Names{"a.txt=A"} << QByteArray("a.txt") << to << QByteArray("NotAllowed") << Names{"a.txt=A"};
    }
}

void TestExfatRename::renameNoReplace()
{
    QFETCH(QList<QByteArray>, before);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QByteArray, expected);
    QFETCH(QList<QByteArray>, after);

    const std::unique_ptr<FixtureFolder> folder = newFolder(true);
    QVERIFY(folder);
    QVERIFY(folderstate::fill(*folder, before));

    QCOMPARE(errorWord(platform::renameNoReplace(folder->pathOf(from), folder->pathOf(to))), expected);
    QCOMPARE(folderstate::describe(*folder), after);
}

void TestExfatRename::runs_data()
{
    // Files named alone hold "was <name>" (see folderstate.h).
    QTest::addColumn<QList<QByteArray>>("files");
    // "old > new", in run order.
    QTest::addColumn<QList<QByteArray>>("plan");
    QTest::addColumn<QList<QByteArray>>("outcomes");
    // The whole folder afterwards, spelt as listed.
    QTest::addColumn<QList<QByteArray>>("folder");

    using Names = QList<QByteArray>;
    const auto row = [](const char *name, const Names &files, const Names &plan, const Names &outcomes,
                        const Names &folder) { QTest::newRow(name) << files << plan << outcomes << folder; };

    row("plain files get their new names", {"a.txt", "b.jpg"}, {"a.txt > 0.txt", "b.jpg > 1.jpg"},
        {"renamed -> 0.txt", "renamed -> 1.jpg"}, {"0.txt=was a.txt", "1.jpg=was b.jpg"});
    row("chain: the next file frees the name", {"1.txt", "2.txt"}, {"1.txt > 2.txt", "2.txt > 3.txt"},
        {"renamed -> 2.txt", "renamed -> 3.txt"}, {"2.txt=was 1.txt", "3.txt=was 2.txt"});
    row("swap of two names", {"1.jpg", "2.jpg"}, {"1.jpg > 2.jpg", "2.jpg > 1.jpg"},
        {"renamed -> 2.jpg", "renamed -> 1.jpg"}, {"1.jpg=was 2.jpg", "2.jpg=was 1.jpg"});
    row("three names in a cycle", {"a.txt", "b.txt", "c.txt"}, {"a.txt > b.txt", "b.txt > c.txt", "c.txt > a.txt"},
        {"renamed -> b.txt", "renamed -> c.txt", "renamed -> a.txt"},
        {"a.txt=was c.txt", "b.txt=was a.txt", "c.txt=was b.txt"});
    row("letter case only", {"IMG_1.JPG"}, {"IMG_1.JPG > img_1.JPG"}, {"renamed -> img_1.JPG"},
        {"img_1.JPG=was IMG_1.JPG"});
    // folderTraits has just looked the file up by that very spelling.
    row("letter case only, every letter turned round", {"IMG_1.JPG"}, {"IMG_1.JPG > img_1.jpg"},
        {"renamed -> img_1.jpg"}, {"img_1.jpg=was IMG_1.JPG"});
    row("letter case only, the whole batch", {"IMG_1.JPG", "IMG_2.JPG"},
        {"IMG_1.JPG > img_1.JPG", "IMG_2.JPG > img_2.JPG"}, {"renamed -> img_1.JPG", "renamed -> img_2.JPG"},
        {"img_1.JPG=was IMG_1.JPG", "img_2.JPG=was IMG_2.JPG"});
    // The batch reordered before renaming: each file gets the other's name in small letters.
    row("swap of two names that change letter case too", {"IMG_1.JPG", "IMG_2.JPG"},
        {"IMG_2.JPG > img_1.JPG", "IMG_1.JPG > img_2.JPG"}, {"renamed -> img_1.JPG", "renamed -> img_2.JPG"},
        {"img_1.JPG=was IMG_2.JPG", "img_2.JPG=was IMG_1.JPG"});
    row("chain of names that change letter case too", {"IMG_1.JPG", "IMG_2.JPG"},
        {"IMG_1.JPG > img_2.JPG", "IMG_2.JPG > img_3.JPG"}, {"renamed -> img_2.JPG", "renamed -> img_3.JPG"},
        {"img_2.JPG=was IMG_1.JPG", "img_3.JPG=was IMG_2.JPG"});
    // 255 characters, the most the stick takes, in 757 bytes: more than a
    // Linux file system takes, and the temporary name has to be cut.
    const QByteArray longA = QString(251, QChar(0x7167)).toUtf8() + ".jpg";
    const QByteArray longB = QString(251, QChar(0x7247)).toUtf8() + ".jpg";
    row("swap of two Chinese names as long as the stick takes", {longA, longB},
        {longA + " > " + longB, longB + " > " + longA}, {"renamed -> " + longB, "renamed -> " + longA},
        {longA + "=was " + longB, longB + "=was " + longA});
    row("character the stick can't hold", {"a.txt", "b.txt"}, {"a.txt > a?1.txt", "b.txt > 1.txt"},
        {"NameNotAllowed -> a.txt", "renamed -> 1.txt"}, {"1.txt=was b.txt", "a.txt=was a.txt"});
    row("file outside the run keeps its name", {"a.txt", "b.txt"}, {"a.txt > b.txt"}, {"NameTaken -> a.txt"},
        {"a.txt=was a.txt", "b.txt=was b.txt"});
    row("file outside the run keeps its name under another letter case", {"a.txt", "b.txt"}, {"a.txt > B.TXT"},
        {"NameTaken -> a.txt"}, {"a.txt=was a.txt", "b.txt=was b.txt"});
    row("same new name twice in another letter case: the later one fails", {"a.txt", "b.txt"},
        {"a.txt > x.txt", "b.txt > X.TXT"}, {"renamed -> x.txt", "NameTaken -> b.txt"},
        {"b.txt=was b.txt", "x.txt=was a.txt"});
    row("new name too long", {"a.txt", "b.txt"}, {"a.txt > " + QByteArray(296, 'x') + ".txt", "b.txt > 1.txt"},
        {"NameTooLong -> a.txt", "renamed -> 1.txt"}, {"1.txt=was b.txt", "a.txt=was a.txt"});
}

void TestExfatRename::runs()
{
    QFETCH(QList<QByteArray>, files);
    QFETCH(QList<QByteArray>, plan);
    QFETCH(QList<QByteArray>, outcomes);
    QFETCH(QList<QByteArray>, folder);

    const std::unique_ptr<FixtureFolder> stick = newFolder(true);
    QVERIFY(stick);
    QVERIFY(folderstate::fill(*stick, files));

    // As the program does: the folder's traits when it is listed, each
    // file's identity when the run is asked for.
    const platform::FolderTraits traits = platform::folderTraits(stick->path(), nameSet(stick->entries()));
    QList<QByteArray> oldNames;
    QList<QByteArray> newNames;
    for (const QByteArray &line : std::as_const(plan)) {
        const qsizetype arrow = line.indexOf(" > ");
        QVERIFY(arrow > 0);
        oldNames.append(line.first(arrow));
        newNames.append(line.sliced(arrow + 3));
    }
    const QList<platform::EntryIdentity> identities = identifyFiles(stick->path(), oldNames);
    QList<RenamePlanEntry> entries;
    for (qsizetype k = 0; k < oldNames.size(); ++k)
        entries.append({oldNames.at(k), newNames.at(k), identities.at(k)});

    RenameRun run(stick->path(), entries, traits);
    for (qsizetype k = 0; k < run.size(); ++k)
        run.renameEntry(k);
    run.finish();

    QList<QByteArray> got;
    for (const RenameOutcome &outcome : run.outcomes())
        got.append(failureWord(outcome) + " -> " + outcome.finalName);
    QCOMPARE(got, outcomes);

    const QList<QByteArray> after = folderstate::describe(*stick);
    QVERIFY2(leftovers(after).isEmpty(), leftovers(after).constData());
    std::sort(folder.begin(), folder.end());
    QCOMPARE(after, folder);
}

void TestExfatRename::preview_data()
{
    QTest::addColumn<bool>("onStick");
    QTest::addColumn<QList<QByteArray>>("existing");
    QTest::addColumn<QList<QByteArray>>("oldNames");
    QTest::addColumn<QList<QByteArray>>("newNames");
    QTest::addColumn<QList<QByteArray>>("problems");

    using Names = QList<QByteArray>;
    for (const bool onStick : {true, false}) {
        const char *const place = onStick ? "stick: " : "ordinary folder: ";
        const auto row = [place, onStick](const char *name) -> QTestData & {
            return QTest::newRow((QByteArray(place) + name).constData()) << onStick;
        };
        row("question mark in a new name")
            << Names{"a.txt"} << Names{"a.txt"} << Names{"a?1.txt"} << Names{onStick ? "NameNotAllowed" : "None"};
        row("new name differing in letter case from a file outside the batch")
            << Names{"a.txt", "B1.TXT"} << Names{"a.txt"} << Names{"b1.txt"} << Names{onStick ? "NameTaken" : "None"};
        row("new names differing in letter case only")
            << Names{"a.txt", "b.txt"} << Names{"a.txt", "b.txt"} << Names{"x.txt", "X.TXT"}
            << Names{"None", onStick ? "DuplicateInBatch" : "None"};
    }
    // The file itself is part of the batch, so its name under another case is free.
    QTest::newRow("stick: file's own name in another letter case")
        << true << Names{"IMG_1.JPG", "IMG_2.JPG"} << Names{"IMG_1.JPG", "IMG_2.JPG"} << Names{"img_1.JPG", "img_2.JPG"}
        << Names{"None", "None"};
}

void TestExfatRename::preview()
{
    QFETCH(bool, onStick);
    QFETCH(QList<QByteArray>, existing);
    QFETCH(QList<QByteArray>, oldNames);
    QFETCH(QList<QByteArray>, newNames);
    QFETCH(QList<QByteArray>, problems);

    platform::FolderTraits traits;
    if (onStick) {
        const std::unique_ptr<FixtureFolder> stick = newFolder(true);
        QVERIFY(stick);
        QVERIFY(folderstate::fill(*stick, existing));
        traits = platform::folderTraits(stick->path(), nameSet(stick->entries()));
    }

    QList<QByteArray> got;
    for (const RenameProblem problem :
         findProblems(newNames, namesOutsideBatch(nameSet(existing), oldNames, traits), traits))
        got.append(problemWord(problem));
    QCOMPARE(got, problems);
}

namespace {

bool isPlainAllowedName(const QByteArray &name, const QByteArray &oldName, const QList<QByteArray> &plan)
{
    if (name == oldName)
        return true;
    for (const QByteArray &line : plan) {
        if (line == oldName + " > " + name)
            return true;
    }
    for (int n = 1; n < 10; ++n) {
        if (name == numberedName(oldName, n))
            return true;
    }
    return false;
}

} // namespace

// A run on the stick killed right before and right after each of its file
// calls (the folder's and its journal's), the stick pulled out and put back
// (its numbers made anew), then the next start: every file under one of its
// names once, nothing hidden, no empty placeholder, no journal left, and the
// box true to the stick.
void TestExfatRename::killedAtEveryCallThenPutBack_data()
{
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<QList<QByteArray>>("plan");
    QTest::newRow("swap") << QList<QByteArray>{"1.jpg", "2.jpg"} << QList<QByteArray>{"1.jpg > 2.jpg", "2.jpg > 1.jpg"};
    QTest::newRow("chain into a free name")
        << QList<QByteArray>{"a.txt", "b.txt"} << QList<QByteArray>{"a.txt > b.txt", "b.txt > c.txt"};
}

void TestExfatRename::killedAtEveryCallThenPutBack()
{
    QFETCH(QList<QByteArray>, files);
    QFETCH(QList<QByteArray>, plan);
    const auto makePlan = [&plan](const QByteArray &folder) {
        QList<RenamePlanEntry> entries;
        for (const QByteArray &line : plan) {
            const QByteArray oldName = line.first(line.indexOf(" > "));
            entries.append({oldName, line.sliced(line.indexOf(" > ") + 3), identifyFiles(folder, {oldName}).first()});
        }
        return entries;
    };
    // The run as the program makes it; `stopAt` calls the watcher's count.
    const auto run = [&](const QByteArray &folder, const QByteArray &state) {
        const QList<RenamePlanEntry> entries = makePlan(folder);
        const platform::FolderTraits traits = platform::folderTraits(folder, nameSet(files));
        QString error;
        std::unique_ptr<RunJournal> journal = RunJournal::begin(state, folder, entries, &error, traits);
        if (!journal)
            return false;
        RenameRun renameRun(folder, entries, traits);
        renameRun.setJournal(std::move(journal));
        for (qsizetype k = 0; k < renameRun.size(); ++k)
            renameRun.renameEntry(k);
        renameRun.finish();
        return true;
    };

    int calls = 0;
    {
        const std::unique_ptr<FixtureFolder> stick = newFolder(true);
        QTemporaryDir state;
        QVERIFY(stick && state.isValid() && folderstate::fill(*stick, files));
        platform::setFileCallWatcher([&calls](const platform::FileCallEvent &event) {
            calls += event.made ? 0 : 1;
            return platform::FileFault::None;
        });
        const bool ran = run(stick->path(), state.path().toLocal8Bit());
        platform::setFileCallWatcher({});
        QVERIFY(ran);
    }
    QVERIFY(calls > 10);

    for (int call = 1; call <= calls; ++call) {
        for (const bool after : {false, true}) {
            const QByteArray where
                = QByteArray(after ? "after" : "before") + " call " + QByteArray::number(call) + ": ";
            const std::unique_ptr<FixtureFolder> stick = newFolder(true);
            QTemporaryDir state;
            QVERIFY(stick && state.isValid() && folderstate::fill(*stick, files));
            const QByteArray statePath = state.path().toLocal8Bit();
            std::fflush(nullptr);
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                int seen = 0;
                platform::setFileCallWatcher([&](const platform::FileCallEvent &event) {
                    if (!event.made && ++seen == call && !after)
                        ::raise(SIGKILL);
                    if (event.made && seen == call && after)
                        ::raise(SIGKILL);
                    return platform::FileFault::None;
                });
                run(stick->path(), statePath);
                ::_exit(4);
            }
            int status = 0;
            while (::waitpid(child, &status, 0) < 0) { }
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
                     (where + "the run was not killed").constData());
            const QString remounted = m_stick->remount();
            QVERIFY2(remounted.isEmpty(), qPrintable(remounted));

            const QList<RecoveredRun> recovered = recoverInterruptedRuns(statePath);
            const QList<QByteArray> after_ = folderstate::describe(*stick);
            QVERIFY2(leftovers(after_).isEmpty(), (where + "left " + leftovers(after_)).constData());
            QCOMPARE(after_.size(), files.size());
            for (const QByteArray &entry : after_) {
                const QByteArray name = entry.first(entry.indexOf('='));
                const QByteArray content = entry.sliced(entry.indexOf('=') + 1);
                const QByteArray oldName = content.sliced(4); // "was <name>"
                QVERIFY2(isPlainAllowedName(name, oldName, plan), (where + entry).constData());
                for (const RecoveredRun &runRecovered : recovered) {
                    for (const RecoveredFile &file : runRecovered.files) {
                        if (file.oldName == oldName)
                            QVERIFY2(
                                file.nowAt == name,
                                (where + "the box says " + oldName + " is at " + file.nowAt + ", but it is at " + name)
                                    .constData());
                    }
                }
            }
            QVERIFY2(QDir(state.path()).entryList(QDir::Files | QDir::Hidden).isEmpty(),
                     (where + "a journal is left").constData());
        }
    }
    std::fprintf(stderr, "%d calls, each killed before and after, on the stick put back\n", calls);
}

namespace {

// A swap of 1.jpg and 2.jpg in `folder`, with the journal in `state`;
// `afterPark` runs right after 1.jpg is parked. Whether the run could start.
bool swapWithAJournal(const QByteArray &folder, const QByteArray &state, const std::function<void()> &afterPark,
                      QList<RenameOutcome> *outcomes = nullptr)
{
    const QList<platform::EntryIdentity> files = identifyFiles(folder, {"1.jpg", "2.jpg"});
    const QList<RenamePlanEntry> plan{{"1.jpg", "2.jpg", files[0]}, {"2.jpg", "1.jpg", files[1]}};
    const platform::FolderTraits traits = platform::folderTraits(folder, {"1.jpg", "2.jpg"});
    QString error;
    std::unique_ptr<RunJournal> journal = RunJournal::begin(state, folder, plan, &error, traits);
    if (!journal)
        return false;
    RenameRun run(folder, plan, traits);
    run.setJournal(std::move(journal));
    run.setAfterStep([&](const RenameStep &step, RenameError) {
        if (step.kind == RenameStep::Kind::Park)
            afterPark();
    });
    for (qsizetype k = 0; k < run.size(); ++k)
        run.renameEntry(k);
    run.finish();
    if (outcomes)
        *outcomes = run.outcomes();
    return true;
}

bool journalIn(const QTemporaryDir &state)
{
    return !QDir(state.path()).entryList(QDir::Files | QDir::Hidden).isEmpty();
}

} // namespace

// The stick pulled out while 1.jpg waits under a temporary name (its
// file system's process ends): neither file is written off as gone, the run
// stops, the journal stays, and with the stick back the next start puts
// 1.jpg back.
void TestExfatRename::stickPulledOutWhileAFileIsParked()
{
    const std::unique_ptr<FixtureFolder> stick = newFolder(true);
    QTemporaryDir state;
    QVERIFY(stick && state.isValid() && folderstate::fill(*stick, {"1.jpg", "2.jpg"}));
    const QByteArray statePath = state.path().toLocal8Bit();
    QString pulled = QStringLiteral("never pulled out");
    QList<RenameOutcome> outcomes;
    QVERIFY(swapWithAJournal(
        stick->path(), statePath, [&] { pulled = m_stick->pullOut(); }, &outcomes));
    QVERIFY2(pulled.isEmpty(), qPrintable(pulled));
    const QString back = m_stick->putBackIn();
    QVERIFY2(back.isEmpty(), qPrintable(back));

    QCOMPARE(failureWord(outcomes.at(0)), QByteArray("hidden"));
    QCOMPARE(failureWord(outcomes.at(1)), QByteArray("FolderUnreachable"));
    QVERIFY(journalIn(state));
    const QList<RecoveredRun> runs = recoverInterruptedRuns(statePath);
    QCOMPARE(runs.size(), 1);
    QVERIFY2(!runs.first().journalKept, qPrintable(describeRecovery(runs)));
    QCOMPARE(folderstate::describe(*stick), (QList<QByteArray>{"1.jpg=was 1.jpg", "2.jpg=was 2.jpg"}));
    QVERIFY(!journalIn(state));
}

// The stick unmounted lazily in the middle of a run: the run holds its
// folder and finishes there; once it lets go, the stick is written out, and
// mounted again it holds the new names.
void TestExfatRename::stickUnmountedLazilyDuringARun()
{
    const std::unique_ptr<FixtureFolder> stick = newFolder(true);
    QTemporaryDir state;
    QVERIFY(stick && state.isValid() && folderstate::fill(*stick, {"1.jpg", "2.jpg"}));
    const QByteArray statePath = state.path().toLocal8Bit();
    const pid_t server = m_stick->fileSystemProcess();
    QVERIFY(server > 0);
    QString unmounted = QStringLiteral("never unmounted");
    QList<RenameOutcome> outcomes;
    QVERIFY(swapWithAJournal(
        stick->path(), statePath, [&] { unmounted = m_stick->unmountLazily(); }, &outcomes));
    QVERIFY2(unmounted.isEmpty(), qPrintable(unmounted));
    QCOMPARE(failureWord(outcomes.at(0)), QByteArray("renamed"));
    QCOMPARE(failureWord(outcomes.at(1)), QByteArray("renamed"));
    QVERIFY(!journalIn(state));
    // The file system's process ends once nobody holds the stick.
    QTRY_VERIFY_WITH_TIMEOUT(::kill(server, 0) != 0, 30000);
    const QString back = m_stick->moveTo(m_stick->mountPoint());
    QVERIFY2(back.isEmpty(), qPrintable(back));
    QCOMPARE(folderstate::describe(*stick), (QList<QByteArray>{"1.jpg=was 2.jpg", "2.jpg=was 1.jpg"}));
}

// A run on card A is killed with 1.jpg parked; at the next start card B, a
// backup holding the same photos with the same times, is mounted at the
// same path. B is told apart by its own volume serial number: nothing on
// it is touched and the journal stays. With A back, 1.jpg comes back.
void TestExfatRename::backupCardInTheSlot()
{
    const std::unique_ptr<FixtureFolder> cardA = newFolder(true);
    QTemporaryDir state;
    QVERIFY(cardA && state.isValid() && folderstate::fill(*cardA, {"1.jpg", "2.jpg"}));
    const QDateTime taken = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    QVERIFY(cardA->setModified("1.jpg", taken.toSecsSinceEpoch())
            && cardA->setModified("2.jpg", taken.toSecsSinceEpoch()));
    const QByteArray folder = cardA->path();
    const QByteArray statePath = state.path().toLocal8Bit();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        swapWithAJournal(folder, statePath, [] { ::raise(SIGKILL); });
        ::_exit(4);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) { }
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    ExfatStick backup(m_ordinaryRoot);
    const QString made = backup.setUp();
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const QString relative = QString::fromLocal8Bit(folder).mid(m_stick->mountPoint().size());
    const QByteArray onB = QFile::encodeName(backup.mountPoint() + relative);
    QVERIFY(QDir().mkpath(QString::fromLocal8Bit(onB)));
    for (const QByteArray name : {"1.jpg", "2.jpg"}) {
        QFile file(QString::fromLocal8Bit(onB + '/' + name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(folderstate::originalContent(name)) > 0);
        QVERIFY(file.setFileTime(taken, QFileDevice::FileModificationTime));
    }
    QVERIFY(platform::volumeIdentity(platform::HeldFolder(onB)) != QByteArray());
    const QString aOut = m_stick->unmount();
    QVERIFY2(aOut.isEmpty(), qPrintable(aOut));
    const QString bIn = backup.moveTo(m_stick->mountPoint());
    QVERIFY2(bIn.isEmpty(), qPrintable(bIn));

    const QList<RecoveredRun> first = recoverInterruptedRuns(statePath);
    QCOMPARE(first.size(), 1);
    QVERIFY2(first.first().journalKept && first.first().otherFolder, qPrintable(describeRecovery(first)));
    QCOMPARE(folderstate::describe(*cardA), (QList<QByteArray>{"1.jpg=was 1.jpg", "2.jpg=was 2.jpg"}));
    QVERIFY(journalIn(state));

    const QString bOut = backup.moveTo(backup.mountPoint());
    QVERIFY2(bOut.isEmpty(), qPrintable(bOut));
    const QString aIn = m_stick->moveTo(m_stick->mountPoint());
    QVERIFY2(aIn.isEmpty(), qPrintable(aIn));
    const QList<RecoveredRun> second = recoverInterruptedRuns(statePath);
    QCOMPARE(second.size(), 1);
    QVERIFY2(!second.first().journalKept, qPrintable(describeRecovery(second)));
    QCOMPARE(folderstate::describe(*cardA), (QList<QByteArray>{"1.jpg=was 1.jpg", "2.jpg=was 2.jpg"}));
    QVERIFY(!journalIn(state));
}

QTEST_GUILESS_MAIN(TestExfatRename)
#include "tst_exfatrename.moc"
