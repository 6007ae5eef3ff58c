/*
 * Checks the text rules of income bills and receipts from tables of input and expected output,
 * without a database: how a bill text splits into numbers, remark and count, how the months of a
 * summary fold into ranges, and what a receipt derives from its caption and flag. Qt Test calls
 * each `_data` slot before the slot of the same name and runs that one once per row, so slot names
 * and column names must stay in step. QFETCH reads the input column, and QTEST compares a result
 * with the expected one.
 */
#include "income/core/BillNumberText.h"
#include "income/core/CompactMonths.h"
#include "income/core/ReceiptSheet.h"

#include <QTest>

class tst_BillTexts : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void compactMonths_data();
    void compactMonths();
    void sheetPrefix_data();
    void sheetPrefix();
    void voucherKind_data();
    void voucherKind();
};

void tst_BillTexts::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<qint64>("count");
    QTest::newRow("single") << "0000123" << "0000123" << "" << "" << qint64(1);
    QTest::newRow("single refunded") << "0000123(退票)" << "0000123" << "" << "(退票)" << qint64(1);
    // Both ends count: 1005 - 1002 + 1 = 4.
    QTest::newRow("run") << "1002-1005" << "1002" << "1005" << "" << qint64(4);
    QTest::newRow("run refunded") << "0000100-0000119(退票)" << "0000100" << "0000119" << "(退票)" << qint64(20);
    // Any remark is cut before the numbers are read, so the run still names its bills.
    QTest::newRow("run exchanged") << "0000100-0000119(换票)" << "0000100" << "0000119" << "(换票)" << qint64(20);
    // Ends that are not numbers are still split off, but they cannot be subtracted, so the count
    // stays 1.
    QTest::newRow("run of text") << "A1-B2" << "A1" << "B2" << "" << qint64(1);
    // With nothing after the dash there is no run, and the dash stays in the number.
    QTest::newRow("trailing dash") << "1006-" << "1006-" << "" << "" << qint64(1);
    // The largest run that is still counted: 1000000 - 1 + 1 is exactly the limit.
    QTest::newRow("run of a whole book") << "1-1000000" << "1" << "1000000" << "" << qint64(1000000);
    // No book holds these: the text is one bill's, as a run of text is.
    QTest::newRow("run longer than a book") << "1-1000001" << "1" << "1000001" << "" << qint64(1);
    // Adding 1 to this difference would overflow qint64, so the limit has to hold without
    // computing the count first.
    QTest::newRow("run past counting")
        << "0-9223372036854775807" << "0" << "9223372036854775807" << "" << qint64(1);
}

void tst_BillTexts::parse()
{
    QFETCH(QString, text);
    const BillNumberText bill = BillNumberText::parse(text);
    QTEST(bill.number, "number");
    QTEST(bill.last, "last");
    QTEST(bill.remark, "remark");
    QTEST(bill.billCount(), "count");
}

void tst_BillTexts::compactMonths_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("shown");
    QTest::newRow("runs and a lone month")
        << "201501,201502,201503,201505,201506,201508," << "[201501-201503],[201505-201506],[201508]";
    QTest::newRow("gap") << "201501,201503," << "[201501],[201503]";
    // A closing comma neither splits a run nor drops the last month.
    QTest::newRow("run before a closing comma") << "201501,201502,201503," << "[201501-201503]";
    QTest::newRow("run") << "201501,201502,201503" << "[201501-201503]";
    QTest::newRow("last month kept") << "201501,201503" << "[201501],[201503]";
    QTest::newRow("text and month") << "物业费,201501," << "[物业费],[201501]";
    // Without a comma the text comes back as it is, with no brackets.
    QTest::newRow("one element") << "201503" << "201503";
    QTest::newRow("repeated month") << "201501,201501" << "[201501]";
    // 201512 and 201601 are neighbours as months, although the numbers differ by 89.
    QTest::newRow("across a year end") << "201511,201512,201601," << "[201511-201601]";
    QTest::newRow("empty elements skipped") << "201501,,201502" << "[201501-201502]";
    QTest::newRow("month 13 is text") << "201512,201513" << "[201512],[201513]";
    // A run needs a step forward; the months are not sorted first.
    QTest::newRow("month before the last") << "201503,201502" << "[201503],[201502]";
    QTest::newRow("blanks around the elements") << " 201501, 201502 ,201503 ,物业费 ," << "[201501-201503],[物业费]";
    QTest::newRow("blank before a lone month") << "201501, 201503" << "[201501],[201503]";
    QTest::newRow("empty") << "" << "";
}

void tst_BillTexts::compactMonths()
{
    QFETCH(QString, summary);
    QTEST(joinSummaryMonths(summary), "shown");
}

void tst_BillTexts::sheetPrefix_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("plain number") << "SR001-01" << "SR001-";
    // The cut is after the last dash, so earlier dashes stay in the prefix.
    QTest::newRow("number with dashes") << "SZ-2026-0001-01" << "SZ-2026-0001-";
    QTest::newRow("no dash") << "SR001" << "";
}

void tst_BillTexts::sheetPrefix()
{
    ReceiptInputs inputs;
    QFETCH(QString, caption);
    inputs.numberCaption = caption;
    QTEST(inputs.sheetPrefix(), "prefix");
}

void tst_BillTexts::voucherKind_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("transfer");
    // Of these flags, only the exact text 1 marks a transfer; an empty or unknown one does not.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("text") << "x" << false;
}

void tst_BillTexts::voucherKind()
{
    ReceiptInputs inputs;
    QFETCH(QString, flag);
    inputs.kindFlag = flag;
    QTEST(inputs.isTransfer(), "transfer");
}

QTEST_MAIN(tst_BillTexts)
#include "tst_billtexts.moc"
