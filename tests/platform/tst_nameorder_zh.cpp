// SPDX-License-Identifier: MIT
// The order of the listing under a Chinese locale (LANG=zh_CN.UTF-8):
// Chinese names sort by their pinyin.
#include "platform/filelistbox.h"
#include "testsupport/fixturefolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestNameOrderChinese : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void systemLocaleIsChinese();
    void order_data();
    void order();
};

void TestNameOrderChinese::systemLocaleIsChinese()
{
    QCOMPARE(QLocale::system().language(), QLocale::Chinese);
    QCOMPARE(QLocale::system().territory(), QLocale::China);
}

void TestNameOrderChinese::order_data()
{
    QTest::addColumn<QStringList>("expected");

    // 阿 a, 北 bei, 成 cheng, 上 shang, 张 zhang, 中 zhong: by code point the
    // order would be 上 中 北 张 成 阿.
    QTest::newRow("Chinese names by pinyin")
        << QStringList{QStringLiteral("阿里.txt"), QStringLiteral("北京.txt"), QStringLiteral("成都.txt"),
                       QStringLiteral("上海.txt"), QStringLiteral("张三.txt"), QStringLiteral("中国.txt")};
    QTest::newRow("same first syllable, then the second (hai before jing)")
        << QStringList{QStringLiteral("北海.txt"), QStringLiteral("北京.txt")};
    QTest::newRow("letter case is ignored")
        << QStringList{QStringLiteral("a.txt"), QStringLiteral("B.txt"), QStringLiteral("c.txt")};
    QTest::newRow("digits compare as characters")
        << QStringList{QStringLiteral("照片1.jpg"), QStringLiteral("照片10.jpg"), QStringLiteral("照片2.jpg")};
}

void TestNameOrderChinese::order()
{
    QFETCH(QStringList, expected);

    FixtureFolder folder;
    QVERIFY(folder.isValid());
    QList<QByteArray> names;
    for (const QString &name : std::as_const(expected))
        names.append(QFile::encodeName(name));
    std::sort(names.begin(), names.end(), std::greater<>());
    for (const QByteArray &name : std::as_const(names))
        QVERIFY(folder.addFile(name));
    QVERIFY(QDir::setCurrent(QFile::decodeName(folder.path())));

    platform::FileListBox list;
    list.update();
    QStringList listed;
    for (const platform::ListedName &name : list.items())
        listed.append(name.text);
    QCOMPARE(listed, expected);
}

QTEST_GUILESS_MAIN(TestNameOrderChinese)
#include "tst_nameorder_zh.moc"
