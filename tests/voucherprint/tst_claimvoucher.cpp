/*
 * Follows claim vouchers from database rows to the drawn page, the window's buttons and the
 * printed PDF. Each test starts from the database that init fills; it then either prepares a
 * ClaimVoucherDocument through document() and reads its page, or drives the real window through
 * openWindow() and presses its controls. Messages the program would show are collected by
 * m_responder, where tests read them. The connection, the login record and the PDF output are
 * global, so cleanup matters as much as init, and the objects using the connection have to go
 * before it is closed.
 */
#include "VoucherFixture.h"
#include "ui/Printer.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "support/Controls.h"
#include "support/Gestures.h"
#include "support/PdfText.h"
#include "support/TestResponder.h"
#include "voucherprint/core/ClaimVoucherDocument.h"
#include "voucherprint/VoucherPageView.h"
#include "voucherprint/VoucherPrinting.h"
#include "voucherprint/frm财务凭证打印.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// Claims: 1 cash, four lines (one code missing from the chart, one code in it twice, two
// amounts of half a cent) with documents on lines 12 and 11; 2 online bank, one line with
// no amount and three approved steps; 3 without a payment method, a negative line, documents of no bills.
class tst_ClaimVoucher : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void headerCaptions_data();
    void headerCaptions();
    void payeeOrCounterparty();
    void lineAmounts();
    void linesDrawnOncePerClaimLine();
    void moreLinesThanTheLayoutHasRowsFor();
    void totalsAddTheRoundedFigures();
    void negativeTotalInCapitals();
    void attachmentsOfAllLines();
    void approvalChain_data();
    void approvalChain();
    void approvalLinesBreakAtTheirWidth();
    void holderOnTheApprovalDate();
    void statementsDoNotGrowWithVouchers();
    void counter();
    void everyTabStopShowsTheFocus();
    void tabFollowsThePageButtons();
    void singleMode();
    void missingClaimIsSaidOnce();
    void missingLayoutClosesTheWindow();
    void printedVoucher();
    void printFailureIsShown();
    void claimNotDrawnIsNotPrinted_data();
    void claimNotDrawnIsNotPrinted();
    void printerSetUpCancelled();

private:
    // The reference is valid until the next call or cleanup: m_document owns the document and each
    // call replaces it.
    ClaimVoucherDocument &document(const QString &tag, const QList<qint64> &claims, const QString &idText = {});
    // m_window owns the window, so a second call in the same test destroys the one returned
    // before.
    frm财务凭证打印 *openWindow(const QList<qint64> &claims);

    // Members are destroyed in reverse order, so the window and the document go before the
    // responder and the database, as in cleanup.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<ClaimVoucherDocument> m_document;
    std::unique_ptr<frm财务凭证打印> m_window;
};

// Qt Test calls this before each test function and again for each data row, so rows added by one
// test never reach another.
void tst_ClaimVoucher::init()
{
    m_db = std::make_unique<TestDatabase>();
    insertVoucherLayout(*m_db);
    m_db->exec(QStringLiteral(
        "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('01', '总公司'), ('02', '物业' || char(13) || char(10) || '一部');"
        "INSERT INTO [员工档案] ([工号], [姓名]) VALUES ('E1', '张一'), ('E2', '李二'), ('E3', '王三'), ('E4', '赵四');"
        "INSERT INTO [岗位员工new] ([员工代号], [岗位代号], [入岗日期], [离岗日期]) VALUES "
        "('E1', 'P1', '2020-01-01 00:00:00', NULL), ('E2', 'P2', '2020-01-01 00:00:00', NULL), "
        "('E4', 'P3', '2021-01-01 00:00:00', NULL), ('E3', 'P3', '2019-01-01 00:00:00', '2024-02-01 00:00:00');"
        "INSERT INTO [财务科目] ([科目代号], [科目名称]) VALUES ('6602', '管理费用'), ('6603', '财务费用'), ('6603', '财务费用二');"
        "INSERT INTO [报销单表] ([报销单ID], [部门代号], [报销日期], [凭证编号], [付款方式], [报销人], [银行卡号], "
        "[对方单位名称], [对方帐号], [对方银行], [制单人]) VALUES "
        "(1, '02', '2024-01-15 00:00:00', 'o202401000001', '现金', '张三', '6217001', NULL, NULL, NULL, '李会计'), "
        "(2, '01', '2024-02-01 00:00:00', 'o202402000002', '银行-网上银行', NULL, NULL, '甲公司', '4400123', '农业银行', NULL), "
        "(3, '01', '2024-02-03 00:00:00', NULL, NULL, NULL, NULL, '乙公司', NULL, NULL, NULL);"
        "INSERT INTO [报销单明细] ([ID], [报销单ID], [科目代号], [摘要], [金额], [税额]) VALUES "
        "(11, 1, '6602', '办公用品', 100.5, 13), (12, 1, '9999', '无科目', 10, 0), (13, 1, '6603', '差旅', 1.005, 0.005), "
        "(14, 1, '6602', '复印', 1.005, 0), (21, 2, '6602', '税款', NULL, 12.5), (31, 3, '6602', '冲销', -50, 0);"
        "INSERT INTO [报销附件] ([报销单明细ID], [附件数量]) VALUES (12, 2), (11, 3), (31, 0), (31, NULL);"
        "INSERT INTO [报销单审批] ([报销单ID], [审批环节序号], [审批日期], [部门代号], [岗位代号]) VALUES "
        "(2, 1, '2024-02-01 00:00:00', '02', 'P1'), (2, 3, '2024-02-01 00:00:00', '01', 'P3'), "
        "(2, 2, '2024-02-01 00:00:00', '01', 'P2'), (2, 4, NULL, '01', 'P1');"));
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    LoginRecord = LoginRecordFields::fromFields({"1001", "张敏", "0101", "财务部", "P001", "出纳"});
}

void tst_ClaimVoucher::cleanup()
{
    // The document was built on DBConnection(), so window and document are released while the
    // connection is still open. The database itself goes last.
    m_window.reset();
    m_document.reset();
    // Takes back the file a test may have set, so the next test does not inherit it.
    Printer::setPdfOutput({});
    m_responder.reset();
    CloseDBConnection();
    m_db.reset();
}

ClaimVoucherDocument &tst_ClaimVoucher::document(const QString &tag, const QList<qint64> &claims,
                                                 const QString &idText)
{
    m_document = std::make_unique<ClaimVoucherDocument>(DBConnection());
    m_document->setOpening({tag, QStringLiteral("现金"), idText, claims});
    // QVERIFY contains a bare return, which a function returning a reference cannot compile.
    // Inside the lambda it leaves only the lambda: the failure is recorded and the next statement
    // still runs.
    [&] { QVERIFY(m_document->loadLayout().isDone()); }();
    [&] { QVERIFY(m_document->prepare().isDone()); }();
    return *m_document;
}

// Tag, page name and claims are set before the window prepares, because preparing reads them.
// Calling prepareIfNeeded directly has the voucher ready on return, without waiting for events.
frm财务凭证打印 *tst_ClaimVoucher::openWindow(const QList<qint64> &claims)
{
    m_window = std::make_unique<frm财务凭证打印>();
    m_window->setTag(QStringLiteral("报销支付确认"));
    m_window->setPageName(QStringLiteral("网上银行"));
    m_window->setMarkedClaims(claims);
    m_window->show();
    m_window->prepareIfNeeded();
    return m_window.get();
}

void tst_ClaimVoucher::headerCaptions_data()
{
    // A caption is a label, a colon and the claim's value, but the label is not always the
    // layout's key: 凭证日期 is shown as 报销日期 and 收/付款方式 as 付款方式.
    QTest::addColumn<qint64>("claim");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("type") << qint64(1) << "凭证类型" << "凭证类型:付款凭证";
    QTest::newRow("claim date") << qint64(1) << "凭证日期" << "报销日期:2024-01-15";
    QTest::newRow("number") << qint64(1) << "凭证编号" << "凭证编号:o202401000001";
    QTest::newRow("unit without line breaks") << qint64(1) << "核算单位" << "核算单位:物业一部";
    QTest::newRow("method") << qint64(2) << "收/付款方式" << "付款方式:银行-网上银行";
    // The label depends on the payment method: only cash names a payee. Claim 3 has no method and
    // is treated like a bank payment.
    QTest::newRow("cash payee") << qint64(1) << "单位(个人)" << "受 款 人:";
    QTest::newRow("counterparty") << qint64(2) << "单位(个人)" << "对方单位:";
    QTest::newRow("no method is not cash") << qint64(3) << "单位(个人)" << "对方单位:";
    // No document records and records adding up to nothing are told apart: claim 2 has none and
    // shows a blank, claim 3 has a 0 and a NULL and shows 0.
    QTest::newRow("no documents") << qint64(2) << "附件张数" << "附件张数:";
    QTest::newRow("documents of no bills") << qint64(3) << "附件张数" << "附件张数:0";
    QTest::newRow("preparer") << qint64(1) << "制单人" << "制单人:李会计";
    QTest::newRow("claimant") << qint64(1) << "报销人" << "报销人:张三";
    QTest::newRow("column title keeps its key") << qint64(1) << "借方金额" << "借方金额";
}

void tst_ClaimVoucher::headerCaptions()
{
    QFETCH(qint64, claim);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QCOMPARE(caption(document(QStringLiteral("报销支付确认"), {claim}).page(), key), text);
}

void tst_ClaimVoucher::payeeOrCounterparty()
{
    ClaimVoucherDocument &doc = document(QStringLiteral("报销支付确认"), {1, 2});
    // A cash claim shows the claimant and his card number; the bank claim after it shows the
    // counterparty and its account. The last check makes sure that nothing of claim 1 stays on the
    // page after moving on.
    QVERIFY(textsOf(doc.page().extras).contains(QStringLiteral("6217001")));
    QVERIFY(textsOf(doc.page().extras).contains(QStringLiteral("张三")));
    QVERIFY(doc.move(SheetNavigation::Move::Next).isDone());
    const QStringList extras = textsOf(doc.page().extras);
    QVERIFY(extras.contains(QStringLiteral("甲公司")));
    QVERIFY(extras.contains(QStringLiteral("4400123")));
    QVERIFY(!extras.contains(QStringLiteral("6217001")));
}

void tst_ClaimVoucher::lineAmounts()
{
    const VoucherPage &page = document(QStringLiteral("报销支付确认"), {2}).page();
    // Each line gives three figures: amount, tax and their sum. The missing amount of claim 2 is
    // drawn as 0.00 and counted as zero, so the sum equals the tax of 12.50.
    QCOMPARE(textsOf(page.amounts), (QStringList{"0.00", "12.50", "12.50"}));
    for (const VoucherText &amount : page.amounts)
        QVERIFY(amount.rightAligned);
}

void tst_ClaimVoucher::linesDrawnOncePerClaimLine()
{
    const VoucherPage &page = document(QStringLiteral("报销支付确认"), {1}).page();
    // Three cells for each line: summary, code and name. Code 6603 is in the chart twice, which in
    // a plain join would double the line 差旅; it must appear once, with one of the names. Code 9999
    // is not in the chart, and its line is kept with an empty name.
    QCOMPARE(cellTexts(page), (QStringList{"办公用品", "6602", "管理费用", "无科目", "9999", "", "差旅", "6603",
                                           "财务费用", "复印", "6602", "管理费用"}));
    QVERIFY(!page.cells[5].text.visible); // the missing name leaves its cell hidden
}

// The fixture's four detail rows end at the totals row: a fifth line is refused, not drawn over it.
void tst_ClaimVoucher::moreLinesThanTheLayoutHasRowsFor()
{
    QString sql = QStringLiteral("INSERT INTO [报销单表] ([报销单ID], [部门代号], [报销日期]) VALUES (4, '01', '2024-02-05 00:00:00');");
    // arg replaces each %1 in the text, so one number serves as the line's ID, the number in its
    // summary and its amount: 41 to 45.
    for (int i = 1; i <= 5; ++i)
        sql += QStringLiteral("INSERT INTO [报销单明细] ([ID], [报销单ID], [科目代号], [摘要], [金额], [税额]) "
                              "VALUES (%1, 4, '6602', '第%1行', %1, 0);")
                   .arg(40 + i);
    m_db->exec(sql);
    // The helper document() demands that prepare succeeds, so the refusal is tested on a document
    // made here.
    ClaimVoucherDocument document(DBConnection());
    document.setOpening({QStringLiteral("报销支付确认"), QStringLiteral("现金"), QString(), {4, 2}});
    QVERIFY(document.loadLayout().isDone());
    const Outcome refused = document.prepare();
    QVERIFY(!refused.isDone());
    QCOMPARE(refused.message().text, QStringLiteral("凭证有5行明细，凭证自定义格式只有4行明细行，凭证无法显示！\n"
                                                    "请先在凭证自定义格式中增加明细行。"));
    // A refused claim leaves no part of itself behind: the four lines that would have fitted are
    // not drawn either.
    QVERIFY(document.page().cells.isEmpty());
    QVERIFY(document.page().amounts.isEmpty());
    // The next claim fits and is drawn.
    QVERIFY(document.move(SheetNavigation::Move::Next).isDone());
    QCOMPARE(textsOf(document.page().amounts), (QStringList{"0.00", "12.50", "12.50"}));
}

// 1.005 twice is 1.01 twice on the voucher: the totals add what the lines show.
void tst_ClaimVoucher::totalsAddTheRoundedFigures()
{
    const VoucherPage &page = document(QStringLiteral("报销支付确认"), {1}).page();
    // Entries 6 to 8 are the third line, 1.005 with tax 0.005. Each figure is rounded first and
    // then added: 1.01 + 0.01 = 1.02, where adding first would give 1.01.
    QCOMPARE(textsOf(page.amounts).mid(6, 3), (QStringList{"1.01", "0.01", "1.02"}));
    const QStringList extras = textsOf(page.extras);
    // 100.50 + 10.00 + 1.01 + 1.01 = 112.52, while the unrounded amounts add up to 112.51. With
    // the tax of 13.01 the voucher comes to 125.53, the figure the capitals must repeat.
    QVERIFY2(extras.contains(QStringLiteral("112.52")), qPrintable(extras.join(u'|')));
    QVERIFY(extras.contains(QStringLiteral("13.01")));
    QVERIFY(extras.contains(QStringLiteral("125.53")));
    QCOMPARE(caption(page, QStringLiteral("合计(大写)")), QStringLiteral("合计(大写):壹佰贰拾伍圆伍角叁分"));
}

void tst_ClaimVoucher::negativeTotalInCapitals()
{
    const VoucherPage &page = document(QStringLiteral("报销支付确认"), {3}).page();
    QVERIFY(textsOf(page.extras).contains(QStringLiteral("-50.00")));
    QCOMPARE(caption(page, QStringLiteral("合计(大写)")), QStringLiteral("合计(大写):负伍拾圆整"));
}

void tst_ClaimVoucher::attachmentsOfAllLines()
{
    ClaimVoucherDocument &doc = document(QStringLiteral("报销支付确认"), {1, 2});
    QCOMPARE(caption(doc.page(), QStringLiteral("附件张数")), QStringLiteral("附件张数:5"));
    QVERIFY(doc.page().attachmentIcon);
    QCOMPARE(doc.attachmentLineId(), qint64(11));
    QVERIFY(doc.move(SheetNavigation::Move::Next).isDone());
    QVERIFY(!doc.page().attachmentIcon);

    // The icon opens the documents of that line.
    qint64 opened = 0;
    // The opener is set for the class, not for one window, and it holds a reference to the local
    // variable, so it is taken out again once the click is done.
    frm财务凭证打印::setDocumentsOpener([&](qint64 line, QWidget *) { opened = line; });
    frm财务凭证打印 *w = openWindow({1});
    QVERIFY(control<VoucherPageView>(w, "Picture2")->attachmentIcon()->isVisibleTo(w));
    control<VoucherPageView>(w, "Picture2")->attachmentIcon()->click();
    frm财务凭证打印::setDocumentsOpener({});
    QCOMPARE(opened, qint64(11));
}

void tst_ClaimVoucher::approvalChain_data()
{
    QTest::addColumn<qint64>("claim");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("none approved") << qint64(1) << QStringList{"审批:"};
    // Claim 2 has four steps, but the fourth has no approval date and is left out. The others run
    // 3, 2, 1 whatever their order in the table, each as department and holder of the post on the
    // approval date; P3 therefore gives 王三.
    QTest::newRow("latest step first") << qint64(2) << QStringList{"审批:总公司 王三 / 总公司 李二 / 物业一部 张一"};
}

void tst_ClaimVoucher::approvalChain()
{
    QFETCH(qint64, claim);
    QFETCH(QStringList, lines);
    const VoucherPage &page = document(QStringLiteral("报销支付确认"), {claim}).page();
    // The chain is drawn among the extra texts, not in the layout's own field.
    QStringList approval;
    for (const QString &text : textsOf(page.extras)) {
        if (text.startsWith(QStringLiteral("审批")))
            approval.append(text);
    }
    QCOMPARE(approval, lines);
    // The fixture inserts 审批 last, so it is the last field; the key is compared first to prove
    // that. The field must be hidden, or its caption would be drawn along with the chain.
    const int field = int(page.layout.fields.size()) - 1;
    QCOMPARE(page.layout.fields[field].key, QStringLiteral("审批"));
    QVERIFY(!page.fields[field].visible);
}

void tst_ClaimVoucher::approvalLinesBreakAtTheirWidth()
{
    const QString entry = QStringLiteral("物业管理一部 张一");
    const double width = PageMetrics::width(PageMetrics::pageFont(), entry + QStringLiteral(" / "));
    const int perLine = int(ClaimVoucherDrawing::kApprovalLineWidth / width) + 1;
    const QStringList lines = ClaimVoucherDrawing::approvalLines(QStringList(perLine, entry));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].count(entry), perLine);
    QCOMPARE(lines[1], QString()); // the full line is finished; an empty last line follows
}

// The post P3 had two holders on the approval date; the earlier one, who left that day, counts.
void tst_ClaimVoucher::holderOnTheApprovalDate()
{
    QCOMPARE(DeptOrHolderName(DBConnection(), "P3", 2, QDate(2024, 2, 1)), QStringLiteral("王三"));
    // The leaving date is the last day that counts. 王三 left on 2024-02-01, so one day later only
    // 赵四 holds the post, and without a date the present holder is named.
    QCOMPARE(DeptOrHolderName(DBConnection(), "P3", 2, QDate(2024, 2, 2)), QStringLiteral("赵四"));
    QCOMPARE(DeptOrHolderName(DBConnection(), "P3", 2), QStringLiteral("赵四"));
    // The third argument picks what the code means: 1 a department, 2 the holder of a post.
    // Another value such as 3 gives an empty text. Line breaks are removed from the department
    // name here too.
    QCOMPARE(DeptOrHolderName(DBConnection(), "02", 1), QStringLiteral("物业一部"));
    QCOMPARE(DeptOrHolderName(DBConnection(), "02", 3), QString());
}

// Showing thirty-one vouchers one after another sends as many statements as showing one, each a
// round trip to SQL Server: every claim, its lines, documents, approvals and their names are read
// once for all of them.
void tst_ClaimVoucher::statementsDoNotGrowWithVouchers()
{
    // The recursive query counts from 100 to 129, giving thirty claims. Each gets one line, and a
    // copy of the approvals of claim 2, so that names of departments and holders have to be found
    // for all of them.
    m_db->exec(QStringLiteral(
        "WITH RECURSIVE [n]([i]) AS (SELECT 100 UNION ALL SELECT [i] + 1 FROM [n] WHERE [i] < 129) "
        "INSERT INTO [报销单表] ([报销单ID], [部门代号], [报销日期], [凭证编号], [付款方式], [对方单位名称]) "
        "SELECT [i], '01', '2024-02-01 00:00:00', 'o2024020001' || [i], '银行-网上银行', '甲公司' FROM [n];"
        "INSERT INTO [报销单明细] ([ID], [报销单ID], [科目代号], [摘要], [金额], [税额]) "
        "SELECT 1000 + [报销单ID], [报销单ID], '6602', '税款', 10, 1 FROM [报销单表] WHERE [报销单ID] >= 100;"
        "INSERT INTO [报销单审批] ([报销单ID], [审批环节序号], [审批日期], [部门代号], [岗位代号]) "
        "SELECT c.[报销单ID], a.[审批环节序号], a.[审批日期], a.[部门代号], a.[岗位代号] "
        "FROM [报销单表] c, [报销单审批] a WHERE c.[报销单ID] >= 100 AND a.[报销单ID] = 2;"));
    const auto statementsShowing = [this](const QList<qint64> &claims) {
        // Read before the document is made, so loading the layout and preparing are counted in
        // both measurements alike, followed by the moves to the last claim.
        const qint64 before = DBConnection().statementsSent();
        ClaimVoucherDocument &doc = document(QStringLiteral("报销支付确认"), claims);
        while (doc.currentClaimNo() < doc.claimCount())
            [&] { QVERIFY(doc.move(SheetNavigation::Move::Next).isDone()); }();
        return DBConnection().statementsSent() - before;
    };
    QList<qint64> claims{2};
    for (qint64 id = 100; id < 130; ++id)
        claims << id;

    const qint64 one = statementsShowing({2});
    // Claim 2 and the thirty new ones: equal counts mean that neither preparing more claims nor
    // moving through them sends anything extra.
    QCOMPARE(statementsShowing(claims), one);
    // The last voucher names its approvals as the first does.
    QCOMPARE(m_document->currentClaimNo(), 31);
    QVERIFY(textsOf(m_document->page().extras).contains(QStringLiteral("审批:总公司 王三 / 总公司 李二 / 物业一部 张一")));
}

void tst_ClaimVoucher::counter()
{
    // With no claims the counter shows 0 of 0, and a press on ">" must leave it so.
    frm财务凭证打印 *w = openWindow({});
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("第 0 张 共 0 张"));
    QTest::mouseClick(control<QPushButton>(w, "Command4", 1), Qt::LeftButton);
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("第 0 张 共 0 张"));

    w = openWindow({3, 1, 2});
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("第 1 张 共 3 张"));
    // The claims keep the order in which they were marked; they are not sorted by ID.
    QCOMPARE(w->document().claimIds(), (QList<qint64>{3, 1, 2}));
    QTest::mouseClick(control<QPushButton>(w, "Command4", 0), Qt::LeftButton); // "<" on the first
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("第 1 张 共 3 张"));
    QTest::mouseClick(control<QPushButton>(w, "Command4", 1), Qt::LeftButton);
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("第 2 张 共 3 张"));
    QCOMPARE(caption(w->document().page(), QStringLiteral("凭证编号")), QStringLiteral("凭证编号:o202401000001"));
    // Button indexes do not follow their place on screen: 0 is "<", 1 is ">", 2 goes to the first
    // claim and 3 to the last.
    QTest::mouseClick(control<QPushButton>(w, "Command4", 3), Qt::LeftButton);
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("第 3 张 共 3 张"));
    QTest::mouseClick(control<QPushButton>(w, "Command4", 1), Qt::LeftButton); // ">" on the last
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("第 3 张 共 3 张"));
    QTest::mouseClick(control<QPushButton>(w, "Command4", 2), Qt::LeftButton);
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("第 1 张 共 3 张"));
    // Pressing past either end is ignored without a message.
    QVERIFY(m_responder->messages.isEmpty());
}

// Each control Tab stops at looks otherwise while it has the focus: the keys never go where
// nothing shows them.
void tst_ClaimVoucher::everyTabStopShowsTheFocus()
{
    frm财务凭证打印 *w = openWindow({3, 1, 2});
    // Qt gives no widget the keyboard focus while the window is inactive, and focusWidget() would
    // then return null.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QSet<QString> unseen;
    for (int i = 0; i < 12; ++i) {
        // Each pass goes one stop on and takes its picture, goes on again to picture the same
        // control without focus, then steps back. The net move is one stop, so the next pass takes
        // the following control.
        QVERIFY(pressKeys(nullptr, QStringLiteral("tab")));
        QWidget *stop = QApplication::focusWidget();
        const QImage focused = stop->grab().toImage();
        QVERIFY(pressKeys(nullptr, QStringLiteral("tab")));
        if (stop->grab().toImage() == focused)
            unseen << stop->objectName();
        QVERIFY(pressKeys(nullptr, QStringLiteral("shift+tab")));
    }
    QVERIFY2(unseen.isEmpty(), qPrintable(unseen.values().join(u' ')));
}

// Tab goes along the page's buttons as they show: |< < > >|, then the buttons below the page.
void tst_ClaimVoucher::tabFollowsThePageButtons()
{
    frm财务凭证打印 *w = openWindow({3, 1, 2});
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The focus starts on "|<", which is therefore not in the list; the first Tab must reach "<",
    // index 0.
    control(w, "Command4", 2)->setFocus();
    QStringList passed;
    for (int i = 0; i < 4; ++i) {
        QVERIFY(pressKeys(nullptr, QStringLiteral("tab")));
        passed << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(passed, (QStringList{"Command4(0)", "Command4(1)", "Command4(3)", "Command2"}));
}

void tst_ClaimVoucher::singleMode()
{
    m_window = std::make_unique<frm财务凭证打印>();
    // This tag makes the window take its claim from the ID text and not from marked claims. With
    // one claim there is nothing to page through, so the counter is hidden and the four buttons
    // are disabled.
    m_window->setTag(QStringLiteral("支付确认清单"));
    m_window->setClaimIdText(QStringLiteral("2"));
    m_window->show();
    m_window->prepareIfNeeded();
    QVERIFY(control<QLabel>(m_window.get(), "Label1")->isHidden());
    for (int i = 0; i < 4; ++i)
        QVERIFY(!control<QPushButton>(m_window.get(), "Command4", i)->isEnabled());
    QCOMPARE(caption(m_window->document().page(), QStringLiteral("凭证编号")), QStringLiteral("凭证编号:o202402000002"));
}

// A box shown while preparing does not start the preparation again when it closes.
void tst_ClaimVoucher::missingClaimIsSaidOnce()
{
    m_window = std::make_unique<frm财务凭证打印>();
    m_window->setTag(QStringLiteral("支付确认清单"));
    // A text that names no claim. Only show() is called here, so the preparation has to be started
    // by the window's own events, which QTRY_COMPARE lets run.
    m_window->setClaimIdText(QStringLiteral("abc"));
    m_window->show();
    QTRY_COMPARE(m_responder->messages.size(), 1);
    QCOMPARE(m_responder->messages[0].title, QStringLiteral("系统提示"));
    // Activates the window once more, as happens when a message box closes, and leaves 20 ms for a
    // second preparation to show itself. The window stays open, unlike when the layout is missing.
    QApplication::setActiveWindow(m_window.get());
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(m_window.get(), &activate);
    QTest::qWait(20);
    QCOMPARE(m_responder->messages.size(), 1);
    QVERIFY(m_window->isVisible());
}

void tst_ClaimVoucher::missingLayoutClosesTheWindow()
{
    // Removed before the window opens, since the layout is loaded during preparation. After the
    // one message the window closes itself and has read no claims.
    m_db->exec(QStringLiteral("DELETE FROM [凭证自定义格式];"));
    frm财务凭证打印 *w = openWindow({1});
    QCOMPARE(m_responder->texts(), QStringList{"您还没有设置凭证自定义格式!\n请先进行凭证自定义格式设置!"});
    QVERIFY(!w->isVisible());
    QVERIFY(w->document().claimIds().isEmpty());
}

void tst_ClaimVoucher::printedVoucher()
{
    frm财务凭证打印 *w = openWindow({1, 2});
    QTemporaryDir dir;
    const QStringList files = {dir.filePath("1.pdf"), dir.filePath("2.pdf")};
    // Each pass prints the claim on show into its own file and then moves on, so the second file
    // must hold claim 2. The move in the last pass is at the end and does nothing.
    for (const QString &file : files) {
        Printer::setPdfOutput(file);
        QTest::mouseClick(control<QPushButton>(w, "Command1"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(w, "Command4", 1), Qt::LeftButton);
    }
    QVERIFY(m_responder->messages.isEmpty());
    const QStringList first = pdfPages(files[0]);
    QCOMPARE(first.size(), 1);
    for (const char *text : {"付款凭证标题", "凭证编号:o202401000001", "受 款 人:", "张三", "办公用品", "管理费用",
                             "125.53", "审批:"})
        QVERIFY2(first[0].contains(QString::fromUtf8(text)), text);
    const QStringList second = pdfPages(files[1]);
    QCOMPARE(second.size(), 1);
    QVERIFY(second[0].contains(QStringLiteral("甲公司")));
    // The second print holds only its own claim, with no line left over from the first.
    QVERIFY(!second[0].contains(QStringLiteral("办公用品")));
}

void tst_ClaimVoucher::printFailureIsShown()
{
    frm财务凭证打印 *w = openWindow({1});
    // The folder does not exist, so the PDF cannot be created. Only the start of the message is
    // compared, because the reason after it can vary.
    Printer::setPdfOutput(QStringLiteral("/nonexistent-folder/voucher.pdf"));
    QTest::mouseClick(control<QPushButton>(w, "Command1"), Qt::LeftButton);
    QCOMPARE(m_responder->messages.size(), 1);
    QVERIFY(m_responder->messages[0].text.startsWith(QStringLiteral("打印失败：")));
}

void tst_ClaimVoucher::claimNotDrawnIsNotPrinted_data()
{
    QTest::addColumn<QString>("lines"); // of claim 4
    QTest::addColumn<QString>("message");
    const auto line = [](int id, const char *amount, const char *tax) {
        return QStringLiteral("(%1, 4, '6602', '摘要', %2, %3)").arg(id).arg(QLatin1String(amount), QLatin1String(tax));
    };
    const QString named = QStringLiteral("报销单【BX4】(ID：4)的金额超出允许的范围，凭证无法显示，请先核对它的金额！");
    // The two amounts cancel out to zero, so a check of the total alone would let them pass; each
    // amount has to be checked by itself.
    QTest::newRow("an amount out of range")
        << line(41, "1000000000000000", "0") + u',' + line(42, "-1000000000000000", "0") << named;
    // Here 900000000000000 is acceptable as a single figure, and only the sum of amount and tax,
    // twice that, is too large. The next row reaches the same sum across two lines.
    QTest::newRow("a line's amount and tax together") << line(41, "900000000000000", "900000000000000") << named;
    QTest::newRow("the lines together")
        << line(41, "900000000000000", "0") + u',' + line(42, "900000000000000", "0") << named;
    QStringList five;
    for (int id = 41; id <= 45; ++id)
        five << line(id, "1", "0");
    QTest::newRow("more lines than the layout has rows for")
        << five.join(u',') << "凭证有5行明细，凭证自定义格式只有4行明细行，凭证无法显示！\n请先在凭证自定义格式中增加明细行。";
}

// The sheet of a claim that could not be drawn shows nothing of the claim before it and is never printed empty.
void tst_ClaimVoucher::claimNotDrawnIsNotPrinted()
{
    QFETCH(QString, lines);
    QFETCH(QString, message);
    m_db->exec(QStringLiteral("INSERT INTO [报销单表] ([报销单ID], [报销单编号], [部门代号], [报销日期]) "
                              "VALUES (4, 'BX4', '01', '2024-02-05 00:00:00');"
                              "INSERT INTO [报销单明细] ([ID], [报销单ID], [科目代号], [摘要], [金额], [税额]) VALUES ")
               + lines + u';');
    // Claim 1 is drawn first, so there is a complete voucher whose remains could show on the sheet
    // of claim 4.
    frm财务凭证打印 *w = openWindow({1, 4});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("voucher.pdf"));
    Printer::setPdfOutput(file);

    QTest::mouseClick(control<QPushButton>(w, "Command4", 1), Qt::LeftButton);
    QCOMPARE(m_responder->texts(), QStringList{message});
    // The counter moves on although the claim could not be drawn, so the user sees which one is
    // meant and can go back.
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("第 2 张 共 2 张"));
    QVERIFY(w->document().page().cells.isEmpty());
    QVERIFY(w->document().page().amounts.isEmpty());
    // Without a drawn claim the caption falls back to the bare key, not to the number of claim 1.
    QCOMPARE(caption(w->document().page(), QStringLiteral("凭证编号")), QStringLiteral("凭证编号"));

    QTest::mouseClick(control<QPushButton>(w, "Command1"), Qt::LeftButton);
    // The refusal is the second message, after the one from moving. value(1) gives an empty text
    // if it is not there, so the comparison fails instead of reading past the end.
    QCOMPARE(m_responder->texts().value(1), QStringLiteral("这张报销单的凭证没有显示出来，不能打印。"));
    QVERIFY(!QFile::exists(file));
    // The claim before it is drawn and printed again.
    QTest::mouseClick(control<QPushButton>(w, "Command4", 0), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(w, "Command1"), Qt::LeftButton);
    // Still the two messages from before: going back and printing claim 1 adds none, and the file
    // that was refused earlier now holds its one page.
    QCOMPARE(m_responder->messages.size(), 2);
    QCOMPARE(pdfPages(file).size(), 1);
}

void tst_ClaimVoucher::printerSetUpCancelled()
{
    struct Cancelling : TestResponder
    {
        bool printerSetup(QPrinter *) override { return false; }
    };
    // The old responder is destroyed before the new one is made. Assigning alone would construct
    // the new one first and run the old destructor after it.
    m_responder.reset();
    m_responder = std::make_unique<Cancelling>();
    QTest::mouseClick(control<QPushButton>(openWindow({1}), "Command2"), Qt::LeftButton);
    // A false result from the set-up dialog counts as cancelled and is answered with exactly one
    // message.
    QCOMPARE(m_responder->texts(), QStringList{"取消打印机设置!"});
    QCOMPARE(m_responder->messages[0].title, QStringLiteral("系统提示"));
}

QTEST_MAIN(tst_ClaimVoucher)
#include "tst_claimvoucher.moc"
