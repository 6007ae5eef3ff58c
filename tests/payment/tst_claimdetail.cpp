/*
 * Checks the detail grid that the payment window fills when a claim is double-clicked on a page:
 * one row for each listed line, then a total row. The tests store claims and lines, open the
 * window with openWindow, double-click a claim and compare the grid's texts, pictures and widths,
 * and in places the claim detail held by the window's document. Rows must be stored before
 * openWindow, because it refreshes the pages the claims are picked from. Window, database and
 * responder are renewed for each test.
 */
#include "payment/ClaimDetailPanel.h"
#include "payment/frm报销支付确认.h"
#include "ui/FlexGrid.h"
#include "ui/Twips.h"
#include "session/core/LoginRecord.h"
#include "support/Controls.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QFontMetrics>
#include <QTest>

namespace {

// An approved, unpaid claim of 物业一部 dated 2024-01-15, without lines; the method picks its page.
QString claimSql(int id, const QString &method)
{
    // The id also goes into the claimant and the other party, so claim 7 has 甲7 and 单位7, and a
    // test can tell both which claim a row shows and which of the two names.
    return QStringLiteral(
               "INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报销日期], [审批日期], [审批通过], "
               "[付款方式], [报销人], [对方单位名称], [出纳退回]) VALUES (%1, 'BX%1', '日常报销', 'D1', "
               "'2024-01-15 00:00:00', '2024-01-16 00:00:00', 1, '%2', '甲%1', '单位%1', 0);")
        .arg(id)
        .arg(method);
}

// `values`: rows of (科目代号, 摘要, 金额, 税额).
QString linesSql(int claimId, const QStringList &values)
{
    // Each value string brings its own quotes, so NULL can be passed as well as text. The list
    // must not be empty, as VALUES needs at least one row; linesAndTotal skips the call in that
    // case.
    QStringList rows;
    for (const QString &v : values)
        rows << QStringLiteral("(%1, %2)").arg(claimId).arg(v);
    return QStringLiteral("INSERT INTO [报销单明细] ([报销单ID], [科目代号], [摘要], [金额], [税额]) VALUES ")
           + rows.join(QLatin1String(", ")) + u';';
}

QStringList rowTexts(const FlexGrid *grid, int row, int from, int to)
{
    QStringList texts;
    for (int c = from; c <= to; ++c)
        texts << grid->textMatrix(row, c);
    return texts;
}

} // namespace

class tst_ClaimDetail : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void linesAndTotal_data();
    void linesAndTotal();
    void claimColumnsComeFromThePageRow_data();
    void claimColumnsComeFromThePageRow();
    void anotherClaimReplacesTheLines();
    void layout();

private:
    frm报销支付确认 *openWindow();
    // Double-clicks the claim's row on its page grid, as the cashier does.
    void doubleClick(PaymentPage page, int claimId);
    FlexGrid *detail() const { return control<FlexGrid>(m_window.get(), "MSFlexGrid4"); }
    // The claim the panel shows, as the window's document holds it.
    const ClaimDetail &shownDetail() const { return m_window->document().claimDetail(); }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<frm报销支付确认> m_window;
};

void tst_ClaimDetail::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(QStringLiteral("INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('D1', '物业一部');"
                              "INSERT INTO [财务科目] ([科目代号], [科目名称]) VALUES ('K', '办公费');"));
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    LoginRecord = LoginRecordFields::fromFields({"1001", "张敏", "0101", "财务部", "P001", "出纳"});
}

void tst_ClaimDetail::cleanup()
{
    // The window works on the other two, so it is destroyed before them.
    m_window.reset();
    m_responder.reset();
    m_db.reset();
}

frm报销支付确认 *tst_ClaimDetail::openWindow()
{
    m_window = std::make_unique<frm报销支付确认>();
    m_window->show();
    // Department D1 and 2024-01-31, a date after the claims' 2024-01-15, are chosen before the
    // refresh so that the stored claims are listed.
    m_window->document().chooseDepartment(QStringLiteral("D1"));
    control<QDateTimeEdit>(m_window.get(), "DTPicker4")->setDate(QDate(2024, 1, 31));
    m_window->refreshAllPages();
    return m_window.get();
}

void tst_ClaimDetail::doubleClick(PaymentPage page, int claimId)
{
    const QList<ClaimRow> &claims = m_window->document().page(page).claims;
    for (int i = 0; i < claims.size(); ++i) {
        if (claims[i].id == claimId) {
            // The page's number gives the grid's name: page 0 is MSFlexGrid1, page 1 is
            // MSFlexGrid2.
            control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid%1").arg(int(page) + 1))->setRow(i + 1); // after the heading row
            m_window->gridDblClick(page);
            return;
        }
    }
    // QFAIL marks the test as failed but returns from this helper only, so the caller's next
    // checks still run on a grid that was not filled.
    QFAIL("the claim is not listed");
}

void tst_ClaimDetail::linesAndTotal_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<QStringList>>("shown"); // columns 4 to 7 of each line row
    QTest::addColumn<QStringList>("total");        // columns 5 to 7 of the total row
    // The columns after the summary are amount, tax and their sum: 100 + 13 = 113.00 and 2.5 + 0 =
    // 2.50, which add up to 102.50, 13.00 and 115.50 in the total row.
    QTest::newRow("amounts and tax") << QStringList{"'K', '复印纸', 100, 13", "'K', '墨盒', 2.5, 0"}
                                     << QList<QStringList>{{"复印纸", "100.00", "13.00", "113.00"}, {"墨盒", "2.50", "0.00", "2.50"}}
                                     << QStringList{"102.50", "13.00", "115.50"};
    // A NULL amount or tax stays blank in its own cell but counts as zero in the sums, so the
    // line's total reads 0.00.
    QTest::newRow("null summary, amount and tax") << QStringList{"'K', NULL, NULL, NULL"}
                                                  << QList<QStringList>{{"", "", "", "0.00"}}
                                                  << QStringList{"0.00", "0.00", "0.00"};
    // Account X is not in the chart that init stores, so its 5 appears neither as a row nor in the
    // total, which stays at 10 + 1 = 11.00.
    QTest::newRow("account outside the chart not listed nor counted")
        << QStringList{"'K', '复印纸', 10, 1", "'X', '不明', 5, 0"} << QList<QStringList>{{"复印纸", "10.00", "1.00", "11.00"}}
        << QStringList{"10.00", "1.00", "11.00"};
    // Every cell is rounded to cents before it is added. 1.005 becomes 1.01 twice, so the line
    // total is 2.02 and not 2.01; 0.125 becomes 0.13. The total row adds these too: 1.01 + 0.13 =
    // 1.14, and 2.02 + 0.13 = 2.15, where the unrounded 2.135 would give 2.14.
    QTest::newRow("line total adds the cents shown") << QStringList{"'K', '甲', 1.005, 1.005", "'K', '乙', 0.125, 0"}
                                                     << QList<QStringList>{{"甲", "1.01", "1.01", "2.02"}, {"乙", "0.13", "0.00", "0.13"}}
                                                     << QStringList{"1.14", "1.01", "2.15"};
    QTest::newRow("no lines") << QStringList() << QList<QStringList>() << QStringList{"0.00", "0.00", "0.00"};
}

void tst_ClaimDetail::linesAndTotal()
{
    QFETCH(QStringList, lines);
    QFETCH(QList<QStringList>, shown);
    QFETCH(QStringList, total);
    // Claim 8 is on the same page, and its line of 50 and 5 must not reach the rows or the total
    // of claim 7. The lines of claim 7 are stored first, so their ids start at 1 and match the row
    // numbers.
    m_db->exec(claimSql(7, QStringLiteral("现金")) + claimSql(8, QStringLiteral("现金")));
    if (!lines.isEmpty())
        m_db->exec(linesSql(7, lines));
    m_db->exec(linesSql(8, {QStringLiteral("'K', '别的报销单', 50, 5")}));
    openWindow();
    doubleClick(PaymentPage::Cash, 7);
    const FlexGrid *grid = detail();
    // Heading, listed lines and total: two lines make 4 rows, and a claim without lines still has
    // 2.
    QCOMPARE(grid->rows(), 1 + shown.size() + 1);
    for (int r = 1; r <= shown.size(); ++r) {
        QCOMPARE(grid->textMatrix(r, 0), QString::number(r));
        QCOMPARE(rowTexts(grid, r, 4, 7), shown[r - 1]);
        // The paper clip is a picture, so the cell has a picture key while its text stays empty.
        QVERIFY(grid->cellPictureKey(r, 8) != 0);
        QCOMPARE(grid->textMatrix(r, 8), QString());
        QCOMPARE(shownDetail().lines.at(r - 1).id, qint64(r)); // the line's id: lines were stored first
    }
    const int last = grid->rows() - 1;
    QCOMPARE(rowTexts(grid, last, 0, 9),
             QStringList({"", "合计", "", "", ""}) + total + QStringList({"", ""}));
    QCOMPARE(grid->cellPictureKey(last, 8), 0); // nothing to open on the total row
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_ClaimDetail::claimColumnsComeFromThePageRow_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("claimant");
    // Column 2 depends on the page: the claimant for cash, the other party for cheque and online
    // bank. The numbers 0 to 2 are cast to PaymentPage in the test.
    QTest::newRow("cash: the claimant") << 0 << "现金" << "甲7";
    QTest::newRow("cheque: the other party") << 1 << "银行--支票" << "单位7";
    QTest::newRow("online bank: the other party") << 2 << "银行-网上银行" << "单位7";
}

void tst_ClaimDetail::claimColumnsComeFromThePageRow()
{
    QFETCH(int, page);
    QFETCH(QString, method);
    QFETCH(QString, claimant);
    m_db->exec(claimSql(7, method) + linesSql(7, {QStringLiteral("'K', '甲', 1, 0"), QStringLiteral("'K', '乙', 2, 0")}));
    openWindow();
    doubleClick(PaymentPage(page), 7);
    const FlexGrid *grid = detail();
    QCOMPARE(grid->rows(), 4);
    // The claim's own columns repeat on each line row. A claim date stored at midnight shows
    // without a time.
    for (int r = 1; r <= 2; ++r)
        QCOMPARE(rowTexts(grid, r, 1, 3), QStringList({"物业一部", claimant, "2024/01/15"}));
    QCOMPARE(shownDetail().claim.id, qint64(7));
    QCOMPARE(shownDetail().claim.type, QStringLiteral("日常报销"));
    QVERIFY(control<ClaimDetailPanel>(m_window.get(), "Picture5")->isVisible());
}

void tst_ClaimDetail::anotherClaimReplacesTheLines()
{
    // Three lines and then one: the grid has to shrink from 1 + 3 + 1 = 5 rows to 3 and later grow
    // back, with no text or numbering left over.
    m_db->exec(claimSql(1, QStringLiteral("现金")) + claimSql(2, QStringLiteral("现金"))
               + linesSql(1, {QStringLiteral("'K', '一甲', 1, 0"), QStringLiteral("'K', '一乙', 2, 0"),
                              QStringLiteral("'K', '一丙', 3, 0")})
               + linesSql(2, {QStringLiteral("'K', '二甲', 4, 0")}));
    openWindow();
    doubleClick(PaymentPage::Cash, 1);
    QCOMPARE(detail()->rows(), 5);
    doubleClick(PaymentPage::Cash, 2);
    const FlexGrid *grid = detail();
    QCOMPARE(grid->rows(), 3);
    QCOMPARE(rowTexts(grid, 1, 0, 4), QStringList({"1", "物业一部", "甲2", "2024/01/15", "二甲"}));
    QCOMPARE(rowTexts(grid, 2, 0, 9), QStringList({"", "合计", "", "", "", "4.00", "0.00", "4.00", "", ""}));
    // Row 2 was a line with a paper clip while claim 1 was shown, so its picture has to be cleared
    // when the row becomes the total.
    QCOMPARE(grid->cellPictureKey(2, 8), 0);
    QCOMPARE(shownDetail().claim.id, qint64(2));

    doubleClick(PaymentPage::Cash, 1); // back again: numbered from 1 once more
    QCOMPARE(grid->rows(), 5);
    QCOMPARE(rowTexts(grid, 3, 0, 4), QStringList({"3", "物业一部", "甲1", "2024/01/15", "一丙"}));
    QCOMPARE(rowTexts(grid, 4, 5, 7), QStringList({"6.00", "0.00", "6.00"}));
    QCOMPARE(shownDetail().claim.id, qint64(1));
}

void tst_ClaimDetail::layout()
{
    // The time of day makes the date text longer than the midnight dates of the other tests, which
    // is what puts the width of column 3 to the test.
    m_db->exec(claimSql(7, QStringLiteral("现金")) + linesSql(7, {QStringLiteral("'K', '甲', 1, 0")})
               + QStringLiteral("UPDATE [报销单表] SET [报销日期] = '2024-01-15 09:30:00' WHERE [报销单ID] = 7;"));
    openWindow();
    const FlexGrid *grid = detail();
    // Taken before a claim is loaded, these are the widths the layout gives, against which the
    // columns are compared after loading.
    QList<int> widths;
    for (int c = 0; c < grid->cols(); ++c)
        widths << grid->colWidth(c);
    doubleClick(PaymentPage::Cash, 7);
    QCOMPARE(grid->cols(), 10);
    QCOMPARE(grid->fixedRows(), 1);
    QCOMPARE(grid->fixedCols(), 1);
    // Nine entries for ten columns: column 9, which holds the hidden line id, is left out of the
    // alignment check.
    const QList<FlexGrid::Alignment> alignments = {FlexGrid::CenterCenter, FlexGrid::LeftCenter,  FlexGrid::LeftCenter,
                                                   FlexGrid::LeftCenter,   FlexGrid::LeftCenter,  FlexGrid::RightCenter,
                                                   FlexGrid::RightCenter,  FlexGrid::RightCenter, FlexGrid::RightCenter};
    for (int c = 0; c < alignments.size(); ++c) {
        QCOMPARE(grid->colAlignment(c), alignments[c]);
        QCOMPARE(grid->fixedAlignment(c), FlexGrid::CenterCenter);
    }
    QCOMPARE(grid->textMatrix(0, 5).trimmed(), QStringLiteral("不含税金额"));
    QCOMPARE(grid->colWidth(9), 0); // the line id stays hidden
    // The claim date, with its time of day, fits its column; the others keep the layout's widths.
    constexpr int dateColumn = 3;
    QCOMPARE(grid->textMatrix(1, dateColumn), QStringLiteral("2024/01/15 9:30:00"));
    // The grid keeps widths in twips and font metrics give pixels, so the width is converted
    // before the two are compared.
    const int dateWidth = QFontMetrics(grid->font()).horizontalAdvance(grid->textMatrix(1, dateColumn));
    QVERIFY2(twipsToPixels(grid->colWidth(dateColumn)) > dateWidth, qPrintable(QString::number(grid->colWidth(dateColumn))));
    for (int c = 0; c < grid->cols(); ++c) {
        if (c != dateColumn)
            QCOMPARE(grid->colWidth(c), widths[c]);
    }
    // Heading, line and total rows alike, to the pixel.
    for (int r = 0; r < grid->rows(); ++r)
        QVERIFY2(twipsToPixels(grid->rowHeight(r)) >= twipsToPixels(350), qPrintable(QString::number(grid->rowHeight(r))));
}

QTEST_MAIN(tst_ClaimDetail)
#include "tst_claimdetail.moc"
