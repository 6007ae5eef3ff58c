/*
 * Checks the search for the next number and the retry around a write separately. next() creates a
 * table of its own, fills it from the data row and asks nextRecordNumber() for serial and text.
 * numberedWrite() needs no database: it passes in an action that follows a script of letters, one
 * per attempt, and compares the number of attempts and the outcome.
 */
#include "common/core/RecordNumber.h"
#include "session/core/DbConnection.h"
#include "support/TestDatabase.h"

#include <QTest>

class tst_RecordNumber : public QObject
{
    Q_OBJECT
private slots:
    void next_data();
    void next();
    void numberedWrite_data();
    void numberedWrite();
};

void tst_RecordNumber::next_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("serial");
    QTest::addColumn<QString>("number");
    QTest::newRow("first of all") << "" << 2023 << 1 << "RK2023-00001";
    // The greater serial stands first, so the answer rests on the maximum, 4, and not on the last
    // row.
    QTest::newRow("one above the greatest") << "(4, 'RK2023-00004', 2023), (2, 'RK2023-00002', 2023)" << 2023 << 5
                                            << "RK2023-00005";
    // The greatest serial is 4, so 5 comes first. RK2023-00005 and RK2023-00006 are already
    // stored, both under serial 1, so the search passes them and stops at 7.
    QTest::newRow("raised while taken") << "(4, 'RK2023-00004', 2023), (1, 'RK2023-00005', 2023), (1, 'RK2023-00006', 2023)"
                                        << 2023 << 7 << "RK2023-00007";
    // The condition on the year leaves out the 9 of 2022, and 2023 starts at 1.
    QTest::newRow("counted per year") << "(9, 'RK2022-00009', 2022)" << 2023 << 1 << "RK2023-00001";
}

void tst_RecordNumber::next()
{
    QFETCH(QString, rows);
    QFETCH(int, year);
    QFETCH(int, serial);
    QFETCH(QString, number);
    TestDatabase db;
    // The data rows are inserted without a column list, so their tuples must follow this order:
    // serial, number, year.
    db.exec(QStringLiteral("CREATE TABLE [测试单] ([流水号] INTEGER, [编号] TEXT, [年份] INTEGER);"));
    if (!rows.isEmpty())
        db.exec(QStringLiteral("INSERT INTO [测试单] VALUES ") + rows + u';');
    QVERIFY(db.connect());
    // The table and its columns are passed by name, then the condition with its bound year, the
    // prefix and the digit count: RK2023- and 5 digits turn serial 1 into RK2023-00001.
    const RecordNumber next = nextRecordNumber(
        DBConnection(), {QStringLiteral("测试单"), QStringLiteral("流水号"), QStringLiteral("编号"), QStringLiteral("[年份] = ?"),
                         {year}, QStringLiteral("RK%1-").arg(year), 5});
    QCOMPARE(next.serial, serial);
    QCOMPARE(next.number, number);
}

void tst_RecordNumber::numberedWrite_data()
{
    QTest::addColumn<QString>("attempts"); // what each attempt meets: n number clash, u other unique index, f failure,
                                           // m an amount out of range, - none
    QTest::addColumn<int>("tried");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    const QString taken = QStringLiteral("下一号");
    QTest::newRow("no clash") << "-" << 1 << int(Outcome::Kind::Done) << "";
    QTest::newRow("one clash, numbered afresh") << "n-" << 2 << int(Outcome::Kind::Done) << "";
    QTest::newRow("clash twice") << "nn" << 2 << int(Outcome::Kind::Refused) << taken;
    QTest::newRow("other unique index is not retried")
        << "u-" << 1 << int(Outcome::Kind::Failed) << DbError::userText(DbError::Kind::Duplicate);
    // A failure on the second attempt is reported as itself and not covered by the refusal text of
    // a repeated clash.
    QTest::newRow("clash, then a failure") << "nf" << 2 << int(Outcome::Kind::Failed)
                                           << DbError::userText(DbError::Kind::Failure);
    QTest::newRow("amount out of range is refused") << "m" << 1 << int(Outcome::Kind::Refused) << MoneyOverflow::message();
}

void tst_RecordNumber::numberedWrite()
{
    QFETCH(QString, attempts);
    QFETCH(int, tried);
    QFETCH(int, kind);
    QFETCH(QString, text);
    int attempt = 0;
    const Outcome outcome = ::numberedWrite(
        [&]() -> Outcome {
            // The increment both picks the next letter and counts the calls, and the count is
            // later compared with `tried`. A script needs a letter for each expected call.
            switch (attempts.at(attempt++).unicode()) {
            case 'n':
                // The same engine error as in the next case, but wrapped as a NumberClash, the
                // type that earns a second attempt.
                throw NumberClash(DbError::fromEngine(2067, QStringLiteral("UNIQUE constraint failed"), DbError::Kind::Duplicate));
            case 'u':
                throw DbError::fromEngine(2067, QStringLiteral("UNIQUE constraint failed"), DbError::Kind::Duplicate);
            case 'f':
                throw DbError::fromEngine(1, QStringLiteral("near \"x\": syntax error"), DbError::Kind::Failure);
            case 'm':
                throw MoneyOverflow();
            }
            // The letter `-` matches no case and ends up here as a successful write.
            return Outcome::done();
        },
        [] { return Outcome::refused(QStringLiteral("下一号")); });
    QCOMPARE(attempt, tried);
    QCOMPARE(int(outcome.kind()), kind);
    // A refusal carries its text in message(), a failure in error(). For a finished write the text
    // column is not compared.
    if (outcome.kind() == Outcome::Kind::Refused)
        QCOMPARE(outcome.message().text, text);
    if (outcome.kind() == Outcome::Kind::Failed)
        QCOMPARE(outcome.error()->description(), text);
}

QTEST_MAIN(tst_RecordNumber)
#include "tst_recordnumber.moc"
