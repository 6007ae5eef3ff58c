/*
 * Checks a fixed-point amount held as a qint64 count of ten-thousandths: reading text, arithmetic,
 * printing and conversion from QVariant, with much of the weight on the two ends of the qint64
 * range. A slot with a _data partner runs once for each row the partner adds, and the values reach
 * it by column name, so names and types in QFETCH must match those given to addColumn. Text that
 * is out of range gives an empty optional from parse, while arithmetic and variants that are out
 * of range throw.
 */
#include "base/Money.h"

#include <QTest>

class tst_Money : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void arithmeticIsExact();
    void overflowIsRefused();
    void outOfRangeTextIsRefused_data();
    void outOfRangeTextIsRefused();
    void arithmeticOverflowThrows_data();
    void arithmeticOverflowThrows();
    void edgesPrintExactly();
    void fromDatabaseValues_data();
    void fromDatabaseValues();
    void outOfRangeDatabaseValuesThrow_data();
    void outOfRangeDatabaseValuesThrow();
};

namespace {

const Money kMax = Money::fromUnits(std::numeric_limits<qint64>::max());
// Lies one unit further from zero than kMax, so it has no positive counterpart; the negate, abs
// and 0 - min rows depend on that.
const Money kMin = Money::fromUnits(std::numeric_limits<qint64>::min());

} // namespace

// Rows that must not parse leave both texts empty, because the test returns before it compares
// them.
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
    // Reading rounds to the fourth decimal: 0.00005 becomes one unit, plain 0.0001, which two
    // decimals still show as 0.00.
    QTest::newRow("fifth decimal rounds up") << "0.00005" << true << "0.00" << "0.0001";
    QTest::newRow("fifth decimal rounds down") << "0.00004" << true << "0.00" << "0";
    // This is -50 units, exactly half a cent, so it tells rounding away from zero apart from
    // rounding upwards.
    QTest::newRow("half cent away from zero") << "-0.005" << true << "-0.01" << "-0.005";
    QTest::newRow("letters") << "12a" << false << "" << "";
    QTest::newRow("empty") << "" << false << "" << "";
    QTest::newRow("two points") << "1.2.3" << false << "" << "";
    // Grouping commas are for output only, so text printed with them can't be read back.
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
    // An empty optional must not be dereferenced below.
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
    // Each 0.1 is 1000 units, so the sum is 10,000,000 units, the same count as 1000 whole.
    QCOMPARE(sum, Money::fromInt(1000));
    QCOMPARE((Money::fromInt(1234567) + *Money::parse("0.89")).toString(2, true), QStringLiteral("1,234,567.89"));
}

void tst_Money::overflowIsRefused()
{
    Money big = Money::fromUnits(std::numeric_limits<qint64>::max());
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, big += Money::fromUnits(1));
    QVERIFY(!Money::parse(QStringLiteral("99999999999999999999")).has_value());
}

void tst_Money::outOfRangeTextIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("units");
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    // Scaled by 10000 this is just over 1e19, above the qint64 maximum of about 9.22e18 but below
    // 2^64, so a check for unsigned wraparound alone would let it pass.
    QTest::newRow("1e15 with decimals") << "1000000000000000.16" << false << qint64(0);
    QTest::newRow("1e15 whole") << "1000000000000000" << false << qint64(0);
    QTest::newRow("negative 1e15") << "-1000000000000000.5" << false << qint64(0);
    QTest::newRow("largest") << "922337203685477.5807" << true << max;
    QTest::newRow("one past the largest") << "922337203685477.5808" << false << qint64(0);
    // The digits without the sign make 9223372036854775808 units, one more than qint64 can hold as
    // a positive number, so the sign has to count in the range check.
    QTest::newRow("smallest") << "-922337203685477.5808" << true << min;
    QTest::newRow("one past the smallest") << "-922337203685477.5809" << false << qint64(0);
    // The fifth decimal 4 is dropped and leaves exactly the maximum; the 5 in the next row rounds
    // up to .5808, one unit too far.
    QTest::newRow("fifth decimal keeps it inside") << "922337203685477.58074" << true << max;
    QTest::newRow("fifth decimal rounds it out") << "922337203685477.58075" << false << qint64(0);
    QTest::newRow("largest whole") << "922337203685477" << true << qint64(9223372036854770000);
    QTest::newRow("leading zeros") << "000000000000000000000012.5" << true << qint64(125000);
    QTest::newRow("twenty nines") << "99999999999999999999" << false << qint64(0);
    // Exactly 2^64 units, which would wrap to 0 in 64-bit arithmetic and pass for a valid zero.
    QTest::newRow("2^64 ten-thousandths") << "1844674407370955.1616" << false << qint64(0);
}

void tst_Money::outOfRangeTextIsRefused()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, units);
    const std::optional<Money> money = Money::parse(text);
    QCOMPARE(money.has_value(), valid);
    if (valid)
        QCOMPARE(money->units(), units);
}

void tst_Money::arithmeticOverflowThrows_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<Money>("a");
    QTest::addColumn<Money>("b");
    QTest::addColumn<bool>("overflows");
    QTest::addColumn<qint64>("units");
    // The switch in arithmeticOverflowThrows repeats these positions as bare numbers, so a new
    // operation has to be added in both places in the same order.
    enum { Add, Subtract, Multiply, Negate, Abs, RoundWhole, FromInt };
    const Money one = Money::fromUnits(1);
    // This is 2^62 units; two of them make 2^63, one past the maximum.
    const Money half = Money::fromUnits(std::numeric_limits<qint64>::max() / 2 + 1);
    QTest::newRow("max + 1") << int(Add) << kMax << one << true << qint64(0);
    QTest::newRow("max + 0") << int(Add) << kMax << Money() << false << kMax.units();
    QTest::newRow("two halves of max") << int(Add) << half << half << true << qint64(0);
    QTest::newRow("min + -1") << int(Add) << kMin << -one << true << qint64(0);
    QTest::newRow("min - 1") << int(Subtract) << kMin << one << true << qint64(0);
    QTest::newRow("0 - min") << int(Subtract) << Money() << kMin << true << qint64(0);
    QTest::newRow("-1 - max") << int(Subtract) << -one << kMax << false << kMin.units();
    // 1e14 whole is 1e18 units: times 100 leaves the range, while times 9 gives 9e18 and still
    // fits.
    QTest::newRow("1e14 x 100") << int(Multiply) << Money::fromInt(100000000000000) << Money::fromUnits(100) << true << qint64(0);
    QTest::newRow("1e14 x 9") << int(Multiply) << Money::fromInt(100000000000000) << Money::fromUnits(9) << false
                              << qint64(9000000000000000000);
    QTest::newRow("min x -1") << int(Multiply) << kMin << Money::fromUnits(-1) << true << qint64(0);
    QTest::newRow("negate min") << int(Negate) << kMin << Money() << true << qint64(0);
    QTest::newRow("negate max") << int(Negate) << kMax << Money() << false << -kMax.units();
    QTest::newRow("abs of min") << int(Abs) << kMin << Money() << true << qint64(0);
    QTest::newRow("max rounds up out of range") << int(RoundWhole) << kMax << Money() << true << qint64(0);
    QTest::newRow("min rounds down out of range") << int(RoundWhole) << kMin << Money() << true << qint64(0);
    // The last four digits, 4999, are one unit short of a half, so this rounds down and stays in
    // range.
    QTest::newRow("just below a half under max") << int(RoundWhole) << Money::fromUnits(9223372036854774999) << Money()
                                                 << false << qint64(9223372036854770000);
    // Here the units carry a plain whole number, which the test hands to fromInt to be scaled.
    QTest::newRow("whole 1e15") << int(FromInt) << Money::fromUnits(1000000000000000) << Money() << true << qint64(0);
    QTest::newRow("largest whole") << int(FromInt) << Money::fromUnits(922337203685477) << Money() << false
                                   << qint64(9223372036854770000);
}

void tst_Money::arithmeticOverflowThrows()
{
    QFETCH(int, operation);
    QFETCH(Money, a);
    QFETCH(Money, b);
    QFETCH(bool, overflows);
    QFETCH(qint64, units);
    // Wrapped in a lambda so that the operation runs inside the macro that expects the exception.
    const auto apply = [&]() -> Money {
        switch (operation) {
        case 0: return a + b;
        case 1: return a - b;
        case 2: return a * b.units();
        case 3: return -a;
        case 4: return a.abs();
        case 5: return a.rounded(0);
        default: return Money::fromInt(a.units());
        }
    };
    if (overflows) {
        QVERIFY_THROWS_EXCEPTION(MoneyOverflow, apply());
        return;
    }
    QCOMPARE(apply().units(), units);
}

void tst_Money::edgesPrintExactly()
{
    // Printing rounds on its own and never throws, even where rounded() would leave the range.
    QCOMPARE(kMax.toString(4), QStringLiteral("922337203685477.5807"));
    QCOMPARE(kMax.toString(2, true), QStringLiteral("922,337,203,685,477.58"));
    QCOMPARE(kMin.toString(4), QStringLiteral("-922337203685477.5808"));
    QCOMPARE(kMin.toString(2), QStringLiteral("-922337203685477.58"));
    // The rounded value would need -9223372036854780000 units, which don't fit; rounded(0) throws
    // for this same amount.
    QCOMPARE(kMin.toString(0), QStringLiteral("-922337203685478"));
    QCOMPARE(kMin.toPlainString(), QStringLiteral("-922337203685477.5808"));
    // A failed parse falls back to zero and shows up as a mismatch instead of dereferencing an
    // empty optional.
    QCOMPARE(Money::parse(kMin.toPlainString()).value_or(Money()), kMin);
    QCOMPARE(Money::parse(kMax.toPlainString()).value_or(Money()), kMax);
}

void tst_Money::fromDatabaseValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("null") << QVariant() << "0.0000";
    // Integers count as whole amounts, not as units.
    QTest::newRow("integer") << QVariant(250) << "250.0000";
    QTest::newRow("double") << QVariant(2.5) << "2.5000";
    QTest::newRow("high precision text") << QVariant(QStringLiteral("123456789.1234")) << "123456789.1234";
    QTest::newRow("money") << QVariant::fromValue(Money::fromUnits(5)) << "0.0005";
    // Text that is no number becomes zero, yet numeric text out of range must throw. parse returns
    // an empty optional for both, so that result alone can't tell them apart.
    QTest::newRow("text that is no number") << QVariant(QStringLiteral("abc")) << "0.0000";
    QTest::newRow("largest as text") << QVariant(QStringLiteral("922337203685477.5807")) << "922337203685477.5807";
    QTest::newRow("largest whole integer") << QVariant(qint64(922337203685477)) << "922337203685477.0000";
    QTest::newRow("large double") << QVariant(123456789012.25) << "123456789012.2500";
    QTest::newRow("unsigned") << QVariant(quint64(42)) << "42.0000";
}

void tst_Money::outOfRangeDatabaseValuesThrow_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("double 1e15") << QVariant(1e15);
    QTest::newRow("double -1e15") << QVariant(-1e15);
    QTest::newRow("double 1e300") << QVariant(1e300);
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity());
    // Comparisons with NaN are false, so a check that only asks whether the value is too large or
    // too small would miss it.
    QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("text 1e15 with decimals") << QVariant(QStringLiteral("1000000000000000.16"));
    QTest::newRow("integer 1e15") << QVariant(qint64(1000000000000000));
    // Converted to qint64 this would turn into -1, which looks like an ordinary amount.
    QTest::newRow("unsigned beyond qint64") << QVariant(std::numeric_limits<quint64>::max());
}

void tst_Money::outOfRangeDatabaseValuesThrow()
{
    QFETCH(QVariant, value);
    QVERIFY_THROWS_EXCEPTION(MoneyOverflow, Money::fromVariant(value));
}

void tst_Money::fromDatabaseValues()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(Money::fromVariant(value).toString(4), expected);
}

QTEST_APPLESS_MAIN(tst_Money)
#include "tst_money.moc"
