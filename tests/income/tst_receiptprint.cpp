/*
 * Drives the receipt voucher window as a user would and checks the text of the PDF it prints. Each
 * test puts a voucher and its lines into a temporary database, opens the window through open(),
 * then clicks through print() or works the window's controls directly. The rows must be in the
 * database before open(), and open() must come before print(), which uses the window held in
 * m_window. init() and cleanup() run around every data row, so no test sees another's database,
 * window or messages.
 */
#include "IncomeFixture.h"
#include "income/frm收款凭证打印Old.h"
#include "ui/PagePicture.h"
#include "ui/Printer.h"
#include "session/core/LoginRecord.h"
#include "support/Controls.h"
#include "support/PdfText.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace IncomeFixture;

// The receipt voucher printed to PDF and read back, sheet by sheet.
class tst_ReceiptPrint : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sheets_data();
    void sheets();
    void kinds_data();
    void kinds();
    void voucherWithoutLines();
    void negativeTotalInCapitals();
    void paging();
    void printerFailureStopsTheJob();
    void returnPrintsOnlyOnceTheWindowCouldBeRead();

private:
    frm收款凭证打印Old *open(int voucherId, const QString &kindFlag = QStringLiteral("0"));
    QStringList print();

    // Declared so that the window is destroyed before the responder and the database, the same
    // order cleanup() follows.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<frm收款凭证打印Old> m_window;
    QString m_pdf;
};

// The database comes first because its folder also holds the PDF. The company name and the PDF
// path are global settings, so they must be in place before a window prints.
void tst_ReceiptPrint::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(departments());
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    UserCompanyName = QStringLiteral("星河物业总公司");
    m_pdf = m_db->folder() + QStringLiteral("/receipt.pdf");
    Printer::setPdfOutput(m_pdf);
}

// Closes the window while its database and responder still exist, and clears the global PDF path
// so that it does not outlast the folder it points into.
void tst_ReceiptPrint::cleanup()
{
    m_window.reset();
    Printer::setPdfOutput({});
    m_responder.reset();
    m_db.reset();
}

// The captions and totals are fixed texts that do not follow the voucher's lines: 800.00 stays
// whatever the lines add up to, which shows that a sheet prints the total it was handed. The
// inputs are set before show(). The pointer returned belongs to m_window and is good until the
// next open() or cleanup().
frm收款凭证打印Old *tst_ReceiptPrint::open(int voucherId, const QString &kindFlag)
{
    ReceiptInputs inputs;
    inputs.voucherId = voucherId;
    inputs.numberCaption = QStringLiteral("SZ-2026-0001-01");
    inputs.voucherDate = QStringLiteral("2026/3/9");
    inputs.unit = QStringLiteral("物业一部");
    inputs.receiptMethod = QStringLiteral("现金");
    inputs.attachments = QStringLiteral("3");
    inputs.maker = QStringLiteral("制单人：张敏");
    inputs.creditTotal = QStringLiteral("贷方总计：800.00元");
    inputs.debitTotal = QStringLiteral("借方总计：0.00元");
    inputs.kindFlag = kindFlag;
    m_window = std::make_unique<frm收款凭证打印Old>();
    m_window->document().setInputs(inputs);
    m_window->show();
    return m_window.get();
}

// Reads the file straight after the click, so printing has to be finished when click() returns.
// The result has one text per sheet.
QStringList tst_ReceiptPrint::print()
{
    control<QPushButton>(m_window.get(), "Command1")->click();
    return pdfPages(m_pdf);
}

void tst_ReceiptPrint::sheets_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("lastSum");
    // A sheet takes seven lines of 100.00 each: 7 lines sum to 700.00 on one sheet, the eighth
    // starts a second sheet with 100.00, and 14 fill two sheets without adding an empty third. The
    // number's suffix counts the sheets.
    QTest::newRow("7") << 7 << QStringList{"SZ-2026-0001-01"} << "700.00";
    QTest::newRow("8") << 8 << QStringList{"SZ-2026-0001-01", "SZ-2026-0001-02"} << "100.00";
    QTest::newRow("14") << 14 << QStringList{"SZ-2026-0001-01", "SZ-2026-0001-02"} << "700.00";
}

void tst_ReceiptPrint::sheets()
{
    QFETCH(int, lines);
    QFETCH(QStringList, numbers);
    // The fetched count named lines hides the fixture's function, hence the qualified call.
    m_db->exec(voucher(1, "SZ-2026-0001") + IncomeFixture::lines(1, lines));
    open(1);
    const QStringList pages = print();
    // Returns on a mismatch, which keeps numbers[i] and pages.last() below within range.
    QCOMPARE(pages.size(), numbers.size());
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY2(pages[i].contains(numbers[i]), qPrintable(pages[i]));
        QVERIFY(pages[i].contains(QStringLiteral("星河物业总公司")));
        QVERIFY(pages[i].contains(QStringLiteral("贷方总计：800.00元"))); // the whole voucher's, on every sheet
    }
    QFETCH(QString, lastSum);
    QVERIFY(pages.last().contains(lastSum));
    QVERIFY(pages.first().contains(QStringLiteral("第1行")));
}

void tst_ReceiptPrint::kinds_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("receipt");
    QTest::newRow("receipt") << "0" << true;
    QTest::newRow("empty flag") << "" << true;
    QTest::newRow("transfer") << "1" << false;
}

void tst_ReceiptPrint::kinds()
{
    QFETCH(QString, flag);
    QFETCH(bool, receipt);
    // Two lines of 150 give the 300.00 and 叁佰圆整 looked for below. The figure shows on both kinds
    // of voucher, the capitals on a receipt alone.
    m_db->exec(voucher(1, "SZ-2026-0001") + lines(1, 2, "150"));
    open(1, flag);
    // value(0) yields an empty text when nothing was printed, so the checks fail instead of
    // indexing an empty list.
    const QString page = print().value(0);
    QCOMPARE(page.contains(QStringLiteral("凭证类型：收款凭证")), receipt);
    QCOMPARE(page.contains(QStringLiteral("凭证类型：转帐凭证")), !receipt);
    QCOMPARE(page.contains(QStringLiteral("收款方式：")), receipt);
    QCOMPARE(page.contains(QStringLiteral("大写：叁佰圆整")), receipt);
    QVERIFY(page.contains(QStringLiteral("300.00")));
}

void tst_ReceiptPrint::voucherWithoutLines()
{
    m_db->exec(voucher(1, "SZ-2026-0001"));
    frm收款凭证打印Old *w = open(1);
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("第 1 张 共 1张"));
    QVERIFY(!control<QPushButton>(w, "Command4", 1)->isEnabled());
    const QStringList pages = print();
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains(QStringLiteral("大写：")));
    QVERIFY(!pages[0].contains(QStringLiteral("大写：壹")));
    // Takes what follows the capitals caption up to the end of its line. With no amount in
    // capitals, just the two zero totals remain, "0.00 0.00".
    const QString totals = pages[0].section(QStringLiteral("大写："), 1).section(u'\n', 0, 0).simplified();
    QCOMPARE(totals, QStringLiteral("0.00 0.00"));
}

// A voucher that takes money back prints its total in capitals with the sign, as the figures do.
void tst_ReceiptPrint::negativeTotalInCapitals()
{
    m_db->exec(voucher(1, "SZ-2026-0001") + lines(1, 2, "-150"));
    open(1);
    const QString page = print().value(0);
    QVERIFY2(page.contains(QStringLiteral("-300.00")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("大写：负叁佰圆整")), qPrintable(page));
}

void tst_ReceiptPrint::paging()
{
    // Fifteen lines at seven to a sheet make three sheets: 7, 7 and 1.
    m_db->exec(voucher(1, "SZ-2026-0001") + lines(1, 15));
    frm收款凭证打印Old *w = open(1);
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("第 1 张 共 3张"));
    QVERIFY(control<QPushButton>(w, "Command4", 3)->isEnabled());
    const QImage first = control<PagePicture>(w, "Picture1")->image();
    control<QPushButton>(w, "Command4", 3)->click();
    QCOMPARE(w->document().currentSheet(), 3);
    // Compared exactly: after paging the label has a space before the last 张, which it lacks when
    // the window opens.
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("第 3 张 共 3 张"));
    QVERIFY(control<PagePicture>(w, "Picture1")->image() != first);
    // On the last sheet this button must leave the sheet number at 3, whether by being disabled or
    // by doing nothing.
    control<QPushButton>(w, "Command4", 1)->click();
    QCOMPARE(w->document().currentSheet(), 3);
    control<QPushButton>(w, "Command4", 0)->click();
    QCOMPARE(w->document().currentSheet(), 2);
    control<QPushButton>(w, "Command4", 2)->click();
    QCOMPARE(w->document().currentSheet(), 1);
    QCOMPARE(control<PagePicture>(w, "Picture1")->image(), first);
}

void tst_ReceiptPrint::printerFailureStopsTheJob()
{
    m_db->exec(voucher(1, "SZ-2026-0001") + lines(1, 8));
    // Replaces the path from init() with one in a folder the test never creates, so the file
    // cannot be opened.
    Printer::setPdfOutput(m_db->folder() + QStringLiteral("/missing/receipt.pdf"));
    frm收款凭证打印Old *w = open(1);
    QVERIFY(!w->printAll());
    // One message for the whole job, although eight lines would make two sheets.
    QCOMPARE(m_responder->messages.size(), 1);
    QVERIFY(m_responder->texts().first().startsWith(QStringLiteral("无法写入文件")));
    QVERIFY(!Printer::instance().jobOpen());
    Printer::setPdfOutput(m_pdf);
    QVERIFY(w->printAll()); // the next job starts clean
    QCOMPARE(pdfPages(m_pdf).size(), 2);
}

// 打印 holds the focus, so Return prints: not a Return pressed as the window opens, before anybody
// could have read it, only one pressed once it has stood on the screen.
void tst_ReceiptPrint::returnPrintsOnlyOnceTheWindowCouldBeRead()
{
    m_db->exec(voucher(1, "SZ-2026-0001") + IncomeFixture::lines(1, 2));
    frm收款凭证打印Old *w = open(1);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    // Relies on the folder holding no receipt.pdf before this test prints one.
    QVERIFY(!QFile::exists(m_pdf));
    // Presses Return again on each poll, since a single press could still come too early; the wait
    // fails if no file appears before its timeout.
    QVERIFY(QTest::qWaitFor([&] {
        QTest::keyClick(w->windowHandle(), Qt::Key_Return);
        return QFile::exists(m_pdf);
    }));
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(tst_ReceiptPrint)
#include "tst_receiptprint.moc"
