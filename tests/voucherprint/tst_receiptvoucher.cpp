/*
 * Checks how an income voucher is split into sheets and drawn, from its database rows through the
 * window to the texts on the page. Before each test, init puts a layout of seven detail rows in a
 * new database, opens the global connection and makes a message responder. A window test then adds
 * a voucher and only afterwards opens the window on it, as opening prepares the document from the
 * stored lines. Results are read from the window's labels and buttons and from its document.
 * Splitting and reading lines are also tested without a window.
 */
#include "VoucherFixture.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "support/Controls.h"
#include "support/IncomeLinesWithoutKey.h"
#include "support/TestResponder.h"
#include "voucherprint/core/ReceiptSheets.h"
#include "voucherprint/frm收款凭证打印.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// Income vouchers on the claim layout, seven lines to a sheet.
class tst_ReceiptVoucher : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sheets_data();
    void sheets();
    void linesWithoutALineKey();
    void window_data();
    void window();
    void sheetDrawing();
    void header_data();
    void header();
    void sheetsOfTheLayoutRows_data();
    void sheetsOfTheLayoutRows();

private:
    frm收款凭证打印 *openWindow(int voucherId, const QString &voucherNumber, const QString &kind = {});
    void addVoucher(int id, int lines);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<frm收款凭证打印> m_window;
};

void tst_ReceiptVoucher::init()
{
    m_db = std::make_unique<TestDatabase>();
    insertVoucherLayout(*m_db, 1, ReceiptSheets::kLinesPerSheet);
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    // The login is a global that cleanup leaves as it is, so it is set anew for each test.
    LoginRecord = LoginRecordFields::fromFields({"1002", "李强", "0101", "财务部", "P002", "会计"});
}

void tst_ReceiptVoucher::cleanup()
{
    // Takes things down against the order of init: the window goes while the connection is still
    // open, and the connection is closed while its database still exists.
    m_window.reset();
    m_responder.reset();
    CloseDBConnection();
    m_db.reset();
}

// Line i gets the summary 收费i and the credit i, so a text on the page tells which line it came
// from and totals can be worked out by hand. The debit is NULL, which the page draws as 0.00. With
// lines at 0 only the voucher row is inserted.
void tst_ReceiptVoucher::addVoucher(int id, int lines)
{
    QString sql = QStringLiteral("INSERT INTO [收入凭证] ([ID], [凭证编号]) VALUES (%1, 'SK-%1');").arg(id);
    // The first arg puts the voucher's ID in %1; the second fills the lowest marker left, %2, in
    // both its places.
    for (int i = 1; i <= lines; ++i)
        sql += QStringLiteral("INSERT INTO [收入凭证明细] ([凭证ID], [摘要], [科目代号], [科目名称], [贷方金额], [借方金额]) "
                              "VALUES (%1, '收费%2', '6001', '物业费', %2, NULL);")
                   .arg(id)
                   .arg(i);
    m_db->exec(sql);
}

// The header texts on the page come from these labels, as addVoucher stores no date, payment
// method or approver. Tag, labels and kind are therefore set before the window is shown and
// prepared. The window belongs to m_window: the returned pointer is invalid after cleanup or
// another call.
frm收款凭证打印 *tst_ReceiptVoucher::openWindow(int voucherId, const QString &voucherNumber, const QString &kind)
{
    m_window = std::make_unique<frm收款凭证打印>();
    m_window->setTag(QString::number(voucherId));
    control<QLabel>(m_window.get(), "Label5", 0)->setText(voucherNumber);
    control<QLabel>(m_window.get(), "Label5", 1)->setText(QStringLiteral("2024-03-05"));
    control<QLabel>(m_window.get(), "Label5", 2)->setText(QStringLiteral("物业一部"));
    control<QLabel>(m_window.get(), "Label5", 3)->setText(QStringLiteral("现金"));
    control<QLabel>(m_window.get(), "Label5", 5)->setText(QStringLiteral("2"));
    control<QLabel>(m_window.get(), "Label7")->setText(QStringLiteral("制单人"));
    control<QLabel>(m_window.get(), "Label3")->setText(QStringLiteral("陈经理"));
    m_window->setKindTag(kind);
    m_window->show();
    m_window->prepareIfNeeded();
    return m_window.get();
}

// A label is the voucher number up to its first dash, then the sheet number in two digits:
// SK-2024-001 gives SK-01, and -9 gives -01. Without a dash nothing of the number is kept, so
// SK2024 gives 01. A voucher without lines still has one sheet, an empty one.
void tst_ReceiptVoucher::sheets_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("none") << 0 << "SK-2024-001" << QStringList{"SK-01"} << QList<int>{0};
    QTest::newRow("seven") << 7 << "SK2024" << QStringList{"01"} << QList<int>{7};
    // Eight is the first count that needs a second sheet; fourteen fills two exactly and must not
    // add an empty third.
    QTest::newRow("eight") << 8 << "A-B-C" << QStringList{"A-01", "A-02"} << QList<int>{7, 1};
    QTest::newRow("fourteen") << 14 << "-9" << QStringList{"-01", "-02"} << QList<int>{7, 7};
}

void tst_ReceiptVoucher::sheets()
{
    QFETCH(int, lines);
    QFETCH(QString, number);
    QFETCH(QStringList, labels);
    QFETCH(QList<int>, sizes);
    const QList<ReceiptSheet> sheets = ReceiptSheets::split(number, QList<ReceiptLine>(lines));
    QStringList gotLabels;
    QList<int> gotSizes;
    for (const ReceiptSheet &s : sheets) {
        gotLabels.append(s.label);
        gotSizes.append(int(s.lines.size()));
    }
    QCOMPARE(gotLabels, labels);
    QCOMPARE(gotSizes, sizes);
}

void tst_ReceiptVoucher::linesWithoutALineKey()
{
    m_db->exec(incomeLinesWithoutKey());
    addVoucher(1, 2);
    const QList<ReceiptLine> lines = ReceiptSheets::read(DBConnection(), 1);
    // A wrong count ends the test here, so first() is not called on an empty list.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.first().summary, QStringLiteral("收费1"));
}

void tst_ReceiptVoucher::window_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<bool>("navigation");
    QTest::newRow("none") << 0 << "第 1 张 共 1 张" << false;
    QTest::newRow("seven") << 7 << "第 1 张 共 1 张" << false;
    QTest::newRow("eight") << 8 << "第 1 张 共 2 张" << true;
    QTest::newRow("fourteen") << 14 << "第 1 张 共 2 张" << true;
}

void tst_ReceiptVoucher::window()
{
    QFETCH(int, lines);
    QFETCH(QString, counter);
    QFETCH(bool, navigation);
    addVoucher(5, lines);
    frm收款凭证打印 *w = openWindow(5, QStringLiteral("SK-5"));
    QCOMPARE(control<QLabel>(w, "Label1")->text(), counter);
    QCOMPARE(control<QPushButton>(w, "Command4", 1)->isEnabled(), navigation);
    QCOMPARE(caption(w->document().page(), QStringLiteral("凭证编号")), QStringLiteral("凭证编号:SK-01"));
    // Button 3 goes to the last sheet, where both figures of the counter equal the sheet count;
    // arg fills both places of %1 with it.
    QTest::mouseClick(control<QPushButton>(w, "Command4", 3), Qt::LeftButton);
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("第 %1 张 共 %1 张").arg(w->document().sheetCount()));
}

// Sheet 2 of ten lines: lines 8 to 10 in rows 1 to 3, the totals of its own rows only.
void tst_ReceiptVoucher::sheetDrawing()
{
    addVoucher(5, 10);
    frm收款凭证打印 *w = openWindow(5, QStringLiteral("SK-5"));
    QTest::mouseClick(control<QPushButton>(w, "Command4", 1), Qt::LeftButton);
    const VoucherPage &page = w->document().page();
    QCOMPARE(caption(page, QStringLiteral("凭证编号")), QStringLiteral("凭证编号:SK-02"));
    // The texts come three to a row, so row 1 starts at index 0 and row 4, the first without a
    // line, at index 9. The amounts below are counted the same way.
    const QStringList cells = cellTexts(page);
    QCOMPARE(cells.mid(0, 3), (QStringList{"收费8", "6001", "物业费"}));
    QCOMPARE(cells.mid(9, 3), (QStringList{"", "", ""}));
    // Per row: debit, credit, total; a row without a line totals "0.00".
    QCOMPARE(textsOf(page.amounts).mid(0, 3), (QStringList{"0.00", "8.00", "8.00"}));
    QCOMPARE(textsOf(page.amounts).mid(9, 3), (QStringList{"", "", "0.00"}));
    // Debit, credit and total in figures, then the two total texts under the approver.
    QCOMPARE(textsOf(page.extras), (QStringList{"0.00", "27.00", "27.00", "借方总计", "贷方总计"}));
    QCOMPARE(caption(page, QStringLiteral("合计(大写)")), QStringLiteral("合计(大写):贰拾柒圆整"));
}

void tst_ReceiptVoucher::header_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("visible");
    QTest::newRow("receipt") << "" << "凭证类型" << "凭证类型:收款凭证" << true;
    QTest::newRow("receipt 0") << "0" << "凭证类型" << "凭证类型:收款凭证" << true;
    QTest::newRow("transfer") << "1" << "凭证类型" << "凭证类型:转帐凭证" << true;
    QTest::newRow("date") << "" << "凭证日期" << "凭证日期:2024-03-05" << true;
    // The field keyed 单位(个人) carries the payment method here, while the field 收/付款方式 is hidden.
    QTest::newRow("method") << "" << "单位(个人)" << "收款方式:现金" << true;
    QTest::newRow("attachments") << "" << "附件张数" << "附件张数:2" << true;
    QTest::newRow("preparer as it stands") << "" << "制单人" << "制单人" << true;
    QTest::newRow("approver") << "" << "审批" << "审批:陈经理" << true;
    // A hidden field stays in the page's list, and its caption is still the bare key.
    QTest::newRow("no payment method") << "" << "收/付款方式" << "收/付款方式" << false;
    QTest::newRow("no claimant") << "" << "报销人" << "报销人" << false;
    QTest::newRow("tax column title") << "" << "税额" << "税额" << true;
}

void tst_ReceiptVoucher::header()
{
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(bool, visible);
    addVoucher(5, 1);
    const VoucherPage &page = openWindow(5, QStringLiteral("SK-5"), kind)->document().page();
    QCOMPARE(caption(page, key), text);
    // The page's fields run parallel to the layout's: the key is in the layout's entry, the
    // visibility in the page's entry at the same index.
    for (int i = 0; i < page.fields.size(); ++i) {
        if (page.layout.fields[i].key == key)
            QCOMPARE(page.fields[i].visible, visible);
    }
}

void tst_ReceiptVoucher::sheetsOfTheLayoutRows_data()
{
    QTest::addColumn<int>("detailRows");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QStringList>("messages");
    // Five lines would fit on one sheet of seven, so two sheets here show that the layout's row
    // count sets the limit.
    QTest::newRow("four rows, five lines") << 4 << 5 << "第 1 张 共 2 张" << QStringList{};
    QTest::newRow("four rows, eight lines") << 4 << 8 << "第 1 张 共 2 张" << QStringList{};
    QTest::newRow("no rows, no lines") << 0 << 0 << "第 1 张 共 1 张" << QStringList{};
    // Without a detail row no line can be drawn: the message appears, and the counter still shows
    // one sheet.
    QTest::newRow("no rows, two lines")
        << 0 << 2 << "第 1 张 共 1 张"
        << QStringList{"凭证有2行明细，凭证自定义格式只有0行明细行，凭证无法显示！\n请先在凭证自定义格式中增加明细行。"};
}

// A sheet holds no more lines than the layout has rows above its totals: none is drawn over them.
void tst_ReceiptVoucher::sheetsOfTheLayoutRows()
{
    QFETCH(int, detailRows);
    QFETCH(int, lines);
    QFETCH(QString, counter);
    QFETCH(QStringList, messages);
    // The layout from init has to go before the window opens, so that the one inserted next is the
    // one it loads.
    m_db->exec("DELETE FROM [凭证自定义格式线]; DELETE FROM [凭证自定义格式文字]; DELETE FROM [凭证自定义格式内容]; "
               "DELETE FROM [凭证自定义格式];");
    insertVoucherLayout(*m_db, 1, detailRows);
    addVoucher(5, lines);
    frm收款凭证打印 *w = openWindow(5, QStringLiteral("SK-5"));
    QCOMPARE(control<QLabel>(w, "Label1")->text(), counter);
    QCOMPARE(m_responder->texts(), messages);
    // Detail rows start at 47 and are 7 high, so with four rows the totals begin at 47 + 7 * 4 =
    // 75.
    const double totalsTop = 47 + 7 * detailRows;
    for (int sheet = 1; sheet <= w->document().sheetCount(); ++sheet) {
        const VoucherPage &page = w->document().page();
        QVERIFY(w->document().sheets()[sheet - 1].lines.size() <= detailRows);
        for (const VoucherCell &c : page.cells)
            QVERIFY2(c.text.top < totalsTop, qPrintable(c.text.text));
        for (const VoucherText &a : page.amounts)
            QVERIFY2(a.top < totalsTop, qPrintable(a.text));
        QTest::mouseClick(control<QPushButton>(w, "Command4", 1), Qt::LeftButton);
    }
    // Every line is on a sheet once a row can take it.
    int shown = 0;
    for (const ReceiptSheet &s : w->document().sheets())
        shown += int(s.lines.size());
    QCOMPARE(shown, detailRows > 0 ? lines : 0);
}

QTEST_MAIN(tst_ReceiptVoucher)
#include "tst_receiptvoucher.moc"
