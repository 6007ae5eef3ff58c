#include "common/RecordNumber.h"
#include "session/DbConnection.h"
#include "support/TestDatabase.h"

#include <QTest>

class tst_RecordNumber : public QObject
{
    Q_OBJECT
private slots:
    void next_data();
    void next();
};

void tst_RecordNumber::next_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("serial");
    QTest::addColumn<QString>("number");
    QTest::newRow("first of all") << "" << 2023 << 1 << "RK2023-00001";
    QTest::newRow("one above the greatest") << "(4, 'RK2023-00004', 2023), (2, 'RK2023-00002', 2023)" << 2023 << 5
                                            << "RK2023-00005";
    QTest::newRow("raised while taken") << "(4, 'RK2023-00004', 2023), (1, 'RK2023-00005', 2023), (1, 'RK2023-00006', 2023)"
                                        << 2023 << 7 << "RK2023-00007";
    QTest::newRow("counted per year") << "(9, 'RK2022-00009', 2022)" << 2023 << 1 << "RK2023-00001";
}

void tst_RecordNumber::next()
{
    QFETCH(QString, rows);
    QFETCH(int, year);
    QFETCH(int, serial);
    QFETCH(QString, number);
    TestDatabase db;
    db.exec(QStringLiteral("CREATE TABLE [测试单] ([流水号] INTEGER, [编号] TEXT, [年份] INTEGER);"));
    if (!rows.isEmpty())
        db.exec(QStringLiteral("INSERT INTO [测试单] VALUES ") + rows + u';');
    QVERIFY(db.connect());
    const RecordNumber next = nextRecordNumber(
        DBConnection(), {QStringLiteral("测试单"), QStringLiteral("流水号"), QStringLiteral("编号"), QStringLiteral("[年份] = ?"),
                         {year}, QStringLiteral("RK%1-").arg(year), 5});
    QCOMPARE(next.serial, serial);
    QCOMPARE(next.number, number);
}

QTEST_MAIN(tst_RecordNumber)
#include "tst_recordnumber.moc"
