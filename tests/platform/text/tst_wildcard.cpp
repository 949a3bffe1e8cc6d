// SPDX-License-Identifier: MIT
#include "platform/text/wildcard.h"

#include <QTest>

// Checks platform::matchesWildcard on pairs of pattern and file name. The rows describe a match of
// the whole name that ignores letter case, where a star stands for any run of characters, even an
// empty one, and a question mark for exactly one. A ".*" at the end of a pattern may also match
// nothing, so that "*.*" takes names without a dot. matches() runs once per row of matches_data().
class TestWildcard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void matches_data();
    void matches();
};

void TestWildcard::matches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");

    QTest::newRow("star dot star matches a name with a dot") << "*.*"
                                                             << "a.txt" << true;
    QTest::newRow("star dot star matches a name without a dot") << "*.*"
                                                                << "README" << true;
    QTest::newRow("star dot star matches a leading-dot name") << "*.*"
                                                              << ".profile" << true;
    QTest::newRow("extension pattern ignores case") << "*.jpg"
                                                    << "PHOTO.JPG" << true;
    QTest::newRow("extension pattern needs the extension") << "*.jpg"
                                                           << "photo.jpeg" << false;
    QTest::newRow("extension pattern is not a suffix of a longer one") << "*.htm"
                                                                       << "a.html" << false;
    QTest::newRow("question mark is one character") << "a?c"
                                                    << "abc" << true;
    QTest::newRow("question mark is not zero characters") << "a?c"
                                                          << "ac" << false;
    QTest::newRow("question mark matches a Chinese character") << "?.txt"
                                                               << "中.txt" << true;
    // U+20BB7 takes two UTF-16 code units, a surrogate pair. The question mark must consume both,
    // or the second half would be compared with the dot of the pattern.
    QTest::newRow("question mark matches a Chinese character outside the basic plane") << "?.txt"
                                                                                       << "\U00020BB7.txt" << true;
    // The counterpart of the row above: counting code units instead of characters would wrongly
    // accept two question marks here.
    QTest::newRow("two question marks are too many for one such character") << "??.txt"
                                                                            << "\U00020BB7.txt" << false;
    // U+10400 and U+10428 are the capital and small form of one letter. Folding case one code unit
    // at a time leaves surrogates as they are and would miss this pair.
    QTest::newRow("letters outside the basic plane ignore case") << "\U00010400*"
                                                                 << "\U00010428.txt" << true;
    QTest::newRow("star matches nothing") << "a*b"
                                          << "ab" << true;
    // The second star first stops at "y", where the next "ab" fits but leaves another "ab" over.
    // It has to go on and take "yab" so that the pattern ends together with the name.
    QTest::newRow("star backtracks") << "*ab*ab"
                                     << "xabyabab" << true;
    QTest::newRow("star does not rescue a wrong ending") << "*ab"
                                                         << "abx" << false;
    QTest::newRow("plain name matches itself only") << "a.txt"
                                                    << "a.txt" << true;
    QTest::newRow("plain name ignores case") << "A.TXT"
                                             << "a.txt" << true;
    QTest::newRow("plain name is not a prefix match") << "a.txt"
                                                      << "a.txt2" << false;
    // The ".*" at the end falls away as a whole: "readme" matches, while "readmex" in the next row
    // does not, since what follows the bare name must begin with a dot.
    QTest::newRow("name dot star matches the bare name") << "readme.*"
                                                         << "readme" << true;
    QTest::newRow("name dot star does not match another name") << "readme.*"
                                                               << "readmex" << false;
    QTest::newRow("Chinese letters match themselves") << "照片*"
                                                      << "照片01.jpg" << true;
    QTest::newRow("blank inside a pattern counts") << " *.txt"
                                                   << "a.txt" << false;
    QTest::newRow("empty pattern matches nothing") << ""
                                                   << "a" << false;
    QTest::newRow("lone star matches everything") << "*"
                                                  << "anything.at.all" << true;
    QTest::newRow("stars alone match everything") << "**.*"
                                                  << "a" << true;
    // The optional ending does not turn ".*" into a pattern for every name: a name that is not
    // empty must still begin with the dot.
    QTest::newRow("dot star alone needs a leading dot") << ".*"
                                                        << "a.txt" << false;
    QTest::newRow("dot star alone matches a leading-dot name") << ".*"
                                                               << ".profile" << true;
    // A dot may be missing from the name only where the pattern has ".*" at its end. A final dot
    // alone is an ordinary character that the name must have.
    QTest::newRow("star dot is not every name") << "*."
                                                << "a" << false;
}

void TestWildcard::matches()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, expected);
    // Pattern first, then name: both are QString, so swapped arguments would still compile.
    QCOMPARE(platform::matchesWildcard(pattern, name), expected);
}

QTEST_GUILESS_MAIN(TestWildcard)
#include "tst_wildcard.moc"
