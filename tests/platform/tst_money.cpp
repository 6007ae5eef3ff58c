/*
 * Pins down money amounts counted in whole ten-thousandths, from reading text through rounding and
 * adding to values taken from a database. Text is rounded to four decimals once when read, and
 * again for display when fewer decimals are asked for, so the parsing rows give both the
 * two-decimal and the plain form. Bad text and amounts too large are refused: parsing returns no
 * value, while addition throws.
 */
#include "platform/Money.h"

#include <QTest>

class tst_Money : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void arithmeticIsExact();
    void overflowIsRefused();
    void fromDatabaseValues_data();
    void fromDatabaseValues();
};

void tst_Money::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("twoDecimals");
    QTest::addColumn<QString>("plain");
    QTest::newRow("whole") << "12" << true << "12.00" << "12";
    QTest::newRow("half") << "2.5" << true << "2.50" << "2.5";
    QTest::newRow("no leading zero") << ".5" << true << "0.50" << "0.5";
    QTest::newRow("negative") << "-1234.5678" << true << "-1234.57" << "-1234.5678";
    QTest::newRow("blanks around") << "  7.10 " << true << "7.10" << "7.1";
    // Shows the two roundings apart: reading gives 0.0001, and showing that with two decimals
    // gives 0.00.
    QTest::newRow("fifth decimal rounds up") << "0.00005" << true << "0.00" << "0.0001";
    QTest::newRow("fifth decimal rounds down") << "0.00004" << true << "0.00" << "0";
    // Exactly 50 of the 100 units in a cent; the tie goes to -0.01, not up to zero.
    QTest::newRow("half cent away from zero") << "-0.005" << true << "-0.01" << "-0.005";
    QTest::newRow("letters") << "12a" << false << "" << "";
    QTest::newRow("empty") << "" << false << "" << "";
    QTest::newRow("two points") << "1.2.3" << false << "" << "";
    // Refused on input although toString(2, true) writes such separators, so grouped output cannot
    // be parsed back.
    QTest::newRow("thousands separator") << "1,000" << false << "" << "";
}

void tst_Money::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, twoDecimals);
    QFETCH(QString, plain);
    const auto money = Money::parse(text);
    QCOMPARE(money.has_value(), valid);
    // A refused text leaves the optional empty, and dereferencing it below would be undefined.
    if (!valid)
        return;
    QCOMPARE(money->toString(2), twoDecimals);
    QCOMPARE(money->toPlainString(), plain);
}

void tst_Money::arithmeticIsExact()
{
    // Ten thousand dimes add up to a round amount, as they never would in binary floating point.
    Money sum;
    for (int i = 0; i < 10000; ++i)
        sum += *Money::parse(QStringLiteral("0.1"));
    QCOMPARE(sum, Money::fromInt(1000));
    QCOMPARE((Money::fromInt(1234567) + *Money::parse("0.89")).toString(2, true), QStringLiteral("1,234,567.89"));
}

void tst_Money::overflowIsRefused()
{
    // The largest count of units that qint64 holds; one unit more must throw instead of wrapping
    // to a negative amount.
    Money big = Money::fromUnits(std::numeric_limits<qint64>::max());
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, big += Money::fromUnits(1));
    // Twenty nines exceed qint64, about 9.2e18, even before scaling to units.
    QVERIFY(!Money::parse(QStringLiteral("99999999999999999999")).has_value());
}

void tst_Money::fromDatabaseValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    // A null value counts as zero, not as an error.
    QTest::newRow("null") << QVariant() << "0.0000";
    QTest::newRow("integer") << QVariant(250) << "250.0000";
    QTest::newRow("double") << QVariant(2.5) << "2.5000";
    QTest::newRow("high precision text") << QVariant(QStringLiteral("123456789.1234")) << "123456789.1234";
    // A Money inside the variant is taken as it is: 5 units stay 0.0005 and do not become 5.0000.
    QTest::newRow("money") << QVariant::fromValue(Money::fromUnits(5)) << "0.0005";
}

void tst_Money::fromDatabaseValues()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(Money::fromVariant(value).toString(4), expected);
}

QTEST_APPLESS_MAIN(tst_Money)
#include "tst_money.moc"
