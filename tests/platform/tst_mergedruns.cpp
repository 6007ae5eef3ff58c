// Lists read as ordered runs come out in one order, whatever runs they hold.
#include "platform/MergedRuns.h"

#include <QTest>

class tst_MergedRuns : public QObject
{
    Q_OBJECT

private slots:
    void putsRowsInOrder_data();
    void putsRowsInOrder();
};

void tst_MergedRuns::putsRowsInOrder_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("none") << QList<int>{};
    QTest::newRow("one row") << QList<int>{7};
    QTest::newRow("one run") << QList<int>{9, 5, 1};
    // The rise from 1 to 8 splits this into 9,5,1 and 8,6,2, which merge to 9,8,6,5,2,1.
    QTest::newRow("two runs interleaved") << QList<int>{9, 5, 1, 8, 6, 2};
    QTest::newRow("an odd number of runs") << QList<int>{3, 9, 4, 8, 1, 7};
    // Rising input breaks a descending run at every step, giving five runs.
    QTest::newRow("runs of one row each") << QList<int>{1, 2, 3, 4, 5};
    // Plain numbers cannot show which of the equal 5s came first, so their relative order is not
    // checked.
    QTest::newRow("equal rows across runs") << QList<int>{5, 5, 2, 6, 5, 1};
}

void tst_MergedRuns::putsRowsInOrder()
{
    QFETCH(QList<int>, rows);
    QList<int> expected = rows;
    // A full sort by the same comparison serves as the reference.
    std::sort(expected.begin(), expected.end(), std::greater<int>());
    QCOMPARE(mergedRuns(rows, std::greater<int>()), expected);
}

QTEST_APPLESS_MAIN(tst_MergedRuns)
#include "tst_mergedruns.moc"
