/*
 * Drives the book detail window against a small test database and checks its bill list, detail
 * list, preview, export and refusals. init() seeds the database, opens the window and enters book
 * B1; cleanup() takes both down again. A test calls Command2_Click() to fill the bill list
 * MSFlexGrid3, or showDetailList() to fill MSFlexGrid2; for a preview it sets the list's row,
 * mostly through rowOf(), and previewCurrent() then fills the Text3 fields and the item grid
 * MSFlexGrid1. Row counts include the heading row, so the eight seeded bills of B1 read as 9.
 */
#include "common/frm票据详细.h"
#include "ui/ColumnWidths.h"
#include "ui/FlexGrid.h"
#include "ui/Twips.h"
#include "reporting/frmToExcel.h"
#include "support/Controls.h"
#include "support/EngineSteps.h"
#include "support/PaintCount.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"
#include "support/Xlsx.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

using BookDetail::Mark;

// The book detail: each bill's status, voucher state and colour, the detail list and its
// export, the preview of issued bills and the refusals.
class tst_BookDetail : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around every test and every data row, so a test may drop a
    // table or add thousands of bills without touching the next one.
    void init();
    void cleanup();
    // A slot ending in _data builds the table of cases for the slot of the same name, which then
    // runs once per row and reads its values with QFETCH.
    void billList_data();
    void billList();
    void detailList_data();
    void detailList();
    void refusals_data();
    void refusals();
    void boxIsShownOnce_data();
    void boxIsShownOnce();
    void byIssueDate();
    void reversedDatesRefused();
    void amountsShowDecimals();
    void detailListStaysOverPreview();
    void previewWithoutItemsOrDepartment();
    void fixedValuePreview();
    void narrowWindowKeepsSummaryColumn();
    void longSummaryBreaksAtItsCommas();
    void refreshLeavesNoLinesOfTheLastBill_data();
    void refreshLeavesNoLinesOfTheLastBill();
    void exportsDetailSheet();
    void refreshLeavesNoBillChosen_data();
    void refreshLeavesNoBillChosen();
    void keysPreviewTheirBill_data();
    void keysPreviewTheirBill();
    void oldListGoesBeforeTheRead_data();
    void oldListGoesBeforeTheRead();
    void longBookShowsWholeNumbers_data();
    void longBookShowsWholeNumbers();
    void longestLineIsReadWherever_data();
    void longestLineIsReadWherever();
    void longBookIsNotMeasuredLineByLine();
    void refreshRepaintsTheRowsAlone();

private:
    // Declared before the window, so that on destruction the window goes first and the database
    // outlives it, the same order as in cleanup().
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<frm票据详细> m_window;
    int rowOf(const QString &number) const;
    // Counting starts at 1, so the default of 0 skips no bill and exactly `count` bills are added;
    // with a number from 1 to `count` one fewer is added.
    void addPlainBills(int count, int skipped = 0);
    int textMargins(const FlexGrid *grid) const;
};

void tst_BookDetail::init()
{
    m_db = std::make_unique<TestDatabase>();
    // The vouchers cover the audit states: V1 is submitted and undecided, V2 approved, V3
    // rejected, V4 never submitted. Bill 0001239 points at a voucher GONE and a department 99 that
    // have no rows. Many expected numbers below rest on B1 holding eight bills (9 rows, 10008
    // lines, 10009 rows), so a bill added here changes them all.
    m_db->exec(QStringLiteral(
        "INSERT INTO [票据类型] ([票据类型代号], [票据类型], [类别], [定额], [面值], [品名], [摘要], [金额]) VALUES "
        "('P1', '收款收据', '收据', 0, 0, 1, 1, 1), ('D1', '定额发票', '发票', 1, 10, 0, 0, 0);"
        "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('01', '一部');"
        "INSERT INTO [票据入库单] ([入库单编号], [票据类型编号], [状态]) VALUES ('B1', 'P1', '领用'), ('F1', 'D1', '在库');"
        "INSERT INTO [收入凭证] ([凭证编号], [交审日期], [审批日期], [审批同意]) VALUES "
        "('V1', '2024-03-02 00:00:00', NULL, NULL), ('V2', '2024-03-02 00:00:00', '2024-03-03 00:00:00', 1),"
        "('V3', '2024-03-02 00:00:00', '2024-03-03 00:00:00', 0), ('V4', NULL, NULL, NULL);"
        "INSERT INTO [票据] ([入库单编号], [票据编号], [付款人], [金额], [开票日期], [收款日期], [作废日期], [核销日期], "
        "[内换日期], [开票部门编号], [开票人], [收款凭证编号], [内换凭证编号]) VALUES "
        "('B1', '0001234', '甲', 12.5, '2024-03-01 00:00:00', '2024-03-01 00:00:00', NULL, NULL, NULL, '01', '张三', 'V1', NULL),"
        "('B1', '0001235', '乙', 20, '2024-03-01 00:00:00', '2024-03-01 00:00:00', NULL, NULL, NULL, '01', NULL, 'V2', NULL),"
        "('B1', '0001236', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
        "('B1', '0001237', NULL, NULL, NULL, NULL, '2024-03-04 00:00:00', NULL, NULL, NULL, NULL, NULL, NULL),"
        "('B1', '0001238', NULL, NULL, NULL, NULL, '2024-03-04 00:00:00', '2024-03-05 00:00:00', NULL, NULL, NULL, NULL, NULL),"
        "('B1', '0001239', '丙', 8, '2024-03-02 00:00:00', '2024-03-02 00:00:00', NULL, NULL, NULL, '99', NULL, 'GONE', NULL),"
        "('B1', '0001240', '丁', 9, '2024-03-02 00:00:00', '2024-03-02 00:00:00', NULL, NULL, NULL, '01', NULL, 'V3', NULL),"
        "('B1', '0001241', '戊', 5, '2024-03-02 00:00:00', NULL, NULL, NULL, '2024-03-06 00:00:00', '01', NULL, NULL, 'V4'),"
        "('F1', '0000001', NULL, 10, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
        "INSERT INTO [票据开票数据] ([票据编号], [入库单编号], [品名], [摘要], [金额]) VALUES "
        "('0001234', 'B1', '物业费', '三月', 12.5);"));
    QVERIFY(m_db->connect());
    m_window = std::make_unique<frm票据详细>();
    // Only the book number is entered; nothing is listed yet. A test that needs a list has to ask
    // for it with Command2_Click() or showDetailList().
    control<QLineEdit>(m_window.get(), QStringLiteral("Text1"))->setText(QStringLiteral("B1"));
}

void tst_BookDetail::cleanup()
{
    // The window goes before the database it reads from.
    m_window.reset();
    m_db.reset();
}

// Finds the grid row of a bill in the bill list, or -1 if it is not listed. The cell may carry a
// state after the number, as in "0001234  已使用审批中", so the text is matched by its start;
// seven-digit numbers keep one bill from matching another. Rows move with each refresh, so look
// the row up after the list is filled.
int tst_BookDetail::rowOf(const QString &number) const
{
    const FlexGrid *list = control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid3"));
    for (int row = 1; row < list->rows(); ++row) {
        if (list->textMatrix(row, 1).startsWith(number))
            return row;
    }
    return -1;
}

void tst_BookDetail::billList_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mark");
    QTest::newRow("awaiting audit") << "0001234" << "0001234  已使用审批中" << int(Mark::None);
    QTest::newRow("approved") << "0001235" << "0001235" << int(Mark::VoucherAudited);
    // A rejected voucher gets the same colour as an approved one, since both have been audited;
    // only the detail list tells them apart.
    QTest::newRow("rejected") << "0001240" << "0001240" << int(Mark::VoucherAudited);
    QTest::newRow("unused") << "0001236" << "0001236" << int(Mark::None);
    QTest::newRow("void") << "0001237" << "0001237" << int(Mark::Void);
    // The bill has both a void date and a write-off date, and the write-off colour wins.
    QTest::newRow("void and written off") << "0001238" << "0001238" << int(Mark::WrittenOff);
    // Its voucher number GONE matches no voucher, which gives a text of its own and no colour.
    QTest::newRow("voucher missing") << "0001239" << "0001239  已使用未获取凭证" << int(Mark::None);
    // Exchanged but with no receipt date: the bill list shows the bare number, although its
    // exchange voucher V4 was never submitted. The detail list does spell that out.
    QTest::newRow("pre-issued") << "0001241" << "0001241" << int(Mark::None);
    QTest::newRow("empty dates") << "0001242" << "0001242" << int(Mark::None);
}

void tst_BookDetail::billList()
{
    QFETCH(QString, number);
    QFETCH(QString, text);
    QFETCH(int, mark);
    // Dates cleared to empty texts name no day, as nulls.
    m_db->exec(QStringLiteral("INSERT INTO [票据] ([入库单编号], [票据编号], [开票日期], [收款日期], [作废日期], [核销日期]) "
                              "VALUES ('B1', '0001242', '', '', '', '')"));
    m_window->Command2_Click();
    const int row = rowOf(number);
    QCOMPARE(control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid3"))->textMatrix(row, 1), text);
    // The legend labels of written-off, voucher-audited and void lines.
    const int legendIndex[] = {0, 15, 17, 16};
    QLabel *legend = mark == int(Mark::None) ? nullptr : control<QLabel>(m_window.get(), QStringLiteral("Label1"), legendIndex[mark]);
    // The expected colour is taken from the legend label itself, so the test holds when the
    // palette changes and fails when legend and list part ways. Without a mark the cell must
    // return an invalid QColor, meaning no background was set.
    const QColor expected = legend ? legend->palette().color(QPalette::Window) : QColor();
    QCOMPARE(control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid3"))->cellBackColor(row, 1), expected);
}

void tst_BookDetail::detailList_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("status");
    // The leading space and the parentheses belong to the cell's text and are compared with it.
    QTest::newRow("approved") << "0001235" << " (已使用审批通过)";
    QTest::newRow("unused") << "0001236" << " (未使用未获取凭证)";
    QTest::newRow("rejected") << "0001240" << " (已使用审批未通过)";
    // Three parts run together: pre-issued, no receipt voucher, and the exchange voucher V4 not
    // submitted.
    QTest::newRow("exchange voucher") << "0001241" << " (预开未获取凭证收款凭证未提交)";
}

void tst_BookDetail::detailList()
{
    QFETCH(QString, number);
    QFETCH(QString, status);
    m_window->showDetailList();
    const FlexGrid *detail = control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid2"));
    // The heading and the eight bills of B1.
    QCOMPARE(detail->rows(), 9);
    for (int row = 1; row < detail->rows(); ++row) {
        if (detail->textMatrix(row, 1) == number)
            QCOMPARE(detail->textMatrix(row, 10), status);
    }
}

void tst_BookDetail::refusals_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown book") << "NOPE" << "" << "未找到对应票据入库单";
    QTest::newRow("bad date") << "B1" << "2024-13-01" << "你输入了非法日期";
}

void tst_BookDetail::refusals()
{
    QFETCH(QString, book);
    QFETCH(QString, from);
    QFETCH(QString, message);
    // Fills the list before the refusal, so that the last check can tell a list that was emptied
    // from one that was left alone.
    m_window->Command2_Click();
    TestResponder responder;
    control<QLineEdit>(m_window.get(), QStringLiteral("Text1"))->setText(book);
    // An empty `from` means the case is about the book number and no date filter is set. Otherwise
    // Option1(5) switches to the issue date range, with Text2(0) as its start and Text2(1) as its
    // end.
    if (!from.isEmpty()) {
        control<QRadioButton>(m_window.get(), QStringLiteral("Option1"), 5)->setChecked(true);
        control<QLineEdit>(m_window.get(), QStringLiteral("Text2"), 0)->setText(from);
        control<QLineEdit>(m_window.get(), QStringLiteral("Text2"), 1)->setText(QStringLiteral("2024-03-31"));
    }
    m_window->Command2_Click();
    QCOMPARE(responder.texts(), QStringList{message});
    // An unknown book empties the list; a bad date leaves it as it was.
    QCOMPARE(control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid3"))->rows(), from.isEmpty() ? 1 : 9);
}

void tst_BookDetail::boxIsShownOnce_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("sql");
    QTest::newRow("bad date") << "2024-13-01" << "";
    // The table is dropped after the window has been built, so it is the read behind the button
    // that fails.
    QTest::newRow("failed read") << "" << "DROP TABLE [票据];";
}

// Closing the box gives the window the activation back, which must not refresh into the same box.
void tst_BookDetail::boxIsShownOnce()
{
    QFETCH(QString, from);
    QFETCH(QString, sql);
    m_window->show();
    // The window has to be active already, or the later change of activation would not be a return
    // to it.
    QApplication::setActiveWindow(m_window.get());
    TestResponder responder;
    if (!from.isEmpty()) {
        control<QRadioButton>(m_window.get(), QStringLiteral("Option1"), 5)->setChecked(true);
        control<QLineEdit>(m_window.get(), QStringLiteral("Text2"), 0)->setText(from);
        control<QLineEdit>(m_window.get(), QStringLiteral("Text2"), 1)->setText(QStringLiteral("2024-03-31"));
    }
    if (!sql.isEmpty())
        m_db->exec(sql);
    m_window->Command2_Click();
    QCOMPARE(responder.messages.size(), 1);
    // Takes the activation away and gives it back by hand, as closing a real box would. The short
    // wait lets events queued by that run before the messages are counted again.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(m_window.get());
    QTest::qWait(20);
    QCOMPARE(responder.messages.size(), 1);
}

void tst_BookDetail::byIssueDate()
{
    control<QRadioButton>(m_window.get(), QStringLiteral("Option1"), 5)->setChecked(true);
    // The same day at both ends: the range includes its first and its last day, so the three bills
    // issued on 2024-03-02 are found and those of 2024-03-01 are not.
    control<QLineEdit>(m_window.get(), QStringLiteral("Text2"), 0)->setText(QStringLiteral("2024-03-02"));
    control<QLineEdit>(m_window.get(), QStringLiteral("Text2"), 1)->setText(QStringLiteral("2024-03-02"));
    m_window->Command2_Click();
    QCOMPARE(control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid3"))->rows(), 4); // 0001239, 0001240, 0001241
}

void tst_BookDetail::reversedDatesRefused()
{
    FlexGrid *list = control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid3"));
    // Both lists are filled while no date filter is set. The two refused calls further down must
    // then leave their 9 rows standing.
    m_window->Command2_Click();
    m_window->showDetailList();
    TestResponder responder;
    control<QRadioButton>(m_window.get(), QStringLiteral("Option1"), 5)->setChecked(true);
    control<QLineEdit>(m_window.get(), QStringLiteral("Text2"), 0)->setText(QStringLiteral("2024-03-31"));
    control<QLineEdit>(m_window.get(), QStringLiteral("Text2"), 1)->setText(QStringLiteral("2024-03-01"));
    m_window->Command2_Click();
    m_window->showDetailList();
    // One message for each of the two calls, with the same wording: the list and the detail list
    // check the dates alike.
    QCOMPARE(responder.texts(), QStringList(2, QStringLiteral("开票日期的起始日期不能晚于终止日期")));
    QCOMPARE(list->rows(), 9);
    QCOMPARE(control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid2"))->rows(), 9);
}

void tst_BookDetail::amountsShowDecimals()
{
    m_window->showDetailList();
    const FlexGrid *detail = control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid2"));
    QStringList amounts;
    // The first two bills are stored as 12.5 and 20 and must read 12.50 and 20.00. The same form
    // is then asked of the preview's amount field and of its item line.
    for (int row = 1; row <= 2; ++row)
        amounts << detail->textMatrix(row, 3);
    QCOMPARE(amounts, (QStringList{"12.50", "20.00"}));
    m_window->Command2_Click();
    control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid3"))->setRow(rowOf(QStringLiteral("0001234")));
    m_window->previewCurrent();
    QCOMPARE(control<QLineEdit>(m_window.get(), QStringLiteral("Text3"), 2)->text(), QStringLiteral("12.50"));
    QCOMPARE(control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid1"))->textMatrix(1, 2), QStringLiteral("12.50"));
}

void tst_BookDetail::detailListStaysOverPreview()
{
    // Returning from the export activates the window, which refreshes the bill list.
    m_window->showDetailList();
    m_window->Command2_Click();
    QWidget *detail = control<QWidget>(m_window.get(), QStringLiteral("Picture3"));
    QWidget *preview = control<QWidget>(m_window.get(), QStringLiteral("Picture1"));
    // The window is never shown here, so isVisible() would be false for all its children.
    // isVisibleTo() asks whether the panel would be seen once the window is.
    QVERIFY(detail->isVisibleTo(m_window.get()));
    const QObjectList stack = detail->parentWidget()->children();
    // Among sibling widgets the later child is drawn above the earlier one, so a higher index
    // means the detail list covers the preview.
    QVERIFY(stack.indexOf(detail) > stack.indexOf(preview));
    control<QPushButton>(m_window.get(), QStringLiteral("Command4"))->click();
    // Once Command4 has closed the detail list, a refresh must not bring it back.
    m_window->Command2_Click();
    QVERIFY(!detail->isVisibleTo(m_window.get()));
}

void tst_BookDetail::previewWithoutItemsOrDepartment()
{
    m_window->Command2_Click();
    FlexGrid *list = control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid3"));
    list->setRow(rowOf(QStringLiteral("0001239"))); // department 99 does not exist, no item lines
    m_window->previewCurrent();
    QCOMPARE(control<QLineEdit>(m_window.get(), QStringLiteral("Text3"), 0)->text(), QStringLiteral("丙"));
    QCOMPARE(control<QLineEdit>(m_window.get(), QStringLiteral("Text3"), 2)->text(), QStringLiteral("8.00"));
    // The unknown department leaves its field empty while the payer and the amount are still
    // filled in.
    QCOMPARE(control<QLineEdit>(m_window.get(), QStringLiteral("Text3"), 3)->text(), QString());
    // The heading and one line, though the bill has no item records.
    QCOMPARE(control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid1"))->rows(), 2);
    // A complete bill straight after the incomplete one shows that nothing of the gaps is carried
    // over.
    list->setRow(rowOf(QStringLiteral("0001234")));
    m_window->previewCurrent();
    QCOMPARE(control<QLineEdit>(m_window.get(), QStringLiteral("Text3"), 3)->text(), QStringLiteral("一部"));
    QCOMPARE(control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid1"))->textMatrix(0, 1), QStringLiteral("摘要"));
    QCOMPARE(control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid1"))->textMatrix(1, 1), QStringLiteral("三月"));
}

void tst_BookDetail::fixedValuePreview()
{
    control<QLineEdit>(m_window.get(), QStringLiteral("Text1"))->setText(QStringLiteral("F1"));
    m_window->Command2_Click();
    control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid3"))->setRow(1);
    m_window->previewCurrent();
    // A fixed-value bill is previewed in labels instead of the text fields: the type's name, its
    // face value 10 with the unit 元 added, and the bill number. The index is written as part of
    // the object name here.
    QCOMPARE(control<QLabel>(m_window.get(), QStringLiteral("Label1(10)"))->text(), QStringLiteral("定额发票"));
    QCOMPARE(control<QLabel>(m_window.get(), QStringLiteral("Label1(12)"))->text(), QStringLiteral("10元"));
    QCOMPARE(control<QLabel>(m_window.get(), QStringLiteral("Label1(13)"))->text(), QStringLiteral("0000001"));
}

void tst_BookDetail::narrowWindowKeepsSummaryColumn()
{
    // Ten pixels leave next to no room for the grid's three columns. The summary column must still
    // keep a positive width, both after the refresh and after a preview, as each may lay the
    // columns out again.
    control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid1"))->resize(10, 10);
    m_window->Command2_Click();
    QVERIFY(control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid1"))->colWidth(1) >= 1);
    control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid3"))->setRow(rowOf(QStringLiteral("0001234")));
    m_window->previewCurrent();
    QVERIFY(control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid1"))->colWidth(1) >= 1);
}

void tst_BookDetail::longSummaryBreaksAtItsCommas()
{
    QStringList months;
    // Forty parts without spaces make one text far too long for a line: "第1期物业管理费,第2期物业管理费,…".
    for (int i = 0; i < 40; ++i)
        months << QStringLiteral("第%1期物业管理费").arg(i + 1);
    m_db->exec(QStringLiteral("UPDATE [票据开票数据] SET [摘要] = '%1' WHERE [票据编号] = '0001234'").arg(months.join(u',')));
    m_window->Command2_Click();
    control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid3"))->setRow(rowOf(QStringLiteral("0001234")));
    m_window->previewCurrent();
    // The stored ASCII commas come back as full-width ones, and nothing else in the text changes.
    QCOMPARE(control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid1"))->textMatrix(1, 1),
             months.join(QStringLiteral("，")));
}

void tst_BookDetail::refreshLeavesNoLinesOfTheLastBill_data()
{
    QTest::addColumn<bool>("wide");
    QTest::newRow("line followed") << true;
    QTest::newRow("line heightened, held by the grid") << false;
}

void tst_BookDetail::refreshLeavesNoLinesOfTheLastBill()
{
    QFETCH(bool, wide);
    // In the wide case the window is really shown at 1400 by 900, so the summary fits on one line.
    // Otherwise it stays unshown at its own size and the item line has to grow taller.
    if (wide) {
        m_window->resize(1400, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    FlexGrid *items = control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid1"));
    const auto previewFirstUsedBill = [&] {
        m_window->Command2_Click();
        control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid3"))->setRow(rowOf(QStringLiteral("0001234")));
        m_window->previewCurrent();
        QCOMPARE(items->textMatrix(1, 1), QStringLiteral("三月"));
    };
    previewFirstUsedBill();
    // Proves that the two cases differ as meant: the item row is taller than the heading only when
    // the window is not wide.
    QCOMPARE(items->rowHeight(1) > items->rowHeight(0), !wide);
    // The same book again, and a book of another type and back: the headings stay, the lines go.
    for (const QString &book : {QStringLiteral("B1"), QStringLiteral("F1"), QStringLiteral("B1")}) {
        control<QLineEdit>(m_window.get(), QStringLiteral("Text1"))->setText(book);
        m_window->Command2_Click();
        // Only the heading row is left after a refresh, since no bill is chosen yet.
        QCOMPARE(items->rows(), 1);
        QCOMPARE(items->cols(), 3);
        QCOMPARE(items->textMatrix(0, 1), QStringLiteral("摘要"));
    }
    // Previewing again after the refreshes must bring the item line back.
    previewFirstUsedBill();
}

void tst_BookDetail::exportsDetailSheet()
{
    if (!openpyxlAvailable())
        QSKIP("openpyxl is not installed");
    TestResponder responder;
    // The directory and the workbook in it are deleted when `dir` goes out of scope, so the file
    // has to be read within this test.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("明细.xlsx"));
    m_window->showDetailList();
    // Hands the detail list to the shared frmToExcel window, which is then operated through its
    // own controls. The detail list must have been filled first.
    m_window->exportDetail();
    frmToExcel *excel = frmToExcel::instance();
    control<QLineEdit>(excel, "Text1", 0)->setText(path);
    control<QCheckBox>(excel, "Check1")->setChecked(false);
    control<QAction>(excel, "输出")->trigger();
    const QJsonObject sheet =
        readWorkbook(path)[QStringLiteral("data")].toObject()[QStringLiteral("票据开票明细")].toObject();
    const QJsonObject cells = sheet[QStringLiteral("cells")].toObject();
    QCOMPARE(cells[QStringLiteral("A1")].toObject()[QStringLiteral("v")].toString(), QStringLiteral("票据开票明细"));
    QCOMPARE(cells[QStringLiteral("A2")].toObject()[QStringLiteral("v")].toString(), QStringLiteral("票据本编号B1"));
    // Bill 0001234 lands in row 5; its issue date is a date cell, not text.
    QCOMPARE(control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid2"))->textMatrix(1, 4), QStringLiteral("2024/03/01"));
    // Grid row 1 lands in sheet row 5, and grid column 4, counted from 0, becomes column E. The
    // grid shows 2024/03/01 as text, while the sheet must hold a real date whose format gives the
    // same look.
    const QJsonObject issued = cells[QStringLiteral("E5")].toObject();
    QCOMPARE(issued[QStringLiteral("t")].toString(), QStringLiteral("d"));
    QCOMPARE(issued[QStringLiteral("v")].toString(), QStringLiteral("2024-03-01 00:00:00"));
    QCOMPARE(issued[QStringLiteral("fmt")].toString(), QStringLiteral("yyyy/mm/dd"));
}

void tst_BookDetail::keysPreviewTheirBill_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("reached");
    QTest::addColumn<QString>("payer");
    // The two bills stand next to each other in the list, so one key press leads from either to
    // the other.
    QTest::newRow("down") << "0001234" << QKeyCombination(Qt::Key_Down) << "0001235" << "乙";
    QTest::newRow("up") << "0001235" << QKeyCombination(Qt::Key_Up) << "0001234" << "甲";
}

// The bill the keys move to is the one previewed.
void tst_BookDetail::keysPreviewTheirBill()
{
    QFETCH(QString, clicked);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, reached);
    QFETCH(QString, payer);
    m_window->Command2_Click();
    FlexGrid *list = control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid3"));
    list->setRow(rowOf(clicked));
    // Setting the row in code is not a click, so the signal is sent by hand to choose the bill as
    // the mouse would.
    emit list->clicked();
    QTest::keyClick(list, key.key(), key.keyboardModifiers());
    QCOMPARE(list->row(), rowOf(reached));
    QCOMPARE(control<QLineEdit>(m_window.get(), QStringLiteral("Text3"), 0)->text(), payer);
}

void tst_BookDetail::refreshLeavesNoBillChosen_data()
{
    QTest::addColumn<bool>("tabIn"); // the focus comes in by Tab, which frames the first bill
    QTest::newRow("the keys already in the list") << false;
    QTest::newRow("tab in") << true;
}

// A refresh lists the book anew: the bill chosen before is neither highlighted nor previewed, and the
// keys choose from the top.
void tst_BookDetail::refreshLeavesNoBillChosen()
{
    QFETCH(bool, tabIn);
    m_window->show();
    // Keyboard focus only works in an active window, which the Tab case depends on.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->Command2_Click();
    FlexGrid *list = control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid3"));
    QLineEdit *payer = control<QLineEdit>(m_window.get(), QStringLiteral("Text3"), 0);
    FlexGrid *items = control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid1"));
    list->setRow(rowOf(QStringLiteral("0001235")));
    emit list->clicked();
    QCOMPARE(payer->text(), QStringLiteral("乙"));
    m_window->Command2_Click();
    // Row 0 is the heading, so it stands for no bill chosen.
    QCOMPARE(list->row(), 0);
    QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());
    QCOMPARE(payer->text(), QString());
    QCOMPARE(control<QLineEdit>(m_window.get(), QStringLiteral("Text3"), 2)->text(), QString());
    QCOMPARE(items->rows(), items->fixedRows());
    if (tabIn) {
        list->setFocus(Qt::TabFocusReason);
        // Focus alone must not preview the first bill, even though Tab frames it.
        QCOMPARE(payer->text(), QString());
    }
    QTest::keyClick(list, Qt::Key_Down);
    // Down reaches the first bill in both cases; the frame set by Tab must not make it skip to the
    // second.
    QCOMPARE(list->row(), 1);
    QCOMPARE(payer->text(), QStringLiteral("甲"));
}

void tst_BookDetail::oldListGoesBeforeTheRead_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("grid");
    QTest::newRow("刷新") << "Command2" << "MSFlexGrid3";
    QTest::newRow("显示票据明细") << "Command3" << "MSFlexGrid2";
}

// A long book's list read again is never held twice: the grid lets the old one go before the
// engine reads the new one, and shows the new one once read.
void tst_BookDetail::oldListGoesBeforeTheRead()
{
    QFETCH(QString, button);
    QFETCH(QString, grid);
    auto *list = control<FlexGrid>(m_window.get(), grid);
    // The first click fills the grid, so the second read has an old list to let go.
    control<QPushButton>(m_window.get(), button)->click();
    QCOMPARE(list->rows(), 9);
    // Starts at -1 so that a callback that never ran cannot pass for an empty grid: the check for
    // 0 needs at least one step seen during the read, and no step with a bill row still there.
    int mostRowsWhileRead = -1;
    {
        // The braces end the watch together with the click, before the result is checked.
        EngineSteps steps(*m_db, [&] { mostRowsWhileRead = qMax(mostRowsWhileRead, list->rows() - 1); });
        control<QPushButton>(m_window.get(), button)->click();
    }
    QCOMPARE(mostRowsWhileRead, 0);
    QCOMPARE(list->rows(), 9);
}

void tst_BookDetail::longBookShowsWholeNumbers_data()
{
    QTest::addColumn<QString>("grid");
    QTest::newRow("bill list") << "MSFlexGrid3";
    QTest::newRow("detail list") << "MSFlexGrid2";
}

// A book whose line numbers outgrow the 序 heading: the column shows its last number whole.
void tst_BookDetail::longBookShowsWholeNumbers()
{
    QFETCH(QString, grid);
    // Adds 2000001 to 2010000. With the eight seeded bills the last line number is 10008, five
    // digits wide.
    m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                              "INSERT INTO [票据] ([入库单编号], [票据编号]) SELECT 'B1', printf('%07d', 2000000 + i) FROM n;"));
    if (grid == QLatin1String("MSFlexGrid3"))
        m_window->Command2_Click();
    else
        m_window->showDetailList();
    const FlexGrid *list = control<FlexGrid>(m_window.get(), grid);
    const QString last = list->textMatrix(list->rows() - 1, 0);
    QCOMPARE(last, QStringLiteral("10008"));
    // The style draws a cell's text inside a margin on either side.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    // colWidth() is in twips while the font metrics are in pixels, so the width is converted
    // before the two are compared.
    QVERIFY2(twipsToPixels(list->colWidth(0)) >= list->fontMetrics().horizontalAdvance(last) + margins,
             qPrintable(QStringLiteral("%1 px for %2").arg(twipsToPixels(list->colWidth(0))).arg(last)));
}

// Unused bills 3000001 on into B1, all but the `skipped`-th.
void tst_BookDetail::addPlainBills(int count, int skipped)
{
    // arg() fills the lowest numbered marker first: `count` goes to %1 and `skipped` to %2. It
    // would also read the %07 of the printf format as marker 7, so a third arg() call would
    // destroy that format.
    m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO [票据] ([入库单编号], [票据编号]) SELECT 'B1', printf('%07d', 3000000 + i) "
                              "FROM n WHERE i <> %2;")
                   .arg(count)
                   .arg(skipped));
}

// The style draws a cell's text inside a margin on either side.
int tst_BookDetail::textMargins(const FlexGrid *grid) const
{
    return 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
}

void tst_BookDetail::longestLineIsReadWherever_data()
{
    QTest::addColumn<int>("place");
    QTest::newRow("first of the new bills") << 1;
    QTest::newRow("in the middle") << 1500;
    QTest::newRow("last, far out of view") << 3000;
}

// One used bill whose voucher was never submitted has the longest line of a long book: the column
// shows it whole wherever it stands.
void tst_BookDetail::longestLineIsReadWherever()
{
    QFETCH(int, place);
    // Leaves out the bill number that is inserted next with its dates and voucher, so the number
    // is there once. For place 1500 that is 3001500.
    addPlainBills(3000, place);
    const QString number = QStringLiteral("%1").arg(3000000 + place, 7, 10, QLatin1Char('0'));
    m_db->exec(QStringLiteral("INSERT INTO [票据] ([入库单编号], [票据编号], [开票日期], [收款日期], [收款凭证编号]) "
                              "VALUES ('B1', '%1', '2024-03-02 00:00:00', '2024-03-02 00:00:00', 'V4');")
                   .arg(number));
    m_window->Command2_Click();
    const FlexGrid *list = control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid3"));
    const QString longest = list->textMatrix(rowOf(number), 1);
    // V4 exists but has no submission date, which gives the longest state text of the book.
    QCOMPARE(longest, number + QStringLiteral("  已使用收款凭证未提交"));
    QVERIFY2(twipsToPixels(list->colWidth(1)) >= list->fontMetrics().horizontalAdvance(longest) + textMargins(list),
             qPrintable(QStringLiteral("%1 px for %2").arg(twipsToPixels(list->colWidth(1))).arg(longest)));
}

// A long book's list is as wide as its texts without each line read for it: the last number and
// the longest lines, one with each voucher state the book's lines name, are all it measures.
void tst_BookDetail::longBookIsNotMeasuredLineByLine()
{
    addPlainBills(10000);
    // The counter is not tied to this one window, so only its growth across the refresh is looked
    // at.
    const qint64 before = ColumnWidths::textsFitted();
    m_window->Command2_Click();
    const qint64 fitted = ColumnWidths::textsFitted() - before;
    const FlexGrid *list = control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid3"));
    QCOMPARE(list->rows(), 10009);
    // The book names two voucher states: awaiting audit, and a voucher that is gone.
    QCOMPARE_LE(fitted, 1 + 3);
    QVERIFY(twipsToPixels(list->colWidth(0)) >= list->fontMetrics().horizontalAdvance(QStringLiteral("10008"))
                                                    + textMargins(list));
}

// "刷新" of the book shown paints its list's rows again, not its scroll bar, which stands as it
// stood: the old rows going first leave no empty list to be laid out between.
void tst_BookDetail::refreshRepaintsTheRowsAlone()
{
    // Together with the seeded bills this makes 308 lines, more than the window can show, so the
    // scroll bar is needed.
    addPlainBills(300);
    m_window->resize(1200, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto *list = control<FlexGrid>(m_window.get(), QStringLiteral("MSFlexGrid3"));
    auto *refresh = control<QPushButton>(m_window.get(), QStringLiteral("Command2"));
    refresh->click();
    // Lets the paints of the first refresh finish before the counters are attached; otherwise they
    // would be counted with the second.
    QCoreApplication::processEvents();
    QVERIFY(list->verticalScrollBar()->isVisible());
    const PaintCount rows(list->viewport());
    const PaintCount scrollBar(list->verticalScrollBar());
    refresh->click();
    // Paints the rows at once instead of waiting for the event loop.
    list->viewport()->repaint();
    QVERIFY(rows.count() > 0);
    QCOMPARE(scrollBar.count(), 0);
}

// Creates the application object and runs the slots. Because the Q_OBJECT class is defined in a
// .cpp, its moc file has to be included after it.
QTEST_MAIN(tst_BookDetail)
#include "tst_bookdetail.moc"
