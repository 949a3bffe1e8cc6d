// SPDX-License-Identifier: MIT
// The drive box on Windows: one entry per drive letter, with the texts the
// user knows ("c: [系统]"), and the drive that holds a folder.
#include "platform/files/driveletters.h"
#include "platform/files/filesystem.h"
#include "platform/files/volumes.h"

#include <QTest>

using platform::Drive;
using platform::Volume;
using platform::VolumeKind;

// Lets the drive kind be a column of the entryTexts table: the data function streams it into a
// row, and QFETCH reads it back by this type.
Q_DECLARE_METATYPE(VolumeKind)

class TestDrives : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entryTexts_data();
    void entryTexts();
    void removableDrivesAreNotAskedForALabel();
    void driveHoldingAFolder_data();
    void driveHoldingAFolder();
    void thisSystemsDrives();
};

// Each row gives one drive C: with the label and remote name its probe reports, and the text
// expected for it. The values are in mixed or upper case, so a text that skipped the lower-casing
// fails.
void TestDrives::entryTexts_data()
{
    QTest::addColumn<VolumeKind>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("text");

    QTest::newRow("fixed: the label in lower case in brackets")
        << VolumeKind::Fixed << QStringLiteral("Windows") << QString() << QStringLiteral("c: [windows]");
    QTest::newRow("fixed without a label: empty brackets")
        << VolumeKind::Fixed << QString() << QString() << QStringLiteral("c: []");
    QTest::newRow("Chinese label") << VolumeKind::Fixed << QStringLiteral("系统") << QString()
                                   << QStringLiteral("c: [系统]");
    // The label is there on purpose: it must not show, even though the probe would give it.
    QTest::newRow("removable: the letter alone")
        << VolumeKind::Removable << QStringLiteral("STICK") << QString() << QStringLiteral("c:");
    QTest::newRow("CD-ROM") << VolumeKind::Cdrom << QStringLiteral("DISC") << QString() << QStringLiteral("c: [disc]");
    QTest::newRow("RAM disk") << VolumeKind::Ram << QStringLiteral("Ram") << QString() << QStringLiteral("c: [ram]");
    // Both names are given, to show that the remote one wins over the label. Only when it is
    // empty, as in the next row, does the label return, in brackets.
    QTest::newRow("network: the remote name in lower case, no brackets")
        << VolumeKind::Network << QStringLiteral("Share") << QStringLiteral("\\\\Server\\Photos")
        << QStringLiteral("c: \\\\server\\photos");
    QTest::newRow("network without a remote name: the label")
        << VolumeKind::Network << QStringLiteral("Share") << QString() << QStringLiteral("c: [share]");
}

void TestDrives::entryTexts()
{
    QFETCH(VolumeKind, kind);
    QFETCH(QString, label);
    QFETCH(QString, remote);
    QFETCH(QString, text);

    // The probe answers from the row, whatever drive it is asked about, so the result doesn't hang
    // on the drives of this computer.
    const platform::DriveProbe probe{[&label](const Drive &) { return label; },
                                     [&remote](const Drive &) { return remote; }};
    const QList<Volume> volumes = platform::volumesFromDrives({Drive{"C:\\", kind}}, probe);
    // Compares whole volumes: root and kind must come through unchanged. The outer parentheses
    // keep the commas within the braces from splitting the macro's arguments.
    QCOMPARE(volumes, (QList<Volume>{Volume{"C:\\", kind, text}}));
}

void TestDrives::removableDrivesAreNotAskedForALabel()
{
    QList<QByteArray> asked;
    // Notes the root of each drive whose label is asked for. The function for remote names stays
    // empty, as no network drive is in the list.
    const platform::DriveProbe probe{[&asked](const Drive &drive) {
                                         asked.append(drive.root);
                                         return QStringLiteral("x");
                                     },
                                     {}};
    const QList<Volume> volumes = platform::volumesFromDrives(
        {Drive{"A:\\", VolumeKind::Removable}, Drive{"C:\\", VolumeKind::Fixed}, Drive{"E:\\", VolumeKind::Removable}},
        probe);
    // Exactly one question, for C:. A second one for the same drive would fail here too.
    QCOMPARE(asked, QList<QByteArray>{"C:\\"});
    // Comes before the indexing below: a shorter list ends the test here.
    QCOMPARE(volumes.size(), 3);
    QCOMPARE(volumes[0].text, QStringLiteral("a:"));
    QCOMPARE(volumes[2].text, QStringLiteral("e:"));
}

void TestDrives::driveHoldingAFolder_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("drive");

    QTest::newRow("a drive's root") << QByteArray("C:\\") << QByteArray("C:\\");
    QTest::newRow("a folder on it") << QByteArray("C:\\Work\\照片") << QByteArray("C:\\");
    // The answer is the root as the list spells it, D:\, not the folder's own d:\.
    QTest::newRow("letter case does not count") << QByteArray("d:\\work") << QByteArray("D:\\");
    QTest::newRow("a network path without a letter: no drive") << QByteArray("\\\\server\\share\\a") << QByteArray();
    QTest::newRow("a drive not in the list") << QByteArray("Q:\\x") << QByteArray();
}

void TestDrives::driveHoldingAFolder()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, drive);
    const QList<Volume> volumes{Volume{"C:\\", VolumeKind::Fixed, QStringLiteral("c: []")},
                                Volume{"D:\\", VolumeKind::Fixed, QStringLiteral("d: []")}};
    QCOMPARE(platform::volumeHolding(volumes, folder), drive);
}

// Wine gives C: (its own Windows folder) and Z: (the host's root), both
// fixed; on Windows C: is there too.
void TestDrives::thisSystemsDrives()
{
    const QList<Volume> volumes = platform::mountedVolumes();
    // With an empty list the loop below would check nothing and pass.
    QVERIFY(!volumes.isEmpty());
    // Starts empty, which sorts before any root, so the first drive passes the order check. As
    // that check is strict, a drive listed twice fails it.
    QByteArray previous;
    for (const Volume &volume : volumes) {
        QCOMPARE(volume.mountPoint.size(), 3);
        QVERIFY(volume.mountPoint.endsWith(":\\"));
        QVERIFY(volume.mountPoint > previous); // in letter order
        QVERIFY(volume.text.startsWith(QString::fromLatin1(volume.mountPoint.first(2)).toLower()));
        previous = volume.mountPoint;
    }
    // Needs the test to run from a folder on a lettered drive; from a bare network path there
    // would be no drive to find.
    QVERIFY(!platform::volumeHolding(volumes, platform::currentFolder()).isEmpty());
}

QTEST_GUILESS_MAIN(TestDrives)
#include "tst_drives.moc"
