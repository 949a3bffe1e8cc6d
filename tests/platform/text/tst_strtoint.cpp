// SPDX-License-Identifier: MIT
#include "platform/text/exceptions.h"
#include "platform/text/strtoint.h"

#include <QTest>

// Fixes which texts platform::StrToInt and platform::tryStrToInt take as a 32-bit integer.
// converts() runs accepted texts through StrToInt and compares the values. refuses() runs the
// others through both functions: tryStrToInt must return an empty optional and StrToInt must throw
// EConvertError. Qt Test runs each of the two slots once per row of its _data partner.
class TestStrToInt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void converts_data();
    void converts();
    void refuses_data();
    void refuses();
};

void TestStrToInt::converts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("plain digits") << "7" << 7;
    QTest::newRow("leading blank") << " 7" << 7;
    QTest::newRow("many leading blanks") << "    12" << 12;
    QTest::newRow("plus sign") << "+7" << 7;
    QTest::newRow("minus sign") << "-3" << -3;
    QTest::newRow("minus zero") << "-0" << 0;
    QTest::newRow("leading zeros") << "0007" << 7;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so a minus sign in front of
    // it would act on a wider type.
    QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
    // The limit is on the value and not on the length: 11 zeros and 10 digits still give the
    // largest int.
    QTest::newRow("many leading zeros before the largest") << "000000000002147483647" << 2147483647;
    QTest::newRow("dollar hex") << "$10" << 16;
    QTest::newRow("x hex") << "x10" << 16;
    QTest::newRow("capital X hex") << "X10" << 16;
    QTest::newRow("0x hex") << "0x10" << 16;
    QTest::newRow("0X hex") << "0X10" << 16;
    QTest::newRow("hex letters either case") << "$aBcD" << 0xabcd;
    // Eight hex digits fill all 32 bits and are read as two's complement, so the top bit makes the
    // value negative. Decimal text has no such wrap: "2147483648" is refused below.
    QTest::newRow("hex all bits is minus one") << "$FFFFFFFF" << -1;
    QTest::newRow("hex top bit is the smallest") << "$80000000" << int(-2147483647 - 1);
    // Sixteen digits, but eight of them are leading zeros. "$123456789" has nine that count and is
    // refused.
    QTest::newRow("hex leading zeros do not count") << "$0000000012345678" << 0x12345678;
    QTest::newRow("blank before hex") << "  $1F" << 31;
    QTest::newRow("zero") << "0" << 0;
}

void TestStrToInt::converts()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(platform::StrToInt(text), expected);
}

void TestStrToInt::refuses_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("trailing blank") << "7 ";
    QTest::newRow("sign then blank") << "- 7";
    QTest::newRow("sign alone") << "-";
    QTest::newRow("two signs") << "+-7";
    QTest::newRow("minus before dollar") << "-$10";
    QTest::newRow("plus before 0x") << "+0x10";
    QTest::newRow("one past the largest") << "2147483648";
    QTest::newRow("one below the smallest") << "-2147483649";
    QTest::newRow("far too large") << "99999999999999999999999";
    QTest::newRow("nine hex digits") << "$123456789";
    QTest::newRow("prefix without digits") << "0x";
    QTest::newRow("dollar without digits") << "$";
    QTest::newRow("non-hex after prefix") << "$1G";
    QTest::newRow("letters after digits") << "12abc";
    QTest::newRow("decimal point") << "1.5";
    QTest::newRow("tab is not a blank") << "\t7";
    // This is U+FF17, a decimal digit by its Unicode class. A check by class instead of the range
    // '0' to '9' would let it in.
    QTest::newRow("full-width digits") << "７";
    QTest::newRow("group separator") << "1,000";
}

void TestStrToInt::refuses()
{
    QFETCH(QString, text);
    QVERIFY(!platform::tryStrToInt(text).has_value());
    try {
        // Reaching the next line means that no exception came, which fails the row.
        platform::StrToInt(text);
        QFAIL("no error raised");
    } catch (const platform::EConvertError &error) {
        // The message quotes the text untrimmed: "7 " gives "'7 ' is not a valid integer value".
        QCOMPARE(error.message(), u'\'' + text + QStringLiteral("' is not a valid integer value"));
    }
}

QTEST_GUILESS_MAIN(TestStrToInt)
#include "tst_strtoint.moc"
