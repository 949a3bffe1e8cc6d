// SPDX-License-Identifier: MIT
// The order of the listing, in the C locale and in a Chinese one.
#include "platform/files/workerpool.h"
#include "platform/listing/filelistbox.h"
#include "platform/text/collationkey.h"
#include "platform/text/namecollator.h"
#include "testsupport/fixturefolder.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <vector>

class TestNameOrder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void order_data();
    void order();
    void compare_data();
    void compare();
    void largeListingSameOnEveryThreadCount_data();
    void largeListingSameOnEveryThreadCount();
    void keysCompareAsTheCollator_data();
    void keysCompareAsTheCollator();
    void orderIsTheCollatorsThenTheBytes_data();
    void orderIsTheCollatorsThenTheBytes();
    void cjkBlocksHaveNoLetterCase();
};

namespace {

// Names of every kind a folder of a Chinese user holds: Chinese (by pinyin,
// one syllable shared, a character read two ways), Latin with accents and
// letters that fold to two, the same name in several letter cases, digits
// (full-width ones too), punctuation of both scripts, a character beyond the
// first plane, a composed and a decomposed accent, and prefixes of longer
// names that share their first sixteen bytes and more.
QStringList mixedNames()
{
    return {
        QStringLiteral("阿里.txt"),
        QStringLiteral("北京.txt"),
        QStringLiteral("北海.txt"),
        QStringLiteral("成都.txt"),
        QStringLiteral("重庆.txt"),
        QStringLiteral("银行.txt"),
        QStringLiteral("行走.txt"),
        QStringLiteral("上海.txt"),
        QStringLiteral("张三.txt"),
        QStringLiteral("中国.txt"),
        QStringLiteral("照片1.jpg"),
        QStringLiteral("照片10.jpg"),
        QStringLiteral("照片2.jpg"),
        QStringLiteral("旅行照片 3.png"),
        QStringLiteral("旅行照片_3.png"),
        QStringLiteral("2024年报告.docx"),
        QStringLiteral("report报告.pdf"),
        QStringLiteral("报告report.pdf"),
        QStringLiteral("【标题】.txt"),
        QStringLiteral("《书名》.txt"),
        QStringLiteral("！感叹.txt"),
        QStringLiteral("alpha.txt"),
        QStringLiteral("Alpha.TXT"),
        QStringLiteral("ALPHA.txt"),
        QStringLiteral("Zulu"),
        QStringLiteral("zz"),
        QStringLiteral("IMG_0001.JPG"),
        QStringLiteral("img_0001.jpg"),
        QStringLiteral("Img_0002.Jpg"),
        QStringLiteral("résumé.doc"),
        QStringLiteral("re\u0301sume\u0301.doc"),
        QStringLiteral("resume.doc"),
        QStringLiteral("Résumé.doc"),
        QStringLiteral("straße"),
        QStringLiteral("strasse"),
        QStringLiteral("Ærø"),
        QStringLiteral("a1"),
        QStringLiteral("a10"),
        QStringLiteral("a100"),
        QStringLiteral("a2"),
        QStringLiteral("1.txt"),
        QStringLiteral("10.txt"),
        QStringLiteral("2.txt"),
        QStringLiteral("\uFF11\uFF10.txt"),
        QStringLiteral("-dash"),
        QStringLiteral("_under"),
        QStringLiteral("(paren).txt"),
        QStringLiteral("[bracket]"),
        QStringLiteral("a-b"),
        QStringLiteral("a_b"),
        QStringLiteral("a b"),
        QStringLiteral("a.b"),
        QStringLiteral("ab"),
        QStringLiteral(".profile"),
        QStringLiteral("#hash"),
        QStringLiteral("~tilde"),
        QStringLiteral("'quote"),
        QStringLiteral("中-文"),
        QStringLiteral("\U0001F600.txt"),
        QStringLiteral("\U00020000.txt"),
        QStringLiteral("photo_2024_0001_a.jpg"),
        QStringLiteral("PHOTO_2024_0001_B.jpg"),
        QStringLiteral("photo_2024_0001"),
        QStringLiteral("照片照片照片照片照片照片.jpg"),
        QStringLiteral("照片照片照片照片照片照片照片.jpg"),
    };
}

// The collator the listing's order must agree with.
QCollator caseIgnoring(const QLocale &locale)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    return collator;
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

void TestNameOrder::order_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("expected");

    const QLocale c = QLocale::c();
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QTest::newRow("C: letter case is ignored") << c
                                               << QStringList{QStringLiteral("a.txt"), QStringLiteral("B.txt"),
                                                              QStringLiteral("c.txt"), QStringLiteral("D.txt")};
    QTest::newRow("C: digits compare as characters")
        << c << QStringList{QStringLiteral("a1"), QStringLiteral("a10"), QStringLiteral("a100"), QStringLiteral("a2")};
    QTest::newRow("C: digits as characters with letter case mixed")
        << c << QStringList{QStringLiteral("file10.txt"), QStringLiteral("File2.txt"), QStringLiteral("FILE3.txt")};
    QTest::newRow("C: a name before its longer namesakes")
        << c << QStringList{QStringLiteral("ab"), QStringLiteral("AB.txt"), QStringLiteral("abc")};
    QTest::newRow("C: upper-case letters after lower-case ones when ignoring case")
        << c << QStringList{QStringLiteral("alpha"), QStringLiteral("Zulu"), QStringLiteral("zz")};
    QTest::newRow("C: long shared beginnings, told apart late")
        << c << QStringList{QStringLiteral("photo_20240"),           QStringLiteral("photo_2024_0001_a.jpg"),
                            QStringLiteral("PHOTO_2024_0001_B.jpg"), QStringLiteral("photo_2024_0001_c.jpg"),
                            QStringLiteral("photo_2024_001.jpg"),    QStringLiteral("photo_2024_01")};
    // By UTF-16 units: z (7A), then the surrogates of U+1D49C (D835 DC9C),
    // then the full-width a (FF41) that the full-width A folds to; their
    // bytes would put the full-width letter first.
    QTest::newRow("C: characters beyond the first plane by their UTF-16 units")
        << c << QStringList{QStringLiteral("z.txt"), QStringLiteral("\U0001D49C.txt"), QStringLiteral("\uFF21.txt")};
#ifndef QUILLOX_TESTS_UNDER_WINE // Wine's folders ignore letter case (HACKING.md)
    QTest::newRow("C: names that differ in letter case alone, by their bytes")
        << c << QStringList{QStringLiteral("ABC.txt"), QStringLiteral("Abc.txt"), QStringLiteral("abc.txt")};
#endif
    // 阿 a, 北 bei, 成 cheng, 上 shang, 张 zhang, 中 zhong: by code point the
    // order would be 上 中 北 张 成 阿.
#ifndef QUILLOX_TESTS_UNDER_WINE // Wine's collation knows no pinyin (HACKING.md)
    QTest::newRow("Chinese: names by pinyin")
        << chinese << QStringList{QStringLiteral("阿里.txt"), QStringLiteral("北京.txt"), QStringLiteral("成都.txt"),
                                  QStringLiteral("上海.txt"), QStringLiteral("张三.txt"), QStringLiteral("中国.txt")};
    QTest::newRow("Chinese: same first syllable, then the second (hai before jing)")
        << chinese << QStringList{QStringLiteral("北海.txt"), QStringLiteral("北京.txt")};
#endif
    QTest::newRow("Chinese: letter case is ignored")
        << chinese << QStringList{QStringLiteral("a.txt"), QStringLiteral("B.txt"), QStringLiteral("c.txt")};
    QTest::newRow("Chinese: digits compare as characters")
        << chinese
        << QStringList{QStringLiteral("照片1.jpg"), QStringLiteral("照片10.jpg"), QStringLiteral("照片2.jpg")};
}

void TestNameOrder::order()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, expected);

    FixtureFolder folder;
    QVERIFY(folder.isValid());
    // Created in reverse byte order, so that neither creation order nor
    // byte order gives the expected one by chance.
    QList<QByteArray> names;
    for (const QString &name : std::as_const(expected))
        names.append(platform::nativeName(name));
    std::sort(names.begin(), names.end(), std::greater<>());
    for (const QByteArray &name : std::as_const(names))
        QVERIFY(folder.addFile(name));
    QVERIFY(QDir::setCurrent(QFile::decodeName(folder.path())));

    platform::FileListBox list(locale);
    list.update();
    QStringList listed;
    for (const platform::ListedName &name : list.items())
        listed.append(name.text());
    QCOMPARE(listed, expected);
}

void TestNameOrder::compare_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected"); // the sign

    const QLocale c = QLocale::c();
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QTest::newRow("C: case ignored") << c << QStringLiteral("a") << QStringLiteral("B") << -1;
    QTest::newRow("C: case ignored, other way") << c << QStringLiteral("B") << QStringLiteral("a") << 1;
    QTest::newRow("C: same letters in other case are equal")
        << c << QStringLiteral("ABC.txt") << QStringLiteral("abc.TXT") << 0;
    QTest::newRow("C: digits as characters") << c << QStringLiteral("a10") << QStringLiteral("a2") << -1;
#ifndef QUILLOX_TESTS_UNDER_WINE // Wine's collation knows no pinyin (HACKING.md)
    QTest::newRow("Chinese: by pinyin") << chinese << QStringLiteral("阿") << QStringLiteral("北") << -1;
#endif
    QTest::newRow("Chinese: case ignored") << chinese << QStringLiteral("b") << QStringLiteral("A") << 1;
    QTest::newRow("Chinese: same letters in other case are equal")
        << chinese << QStringLiteral("ABC") << QStringLiteral("abc") << 0;
    QTest::newRow("Chinese: digits as characters")
        << chinese << QStringLiteral("照片10") << QStringLiteral("照片2") << -1;
}

void TestNameOrder::compare()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);

    const platform::NameCollator collator(locale);
    const int result = collator.compare(a, b);
    QCOMPARE((result > 0) - (result < 0), expected);
}

void TestNameOrder::largeListingSameOnEveryThreadCount_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("expectedCount");

    // 9,000 files: 3,000 of each kind below.
    QTest::newRow("C") << QLocale::c() << QStringLiteral("*.*") << 9000;
    // Letter case ignored, both patterns match the IMG_ and the img_ names,
    // and neither the pictures with Chinese names.
    QTest::newRow("C, names that two patterns match listed twice")
        << QLocale::c() << QStringLiteral("*.jpg;IMG*") << 12000;
    QTest::newRow("Chinese") << QLocale(QLocale::Chinese, QLocale::China) << QStringLiteral("*.*") << 9000;
}

// A listing large enough to be shared out: on one thread and on several, the
// same names in the same order, and that order is the collator's.
void TestNameOrder::largeListingSameOnEveryThreadCount()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, mask);
    QFETCH(int, expectedCount);

    FixtureFolder folder;
    QVERIFY(folder.isValid());
    for (int i = 0; i < 3000; ++i) {
        // The number backwards, so that creation order is no order of names.
        const QByteArray n = QByteArray::number(i * 7919 % 3000);
        QVERIFY(folder.addFile("IMG_" + n + ".JPG"));
        QVERIFY(folder.addFile("img_" + n + "a.jpg"));
        QVERIFY(folder.addFile("照片" + n + ".png"));
    }
    QVERIFY(QDir::setCurrent(QFile::decodeName(folder.path())));

    QList<QByteArray> onOne;
    for (const int threads : {1, 2, 3, 5}) {
        const platform::WorkerPool workers(threads);
        platform::FileListBox list(locale);
        list.setWorkers(&workers);
        list.setMask(mask);
        list.update();
        QList<QByteArray> natives;
        for (const platform::ListedName &name : list.items())
            natives.append(name.native);
        if (threads == 1) {
            onOne = natives;
            continue;
        }
        QCOMPARE(natives, onOne);
    }
    QCOMPARE(onOne.size(), qsizetype(expectedCount));
    const platform::NameCollator collator(locale);
    for (qsizetype i = 1; i < onOne.size(); ++i) {
        const int c = collator.compare(QString::fromUtf8(onOne[i - 1]), QString::fromUtf8(onOne[i]));
        QVERIFY2(c < 0 || (c == 0 && onOne[i - 1] <= onOne[i]),
                 qPrintable(QString::fromUtf8(onOne[i - 1] + " before " + onOne[i])));
    }
}

void TestNameOrder::keysCompareAsTheCollator_data()
{
    QTest::addColumn<QLocale>("locale");
#ifndef QUILLOX_TESTS_UNDER_WINE // Wine's keys and comparison differ in Chinese (HACKING.md)
    QTest::newRow("Chinese") << QLocale(QLocale::Chinese, QLocale::China);
#endif
    QTest::newRow("Chinese, Taiwan") << QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
}

// Every pair of names: their keys, byte by byte, compare as the collator
// compares the names.
void TestNameOrder::keysCompareAsTheCollator()
{
    QFETCH(QLocale, locale);
    const QStringList names = mixedNames();
    const QCollator collator = caseIgnoring(locale);
    const platform::CollationKeyWriter writer(locale);
    std::vector<std::vector<unsigned char>> keys;
    for (const QString &name : names) {
        keys.emplace_back();
        writer.append(name, keys.back());
        QVERIFY2(!keys.back().empty(), qPrintable(name));
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        for (qsizetype j = 0; j < names.size(); ++j) {
            const std::vector<unsigned char> &a = keys[size_t(i)];
            const std::vector<unsigned char> &b = keys[size_t(j)];
            const int bytes = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
            const int byKeys = bytes != 0 ? sign(bytes) : sign(int(a.size()) - int(b.size()));
            const int byCollator = sign(collator.compare(names[i], names[j]));
            if (byKeys != byCollator)
                QFAIL(QStringLiteral("%1 against %2: the keys say %3, the collator %4")
                          .arg(names[i], names[j])
                          .arg(byKeys)
                          .arg(byCollator)
                          .toUtf8()
                          .constData());
        }
    }
}

void TestNameOrder::orderIsTheCollatorsThenTheBytes_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("threads");
    QTest::newRow("C, one thread") << QLocale::c() << 1;
#ifndef QUILLOX_TESTS_UNDER_WINE // Wine's keys and comparison differ in Chinese (HACKING.md)
    QTest::newRow("Chinese, one thread") << QLocale(QLocale::Chinese, QLocale::China) << 1;
    QTest::newRow("Chinese, three threads") << QLocale(QLocale::Chinese, QLocale::China) << 3;
#endif
    QTest::newRow("English, two threads") << QLocale(QLocale::English, QLocale::UnitedStates) << 2;
}

// The listing's order of the mixed names, many times over so that the
// workers share it out: the collator's, and names it holds equal (letter case
// alone, or a composed against a decomposed accent) by their bytes.
void TestNameOrder::orderIsTheCollatorsThenTheBytes()
{
    QFETCH(QLocale, locale);
    QFETCH(int, threads);
    std::vector<platform::ListedName> names;
    for (int copy = 0; copy < 200; ++copy) {
        for (const QString &name : mixedNames())
            names.push_back(platform::ListedName{platform::nativeName(QString::number(copy) + u' ' + name)});
    }
    // Reversed, so that the order given is not the order expected.
    std::reverse(names.begin(), names.end());
    std::vector<QString> texts;
    for (const platform::ListedName &name : names)
        texts.push_back(name.text());

    const platform::NameCollator collator(locale);
    const platform::WorkerPool workers(threads);
    const std::vector<qsizetype> order = collator.order(texts, names, workers);

    std::vector<qsizetype> expected(names.size());
    for (size_t k = 0; k < expected.size(); ++k)
        expected[k] = qsizetype(k);
    std::stable_sort(expected.begin(), expected.end(), [&](qsizetype a, qsizetype b) {
        const int c = collator.compare(texts[size_t(a)], texts[size_t(b)]);
        return c != 0 ? c < 0 : names[size_t(a)].native < names[size_t(b)].native;
    });
    QCOMPARE(order.size(), expected.size());
    for (size_t k = 0; k < order.size(); ++k) {
        if (names[size_t(order[k])].native != names[size_t(expected[k])].native)
            QFAIL(QStringLiteral("place %1: %2, where the collator puts %3")
                      .arg(k)
                      .arg(texts[size_t(order[k])], texts[size_t(expected[k])])
                      .toUtf8()
                      .constData());
    }
}

// The C locale's keys take the characters from U+3000 to U+9FFF as they
// are, without Qt's case folding: Qt's folding must leave every one of them
// alone.
void TestNameOrder::cjkBlocksHaveNoLetterCase()
{
    for (char16_t unit = 0x3000; unit < 0xa000; ++unit) {
        const QString text(QChar{unit});
        if (text.toCaseFolded() != text)
            QFAIL(qPrintable(QStringLiteral("U+%1 folds").arg(int(unit), 4, 16)));
    }
}

QTEST_GUILESS_MAIN(TestNameOrder)
#include "tst_nameorder.moc"
