// SPDX-License-Identifier: MIT
// Controls at the places of a fixed design, grown where their texts need
// more: what a grown control reaches into moves down and keeps the design's
// gap, nothing else moves, and the parent grows only when it is reached.
#include "platform/controls/textroom.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <QWidget>

class TestDesignPlaces : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void growsOnlyWhatTheTextNeedsAndMovesWhatItReaches();
    void parentGrowsWhenItsEdgeIsReached_data();
    void parentGrowsWhenItsEdgeIsReached();
};

namespace {

QFont bigFont()
{
    QFont font;
    font.setPixelSize(20);
    return font;
}

} // namespace

void TestDesignPlaces::growsOnlyWhatTheTextNeedsAndMovesWhatItReaches()
{
    QWidget parent;
    parent.setFont(bigFont());
    auto *grows = new QLabel(QStringLiteral("Qg 设计"), &parent);
    auto *below = new QLabel(QStringLiteral("below"), &parent);
    auto *beside = new QLabel(QStringLiteral("beside"), &parent);
    auto *farBelow = new QLabel(QStringLiteral("far below"), &parent);
    auto *fits = new QLabel(QStringLiteral("fits"), &parent);
    const int line = QFontMetrics(grows->font()).height();
    QVERIFY(line > 10);

    platform::DesignPlaces places;
    places.add(grows, QRect(10, 10, 250, 10));
    places.add(below, QRect(10, 25, 250, line));       // 5 below it in the design
    places.add(beside, QRect(300, 22, 250, line));     // overlaps no grown control
    places.add(farBelow, QRect(10, 400, 250, line));   // out of reach
    places.add(fits, QRect(300, 300, 250, line + 10)); // already roomy
    const QSize growth = places.place(QSize(600, 500));

    QCOMPARE(grows->geometry(), QRect(10, 10, 250, line));
    QCOMPARE(below->geometry(), QRect(10, 10 + line + 5, 250, line));
    QCOMPARE(beside->geometry(), QRect(300, 22, 250, line));
    QCOMPARE(farBelow->geometry(), QRect(10, 400, 250, line));
    QCOMPARE(fits->geometry(), QRect(300, 300, 250, line + 10));
    QCOMPARE(growth, QSize(0, 0));
}

void TestDesignPlaces::parentGrowsWhenItsEdgeIsReached_data()
{
    QTest::addColumn<int>("parentHeight");
    QTest::addColumn<bool>("reached");

    QTest::newRow("edge far below") << 200 << false;
    QTest::newRow("edge right below the label") << 35 << true;
}

void TestDesignPlaces::parentGrowsWhenItsEdgeIsReached()
{
    QFETCH(int, parentHeight);
    QFETCH(bool, reached);

    QWidget parent;
    parent.setFont(bigFont());
    auto *note = new QLabel(QStringLiteral("一个很长的说明，要折成好几行才放得下。"), &parent);
    note->setWordWrap(true);
    const QRect design(10, 10, 100, 20);
    platform::DesignPlaces places;
    places.add(note, design);
    const int frame = 1;
    const QSize growth = places.place(QSize(200, parentHeight), frame);

    QCOMPARE(note->width(), 100); // wraps, does not widen
    QVERIFY2(note->height() >= note->heightForWidth(100), qPrintable(QString::number(note->height())));
    QVERIFY(note->height() > 20);
    QCOMPARE(growth.width(), 0);
    QCOMPARE(growth.height(), reached ? note->height() - design.height() : 0);
}

QTEST_MAIN(TestDesignPlaces)
#include "tst_designplaces.moc"
