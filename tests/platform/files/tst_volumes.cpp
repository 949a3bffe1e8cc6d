// SPDX-License-Identifier: MIT
// The volume list: which mounts are volumes, of which kind, with which
// entry text, in which order; and which volume holds a folder.
#include "platform/files/filesystem.h"
#include "platform/files/volumes.h"

#include <QTest>

#include <algorithm>

using platform::Volume;
using platform::VolumeKind;

namespace {

// A desktop machine's mount table, with a few traps.
const QByteArray desktopTable = "22 1 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
                                "23 1 0:22 / /sys rw,nosuid shared:2 - sysfs sysfs rw\n"
                                "24 1 0:5 / /dev rw,nosuid shared:8 - devtmpfs udev rw,size=8000000k\n"
                                "25 24 0:23 / /dev/pts rw shared:9 - devpts devpts rw\n"
                                "26 24 0:24 / /dev/shm rw shared:10 - tmpfs tmpfs rw\n"
                                "27 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                                "28 23 0:25 / /sys/fs/cgroup ro shared:4 - tmpfs tmpfs ro\n"
                                "29 28 0:26 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n"
                                "30 27 8:1 / /boot/efi rw shared:30 - vfat /dev/sda1 rw\n"
                                "31 27 8:17 / /media/anna/USB\\040STICK rw,nosuid shared:40 - vfat /dev/sdb1 rw\n"
                                "32 27 11:0 / /media/anna/CDROM ro shared:41 - iso9660 /dev/sr0 ro\n"
                                "33 27 0:40 / /mnt/share rw shared:42 - cifs //FileServer/Public rw\n"
                                "34 27 0:41 / /mnt/home rw - nfs4 nas:/Export/Home rw\n"
                                "35 27 7:3 / /snap/core/100 ro - squashfs /dev/loop3 ro\n"
                                "36 27 0:42 / /run rw - tmpfs tmpfs rw\n"
                                "37 36 0:43 / /run/user/1000/doc rw - fuse.portal portal rw\n"
                                "38 27 8:2 /var/lib/hosts /etc/hosts rw - ext4 /dev/sda2 rw\n"
                                "39 27 0:44 / /mnt/over rw - tmpfs tmpfs rw\n"
                                "40 39 8:33 / /mnt/over rw - ext4 /dev/sdc1 rw\n"
                                "41 27 0:45 / /var/lib/docker/merged rw - overlay overlay rw,lowerdir=/a,upperdir=/b\n"
                                "42 27 0:46 / /home rw - btrfs /dev/mapper/home rw\n"
                                "43 27 0:47 / /mnt/ram rw - ramfs ramfs rw\n"
                                "44 22 0:48 / /proc/sys/fs/binfmt_misc rw - binfmt_misc binfmt_misc rw\n"
                                "45 27 8:49 / /srv/back\\134slash rw - xfs /dev/sdd1 rw\n"
                                "this line is not a mount\n";

// Answers as the machine above would.
platform::VolumeProbe desktopProbe()
{
    // The probe answers what the mount table's text cannot: whether a device is removable, whether
    // a mount point is a folder, and what the label is. Fixed answers keep the result the same on
    // every machine.
    platform::VolumeProbe probe;
    // 8:17 is the USB stick's /dev/sdb1. The CD-ROM at 11:0 gets false, so its kind has to come
    // from its mount entry.
    probe.isRemovable = [](const platform::MountEntry &m) { return m.major == 8 && m.minor == 17; };
    // /etc/hosts has the same device and file system type as /, so neither of those tells it
    // apart.
    probe.isFolder = [](const platform::MountEntry &m) { return m.mountPoint != "/etc/hosts"; };
    // The labels are in capitals or mixed case so that the tests can see them lowered in the entry
    // text.
    probe.label = [](const platform::MountEntry &m) {
        if (m.major == 8 && m.minor == 2)
            return QStringLiteral("Debian Root");
        if (m.major == 8 && m.minor == 17)
            return QStringLiteral("USB STICK");
        if (m.major == 11)
            return QStringLiteral("DEBIAN 12");
        // An empty label makes the entry show its source instead, as in "/boot/efi [/dev/sda1]".
        return QString();
    };
    return probe;
}

QList<Volume> desktopVolumes()
{
    // The table's last line is no mount, and it must drop out without disturbing the others.
    return platform::volumesFromMounts(platform::parseMountTable(desktopTable), desktopProbe());
}

QList<QByteArray> mountPoints(const QList<Volume> &volumes)
{
    // The order is kept as it comes and not sorted here, since the order is itself under test.
    QList<QByteArray> points;
    for (const Volume &volume : volumes)
        points.append(volume.mountPoint);
    return points;
}

} // namespace

class TestVolumes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entry_data();
    void entry();
    void entriesStandInMountPointOrder();

    void rootIsAlwaysListed_data();
    void rootIsAlwaysListed();

    void volumeHolding_data();
    void volumeHolding();

    void labelName_data();
    void labelName();

    void thisMachineListsTheRootAndHoldsTheWorkingFolder();
};

void TestVolumes::entry_data()
{
    QTest::addColumn<QByteArray>("mountPoint");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<VolumeKind>("kind");

    // Rows that are not listed carry this empty text and a kind only to fill their columns; the
    // test returns before it compares them.
    const QString none;
    const VolumeKind fixed = VolumeKind::Fixed;
    QTest::newRow("root shows its label in lower case")
        << QByteArray("/") << true << QStringLiteral("/ [debian root]") << fixed;
    QTest::newRow("no label: the device stands in")
        << QByteArray("/boot/efi") << true << QStringLiteral("/boot/efi [/dev/sda1]") << fixed;
    // The device number 0:46 has major 0, just as proc and tmpfs have, so major 0 alone must not
    // rule a mount out.
    QTest::newRow("btrfs without a label shows its device")
        << QByteArray("/home") << true << QStringLiteral("/home [/dev/mapper/home]") << fixed;
    // The table writes the blank as \040, and it must be decoded in the mount point. Only the
    // label is lowered; the mount point keeps its case, as it is a real path.
    QTest::newRow("removable device") << QByteArray("/media/anna/USB STICK") << true
                                      << QStringLiteral("/media/anna/USB STICK [usb stick]") << VolumeKind::Removable;
    QTest::newRow("CD-ROM") << QByteArray("/media/anna/CDROM") << true
                            << QStringLiteral("/media/anna/CDROM [debian 12]") << VolumeKind::Cdrom;
    // This is listed although /dev above it is not, so a mount is not dropped merely for lying
    // below an unlisted one.
    QTest::newRow("tmpfs is a RAM disk") << QByteArray("/dev/shm") << true << QStringLiteral("/dev/shm [tmpfs]")
                                         << VolumeKind::Ram;
    QTest::newRow("ramfs is a RAM disk") << QByteArray("/mnt/ram") << true << QStringLiteral("/mnt/ram [ramfs]")
                                         << VolumeKind::Ram;
    QTest::newRow("/run is a RAM disk too")
        << QByteArray("/run") << true << QStringLiteral("/run [tmpfs]") << VolumeKind::Ram;
    // The table has //FileServer/Public. The source of a network mount is lowered, while the
    // device of a local one stands in brackets.
    QTest::newRow("SMB share shows its source in lower case, no brackets")
        << QByteArray("/mnt/share") << true << QStringLiteral("/mnt/share //fileserver/public") << VolumeKind::Network;
    QTest::newRow("NFS share shows its source in lower case, no brackets")
        << QByteArray("/mnt/home") << true << QStringLiteral("/mnt/home nas:/export/home") << VolumeKind::Network;
    // The table has tmpfs and then ext4 on /mnt/over. The later mount hides the earlier one, so
    // the entry must show /dev/sdc1 and the kind must not be Ram.
    QTest::newRow("the mount made last on a point wins")
        << QByteArray("/mnt/over") << true << QStringLiteral("/mnt/over [/dev/sdc1]") << fixed;
    // \134 in the table is octal for the backslash, so the mount point holds a single one.
    QTest::newRow("escaped backslash in a mount point")
        << QByteArray("/srv/back\\slash") << true << QStringLiteral("/srv/back\\slash [/dev/sdd1]") << fixed;

    QTest::newRow("proc is not a volume") << QByteArray("/proc") << false << none << fixed;
    QTest::newRow("sysfs is not a volume") << QByteArray("/sys") << false << none << fixed;
    QTest::newRow("devtmpfs is not a volume") << QByteArray("/dev") << false << none << fixed;
    QTest::newRow("devpts is not a volume") << QByteArray("/dev/pts") << false << none << fixed;
    // The same type is listed at /dev/shm and /run, so here the place decides and not the type.
    QTest::newRow("tmpfs inside /sys is not a volume") << QByteArray("/sys/fs/cgroup") << false << none << fixed;
    QTest::newRow("cgroup2 is not a volume") << QByteArray("/sys/fs/cgroup/unified") << false << none << fixed;
    QTest::newRow("binfmt_misc inside /proc is not a volume")
        << QByteArray("/proc/sys/fs/binfmt_misc") << false << none << fixed;
    QTest::newRow("a package image is not a volume") << QByteArray("/snap/core/100") << false << none << fixed;
    // /run above it is listed, so this one has to be dropped for its own type.
    QTest::newRow("a desktop portal is not a volume") << QByteArray("/run/user/1000/doc") << false << none << fixed;
    QTest::newRow("a file mounted over a file is not a volume") << QByteArray("/etc/hosts") << false << none << fixed;
    // The place matters for this type: an overlay on / is listed, as rootIsAlwaysListed checks.
    QTest::newRow("an overlay away from the root is not a volume")
        << QByteArray("/var/lib/docker/merged") << false << none << fixed;
}

void TestVolumes::entry()
{
    QFETCH(QByteArray, mountPoint);
    QFETCH(bool, listed);
    QFETCH(QString, text);
    QFETCH(VolumeKind, kind);

    const QList<Volume> volumes = desktopVolumes();
    const auto found = std::find_if(volumes.begin(), volumes.end(),
                                    [&mountPoint](const Volume &v) { return v.mountPoint == mountPoint; });
    // A row that expects a volume but finds none ends here, so the iterator is read below only
    // when it points at an entry.
    QCOMPARE(found != volumes.end(), listed);
    if (!listed)
        return;
    QCOMPARE(found->text, text);
    QCOMPARE(found->kind, kind);
}

void TestVolumes::entriesStandInMountPointOrder()
{
    // Twelve of the table's 24 mounts remain: eleven are no volumes, and the two on /mnt/over make
    // one entry. The order is that of the mount points' bytes and not of the table, where /run
    // comes before /mnt/over.
    const QList<QByteArray> expected
        = {"/",         "/boot/efi", "/dev/shm",   "/home", "/media/anna/CDROM", "/media/anna/USB STICK", "/mnt/home",
           "/mnt/over", "/mnt/ram",  "/mnt/share", "/run",  "/srv/back\\slash"};
    // Comparing the whole list also catches an extra, missing or doubled entry, which the row by
    // row test would not notice for a mount point it does not name.
    QCOMPARE(mountPoints(desktopVolumes()), expected);
}

void TestVolumes::rootIsAlwaysListed_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("rootText");
    QTest::addColumn<int>("count");

    // The overlay is accepted because it is the root. /proc does not count, which leaves one.
    QTest::newRow("root on an overlay of a container")
        << QByteArray("1 0 0:30 / / rw - overlay overlay rw,lowerdir=/x\n"
                      "2 1 0:31 / /proc rw - proc proc rw\n")
        << QStringLiteral("/ [overlay]") << 1;
    // With no mount on / an entry is made up for it. There is no source to show, so the text is
    // the bare "/"; with /tmp that makes two.
    QTest::newRow("root missing from the table")
        << QByteArray("2 1 0:31 / /proc rw - proc proc rw\n3 1 0:32 / /tmp rw - tmpfs tmpfs rw\n")
        << QStringLiteral("/") << 2;
    // An empty table still yields the root, so callers can rely on a first entry.
    QTest::newRow("no table at all") << QByteArray() << QStringLiteral("/") << 1;
}

void TestVolumes::rootIsAlwaysListed()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, rootText);
    QFETCH(int, count);

    // The devices in these tables, 0:30 to 0:32, match none of the probe's cases, so it reports no
    // label and nothing removable.
    const QList<Volume> volumes = platform::volumesFromMounts(platform::parseMountTable(table), desktopProbe());
    // The size is checked before first() is called, which needs a list that is not empty.
    QCOMPARE(volumes.size(), count);
    QCOMPARE(volumes.first().mountPoint, QByteArray("/"));
    QCOMPARE(volumes.first().text, rootText);
    QCOMPARE(volumes.first().kind, VolumeKind::Fixed);
}

void TestVolumes::volumeHolding_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("volume");

    QTest::newRow("a mount point holds itself") << QByteArray("/home") << QByteArray("/home");
    QTest::newRow("a folder below a mount point") << QByteArray("/home/anna/photos") << QByteArray("/home");
    // "/" holds this folder too and stands first in the list, so taking the first match would be
    // wrong.
    QTest::newRow("the deepest mount point wins")
        << QByteArray("/media/anna/CDROM/x") << QByteArray("/media/anna/CDROM");
    // "/homework" begins with "/home", but the next character is "w" and not a slash.
    QTest::newRow("a longer name is not below a mount point") << QByteArray("/homework") << QByteArray("/");
    QTest::newRow("a folder on no other volume is on the root") << QByteArray("/usr/share") << QByteArray("/");
    QTest::newRow("the root itself") << QByteArray("/") << QByteArray("/");
    // The search sees only the listed volumes, so the package image mounted there is unknown to it
    // and "/" is the deepest match.
    QTest::newRow("a folder inside an unlisted mount belongs to the volume above")
        << QByteArray("/snap/core/100/bin") << QByteArray("/");
}

void TestVolumes::volumeHolding()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, volume);
    // The answer is the volume's mount point, not its entry text.
    QCOMPARE(platform::volumeHolding(desktopVolumes(), folder), volume);
}

void TestVolumes::labelName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("label");

    // An escape is a backslash, an "x" and two hex digits; the doubled backslash is only C++
    // spelling.
    QTest::newRow("escaped blank") << QByteArray("USB\\x20STICK") << QStringLiteral("USB STICK");
    QTest::newRow("escaped slash") << QByteArray("a\\x2fb") << QStringLiteral("a/b");
    // Six escapes give six bytes, and those make two characters. The bytes must be collected
    // before they are read as UTF-8, since none of them is a character alone.
    QTest::newRow("escaped UTF-8 bytes") << QByteArray("\\xe7\\x85\\xa7\\xe7\\x89\\x87") << QStringLiteral("照片");
    // "zz" are not hex digits, so all four characters of the would-be escape stay.
    QTest::newRow("not an escape stays") << QByteArray("a\\xzz") << QStringLiteral("a\\xzz");
    // The text ends after one digit, so the decoder has to check what is left before it reads a
    // second one.
    QTest::newRow("escape cut short stays") << QByteArray("a\\x2") << QStringLiteral("a\\x2");
}

void TestVolumes::labelName()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, label);
    QCOMPARE(platform::decodeLabelName(name), label);
}

void TestVolumes::thisMachineListsTheRootAndHoldsTheWorkingFolder()
{
    // This reads the real machine's mounts, so the checks below are limited to what must hold
    // whatever is mounted.
    const QList<Volume> volumes = platform::mountedVolumes();
    QVERIFY(!volumes.isEmpty());
    QCOMPARE(volumes.first().mountPoint, QByteArray("/"));
    const QList<QByteArray> points = mountPoints(volumes);
    QVERIFY(std::is_sorted(points.begin(), points.end()));
    // In a sorted list equal mount points stand next to each other, so looking at neighbours is
    // enough to show that none appears twice.
    QVERIFY(std::adjacent_find(points.begin(), points.end()) == points.end());
    for (const Volume &volume : volumes)
        QVERIFY2(volume.text.startsWith(QString::fromUtf8(volume.mountPoint)), qPrintable(volume.text));
    // The root is in the list, so an absolute folder always has at least that volume to belong to.
    QVERIFY(!platform::volumeHolding(volumes, platform::currentFolder()).isEmpty());
}

QTEST_GUILESS_MAIN(TestVolumes)
#include "tst_volumes.moc"
