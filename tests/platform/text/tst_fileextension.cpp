// SPDX-License-Identifier: MIT
#include "platform/text/fileextension.h"

#include <QTest>

// Checks platform::extractFileExt against a table of paths, each with the extension expected from
// it. Qt Test pairs extension() with extension_data() by name and runs it once per row, and each
// run tries the path both as UTF-16 text and as UTF-8 bytes. The rows fix one rule: the extension
// runs from the last dot of the last path component to the end, dot included and letter case kept,
// and is empty where that component has no dot.
class TestFileExtension : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void extension_data();
    void extension();
};

void TestFileExtension::extension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    QTest::newRow("name with an extension") << "photo.JPG"
                                            << ".JPG";
    QTest::newRow("only the last extension") << "archive.tar.gz"
                                             << ".gz";
    QTest::newRow("no dot") << "README"
                            << "";
    QTest::newRow("leading dot only") << ".profile"
                                      << ".profile";
    // A dot with nothing after it still counts: "notes." gives ".", while "README" gives an empty
    // text.
    QTest::newRow("trailing dot") << "notes."
                                  << ".";
    QTest::newRow("empty path") << ""
                                << "";
    QTest::newRow("full path") << "/home/a/photo.jpg"
                               << ".jpg";
    // The last dot of the whole path stands in the folder "a.d". A search that did not stop at the
    // separator would return ".d/README".
    QTest::newRow("folder with a dot does not lend its extension") << "/home/a.d/README"
                                                                   << "";
    QTest::newRow("relative folder with a dot") << "a.d/README"
                                                << "";
    QTest::newRow("doubled separator at the root") << "//photo.jpg"
                                                   << ".jpg";
    QTest::newRow("leading-dot name in a folder") << "/home/a/.profile"
                                                  << ".profile";
    QTest::newRow("path ending in a separator") << "/home/a.d/"
                                                << "";
    QTest::newRow("Chinese name") << "/图片/照片.jpg"
                                  << ".jpg";
    // As UTF-8 the expected extension is 7 bytes long, one for the dot and three for each
    // character, so the byte form must not cut inside a character.
    QTest::newRow("Chinese extension") << "/图片/报告.文档"
                                       << ".文档";
    QTest::newRow("Chinese folder with a dot") << "/图.片/说明"
                                               << "";
}

void TestFileExtension::extension()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);

    QCOMPARE(platform::extractFileExt(QStringView(path)), expected);
    // The same rule on a name as the system gives it.
    QCOMPARE(platform::extractFileExt(QByteArrayView(path.toUtf8())), expected.toUtf8());
}

QTEST_GUILESS_MAIN(TestFileExtension)
#include "tst_fileextension.moc"
