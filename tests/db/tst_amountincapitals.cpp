/*
 * Checks the text that amountInCapitals() writes for a money amount in Chinese capital numerals.
 * The data function lists amounts in ten-thousandths beside the text expected, and the test runs
 * once per row: it makes a Money from the units and compares the result with the row's text. The
 * rows cover rounding to the fen, where 零 and 整 stand, signs, and both ends of qint64.
 */
#include "base/AmountInCapitals.h"
#include "base/Money.h"

#include <QTest>

#include <limits>

class tst_AmountInCapitals : public QObject
{
    Q_OBJECT
private slots:
    void capitals_data();
    void capitals();
};

void tst_AmountInCapitals::capitals_data()
{
    // Amounts as ten-thousandths, so that the smallest and largest amounts are cases too.
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << qint64(0) << "";
    // 49 units are 0.0049, which rounds to no fen and gives an empty text, without 负 for the
    // negative one. From 50 units on, the half is rounded away from zero to 壹分.
    QTest::newRow("below half a fen") << qint64(49) << "";
    QTest::newRow("negative below half a fen") << qint64(-49) << "";
    QTest::newRow("half a fen") << qint64(50) << "壹分";
    QTest::newRow("five fen") << qint64(500) << "伍分";
    QTest::newRow("five jiao") << qint64(5000) << "伍角";
    QTest::newRow("one") << qint64(10000) << "壹圆整";
    QTest::newRow("one and a half") << qint64(15000) << "壹圆伍角";
    QTest::newRow("zero jiao inside") << qint64(10500) << "壹圆零伍分";
    QTest::newRow("ten") << qint64(100000) << "壹拾圆整";
    QTest::newRow("ten and five fen") << qint64(100500) << "壹拾圆零伍分";
    QTest::newRow("twelve and five fen") << qint64(120500) << "壹拾贰圆零伍分";
    QTest::newRow("hundred and one") << qint64(1010000) << "壹佰零壹圆整";
    QTest::newRow("thousand and five") << qint64(10050000) << "壹仟零伍圆整";
    QTest::newRow("thousand and half") << qint64(10005000) << "壹仟圆伍角";
    QTest::newRow("ten thousand and one") << qint64(100010000) << "壹万零壹圆整";
    QTest::newRow("hundred thousand") << qint64(1000000000) << "壹拾万圆整";
    QTest::newRow("zero inside wan group") << qint64(100100000000) << "壹仟零壹万圆整";
    QTest::newRow("one yi") << qint64(1000000000000) << "壹亿圆整";
    QTest::newRow("yi and one") << qint64(1000000010000) << "壹亿零壹圆整";
    QTest::newRow("yi and one wan") << qint64(1000100000000) << "壹亿零壹万圆整";
    QTest::newRow("wan yi") << qint64(10000000000000000) << "壹万亿圆整";
    QTest::newRow("all digits") << qint64(12345678900) << "壹佰贰拾叁万肆仟伍佰陆拾柒圆捌角玖分";
    QTest::newRow("rounded to the fen") << qint64(12346) << "壹圆贰角叁分";
    // 0.995 rounds to 1.00, so the carry runs through fen and jiao into the yuan.
    QTest::newRow("rounding carries") << qint64(9950) << "壹圆整";
    QTest::newRow("negative") << qint64(-125000) << "负壹拾贰圆伍角";
    QTest::newRow("negative fen") << qint64(-500) << "负伍分";
    QTest::newRow("negative whole") << qint64(-500000) << "负伍拾圆整";
    QTest::newRow("negative rounding carries") << qint64(-9950) << "负壹圆整";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                             << "玖佰贰拾贰万叁仟叁佰柒拾贰亿零叁佰陆拾捌万伍仟肆佰柒拾柒圆伍角捌分";
    // The magnitude of this value is one more than qint64 can hold, so negating it would overflow.
    // Its yuan end in .5808, which rounds to the same 58 fen as the largest amount.
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min()
                              << "负玖佰贰拾贰万叁仟叁佰柒拾贰亿零叁佰陆拾捌万伍仟肆佰柒拾柒圆伍角捌分";
}

void tst_AmountInCapitals::capitals()
{
    QFETCH(qint64, units);
    QTEST(amountInCapitals(Money::fromUnits(units)), "expected");
}

QTEST_APPLESS_MAIN(tst_AmountInCapitals)
#include "tst_amountincapitals.moc"
