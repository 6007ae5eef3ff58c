/*
 * Compares what VoucherMessages writes and reads with bytes spelled out by hand. For the outgoing
 * side, sampleLine supplies one filled upload line and framed builds the expected message
 * independently, so a change in field order, separators or encoding shows as a byte difference.
 * For the incoming side, the rows of replies_data feed a ReplyBuffer read by read, and the replies
 * taken out, the leftover and the unknown flag are checked after the last read.
 */
#include "files/AnsiTextFile.h"
#include "upload/core/VoucherMessages.h"

#include <QTest>

using VoucherMessages::Reply;

// The bytes of the voucher messages: number texts, the framing in GBK, and
// replies cut out of the bytes as they arrive.
class tst_VoucherMessages : public QObject
{
    Q_OBJECT
private slots:
    void numberText_data();
    void numberText();
    void dataMessageBytes_data();
    void dataMessageBytes();
    void olderDataAndClosingMessages();
    void totalsMessage();
    void fieldsCannotBreakTheFraming();
    void replies_data();
    void replies();
};

namespace {

// Dereferences the result of encode without a check, so pass only text that GBK can represent.
QByteArray gbk(const QString &text)
{
    return *AnsiTextFile::encode(text);
}

// Values that could be mixed up are kept different on purpose: the package account is P660201
// while the plain one is 660201, and the expected messages carry the P forms. The voucher id 7
// appears in none of them.
UploadLine sampleLine(const QString &method)
{
    UploadLine line;
    line.number = 3;
    line.voucher->kind = QStringLiteral("付款凭证");
    line.voucher->voucherNumber = QStringLiteral("BX1");
    line.voucher->date = QStringLiteral("2024-03-05");
    line.summary = QStringLiteral("办公用品");
    line.accountCode = QStringLiteral("660201");
    line.accountName = QStringLiteral("办公费");
    line.debit = *Money::parse(QStringLiteral("150.00"));
    line.credit = Money();
    // Only the first space divides code from name: the messages carry "D1" and "物业 一部", the second
    // space staying inside the name.
    line.voucher->department = QStringLiteral("D1 物业 一部");
    line.voucher->dealerId = QStringLiteral("C1");
    line.voucher->itemId = QStringLiteral("1001");
    line.voucher->counterAccount = QStringLiteral("1001 库存现金");
    line.voucher->method = method;
    line.voucher->packageDepartment = QStringLiteral("K1");
    line.voucher->attachments = 2;
    line.packageAccountCode = QStringLiteral("P660201");
    line.packageAccountName = QStringLiteral("办公费P");
    line.voucher->id = 7;
    return line;
}

// The separator follows each field, the last one included, so a message with n fields holds n
// bytes of 0x15 after the single 0x16 that ends the word.
QByteArray framed(const QString &word, const QStringList &fields)
{
    QByteArray bytes = gbk(word) + '\x16';
    for (const QString &field : fields)
        bytes += gbk(field) + '\x15';
    return bytes;
}

} // namespace

void tst_VoucherMessages::numberText_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << "150.00" << "150";
    QTest::newRow("one decimal") << "12.50" << "12.5";
    QTest::newRow("zero") << "0.00" << "0";
    QTest::newRow("negative") << "-20.50" << "-20.5";
    QTest::newRow("four decimals") << "0.0001" << "0.0001";
    // Fifteen significant digits is the limit: 12 before the point and 3 after it still pass
    // unchanged.
    QTest::newRow("fifteen digits stay") << "123456789012.345" << "123456789012.345";
    QTest::newRow("1e14 scale, no exponent") << "900000000000000" << "900000000000000";
    // Fifteen digits are used up before the point, so .6789 goes and rounds the last digit from 5
    // to 6. The negative row has fourteen there and keeps one decimal, .54 becoming .5.
    QTest::newRow("cut to fifteen digits") << "123456789012345.6789" << "123456789012346";
    QTest::newRow("cut, negative") << "-98765432109876.54" << "-98765432109876.5";
    QTest::newRow("largest amount") << "922337203685477.5807" << "922337203685478";
}

void tst_VoucherMessages::numberText()
{
    QFETCH(QString, amount);
    QFETCH(QString, text);
    QCOMPARE(VoucherMessages::numberText(*Money::parse(amount)), text);
}

void tst_VoucherMessages::dataMessageBytes_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("bank");
    // The counter account goes into one of two neighbouring fields and the other stays empty. Cash
    // fills the first; a bank method, and also an empty method, fills the second.
    QTest::newRow("cash") << "现金" << "1001 库存现金" << "";
    QTest::newRow("bank") << "银行-网上银行" << "" << "1001 库存现金";
    QTest::newRow("no method") << "" << "" << "1001 库存现金";
}

void tst_VoucherMessages::dataMessageBytes()
{
    QFETCH(QString, method);
    QFETCH(QString, cash);
    QFETCH(QString, bank);
    const QByteArray expected = framed(QStringLiteral("DATA"),
                                       {"3", "付款凭证", "BX1", "2024-03-05", "办公用品", "P660201", "办公费P", "150", "0",
                                        "D1", "物业 一部", "2", "K1", method, cash, bank, "1001", "C1"});
    QCOMPARE(VoucherMessages::data(sampleLine(method)), expected);
}

void tst_VoucherMessages::olderDataAndClosingMessages()
{
    // The older message is the same line cut after the department name: the first eleven of the
    // eighteen fields, still with the package account.
    QCOMPARE(VoucherMessages::olderData(sampleLine(QStringLiteral("现金"))),
             framed(QStringLiteral("DATA"),
                    {"3", "付款凭证", "BX1", "2024-03-05", "办公用品", "P660201", "办公费P", "150", "0", "D1", "物业 一部"}));
    QCOMPARE(VoucherMessages::status(), gbk(QStringLiteral("状态")) + '\x16');
    QCOMPARE(VoucherMessages::end(), QByteArray("END\x16"));
    QCOMPARE(VoucherMessages::farewell(), QByteArray("Bye\x16"));
}

void tst_VoucherMessages::totalsMessage()
{
    // The literal is in two pieces because a hex escape takes as many hex digits as follow:
    // written together, \x16 would swallow the 1500.
    QCOMPARE(VoucherMessages::totals({*Money::parse(QStringLiteral("1500.00")), *Money::parse(QStringLiteral("-0.50"))}),
             QByteArray("CHKJD\x16" "1500\x15-0.5\x15"));
}

void tst_VoucherMessages::fieldsCannotBreakTheFraming()
{
    UploadLine line = sampleLine(QStringLiteral("现金"));
    line.summary = QStringLiteral("a\x15b\x16c");
    const QByteArray bytes = VoucherMessages::data(line);
    // Eighteen fields give eighteen separators, so the two control bytes in the summary must not
    // come through. Counting bytes is reliable here, as the second byte of a GBK character is 0x40
    // or higher.
    QCOMPARE(bytes.count('\x15'), 18);
    QCOMPARE(bytes.count('\x16'), 1);
}

void tst_VoucherMessages::replies_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QList<int>>("replies");
    QTest::addColumn<bool>("unknown"); // bytes came that are no reply word
    const QByteArray received = gbk(QStringLiteral("已接收"));
    const QByteArray failed = gbk(QStringLiteral("接收失败"));
    QTest::newRow("one whole") << QList<QByteArray>{received} << QList<int>{int(Reply::Received)} << false;
    // Three characters make six bytes, cut into 3, 2 and 1: the first cut falls inside the second
    // character, the next inside the third. No reply may come before the last byte.
    QTest::newRow("split inside a character")
        << QList<QByteArray>{received.left(3), received.mid(3, 2), received.mid(5)} << QList<int>{int(Reply::Received)}
        << false;
    QTest::newRow("two in one read") << QList<QByteArray>{failed + received}
                                     << QList<int>{int(Reply::ReceiveFailed), int(Reply::Received)} << false;
    QTest::newRow("noise before a word") << QList<QByteArray>{QByteArray("xyz") + gbk(QStringLiteral("已保存"))}
                                         << QList<int>{int(Reply::Saved)} << true;
    QTest::newRow("every word")
        << QList<QByteArray>{gbk(QStringLiteral("繁忙空闲已接收接收失败金额不一致已保存保存失败"))}
        << QList<int>{int(Reply::Busy), int(Reply::Free), int(Reply::Received), int(Reply::ReceiveFailed),
                      int(Reply::TotalsDiffer), int(Reply::Saved), int(Reply::SaveFailed)}
        << false;
    QTest::newRow("unknown word") << QList<QByteArray>{gbk(QStringLiteral("你好"))} << QList<int>{} << true;
    // These bytes do not spell the word in GBK, so they must count as unknown and not as Saved.
    QTest::newRow("a word in UTF-8") << QList<QByteArray>{QStringLiteral("已保存").toUtf8()} << QList<int>{} << true;
}

void tst_VoucherMessages::replies()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QList<int>, replies);
    QFETCH(bool, unknown);
    VoucherMessages::ReplyBuffer buffer;
    QList<int> got;
    for (const QByteArray &read : reads) {
        // One read can complete several words or none, so the buffer is drained after each append.
        buffer.append(read);
        while (const auto reply = buffer.take())
            got << int(*reply);
    }
    QCOMPARE(got, replies);
    // Holds for the unknown rows too: bytes that match no word are dropped, leaving only the flag
    // behind.
    QVERIFY(buffer.isEmpty());
    QCOMPARE(buffer.sawUnknown(), unknown);
    buffer.clear();
    QVERIFY(!buffer.sawUnknown());
}

QTEST_MAIN(tst_VoucherMessages)
#include "tst_vouchermessages.moc"
