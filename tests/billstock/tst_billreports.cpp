/*
 * Fills one set of books, issue lines and bills for each test row and checks what four report
 * windows show for it. A test builds a window, sets its controls by their object names, calls the
 * method that runs the report, and compares the grid or text whole, so order and format count too.
 * Messages go to a TestResponder, which is made before the window so that it is there when the
 * report speaks up. The expected figures all follow from the rows in init(), so a change there has
 * to be carried through to the tests.
 */
#include "billstock/frm管理处现有票据查询.h"
#include "billstock/frm票据使用查询.h"
#include "billstock/frm票据库存情况统计.h"
#include "billstock/frm部门票据领用汇总.h"
#include "ui/FlexGrid.h"
#include "support/Controls.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// The read-only reports of the bill register: stock by state and type, books held per
// department, the books of one department and the use of one bill.
class tst_BillReports : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stockStatistics();
    void stockStatisticsWithoutTypes();
    void summary_data();
    void summary();
    void summaryWaitCursorUntilFilled();
    void summaryRefusals_data();
    void summaryRefusals();
    void booksHeld_data();
    void booksHeld();
    void singleBill_data();
    void singleBill();

private:
    std::unique_ptr<TestDatabase> m_db;
};

namespace {

// Gives each row as its cells joined with a bar, the header row first. Hidden columns are
// included, so a row may end in a bar with nothing after it.
QStringList gridRows(const FlexGrid *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->cols(); ++c)
            cells << grid->textMatrix(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

// Ticks the items at any depth whose whole label is in the list, such as "01 一部". A label that is
// not in the tree is passed over silently, and an empty list ticks nothing.
void tick(QTreeWidget *tree, const QStringList &texts)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (texts.contains((*it)->text(0)))
            (*it)->setCheckState(0, Qt::Checked);
    }
}

} // namespace

// Open issue lines give 一部 A2, A3 and A10, and 二部 A8 and A9. 三部 has A7 written off and A9
// returned, so A9 stands in two lines. The bills cover the cases of the single-bill window:
// unused, used with all details, used without a department, and in a custom-format book. 四部 has
// its 发票领用 flag at 0.
void tst_BillReports::init()
{
    m_db = std::make_unique<TestDatabase>();
    // 01 holds a book of each type, 02 one of type 10 only, 03 only closed lines: one written
    // off, one returned. A10 has an open line but is back in stock; A4 is tax-cancelled and A6
    // a custom format.
    m_db->exec(QStringLiteral(
        "INSERT INTO [票据类型] ([票据类型代号], [票据类型], [税控]) VALUES ('10', '发票', 1), ('2', '收据', 0);"
        "INSERT INTO [票据自定义格式] VALUES ('Z1', '自定收据', 50, 1);"
        "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [显示协调位置], [发票领用]) VALUES "
        "('01', '一部', 1, 1), ('02', '二部', 2, 1), ('03', '三部', 3, 1), ('04', '四部', 4, 0);"
        "INSERT INTO [票据入库单] ([入库单编号], [票据类型编号], [份数], [起始编号], [终止编号], [入库时间], [状态], "
        "[税务注销日期]) VALUES "
        "('A1', '2', 50, '0001', '0050', '2024-01-05 00:00:00', '在库', NULL),"
        "('A2', '2', 50, '0001', '0050', '2024-01-05 00:00:00', '领用', NULL),"
        "('A3', '10', 25, '1001', '1025', '2024-01-06 00:00:00', '领用', NULL),"
        "('A4', '10', 25, '2001', '2025', '2024-01-06 00:00:00', '核销', '2024-04-01 00:00:00'),"
        "('A5', '2', 50, '0051', '0100', '2024-01-05 00:00:00', '核销', NULL),"
        "('A6', 'Z1', 50, '0001', '0050', '2024-01-05 00:00:00', '在库', NULL),"
        "('A7', '2', 50, '0101', '0150', '2024-01-05 00:00:00', '领用', NULL),"
        "('A8', '10', 25, '3001', '3025', '2024-01-06 00:00:00', '领用', NULL),"
        "('A9', '2', 50, '0151', '0200', '2024-01-05 00:00:00', '领用', NULL),"
        "('A10', '2', 50, '0201', '0250', '2024-01-05 00:00:00', '在库', NULL);"
        "INSERT INTO [票据领用记录] ([票据领用记录编号], [领用日期], [领用部门代号]) VALUES "
        "('R1', '2024-03-01 00:00:00', '01'), ('R2', '2024-03-02 00:00:00', '02'), ('R3', '2024-03-03 00:00:00', '03');"
        "INSERT INTO [票据领用清单] ([领用记录编号], [入库单编号], [核销日期], [归还日期]) VALUES "
        "('R1', 'A2', NULL, NULL), ('R1', 'A3', NULL, NULL), ('R1', 'A10', NULL, NULL), ('R2', 'A8', NULL, NULL),"
        "('R3', 'A7', '2024-04-01 00:00:00', NULL), ('R3', 'A9', NULL, '2024-04-02 00:00:00'),"
        "('R2', 'A9', NULL, NULL);"
        "INSERT INTO [票据] ([入库单编号], [票据编号], [开票日期], [开票部门编号], [金额], [开票人]) VALUES "
        "('A1', '0001', NULL, NULL, NULL, NULL), ('A1', '0002', NULL, '', NULL, NULL), ('A2', '0001', NULL, NULL, NULL, NULL),"
        "('A2', '0002', '2024-03-05 00:00:00', '01', 12.5, '张三'), ('A2', '0003', '2024-03-06 00:00:00', NULL, 8, NULL),"
        "('A6', '0001', NULL, NULL, NULL, NULL), ('A9', '0151', NULL, NULL, NULL, NULL);"));
    QVERIFY(m_db->connect());
}

void tst_BillReports::cleanup()
{
    m_db.reset();
}

void tst_BillReports::stockStatistics()
{
    // Codes 2 and 10 in that order; a second run replaces the rows. A9 counts as 领用 in
    // whatever department; cancelled, custom and unknown-state books count nowhere.
    m_db->exec(QStringLiteral("INSERT INTO [票据入库单] ([入库单编号], [票据类型编号], [状态]) VALUES ('A11', '2', '丢失')"));
    frm票据库存情况统计 window;
    auto *grid = control<FlexGrid>(&window, QStringLiteral("MSFlexGrid1"));
    // Font size is compared in points as a fraction, since 10.5 has no whole-number form.
    QCOMPARE(control<QLabel>(&window, QStringLiteral("Label1"))->font().pointSizeF(), 10.5);
    window.runStatistics();
    window.runStatistics();
    // Type 2 has A1 and A10 in stock, A2, A7 and A9 issued, and A5 written off: 2 + 3 + 1 = 6.
    // Type 10 has A3 and A8 issued, and the cancelled A4 is left out. A7 counts as issued by the
    // state of the book, though its issue line is closed. Column 2 before 10 means the codes are
    // ordered as numbers here.
    QCOMPARE(gridRows(grid), QStringList({QStringLiteral("序  |票据状态   |2 收据|10 发票"),
                                          QStringLiteral("1|在库|2|0"), QStringLiteral("2|领用|3|2"),
                                          QStringLiteral("3|核销|1|0"), QStringLiteral("|合计|6|2")}));
}

// With no types there are no columns to count in, so the report says so and leaves the grid with
// its header row.
void tst_BillReports::stockStatisticsWithoutTypes()
{
    m_db->exec(QStringLiteral("DELETE FROM [票据类型]"));
    TestResponder responder;
    frm票据库存情况统计 window;
    window.runStatistics();
    QCOMPARE(responder.texts(), QStringList{QStringLiteral("没有票据类型，无法统计！")});
    QCOMPARE(control<FlexGrid>(&window, QStringLiteral("MSFlexGrid1"))->rows(), 1);
}

// Each row gives the types ticked and the whole grid expected. 一部 shows 1 for type 2 because A10,
// open in the issue lines but back in stock, is not counted with A2.
void tst_BillReports::summary_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("expected");
    // "-" only where the department holds nothing at all; 0 where it holds other types.
    QTest::newRow("one type") << QStringList{QStringLiteral("2 收据")}
                              << QStringList{QStringLiteral("序|部门名称|2 收据"), QStringLiteral("1|一部|1"),
                                             QStringLiteral("2|二部|1"), QStringLiteral("3|三部|-"),
                                             QStringLiteral("|合计：|2")};
    // A3 is with 一部 and A8 with 二部. 三部 gets a dash and adds nothing to the total.
    QTest::newRow("type 10 only") << QStringList{QStringLiteral("10 发票")}
                                  << QStringList{QStringLiteral("序|部门名称|10 发票"), QStringLiteral("1|一部|1"),
                                                 QStringLiteral("2|二部|1"), QStringLiteral("3|三部|-"),
                                                 QStringLiteral("|合计：|2")};
    // The types are listed here as 2, then 10, but the columns come as 10, then 2: the tree sorts
    // the codes as text, unlike the stock statistics. The order of this list has no effect,
    // because tick() walks the tree.
    QTest::newRow("both, tree order") << QStringList{QStringLiteral("2 收据"), QStringLiteral("10 发票")}
                                      << QStringList{QStringLiteral("序|部门名称|10 发票|2 收据"),
                                                     QStringLiteral("1|一部|1|1"), QStringLiteral("2|二部|1|1"),
                                                     QStringLiteral("3|三部|-|-"), QStringLiteral("|合计：|2|2")};
}

void tst_BillReports::summary()
{
    QFETCH(QStringList, types);
    QFETCH(QStringList, expected);
    // 二部 holds A8 (type 10) and A9 (type 2, issued again after 三部 returned it).
    frm部门票据领用汇总 window;
    QCOMPARE(control<QLabel>(&window, QStringLiteral("Label1"))->font().pointSizeF(), 10.5);
    // 四部 is left unticked and so must not show up as a row.
    tick(control<QTreeWidget>(&window, QStringLiteral("TreeView1")), {QStringLiteral("01 一部"), QStringLiteral("02 二部"), QStringLiteral("03 三部")});
    tick(control<QTreeWidget>(&window, QStringLiteral("TreeView2")), types);
    window.runStatistics();
    QCOMPARE(gridRows(control<FlexGrid>(&window, QStringLiteral("MSFlexGrid1"))), expected);
}

// The wait cursor has to be up whenever the grid changes. The model's signals are used as probes,
// since they fire in the middle of the run, where the test could not look otherwise.
void tst_BillReports::summaryWaitCursorUntilFilled()
{
    frm部门票据领用汇总 window;
    tick(control<QTreeWidget>(&window, QStringLiteral("TreeView1")), {QStringLiteral("01 一部"), QStringLiteral("02 二部")});
    tick(control<QTreeWidget>(&window, QStringLiteral("TreeView2")), {QStringLiteral("2 收据")});
    QList<bool> waiting;
    // Notes for one change whether the wait cursor was showing. With no override cursor the
    // pointer is null, which counts as not waiting.
    const auto note = [&] {
        const QCursor *cursor = QApplication::overrideCursor();
        waiting << (cursor && cursor->shape() == Qt::WaitCursor);
    };
    QAbstractItemModel *model = control<FlexGrid>(&window, QStringLiteral("MSFlexGrid1"))->model();
    // Three signals are watched because rows can reach the model as changed cells, inserted rows
    // or a reset.
    connect(model, &QAbstractItemModel::dataChanged, this, note);
    connect(model, &QAbstractItemModel::rowsInserted, this, note);
    connect(model, &QAbstractItemModel::modelReset, this, note); // typed rows arrive as a reset
    window.runStatistics();
    // Without this the next check would pass even if no signal had come, as an empty list contains
    // no false.
    QVERIFY(!waiting.isEmpty());
    QVERIFY(!waiting.contains(false));
    // The cursor is not expected to be back the moment the report returns. QTRY_VERIFY runs the
    // event loop until it is, or fails when its time is up.
    QTRY_VERIFY(!QApplication::overrideCursor()); // once the program waits for the user again
}

// Each row leaves one of the two trees without a tick; the other has one, so that just one message
// can be due.
void tst_BillReports::summaryRefusals_data()
{
    QTest::addColumn<QStringList>("departments");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QString>("message");
    QTest::newRow("no department") << QStringList{} << QStringList{QStringLiteral("2 收据")}
                                   << QStringLiteral("请选择要统计的部门！");
    // This message ends in an ASCII exclamation mark and the one above in a full-width one. The
    // texts are compared exactly, so the difference matters.
    QTest::newRow("no type") << QStringList{QStringLiteral("01 一部")} << QStringList{}
                             << QStringLiteral("请选择收费项目!");
}

void tst_BillReports::summaryRefusals()
{
    QFETCH(QStringList, departments);
    QFETCH(QStringList, types);
    QFETCH(QString, message);
    TestResponder responder;
    frm部门票据领用汇总 window;
    tick(control<QTreeWidget>(&window, QStringLiteral("TreeView1")), departments);
    tick(control<QTreeWidget>(&window, QStringLiteral("TreeView2")), types);
    window.runStatistics();
    QCOMPARE(responder.texts(), QStringList{message});
    // A refused report must leave the grid with its header row alone.
    QCOMPARE(control<FlexGrid>(&window, QStringLiteral("MSFlexGrid1"))->rows(), 1);
}

// The cells are row number, type, book, date stocked in, date issued, bill range, copies and a
// hidden column that is empty here.
void tst_BillReports::booksHeld_data()
{
    QTest::addColumn<QString>("department");
    QTest::addColumn<QStringList>("expected");
    // A3 comes before A2 because type code "10" sorts before "2" as text. A10 is missing although
    // its issue line is open, because the book itself is back in stock.
    QTest::newRow("two types, by type code")
        << QStringLiteral("01 一部")
        << QStringList{QStringLiteral("1|发票|A3|2024-01-06|2024-03-01|1001-1025|25|"),
                       QStringLiteral("2|收据|A2|2024-01-05|2024-03-01|0001-0050|50|")};
    // A7 was written off and A9 returned, so 三部 holds nothing and the list stays empty.
    QTest::newRow("closed lines only") << QStringLiteral("03 三部") << QStringList{};
}

void tst_BillReports::booksHeld()
{
    QFETCH(QString, department);
    QFETCH(QStringList, expected);
    frm管理处现有票据查询 window;
    auto *box = control<QComboBox>(&window, QStringLiteral("Combo1"));
    QCOMPARE(box->count(), 3); // 四部 receives no books
    QCOMPARE(control<FlexGrid>(&window, QStringLiteral("MSFlexGrid2"))->rows(), 1); // nothing listed before a choice
    // Lists 二部 first so that the grid has rows in it. The second listing must replace them, and
    // for 三部 it must clear them.
    box->setCurrentIndex(box->findText(QStringLiteral("02 二部")));
    window.listBooks();
    box->setCurrentIndex(box->findText(department));
    window.listBooks();
    // The header is cut off, since the expected rows hold books alone.
    QCOMPARE(gridRows(control<FlexGrid>(&window, QStringLiteral("MSFlexGrid2"))).mid(1), expected);
    // A width of 0 hides the last column, the one behind the bar that ends each expected row.
    QCOMPARE(control<FlexGrid>(&window, QStringLiteral("MSFlexGrid2"))->colWidth(7), 0);
}

// Each row has the book and bill typed, the message expected or an empty text for none, and the
// full text shown. When the window refuses or finds nothing, the heading alone is left.
void tst_BillReports::singleBill_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("bill");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    const QString head = QStringLiteral("票据信息：");
    // A field of blanks counts as not filled in.
    QTest::newRow("book blank") << QStringLiteral("  ") << QStringLiteral("0001")
                                << QStringLiteral("请输入入库单编号！") << head;
    QTest::newRow("bill blank") << QStringLiteral("A2") << QStringLiteral(" ")
                                << QStringLiteral("请输入票据编号！") << head;
    // A2 does have a bill 0001, but numbers are matched as text, so "1" does not find it.
    QTest::newRow("no leading zeros") << QStringLiteral("A2") << QStringLiteral("1")
                                      << QStringLiteral("票据信息不存在！") << head;
    // A6 has a bill 0001 too, but its type Z1 is a custom format and not one of the bill types, so
    // the bill counts as not there.
    QTest::newRow("custom format") << QStringLiteral("A6") << QStringLiteral("0001")
                                   << QStringLiteral("票据信息不存在！") << head;
    // Blanks around the book number are dropped before the look-up. A1 has no issue line, which
    // gives 无 for the department.
    QTest::newRow("never issued") << QStringLiteral(" A1 ") << QStringLiteral("0001") << QString()
                                  << head + QStringLiteral("\n票据类型：收据\n状态：在库\n领用部门：无\n\n开票信息：\n未开票据");
    // Another program may leave the department an empty text where it means none.
    QTest::newRow("never issued, an empty department") << QStringLiteral("A1") << QStringLiteral("0002") << QString()
                                  << head + QStringLiteral("\n票据类型：收据\n状态：在库\n领用部门：无\n\n开票信息：\n未开票据");
    // The stored 12.5 is shown with two decimals and the date with slashes. The department comes
    // as code and name.
    QTest::newRow("issued bill") << QStringLiteral("A2") << QStringLiteral("0002") << QString()
                                 << head + QStringLiteral("\n票据类型：收据\n状态：领用\n领用部门：01 一部\n\n"
                                                          "开票信息：\n开票部门：01 一部\n开票日期：2024/03/05"
                                                          "\n开票金额：12.50\n开票人：张三");
    // A bill with a date and an amount counts as used even without a department. Code and name are
    // then both empty, and the blank between them is what is left after the colon.
    QTest::newRow("whole amount, no department")
        << QStringLiteral("A2") << QStringLiteral("0003") << QString()
        << head + QStringLiteral("\n票据类型：收据\n状态：领用\n领用部门：01 一部\n\n"
                                 "开票信息：\n开票部门： \n开票日期：2024/03/06\n开票金额：8.00\n开票人：");
    // A9 has a closed line for 三部 and an open one for 二部, and both are shown. The state comes from
    // the book, so it reads 领用 in both blocks, and the part about use follows once at the end.
    QTest::newRow("two departments") << QStringLiteral("A9") << QStringLiteral("0151") << QString()
                                     << head + QStringLiteral("\n票据类型：收据\n状态：领用\n领用部门：02 二部\n\n"
                                                              "\n票据类型：收据\n状态：领用\n领用部门：03 三部\n\n"
                                                              "开票信息：\n未开票据");
}

// Types into both fields, looks the bill up and compares the messages and the text. The text is
// checked on refusals too, which shows that no details appear then.
void tst_BillReports::singleBill()
{
    QFETCH(QString, book);
    QFETCH(QString, bill);
    QFETCH(QString, message);
    QFETCH(QString, text);
    TestResponder responder;
    frm票据使用查询 window;
    control<QLineEdit>(&window, QStringLiteral("Text2"))->setText(book);
    control<QLineEdit>(&window, QStringLiteral("Text1"))->setText(bill);
    window.lookUp();
    // An empty message in the row means no message may appear, so the expected list is empty and
    // does not hold one blank text.
    QCOMPARE(responder.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QString shown = control<QPlainTextEdit>(&window, QStringLiteral("Text3"))->toPlainText();
    QCOMPARE(shown, text);
}

// The windows need a QApplication, which QTEST_MAIN sets up here because the test uses Qt Widgets.
QTEST_MAIN(tst_BillReports)
#include "tst_billreports.moc"
