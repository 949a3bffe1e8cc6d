// SPDX-License-Identifier: MIT
// What the file calls of Windows are handed for a path: the path itself
// while it is short, else its full form behind "\\?\" (a share's behind
// "\\?\UNC\"). The table runs on every system; on Windows each row's full
// form is also checked against the system's own (GetFullPathNameW), and the
// conversion the file calls use is run on it.
#include "platform/files/systempath.h"

#include <QStringList>
#include <QTest>

#ifdef Q_OS_WIN
#include "platform/files/filesystem.h"
#include "platform/files/nativename.h"
#include "platform/files/systempath_win.h"
#endif

namespace {

// Fourteen folder names of 20 UTF-16 units each (60 bytes of UTF-8):
// 293 units with the separators between them.
QString deepFolders(QChar separator)
{
    QStringList names;
    // The number is padded to two digits, which keeps the names distinct and equally long.
    for (int i = 1; i <= 14; ++i)
        names.append(QStringLiteral("二〇二四年夏天北京上海广州深圳旅行照片")
                     + QString::number(i).rightJustified(2, u'0'));
    return names.join(separator);
}

// `text` with "<deep>" standing for the folders above, "<deep/>" for them
// with forward slashes, "<up>" for as many ".." as there are of them.
QString path(const char16_t *text)
{
    // This count must match the number of folders in deepFolders, so that "<deep>\<up>" leads back
    // to where it started.
    QStringList up;
    for (int i = 0; i < 14; ++i)
        up.append(QStringLiteral(".."));
    // The order of the replacements does not matter, since "<deep>" does not occur within
    // "<deep/>".
    return QString::fromUtf16(text)
        .replace(QStringLiteral("<deep>"), deepFolders(u'\\'))
        .replace(QStringLiteral("<deep/>"), deepFolders(u'/'))
        .replace(QStringLiteral("<up>"), up.join(u'\\'));
}

// A path on drive C of exactly `length` units, in names of 50 letters.
QString pathOfLength(qsizetype length)
{
    // Separators fall on positions 2, 53, 104 and so on, 51 apart for 50 letters and one
    // separator. Lengths 247 and 248 therefore end within a name, after 40 and 41 of its letters,
    // and not on a separator.
    QString text = QStringLiteral("C:\\");
    while (text.size() < length) {
        if (!text.endsWith(u'\\') && (text.size() - 2) % 51 == 0)
            text += u'\\';
        else
            text += u'a';
    }
    return text;
}

} // namespace

class TestSystemPath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void systemPath_data();
    void systemPath();
};

void TestSystemPath::systemPath_data()
{
    QTest::addColumn<QString>("given");
    // What Windows makes of it (GetFullPathNameW) in a process whose current
    // folder is C:\; empty where nothing is made of it.
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("expected");

    QTest::newRow("short drive path: as it is")
        << path(uR"(C:\照片\a.jpg)") << path(uR"(C:\照片\a.jpg)") << path(uR"(C:\照片\a.jpg)");
    // The given text is handed over unchanged, forward slashes included; only the middle column
    // shows what the system makes of it.
    QTest::newRow("short drive path with slashes: as it is, the system turns them")
        << path(uR"(C:/照片/a.jpg)") << path(uR"(C:\照片\a.jpg)") << path(uR"(C:/照片/a.jpg)");
    QTest::newRow("long drive path: behind \\\\?\\")
        << path(uR"(C:\<deep>\a.jpg)") << path(uR"(C:\<deep>\a.jpg)") << path(uR"(\\?\C:\<deep>\a.jpg)");
    QTest::newRow("long drive path with slashes: backslashes behind the prefix")
        << path(uR"(C:/<deep/>/a.jpg)") << path(uR"(C:\<deep>\a.jpg)") << path(uR"(\\?\C:\<deep>\a.jpg)");
    // Behind "\\?\" Windows no longer resolves "." and "..", so they must be gone before the
    // prefix is put on.
    QTest::newRow("long drive path with . and ..: resolved before the prefix")
        << path(uR"(C:\<deep>\.\相册\..\a.jpg)") << path(uR"(C:\<deep>\a.jpg)") << path(uR"(\\?\C:\<deep>\a.jpg)");
    QTest::newRow("long drive path with doubled separators: single ones behind the prefix")
        << path(uR"(C:\\<deep>\\\a.jpg)") << path(uR"(C:\<deep>\a.jpg)") << path(uR"(\\?\C:\<deep>\a.jpg)");
    QTest::newRow("long drive path with a trailing separator: kept")
        << path(uR"(C:\<deep>\)") << path(uR"(C:\<deep>\)") << path(uR"(\\?\C:\<deep>\)");
    // The trailing run shrinks to one separator but does not vanish, so the path still ends as a
    // folder's.
    QTest::newRow("long drive path with trailing separators: one kept")
        << path(uR"(C:\<deep>\\\)") << path(uR"(C:\<deep>\)") << path(uR"(\\?\C:\<deep>\)");
    // Windows drops dots and blanks at the end of a name in an ordinary path but keeps them behind
    // the prefix. Left in, they would name a different file.
    QTest::newRow("long drive path whose last name ends in dots and blanks: trimmed as a short one is")
        << path(uR"(C:\<deep>\a.jpg. .)") << path(uR"(C:\<deep>\a.jpg)") << path(uR"(\\?\C:\<deep>\a.jpg)");
    // The given text decides, not the result: "C:\a.jpg" has only 8 units, yet it gets the prefix
    // because the path it came from was long.
    QTest::newRow("long only through ..: its full form behind the prefix")
        << path(uR"(C:\<deep>\<up>\a.jpg)") << path(uR"(C:\a.jpg)") << path(uR"(\\?\C:\a.jpg)");
    // This row and the next hold the exact limit, so moving it by one unit fails one of them.
    QTest::newRow("247 units: as it is") << pathOfLength(247) << pathOfLength(247) << pathOfLength(247);
    QTest::newRow("248 units: behind the prefix")
        << pathOfLength(248) << pathOfLength(248) << QStringLiteral("\\\\?\\") + pathOfLength(248);
    // 3 + 97 = 100 units, but 3 + 97 * 3 = 294 bytes. A limit counted in bytes would add the
    // prefix here.
    const QString hundredChinese = QStringLiteral("C:\\") + QString(97, QChar(u'照'));
    QTest::newRow("100 units with Chinese names, 294 bytes: short, as it is")
        << hundredChinese << hundredChinese << hundredChinese;
    // U+20000 and after take two units each.
    QString beyondTheBmp = QStringLiteral("C:\\");
    // Each round adds a surrogate pair, so the size is 3 + 123 * 2 = 249 units. Counted in
    // characters it would be 126 and pass for short.
    for (int i = 0; i < 123; ++i)
        beyondTheBmp += QString::fromUcs4(U"\U00020000", 1);
    QTest::newRow("123 characters beyond U+FFFF, 249 units: behind the prefix")
        << beyondTheBmp << beyondTheBmp << QStringLiteral("\\\\?\\") + beyondTheBmp;

    QTest::newRow("short share: as it is")
        << path(uR"(\\服务器\照片\a.jpg)") << path(uR"(\\服务器\照片\a.jpg)") << path(uR"(\\服务器\照片\a.jpg)");
    // "UNC\" takes the place of the share's two leading backslashes, so the server's name follows
    // after a single one.
    QTest::newRow("long share: behind \\\\?\\UNC\\")
        << path(uR"(\\服务器\照片\<deep>\a.jpg)") << path(uR"(\\服务器\照片\<deep>\a.jpg)")
        << path(uR"(\\?\UNC\服务器\照片\<deep>\a.jpg)");
    QTest::newRow("long share with slashes: backslashes behind the prefix")
        << path(uR"(//服务器/照片/<deep/>/a.jpg)") << path(uR"(\\服务器\照片\<deep>\a.jpg)")
        << path(uR"(\\?\UNC\服务器\照片\<deep>\a.jpg)");
    // The fourteen ".." undo the deep folders, and the two after them find nothing more to climb,
    // since server and share are the root.
    QTest::newRow("long share climbed out of with ..: the share stays")
        << path(uR"(\\服务器\照片\<deep>\<up>\..\..\a.jpg)") << path(uR"(\\服务器\照片\a.jpg)")
        << path(uR"(\\?\UNC\服务器\照片\a.jpg)");

    // The full form is empty in this group, which also turns off the comparison with the system's
    // own further down.
    QTest::newRow("already behind \\\\?\\: as it is")
        << path(uR"(\\?\C:\<deep>\a.jpg)") << QString() << path(uR"(\\?\C:\<deep>\a.jpg)");
    // Text behind the prefix is taken literally, so removing the dot would change which name is
    // meant.
    QTest::newRow("short behind \\\\?\\ with a dot: as it is, word for word")
        << path(uR"(\\?\C:\照片\.\a.jpg)") << QString() << path(uR"(\\?\C:\照片\.\a.jpg)");
    QTest::newRow("already behind \\\\?\\UNC\\: as it is")
        << path(uR"(\\?\UNC\服务器\照片\<deep>)") << QString() << path(uR"(\\?\UNC\服务器\照片\<deep>)");
    QTest::newRow("behind \\??\\: as it is") << path(uR"(\??\C:\<deep>)") << QString() << path(uR"(\??\C:\<deep>)");
    QTest::newRow("a device: as it is") << path(uR"(\\.\COM1)") << QString() << path(uR"(\\.\COM1)");

    QTest::newRow("short relative name: as it is") << path(u"a.jpg") << path(uR"(C:\a.jpg)") << path(u"a.jpg");
    QTest::newRow("long relative path: made full from the current folder")
        << path(uR"(<deep>\a.jpg)") << path(uR"(C:\<deep>\a.jpg)") << path(uR"(\\?\C:\<deep>\a.jpg)");
    // The ".." has no effect, as the current folder is already the drive's root.
    QTest::newRow("long relative path above the current folder: made full")
        << path(uR"(..\<deep>)") << path(uR"(C:\<deep>)") << path(uR"(\\?\C:\<deep>)");
    // Without a separator after the colon the path starts at drive C's current folder, not at its
    // root.
    QTest::newRow("long path relative to drive C: made full from its current folder")
        << path(uR"(C:<deep>)") << path(uR"(C:\<deep>)") << path(uR"(\\?\C:\<deep>)");
    QTest::newRow("long path from the current drive's root: made full")
        << path(uR"(\<deep>)") << path(uR"(C:\<deep>)") << path(uR"(\\?\C:\<deep>)");
    QTest::newRow("empty: as it is") << QString() << QString() << QString();
}

void TestSystemPath::systemPath()
{
    QFETCH(QString, given);
    QFETCH(QString, full);
    QFETCH(QString, expected);

    // The full form is passed in only when windowsPathNeedsFullForm asks for it. A wrong answer
    // there leaves a long path without its full form, so both functions are tested together, with
    // no call to the system.
    const QString handedOver
        = platform::windowsSystemPath(given, platform::windowsPathNeedsFullForm(given) ? full : QString());
    QCOMPARE(handedOver, expected);

#ifdef Q_OS_WIN
    // The current folder belongs to the whole process, so it is saved here. It is put back before
    // the comparisons, because a failed QCOMPARE returns at once and would skip that.
    const QByteArray before = platform::currentFolder();
    QVERIFY(platform::setCurrentFolder("C:\\"));
    // On Windows wchar_t has 16 bits like QString's units, so the text can be read in place and
    // its size is the number of units.
    const std::wstring wide(reinterpret_cast<const wchar_t *>(given.utf16()), size_t(given.size()));
    const std::wstring systemFull = platform::fullPathName(wide);
    const std::wstring converted = platform::toSystemPath(platform::nativeName(given));
    QVERIFY(platform::setCurrentFolder(before));
    if (!full.isEmpty())
        QCOMPARE(QString::fromStdWString(systemFull), full);
    // The whole conversion, starting from the native name, must give the same result as the two
    // separate steps above.
    QCOMPARE(QString::fromStdWString(converted), expected);
#endif
}

QTEST_GUILESS_MAIN(TestSystemPath)
#include "tst_systempath.moc"
