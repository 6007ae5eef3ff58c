/*
 * Feeds amounts as text to AmountInCapitals and compares the Chinese capital wording, from empty
 * and unreadable input up to fifteen whole digits.
 */
#include "session/AmountInCapitals.h"

#include <QTest>

class tst_AmountInCapitals : public QObject
{
    Q_OBJECT
private slots:
    void capitals_data();
    void capitals();
};

void tst_AmountInCapitals::capitals_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << "0.00" << "";
    QTest::newRow("plain zero") << "0" << "";
    // Text with no leading number is treated like zero and gives an empty result, not an error.
    QTest::newRow("empty") << "" << "";
    QTest::newRow("not a number") << "abc" << "";
    QTest::newRow("five fen") << "0.05" << "伍分";
    QTest::newRow("five jiao") << "0.50" << "伍角";
    QTest::newRow("one") << "1.00" << "壹圆整";
    QTest::newRow("one and a half") << "1.50" << "壹圆伍角";
    // A skipped jiao is spoken as 零 when fen follow; 整 is added only when nothing follows the 圆.
    QTest::newRow("zero jiao inside") << "1.05" << "壹圆零伍分";
    QTest::newRow("ten") << "10.00" << "壹拾圆整";
    QTest::newRow("ten and five fen") << "10.05" << "壹拾圆零伍分";
    QTest::newRow("hundred and one") << "101.00" << "壹佰零壹圆整";
    QTest::newRow("thousand and half") << "1000.50" << "壹仟圆伍角";
    QTest::newRow("ten thousand and one") << "10001.00" << "壹万零壹圆整";
    QTest::newRow("hundred thousand") << "100000.00" << "壹拾万圆整";
    QTest::newRow("zero inside wan group") << "10010000.00" << "壹仟零壹万圆整";
    QTest::newRow("one yi") << "100000000.00" << "壹亿圆整";
    QTest::newRow("yi and one") << "100000001.00" << "壹亿零壹圆整";
    QTest::newRow("yi and one wan") << "100010000.00" << "壹亿零壹万圆整";
    QTest::newRow("wan yi") << "1000000000000.00" << "壹万亿圆整";
    QTest::newRow("all digits") << "1234567.89" << "壹佰贰拾叁万肆仟伍佰陆拾柒圆捌角玖分";
    // The sign is dropped: -12.50 reads the same as 12.50.
    QTest::newRow("negative") << "-12.50" << "壹拾贰圆伍角";
    // 1.23456 becomes 1.2346, whose decimals 2, 3, 4 and 6 are then named one by one.
    QTest::newRow("rounded to four decimals") << "1.23456" << "壹圆贰角叁分肆厘陆毫";
    QTest::newRow("one li") << "0.001" << "壹厘";
    QTest::newRow("twelve and five fen") << "12.05" << "壹拾贰圆零伍分";
    QTest::newRow("thousand and five") << "1005" << "壹仟零伍圆整";
    QTest::newRow("leading number only") << "12.5元" << "壹拾贰圆伍角";
    // Rounding comes before the split into digits, so 0.99995 turns into 1.0000 and reads as a
    // whole amount.
    QTest::newRow("rounding carries") << "0.99995" << "壹圆整";
    // Doubles near this size are 0.125 apart, so the final .99 would be lost in one.
    QTest::newRow("largest whole part") << "999999999999999.99" << "玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分";
}

void tst_AmountInCapitals::capitals()
{
    QFETCH(QString, amount);
    QFETCH(QString, expected);
    // A copy kept to show that the call leaves its argument unchanged.
    const QString argument = amount;
    QCOMPARE(AmountInCapitals(amount), expected);
    QCOMPARE(amount, argument);
}

QTEST_APPLESS_MAIN(tst_AmountInCapitals)
#include "tst_amountincapitals.moc"
