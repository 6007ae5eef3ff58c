#include "payment/core/PaymentDocument.h"
#include "session/core/DbConnection.h"
#include "support/TestDatabase.h"

#include <QTest>

// The payment window's document, driven with listed claims as values: claims 1 to 3
// of 100, 12.5 and 7, the third without a voucher number.
class tst_PaymentDocument : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void marksAndRunningTotal();
    void cashierReturn_data();
    void cashierReturn();
    void markedForPrintingInListOrder();
    void indexesOfClaims_data();
    void indexesOfClaims();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<PaymentDocument> m_document;
};

namespace {

QList<ClaimRow> listed()
{
    QList<ClaimRow> claims;
    const QStringList amounts = {QStringLiteral("100"), QStringLiteral("12.5"), QStringLiteral("7")};
    for (int id = 1; id <= 3; ++id) {
        ClaimRow claim;
        claim.id = id;
        claim.number = QStringLiteral("BX%1").arg(id);
        claim.voucherNumber = id < 3 ? QStringLiteral("o20240300000%1").arg(id) : QString();
        claim.amount = Money::parse(amounts[id - 1]).value();
        claims << claim;
    }
    return claims;
}

QList<qint64> idsOf(const QList<ClaimRow> &claims)
{
    QList<qint64> ids;
    for (const ClaimRow &claim : claims)
        ids << claim.id;
    return ids;
}

} // namespace

void tst_PaymentDocument::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(QStringLiteral("INSERT INTO [报销单表] ([报销单ID], [报销单编号], [出纳退回]) VALUES "
                              "(1, 'BX1', 0), (2, 'BX2', 0), (3, 'BX3', 0);"));
    QVERIFY(m_db->connect());
    m_document = std::make_unique<PaymentDocument>(DBConnection());
    m_document->setClaims(PaymentPage::Cash, listed());
    m_document->clearRunningTotals();
}

void tst_PaymentDocument::cleanup()
{
    m_document.reset();
    m_db.reset();
}

void tst_PaymentDocument::marksAndRunningTotal()
{
    const auto total = [this] { return m_document->page(PaymentPage::Cash).runningTotal.toString(2); };
    QCOMPARE(total(), QStringLiteral("0.00"));
    QVERIFY(m_document->toggleMark(PaymentPage::Cash, 0).isDone());
    QVERIFY(m_document->toggleMark(PaymentPage::Cash, 1).isDone());
    QCOMPARE(total(), QStringLiteral("112.50"));
    // Without a voucher number a claim cannot be marked; nothing changes.
    const Outcome refused = m_document->toggleMark(PaymentPage::Cash, 2);
    QCOMPARE(refused.message().text, QStringLiteral("凭证未打印，不能做支付处理"));
    QVERIFY(!m_document->page(PaymentPage::Cash).claims[2].payMark);
    QVERIFY(m_document->toggleMark(PaymentPage::Cash, 0).isDone());
    QCOMPARE(total(), QStringLiteral("12.50"));
    const PaymentOrder order = m_document->paymentOrder(PaymentPage::Cash, QDateTime(), QStringLiteral("张敏"));
    QCOMPARE(idsOf(order.claims), QList<qint64>{2});
}

void tst_PaymentDocument::cashierReturn_data()
{
    QTest::addColumn<bool>("choose");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("message"); // empty: returned

    QTest::newRow("returned") << true << "发票抬头有误" << "" << "";
    QTest::newRow("nothing chosen") << false << "发票抬头有误" << "" << "请先在列表中选择要退回的报销单";
    QTest::newRow("blank reason") << true << "  " << "" << "请输入退回原因";
    QTest::newRow("reason of 500") << true << QString(500, u'因') << "" << "";
    QTest::newRow("reason past its column") << true << QString(501, u'因') << ""
                                            << "退回原因最多只能有500个字，这里有501个字。本次没有保存任何数据，请缩短后再保存。";
    QTest::newRow("paid meanwhile") << true << "原因" << "[财务支付确认日期] = '2024-03-20 00:00:00'"
                                    << "该报销单已经支付或已被退回，不能退回。请刷新列表。";
    QTest::newRow("returned meanwhile") << true << "原因" << "[出纳退回] = 1"
                                        << "该报销单已经支付或已被退回，不能退回。请刷新列表。";
}

void tst_PaymentDocument::cashierReturn()
{
    QFETCH(bool, choose);
    QFETCH(QString, reason);
    QFETCH(QString, meanwhile);
    QFETCH(QString, message);
    QVERIFY(m_document->toggleMark(PaymentPage::Cash, 0).isDone());
    QVERIFY(m_document->toggleMark(PaymentPage::Cash, 1).isDone());
    if (choose)
        m_document->chooseClaim(PaymentPage::Cash, 1);
    if (!meanwhile.isEmpty())
        m_db->exec(QStringLiteral("UPDATE [报销单表] SET %1 WHERE [报销单ID] = 2;").arg(meanwhile));
    const PaymentDocument::Page &page = m_document->page(PaymentPage::Cash);

    Outcome outcome = m_document->canReturnClaim(PaymentPage::Cash);
    if (outcome.isDone())
        outcome = m_document->returnClaim(PaymentPage::Cash, page.chosenClaim, reason, QStringLiteral("张敏"));

    QCOMPARE(outcome.message().text, message);
    const bool returned = message.isEmpty();
    QCOMPARE(idsOf(page.claims), (returned ? QList<qint64>{1, 3} : QList<qint64>{1, 2, 3}));
    QCOMPARE(page.runningTotal.toString(2), returned ? QStringLiteral("100.00") : QStringLiteral("112.50"));
    QCOMPARE(page.unpaidTotal.value_or(Money()).toString(2), returned ? QStringLiteral("107.00") : QStringLiteral("119.50"));
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [报销单表] WHERE [出纳] = N'张敏'")).toInt(),
             returned ? 1 : 0);
    if (returned) {
        QCOMPARE(page.chosenClaim, qint64(0));
        QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT [出纳退回原因] FROM [报销单表] WHERE [报销单ID] = 2")).toString(),
                 reason);
        // The claim is no longer listed, so a second press finds nothing to return.
        QCOMPARE(m_document->returnClaim(PaymentPage::Cash, 2, reason, QStringLiteral("张敏")).message().text,
                 QStringLiteral("要退回的报销单已不在列表中，请刷新后重新选择"));
    }
}

// What the voucher print window prints: the claims marked for printing, in list order.
void tst_PaymentDocument::markedForPrintingInListOrder()
{
    m_document->togglePrintMark(PaymentPage::Cash, 2);
    m_document->togglePrintMark(PaymentPage::Cash, 0);
    m_document->togglePrintMark(PaymentPage::Cash, 1);
    m_document->togglePrintMark(PaymentPage::Cash, 1);
    QCOMPARE(idsOf(m_document->markedForPrinting(PaymentPage::Cash)), (QList<qint64>{1, 3}));
    QCOMPARE(m_document->claimsToNumber(PaymentPage::Cash), QList<qint64>{3});
}

// Where the window shows the numbers it gave: the rows of the claims, in list order.
void tst_PaymentDocument::indexesOfClaims_data()
{
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QList<int>>("indexes");
    QTest::newRow("in list order") << QList<qint64>{1, 3} << QList<int>{0, 2};
    QTest::newRow("asked in another order") << QList<qint64>{3, 2, 1} << QList<int>{0, 1, 2};
    QTest::newRow("not listed") << QList<qint64>{9, 2} << QList<int>{1};
    QTest::newRow("none") << QList<qint64>{} << QList<int>{};
}

void tst_PaymentDocument::indexesOfClaims()
{
    QFETCH(QList<qint64>, ids);
    QFETCH(QList<int>, indexes);
    QCOMPARE(m_document->indexesOf(PaymentPage::Cash, ids), indexes);
    QCOMPARE(m_document->indexesOf(PaymentPage::OnlineBank, ids), QList<int>{});
}

QTEST_MAIN(tst_PaymentDocument)
#include "tst_paymentdocument.moc"
