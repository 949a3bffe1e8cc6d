// SPDX-License-Identifier: MIT
#include "benchfolder.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <random>

namespace bench {
namespace {

// Names are built from UTF-8 pieces: the folder holds them as bytes, as a
// user's folder does.
const char *const cities[] = {"北京", "上海", "杭州", "成都", "西安", "桂林", "Paris", "Lisboa"};
const char *const people[] = {"张三", "李四", "王芳", "刘洋", "陈静", "Müller", "García", "O'Brien"};
const char *const companies[] = {"ACME", "Globex", "华为", "小米", "Initech", "Umbrella"};
const char *const singers[] = {"周杰伦", "王菲", "邓丽君", "陈奕迅", "Beyoncé", "Sigur Rós"};
const char *const songs[] = {"晴天", "红豆", "月亮代表我的心", "十年", "Halo", "Hoppípolla"};

// Pads on the left with zeros up to `width`, which is a least width and never cuts: number(7, 5)
// gives "00007", while number(123456, 5) stays "123456". The zeros would go before a minus sign,
// so callers that pass a width pass values of 0 or more.
QByteArray number(qint64 value, int width = 0)
{
    QByteArray digits = QByteArray::number(value);
    if (digits.size() < width)
        digits.prepend(QByteArray(width - digits.size(), '0'));
    return digits;
}

// Taking the array by reference lets the compiler work out Count, so a list above can grow without
// a length to keep up to date. Every call draws one number from the shared generator, so another
// call or a longer list changes the names that follow.
template <size_t Count>
const char *pick(const char *const (&list)[Count], std::mt19937_64 &random)
{
    return list[random() % Count];
}

struct Date
{
    int year, month, day, hour, minute, second;
};

// Values in braces are evaluated from left to right, so the six draws always go to the same fields
// and a seed gives the same dates again. Years run from 2018 to 2024. The day stops at 28, which
// every month has, so no impossible date such as 30 February appears.
Date randomDate(std::mt19937_64 &random)
{
    return Date{int(2018 + random() % 7), int(1 + random() % 12), int(1 + random() % 28),
                int(random() % 24),       int(random() % 60),     int(random() % 60)};
}

QByteArray compactDate(const Date &d)
{
    return number(d.year, 4) + number(d.month, 2) + number(d.day, 2);
}

QByteArray dashedDate(const Date &d)
{
    return number(d.year, 4) + '-' + number(d.month, 2) + '-' + number(d.day, 2);
}

// The name of the i-th file. Every kind of name holds `i` as written, with
// text around it that no other kind has, so names never repeat.
QByteArray fileName(qsizetype i, std::mt19937_64 &random)
{
    // Drawn before the kind is known, so every name uses up these six draws, also the kinds that
    // show no date.
    const Date d = randomDate(random);
    // Pictures are the most common kind in large folders.
    unsigned kind = unsigned(random() % 40);
    // Of the 40 values, 0 to 25 are kept and the 14 from 26 to 39 are drawn again among the six
    // picture kinds. Those get 6 + 14 of 40, so about half of all files; each other kind gets 1 of
    // 40.
    if (kind >= 26)
        kind = unsigned(random() % 6);
    switch (kind) {
    case 0:
        return "IMG_" + number(i, 5) + ".JPG";
    case 1:
        return "DSC" + number(i, 5) + ".jpg";
    case 2:
        return "IMG_" + compactDate(d) + '_' + number(i, 6) + ".jpg";
    case 3:
        return "微信图片_" + compactDate(d) + number(i, 6) + ".jpg";
    case 4:
        return "照片 " + dashedDate(d) + " (" + number(i) + ").png";
    case 5:
        // The first piece is made a QByteArray because `+` can't join two plain C strings, and
        // pick() returns one.
        return QByteArray("旅行_") + pick(cities, random) + '_' + number(i, 4) + ".jpeg";
    case 6:
        return "报告 第" + number(i) + "版.docx";
    case 7:
        return "会议纪要-" + compactDate(d) + '-' + number(i) + ".doc";
    case 8:
        return "Invoice " + number(i) + " - " + pick(companies, random) + ".pdf";
    case 9:
        return "Scan " + number(i, 4) + ".PDF";
    case 10:
        return QByteArray("合同_") + pick(people, random) + '_' + number(i) + ".pdf";
    case 11:
        return "server-" + dashedDate(d) + '.' + number(i) + ".log";
    case 12:
        return "access.log." + number(i);
    case 13:
        return "app_" + number(i) + ".log.gz";
    case 14:
        return QByteArray(pick(singers, random)) + " - " + pick(songs, random) + ' ' + number(i) + ".mp3";
    case 15:
        // The track number goes round from 01 to 99, so i = 0 and i = 99 both give "Track 01".
        // Only the full `i` near the end keeps the names apart; the chapter number below repeats
        // after 300 in the same way.
        return "Track " + number(i % 99 + 1, 2) + " - " + pick(singers, random) + ' ' + number(i) + ".flac";
    case 16:
        return "notes " + number(i) + ".txt";
    case 17:
        return "笔记" + number(i) + ".md";
    case 18:
        return "data_" + number(i) + ".csv";
    case 19:
        return "Backup " + compactDate(d) + ' ' + number(i) + ".tar.gz";
    case 20:
        return "README " + number(i);
    case 21:
        return QByteArray("Résumé ") + pick(people, random) + ' ' + number(i) + ".pdf";
    case 22:
        return number(i) + " - 第" + number(i % 300 + 1) + "章.txt";
    case 23:
        return "Übersicht Äpfel " + number(i) + ".xlsx";
    case 24:
        return "视频_" + number(i, 6) + ".MP4";
    // Only 25 gets here: the cases cover 0 to 24, and larger values were drawn again above.
    default:
        return "Screenshot " + dashedDate(d) + " at " + number(d.hour, 2) + '.' + number(d.minute, 2) + '.'
            + number(d.second, 2) + ' ' + number(i) + ".png";
    }
}

// Most files small; some photos and songs of a few MB; a few videos and
// archives of hundreds of MB up to 4 GB.
qint64 fileSize(std::mt19937_64 &random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double u = unit(random);
    // Evenly spread over the logarithm, so each doubling of the size is equally likely and small
    // files outnumber large ones. With low = 1 and high = 65536, a draw of 0.5 gives about 256,
    // not 32768.
    auto logUniform = [&](double low, double high) {
        return qint64(std::exp(std::log(low) + unit(random) * (std::log(high) - std::log(low))));
    };
    // `u` picks the group: 2% empty, 70% up to 64 KiB, 21% up to 8 MiB, 6.5% up to 200 MiB and
    // 0.5% up to 4 GiB. Empty files need a case of their own, as the logarithm of 0 is not finite.
    if (u < 0.02)
        return 0;
    if (u < 0.72)
        return logUniform(1, 64 * 1024.0);
    if (u < 0.93)
        return logUniform(64 * 1024.0, 8 * 1024.0 * 1024.0);
    if (u < 0.995)
        return logUniform(8 * 1024.0 * 1024.0, 200 * 1024.0 * 1024.0);
    return logUniform(200 * 1024.0 * 1024.0, 4 * 1024.0 * 1024.0 * 1024.0);
}

// Empties the folder but leaves the folder itself and `folderFd` to the caller. Results of the
// removals are not looked at: an entry that can't be removed stays, and the loop goes on.
void removeContents(int folderFd)
{
    // closedir() also closes the descriptor given to fdopendir(), so the stream gets a duplicate.
    // `folderFd` must stay open for the unlinkat() calls and for the caller, who closes it.
    DIR *dir = ::fdopendir(::dup(folderFd));
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        // Skips exactly "." and "..", which would lead back into this folder or up to its parent.
        // Hidden names such as ".hidden_4" go on to be removed.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        if (entry->d_type == DT_DIR) {
            const int inner = ::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (inner >= 0) {
                // The sub-folder has to be emptied first, because AT_REMOVEDIR removes only an
                // empty one.
                removeContents(inner);
                ::close(inner);
            }
            ::unlinkat(folderFd, name, AT_REMOVEDIR);
        } else {
            ::unlinkat(folderFd, name, 0);
        }
    }
    ::closedir(dir);
}

} // namespace

// Any failure fills m_error and returns early instead of throwing, so callers check isValid(). The
// object is complete even then: the counts hold what was made so far, and the destructor clears it
// away.
BenchFolder::BenchFolder(qsizetype fileCount)
    : m_dir(QStringLiteral("/tmp/quillox-bench-XXXXXX"))
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("can't make a temporary folder under /tmp: ") + m_dir.errorString();
        return;
    }
    // Kept open for the object's whole life: files and sub-folders are made relative to it, and
    // the destructor empties the folder through it.
    m_folderFd = ::open(path().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0) {
        m_error = QStringLiteral("can't open ") + pathText();
        return;
    }

    // The seed depends only on the count, so a given count starts the same series of draws in each
    // run.
    std::mt19937_64 random(20240514u + quint64(fileCount));
    const qint64 now = qint64(std::time(nullptr));
    const qint64 sixYears = qint64(6) * 365 * 24 * 3600;
    // The distance back from `now` comes from the seeded generator, but `now` is the time of this
    // run, so the dates move along from run to run.
    auto randomTime = [&] { return now - qint64(random() % quint64(sixYears)); };

    for (qsizetype i = 0; i < fileCount; ++i) {
        const qint64 size = fileSize(random);
        if (!addFile(fileName(i, random), size, randomTime()))
            return;
        // Added only once the file exists, so both totals leave out a file that failed. The bytes
        // are file lengths, not disk blocks in use, and the hidden and inner files below are not
        // part of them.
        m_apparentBytes += size;
        ++m_fileCount;
    }

    // What the list leaves out: hidden files and sub-folders with a file each.
    const QByteArray hidden[] = {".DS_Store", ".directory", ".~lock.报告 第1版.docx#", ".thumbnails.db"};
    // The four fixed names and one more for each full thousand files: 10000 files give 14, the
    // added ones being ".hidden_4" to ".hidden_13".
    const qsizetype hiddenCount = 4 + fileCount / 1000;
    for (qsizetype i = 0; i < hiddenCount; ++i) {
        const QByteArray name = i < 4 ? hidden[i] : ".hidden_" + number(i);
        if (!addFile(name, 100, randomTime()))
            return;
        ++m_hiddenCount;
    }
    // Two, and one more for each full 20000 files, so a million files give 52.
    const qsizetype folderCount = 2 + fileCount / 20000;
    for (qsizetype i = 0; i < folderCount; ++i) {
        const QByteArray name = (i % 2 == 0 ? "子文件夹 " : "Archive ") + number(i);
        if (::mkdirat(m_folderFd, name.constData(), 0755) != 0) {
            m_error = QStringLiteral("can't make a sub-folder: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        // The sub-folder must be there by now, since O_CREAT makes the file but not the folders on
        // the way to it.
        if (!addFile(name + "/inside.txt", 10, randomTime()))
            return;
        ++m_folderCount;
    }
}

BenchFolder::~BenchFolder()
{
    // Faster than the recursive removal of QTemporaryDir for a million files;
    // it then removes the empty folder.
    if (m_folderFd >= 0) {
        // Runs while m_dir still exists, as members are destroyed after this body. When the folder
        // was never opened, m_dir does the whole removal by itself.
        removeContents(m_folderFd);
        ::close(m_folderFd);
    }
}

// Bytes in the encoding the system calls take; pathText() is the same path as text, for messages.
QByteArray BenchFolder::path() const
{
    return QFile::encodeName(m_dir.path());
}

QString BenchFolder::pathText() const
{
    return m_dir.path();
}

// `name` is relative to the bench folder and may lead into a sub-folder, as "Archive 1/inside.txt"
// does. On failure m_error tells why.
bool BenchFolder::addFile(const QByteArray &name, qint64 size, qint64 modified)
{
    // O_EXCL makes a name that already exists an error. Without it the earlier file would be
    // opened and resized, and m_fileCount would be higher than the number of files.
    const int fd = ::openat(m_folderFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_error = QStringLiteral("can't create \"") + QString::fromUtf8(name) + QStringLiteral("\": ")
            + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const timespec times[2] = {{time_t(modified), 0}, {time_t(modified), 0}};
    // The size comes first because ftruncate() itself may set the last-write time to now; the
    // other way round, the chosen time would be lost.
    const bool ok = ::ftruncate(fd, off_t(size)) == 0 && ::futimens(fd, times) == 0;
    // Saved before close(), which may change errno.
    const int error = errno;
    ::close(fd);
    if (!ok) {
        m_error = QStringLiteral("can't size \"") + QString::fromUtf8(name) + QStringLiteral("\": ")
            + QString::fromLocal8Bit(std::strerror(error));
        return false;
    }
    return true;
}

} // namespace bench
