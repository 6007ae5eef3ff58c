// Lists read as ordered runs come out in one order, whatever runs they hold.
#include "base/MergedRuns.h"

#include <QTest>

class tst_MergedRuns : public QObject
{
    Q_OBJECT

private slots:
    void putsRowsInOrder_data();
    void putsRowsInOrder();
};

// Texts, so that a row read after it was moved away shows.
void tst_MergedRuns::putsRowsInOrder_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("none") << QStringList{};
    QTest::newRow("one row") << QStringList{"7"};
    QTest::newRow("one run") << QStringList{"9", "5", "1"};
    QTest::newRow("two runs interleaved") << QStringList{"9", "5", "1", "8", "6", "2"};
    QTest::newRow("an odd number of runs") << QStringList{"3", "9", "4", "8", "1", "7"};
    QTest::newRow("runs of one row each") << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("equal rows across runs") << QStringList{"5", "5", "2", "6", "5", "1"};
    QTest::newRow("three runs of four") << QStringList{"l", "i", "f", "c", "k", "h", "e", "b", "j", "g", "d", "a"};
}

void tst_MergedRuns::putsRowsInOrder()
{
    QFETCH(QStringList, rows);
    QStringList expected = rows;
    std::sort(expected.begin(), expected.end(), std::greater<QString>());
    QCOMPARE(mergedRuns(rows, std::greater<QString>()), expected);
}

QTEST_APPLESS_MAIN(tst_MergedRuns)
#include "tst_mergedruns.moc"
