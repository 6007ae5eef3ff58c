/*
 * Drives the expense payment window through its own controls and document against a test database,
 * then checks both what the screen shows and what the tables hold. init() seeds the departments,
 * connects, installs the responder that answers message boxes and sets the signed-in user; a test
 * then adds claims with claimSql() and calls openWindow(), which lists them. The pages show what
 * was read at the last listing, so rows inserted later appear after another refresh. Controls are
 * found by object name, directly or through the per-page name tables and pageControl(). The
 * window, responder and database are members that cleanup() takes down in that order.
 */
#include "payment/CounterAccountPanel.h"
#include "payment/MarkPictures.h"
#include "payment/frm报销支付确认.h"
#include "ui/FlexGrid.h"
#include "base/Money.h"
#include "ui/Twips.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "support/Controls.h"
#include "support/EngineSteps.h"
#include "support/Gestures.h"
#include "support/HourglassWatch.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"
#include "voucherprint/VoucherFixture.h"

#include "base/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QTabBar>
#include <QFileInfo>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTreeWidget>

#include <array>

namespace {

// A page's controls by their control names, in page order: cash, cheque, online bank.
using PageNames = std::array<const char *, 3>;
// These tables are indexed by int(PaymentPage), so their order must follow that enum:
// PaymentPage::Cheque is 1 and picks MSFlexGrid2.
const PageNames kGrids{"MSFlexGrid1", "MSFlexGrid2", "MSFlexGrid3"};
// The numbers in the names do not follow the page order: Label4 belongs to the cheque page and
// Label3 to the online bank page. Sorting the entries would pair pages with the wrong controls.
const PageNames kUnpaidTotals{"Label2", "Label4", "Label3"};
const PageNames kRunningTotals{"Text1", "Text2", "Text3"};
const PageNames kConfirmButtons{"Command2", "Command4", "Command6"};
const PageNames kPrintButtons{"Command7", "Command23", "Command8"};
const PageNames kFileButtons{"Command1", "Command3", "Command5"};
const PageNames kReturnButtons{"Command14", "Command15", "Command16"};

// Looks a page's control up by its name in one of the tables above; T is the widget type the
// caller needs. The index is not checked, so a test whose data uses -1 for "no page" has to branch
// off before it calls this.
template<class T>
T *pageControl(const QWidget *w, PaymentPage page, const PageNames &names)
{
    return control<T>(w, QLatin1String(names[int(page)]));
}

// A claim row with everything a payment list asks for; `changes` overrides columns.
QString claimSql(int id, const QString &method, const QString &changes = {})
{
    // arg(id) replaces every %1 at once and arg(method) then fills %2. Id 7 gives number BX7,
    // voucher number o20240100007 and one line of 100 with no tax, so a plain claim adds 100.00 to
    // a page's total. The overrides run as an UPDATE after the insert, which lets a test set a
    // column to NULL or to a value of its own.
    return QStringLiteral(
               "INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报销日期], [审批日期], [审批通过], "
               "[付款方式], [报销人], [对方单位名称], [凭证编号], [出纳退回]) VALUES (%1, 'BX%1', '日常报销', 'D1', "
               "'2024-01-15 00:00:00', '2024-01-16 00:00:00', 1, '%2', '甲%1', '单位%1', 'o2024010000%1', 0);"
               "INSERT INTO [报销单明细] ([报销单ID], [科目代号], [摘要], [金额], [税额]) VALUES (%1, 'K', '摘要%1', 100, 0);")
               .arg(id)
               .arg(method)
           + (changes.isEmpty() ? QString() : QStringLiteral("UPDATE [报销单表] SET %1 WHERE [报销单ID] = %2;").arg(changes).arg(id));
}

// The claims a page lists, as its grid shows them: grid row r is list row r - 1.
QStringList listedIds(frm报销支付确认 *w, PaymentPage page)
{
    // The ids come from the document and the row count from the grid, so one comparison in a test
    // covers both.
    QStringList ids;
    for (const ClaimRow &claim : w->document().page(page).claims)
        ids << QString::number(claim.id);
    // The grid has one heading row more than there are claims. If the two are out of step, an
    // extra entry spoils the result: claims 1 and 2 over a grid of 2 rows give "1", "2", "(grid
    // rows differ)", and the caller's comparison fails.
    if (pageControl<FlexGrid>(w, page, kGrids)->rows() != ids.size() + 1)
        ids << QStringLiteral("(grid rows differ)");
    return ids;
}

} // namespace

// Qt Test finds its tests among the private slots, so a new test has to be declared there to run
// at all. A slot ending in _data() is not a test of its own: it supplies the rows for the slot of
// the same name without the ending.
class tst_PaymentWindow : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and again before each data row, so that no row sees claims
    // or marks left by another.
    void init();
    // Runs after each test function or data row, also when a check in it has failed.
    void cleanup();
    void controlsKeepTheirNames();
    void narrowedTopBarKeepsItsControlsApart();
    void listing_data();
    void listing();
    void cellFormats_data();
    void cellFormats();
    void oddRowsAreTinted();
    void marksKeepTheRunningTotal();
    void pageFollowsItsClaims();
    void refreshNeedsADepartment();
    void refreshWaitsUnderOneHourglass();
    void oldClaimsGoBeforeTheRead();
    void failedRefreshEmptiesThePage_data();
    void failedRefreshEmptiesThePage();
    void eachPageShowsItsOwnHeading();
    void cashierReturn();
    void cashierReturnOfTheRowDraggedTo();
    void cashierReturnRefusals_data();
    void cashierReturnRefusals();
    void cashierReturnByKeys();
    void cashierReturnClosesToTheList_data();
    void cashierReturnClosesToTheList();
    void refusalLeavesTheFocusOnWhatItNames_data();
    void refusalLeavesTheFocusOnWhatItNames();
    void firstDownChoosesTheOnlyClaim();
    void ctrlTabTurnsThePages_data();
    void ctrlTabTurnsThePages();
    void turnedPageTakesTheFocusToItsList_data();
    void turnedPageTakesTheFocusToItsList();
    void counterAccounts();
    void counterAccountStaysChosen_data();
    void counterAccountStaysChosen();
    void firstDownTakesTheFirstCounterAccount();
    void confirmAndWriteTheFile();
    void paymentsAndFilesTakeTheOpeningTime();
    void confirmationPaysOnlyWhatWasMarked();
    void confirmationBlocksInputToTheWindow();
    void voucherNumbering_data();
    void voucherNumbering();
    void printButtonOpensTheVoucherWindow();
    void keysChooseTheRow_data();
    void keysChooseTheRow();
    void keysTickWhatIsPaidAndPrinted_data();
    void keysTickWhatIsPaidAndPrinted();
    void spaceIsRefusedAsAClickIs();
    void keysOpenTheClaimsLines_data();
    void keysOpenTheClaimsLines();
    void counterAccountsOpenOnKeys();
    void panelsKeepTheKeys_data();
    void panelsKeepTheKeys();
    void headingsMarkChooseAndOpenNothing_data();
    void departmentDropDownTakesTheKeys_data();
    void departmentDropDownTakesTheKeys();
    void departmentDropsDownOnKeys_data();
    void departmentDropsDownOnKeys();
    void headingsMarkChooseAndOpenNothing();

private:
    // Builds and shows the window, chooses department D1 and lists all pages. The returned pointer
    // is borrowed: m_window keeps the ownership. The default cut-off of 31 January lets in the
    // claims of claimSql(), dated 15 January.
    frm报销支付确认 *openWindow(const QDate &cutOff = QDate(2024, 1, 31));

    // Members are destroyed in reverse order of declaration, so even without cleanup() the window
    // would go before the responder, and the responder before the database.
    std::unique_ptr<TestDatabase> m_db;
    // Collects the messages and the files opened, and hands out the answers a test has queued.
    std::unique_ptr<TestResponder> m_responder;
    // Empty until a test opens the window, and empty again once ctrlTabTurnsThePages() has
    // released it to its MDI area; the reset in cleanup() then does nothing.
    std::unique_ptr<frm报销支付确认> m_window;
};

void tst_PaymentWindow::init()
{
    m_db = std::make_unique<TestDatabase>();
    // D2 stands below D1 from 2020 on, which the sub-department row of listing_data() and the
    // department tree tests rely on. K is the account the claim lines of claimSql() are booked to.
    m_db->exec(QStringLiteral("INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('D1', '物业一部'), ('D2', '物业二部');"
                              "INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号], [起始日期]) VALUES ('D2', 'D1', '2020-01-01');"
                              "INSERT INTO [财务科目] ([科目代号], [科目名称]) VALUES ('K', '办公费');"));
    // A check that fails in init() makes Qt Test skip the test function, so no test goes on
    // without a connection.
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    // The record is global, so it is set afresh for each test. Its second field is the name
    // cashierReturn() expects to find stored in 出纳.
    LoginRecord = LoginRecordFields::fromFields({"1001", "张敏", "0101", "财务部", "P001", "出纳"});
}

void tst_PaymentWindow::cleanup()
{
    // The window goes first, while the responder and the database still exist, so that nothing
    // done during its destruction can reach for an object already gone.
    m_window.reset();
    m_responder.reset();
    m_db.reset();
}

// However narrow the window is made, the controls of its top bar stay side by side, none over another.
void tst_PaymentWindow::narrowedTopBarKeepsItsControlsApart()
{
    // openWindow() has already shown the window at its usual size; the resize below is what
    // squeezes the bar.
    frm报销支付确认 *w = openWindow();
    w->resize(795, 600);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QList<QWidget *> controls;
    // geometry() is relative to the parent, so rectangles can be compared only between children of
    // the same parent. Widgets nested deeper would have other origins and give false overlaps.
    for (QWidget *child : control<QWidget>(w, "Picture2(0)")->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // A hidden control takes no room on screen, yet its geometry may still lie over a visible
        // one.
        if (child->isVisible())
            controls << child;
    }
    // Without this the loops below would pass on an empty or nearly empty list, for instance if
    // the bar's controls moved to another parent.
    QVERIFY(controls.size() > 5);
    // Compares each pair once, j starting after i: six controls make 15 comparisons.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                     qPrintable(controls[i]->objectName() + u' ' + controls[j]->objectName()));
        }
    }
}

// The department and the cut-off day must be set before the refresh, because the listing reads
// with both; without a department refreshAllPages() asks for one and lists nothing, as
// refreshNeedsADepartment() shows.
frm报销支付确认 *tst_PaymentWindow::openWindow(const QDate &cutOff)
{
    // The new window is built before the assignment destroys one that m_window may still hold, so
    // pointers from an earlier openWindow() are dead after this.
    m_window = std::make_unique<frm报销支付确认>();
    m_window->show();
    // Set on the document directly, so that most tests do not depend on the department tree;
    // departmentDropDownTakesTheKeys() covers the way through the tree.
    m_window->document().chooseDepartment(QStringLiteral("D1"));
    control<QDateEdit>(m_window.get(), "DTPicker4")->setDate(cutOff);
    m_window->refreshAllPages();
    return m_window.get();
}

// Other windows, the menu table and the tests know the controls by these names.
void tst_PaymentWindow::controlsKeepTheirNames()
{
    frm报销支付确认 *w = openWindow();
    const QStringList names = {"Text10", "Command11", "Check1", "DTPicker4", "Command12", "Combo1", "Label8", "Command13",
                               "TreeView1", "TabStrip1", "MSFlexGrid1", "MSFlexGrid2", "MSFlexGrid3", "Text1", "Text2",
                               "Text3", "DTPicker1", "Command2", "Command4", "Command6", "Command7", "Command23", "Command8",
                               "Command1", "Command14", "Command20", "Picture1", "Text4", "Command18", "Command19",
                               "Picture5", "MSFlexGrid4", "Command24", "Picture6", "MSFlexGrid5", "Combo2", "Text5(0)",
                               "Text5(1)", "Command28", "Command29", "Command30", "Command25", "Picture7"};
    // The name is passed as the failure message, since a bare failed check in a loop would not
    // tell which control is gone.
    for (const QString &name : names)
        QVERIFY2(w->findChild<QWidget *>(name), qPrintable(name));
    // A name that can be found may still sit on the wrong control, so a caption and a parent are
    // checked as well.
    QCOMPARE(control<QPushButton>(w, "Command12")->text(), QStringLiteral("刷新"));
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid2")->parentWidget(), control(w, "Picture3(1)")); // the cheque page's grid
}

// The rows start from the claim claimSql() makes, which is listed, and change at most one column
// of it. A row that expects page -1 therefore shows that this one column is enough to keep the
// claim off all pages.
void tst_PaymentWindow::listing_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<int>("page"); // -1: no page
    QTest::newRow("cash") << "现金" << "" << 0;
    QTest::newRow("cheque") << "银行--支票" << "" << 1;
    QTest::newRow("online bank") << "银行-网上银行" << "" << 2;
    QTest::newRow("internal settlement") << "内部结算" << "" << 2;
    // A NULL flag is not taken as 0: the claim stays off the list, just as one with the flag set
    // does.
    QTest::newRow("returned flag null") << "现金" << "[出纳退回] = NULL" << -1;
    QTest::newRow("claim type null") << "现金" << "[报销单类型] = NULL" << -1;
    QTest::newRow("generated by a cost-sharing") << "现金" << "[报销单类型] = '分摊自动生成'" << -1;
    QTest::newRow("voided") << "现金" << "[作废日期] = '2024-01-20 00:00:00'" << -1;
    QTest::newRow("not approved") << "现金" << "[审批通过] = 0" << -1;
    QTest::newRow("approval pending") << "现金" << "[审批日期] = NULL" << -1;
    QTest::newRow("paid") << "现金" << "[财务支付确认日期] = '2024-01-20 00:00:00'" << -1;
    QTest::newRow("returned") << "现金" << "[出纳退回] = 1" << -1;
    QTest::newRow("unknown department") << "现金" << "[部门代号] = 'ZZ'" << -1;
    // init() places D2 below D1, yet choosing D1 alone does not bring in the claims of D2.
    QTest::newRow("sub-department not included") << "现金" << "[部门代号] = 'D2'" << -1;
    // The cut-off counts as midnight at the start of the picked day. With 31 January picked, a
    // claim stamped 00:00 on that day is listed and one stamped 10:00 is not.
    QTest::newRow("cut-off day at midnight") << "现金" << "[报销日期] = '2024-01-31 00:00:00'" << 0;
    QTest::newRow("cut-off day at ten") << "现金" << "[报销日期] = '2024-01-31 10:00:00'" << -1;
    QTest::newRow("day after the cut-off") << "银行-网上银行" << "[报销日期] = '2024-02-01 00:00:00'" << -1;
    // The same date keeps a claim off the online bank page in the row above, so the cut-off is a
    // matter of the page and not of the window as a whole.
    QTest::newRow("cheque ignores the cut-off") << "银行--支票" << "[报销日期] = '2024-02-01 00:00:00'" << 1;
}

void tst_PaymentWindow::listing()
{
    QFETCH(QString, method);
    QFETCH(QString, changes);
    QFETCH(int, page);
    m_db->exec(claimSql(7, method, changes));
    frm报销支付确认 *w = openWindow();
    // All three pages are looked at, so a claim that appears on a second page fails as well. An
    // expected page of -1 equals no index, which asks for three empty lists.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(listedIds(w, PaymentPage(i)), i == page ? QStringList{"7"} : QStringList());
    // A claim is left out silently: leaving it off the list must not raise a message.
    QVERIFY(m_responder->messages.isEmpty());
}

// The three amounts are the sum of the lines, the sum of their tax and both together. Two lines of
// 10 and 2.5 without tax give 12.50, 0.00 and 12.50.
void tst_PaymentWindow::cellFormats_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QStringList>("amounts"); // columns 7, 8, 9
    QTest::addColumn<QString>("label");
    QTest::newRow("cash") << 0 << "现金" << "(7, 'K', '甲', 10, 0), (7, 'K', '乙', 2.5, 0)"
                          << QStringList{"12.50", "0.00", "12.50"} << "合计未支付金额：12.50";
    // On the cheque and online bank pages the last amount is a plain number, 12.5 rather than
    // 12.50, while the heading above the list keeps two decimals.
    QTest::newRow("cheque plain amount") << 1 << "银行--支票" << "(7, 'K', '甲', 10, 0), (7, 'K', '乙', 2.5, 0)"
                                         << QStringList{"12.50", "0.00", "12.5"} << "合计未支付金额：12.50";
    // Here the tax counts: 90 and 10 make 100, shown without decimals in the plain column and as
    // 100.00 in the heading.
    QTest::newRow("online whole amount") << 2 << "银行-网上银行" << "(7, 'K', '甲', 90, 10)"
                                         << QStringList{"90.00", "10.00", "100"} << "合计未支付金额：100.00";
    // In SQL a sum over nothing but NULL is itself NULL; the row asks that it be shown as 0.00 and
    // does not swallow the 30.
    QTest::newRow("tax all null") << 0 << "现金" << "(7, 'K', '甲', 30, NULL)" << QStringList{"30.00", "0.00", "30.00"}
                                  << "合计未支付金额：30.00";
    // A claim with no lines at all is still listed, with zero amounts and an empty summary,
    // instead of dropping out of the list.
    QTest::newRow("cash claim without lines") << 0 << "现金" << "" << QStringList{"0.00", "0.00", "0.00"}
                                              << "合计未支付金额：0.00";
}

void tst_PaymentWindow::cellFormats()
{
    QFETCH(int, page);
    QFETCH(QString, method);
    QFETCH(QString, lines);
    QFETCH(QStringList, amounts);
    QFETCH(QString, label);
    // Removes the line of 100 that claimSql() adds, so that the amounts come from the row's own
    // lines alone.
    m_db->exec(claimSql(7, method) + QStringLiteral("DELETE FROM [报销单明细];"));
    // An INSERT with nothing after VALUES would be a syntax error, so the row without lines skips
    // it.
    if (!lines.isEmpty())
        m_db->exec(QStringLiteral("INSERT INTO [报销单明细] ([报销单ID], [科目代号], [摘要], [金额], [税额]) VALUES ") + lines + u';');
    frm报销支付确认 *w = openWindow();
    FlexGrid *grid = pageControl<FlexGrid>(w, PaymentPage(page), kGrids);
    QCOMPARE(grid->rows(), 2);
    QCOMPARE((QStringList{grid->textMatrix(1, 7), grid->textMatrix(1, 8), grid->textMatrix(1, 9)}), amounts);
    QCOMPARE(pageControl<QLabel>(w, PaymentPage(page), kUnpaidTotals)->text(), label);
    QCOMPARE(grid->textMatrix(1, 0), QStringLiteral("1"));
    QCOMPARE(grid->textMatrix(1, 3), QStringLiteral("o20240100007"));
    // With several lines the summary is that of the first one, 甲 and not 乙.
    QCOMPARE(grid->textMatrix(1, 4), lines.isEmpty() ? QString() : QStringLiteral("甲"));
    QCOMPARE(grid->textMatrix(1, 5), QStringLiteral("2024/01/15"));
    QCOMPARE(grid->textMatrix(1, 6), QStringLiteral("2024/01/16"));
    QCOMPARE(grid->textMatrix(1, 10), QStringLiteral("物业一部"));
    // Counted from the right edge, so the check does not depend on how many columns the page has
    // before it.
    QCOMPARE(grid->textMatrix(1, grid->cols() - 4), QStringLiteral("…"));
    QCOMPARE(w->document().page(PaymentPage(page)).claims.value(0).number, QStringLiteral("BX7"));
    // The last column stays in the grid with no width, so it is there for the code but not for the
    // user.
    QCOMPARE(grid->colWidth(grid->cols() - 1), 0);
    // A cache key identifies the pixmap's contents and is shared by its copies, so comparing keys
    // tells which mark picture a cell holds without comparing pixels.
    QCOMPARE(grid->cellPictureKey(1, 2), MarkPictures::printOff().cacheKey());
}

// Three claims give two odd rows and one even row between them. The tint covers columns 3 to 15,
// and the checks sit on both edges: 3 and 15 are inside, 2 and 16 outside.
void tst_PaymentWindow::oddRowsAreTinted()
{
    m_db->exec(claimSql(1, QStringLiteral("现金")) + claimSql(2, QStringLiteral("现金")) + claimSql(3, QStringLiteral("现金")));
    FlexGrid *grid = control<FlexGrid>(openWindow(), "MSFlexGrid1");
    const QColor tint(208, 248, 255);
    QCOMPARE(grid->cellBackColor(1, 3), tint);
    QCOMPARE(grid->cellBackColor(1, 15), tint);
    QCOMPARE(grid->cellBackColor(3, 9), tint);
    QVERIFY(grid->cellBackColor(2, 9) != tint);
    QVERIFY(grid->cellBackColor(1, 2) != tint);
    QVERIFY(grid->cellBackColor(1, 16) != tint);
}

// Walks the pay marks of three claims: the first worth 100, the second 12.50 and the third without
// a voucher number. Their dates rise with their ids, so claim n stands in grid row n.
void tst_PaymentWindow::marksKeepTheRunningTotal()
{
    m_db->exec(claimSql(1, QStringLiteral("现金")) + claimSql(2, QStringLiteral("现金"), QStringLiteral("[报销日期] = '2024-01-20'"))
               + QStringLiteral("UPDATE [报销单明细] SET [金额] = 12.5 WHERE [报销单ID] = 2;")
               + claimSql(3, QStringLiteral("现金"), QStringLiteral("[凭证编号] = NULL, [报销日期] = '2024-01-25'")));
    frm报销支付确认 *w = openWindow();
    FlexGrid *grid = control<FlexGrid>(w, "MSFlexGrid1");
    // Stands for a mouse click: gridClick() takes the cell from the grid's current row and column,
    // so both have to be set before the call. It returns the running total as the box then shows
    // it.
    const auto click = [&](int row, int col) {
        grid->setRow(row);
        grid->setCol(col);
        w->gridClick(PaymentPage::Cash);
        return pageControl<QLineEdit>(w, PaymentPage::Cash, kRunningTotals)->text();
    };
    QCOMPARE(pageControl<QLineEdit>(w, PaymentPage::Cash, kRunningTotals)->text(), QStringLiteral("0.00"));
    QCOMPARE(click(1, 1), QStringLiteral("100.00"));
    QCOMPARE(grid->cellPictureKey(1, 1), MarkPictures::payOn().cacheKey());
    // 100 for claim 1 and 12.50 for claim 2 make 112.50; taking the marks off one after the other
    // leaves 12.50 and then 0.00.
    QCOMPARE(click(2, 1), QStringLiteral("112.50"));
    // Keys sent to the box must not get into it, since a total altered by hand would no longer
    // match the marks.
    QTest::keyClicks(pageControl<QLineEdit>(w, PaymentPage::Cash, kRunningTotals), QStringLiteral("9"));
    QCOMPARE(pageControl<QLineEdit>(w, PaymentPage::Cash, kRunningTotals)->text(), QStringLiteral("112.50")); // only marks change it
    QCOMPARE(click(1, 1), QStringLiteral("12.50"));
    QCOMPARE(click(2, 1), QStringLiteral("0.00"));
    QVERIFY(m_responder->messages.isEmpty());
    // No voucher number yet: refused, nothing changes.
    QCOMPARE(click(3, 1), QStringLiteral("0.00"));
    QCOMPARE(m_responder->texts(), QStringList{QStringLiteral("凭证未打印，不能做支付处理")});
    QCOMPARE(grid->cellPictureKey(3, 1), MarkPictures::payOff().cacheKey());
    // Marking for printing is allowed without a voucher number, unlike marking for payment,
    // because printing is what gets the claim its number. A second click takes the mark off.
    click(3, 2);
    QCOMPARE(grid->cellPictureKey(3, 2), MarkPictures::printOn().cacheKey());
    click(3, 2);
    QCOMPARE(grid->cellPictureKey(3, 2), MarkPictures::printOff().cacheKey());
    // Listing again clears every mark; the refresh resets the total.
    click(1, 1);
    w->refreshAllPages();
    QCOMPARE(grid->cellPictureKey(1, 1), MarkPictures::payOff().cacheKey());
    QCOMPARE(pageControl<QLineEdit>(w, PaymentPage::Cash, kRunningTotals)->text(), QStringLiteral("0.00"));
}

// The page's grid shows the document's claims as its operations change them, whoever calls
// them: marks, voucher numbers, a claim returned.
void tst_PaymentWindow::pageFollowsItsClaims()
{
    // Claim 2 has no voucher number, so numberVouchers() has something to do; the dates keep the
    // claims in the order of their ids.
    m_db->exec(claimSql(1, QStringLiteral("现金")) + claimSql(2, QStringLiteral("现金"), QStringLiteral("[凭证编号] = NULL, [报销日期] = '2024-01-20'"))
               + claimSql(3, QStringLiteral("现金"), QStringLiteral("[报销日期] = '2024-01-25'")));
    frm报销支付确认 *w = openWindow();
    FlexGrid *grid = control<FlexGrid>(w, "MSFlexGrid1");
    // The operations below are called on the document itself, without gridClick() or a button, so
    // the grid can follow only by hearing of the change from the document.
    PaymentDocument &document = w->document();
    // Returns a copy of the claim as it is at the time of the call, so each use reads the present
    // state.
    const auto listed = [&](int index) { return document.page(PaymentPage::Cash).claims.at(index); };
    QCOMPARE(listedIds(w, PaymentPage::Cash), (QStringList{"1", "2", "3"}));
    // The document counts claims from 0 and the grid counts rows from 1 under its heading: index 2
    // is claim 3 in grid row 3.
    QVERIFY(document.toggleMark(PaymentPage::Cash, 2).isDone());
    QCOMPARE(grid->cellPictureKey(3, ClaimColumn::PayMark), MarkPictures::payOn().cacheKey());
    document.togglePrintMark(PaymentPage::Cash, 1);
    QCOMPARE(grid->cellPictureKey(2, ClaimColumn::PrintMark), MarkPictures::printOn().cacheKey());
    QCOMPARE(grid->cellPictureKey(1, ClaimColumn::PrintMark), MarkPictures::printOff().cacheKey());
    // Claim 2 was marked for printing above and has no number, so it is the one to be numbered.
    QVERIFY(document.numberVouchers(PaymentPage::Cash, document.claimsToNumber(PaymentPage::Cash), QDate::currentDate())
                .isDone());
    QVERIFY(!listed(1).voucherNumber.isEmpty());
    QCOMPARE(grid->textMatrix(2, ClaimColumn::VoucherNumber), listed(1).voucherNumber);
    // The rows after a returned claim move up, their marks with them.
    QVERIFY(document.returnClaim(PaymentPage::Cash, 2, QStringLiteral("退回"), QStringLiteral("1001")).isDone());
    QCOMPARE(listedIds(w, PaymentPage::Cash), (QStringList{"1", "3"}));
    QCOMPARE(grid->textMatrix(2, ClaimColumn::Summary), QStringLiteral("摘要3"));
    // The row number is counted anew rather than carried along: claim 3, once in row 3, now shows
    // 2.
    QCOMPARE(grid->textMatrix(2, 0), QStringLiteral("2"));
    // The pay mark set on claim 3 has moved to row 2 with it, while the print mark that stood in
    // row 2 has gone with claim 2. A grid that kept its pictures by row would show the opposite.
    QCOMPARE(grid->cellPictureKey(2, ClaimColumn::PayMark), MarkPictures::payOn().cacheKey());
    QCOMPARE(grid->cellPictureKey(2, ClaimColumn::PrintMark), MarkPictures::printOff().cacheKey());
}

// From the first page read to the counter-accounts, the refresh keeps the hourglass up: never
// the arrow while one page is shown and the next one read.
void tst_PaymentWindow::refreshWaitsUnderOneHourglass()
{
    m_db->exec(claimSql(1, QStringLiteral("现金")) + claimSql(2, QStringLiteral("银行--支票"))
               + claimSql(3, QStringLiteral("银行-网上银行")));
    frm报销支付确认 *w = openWindow();
    // Opening the window listed the pages too, so the cursor of that refresh must be gone before
    // the watch begins. QTRY_VERIFY runs the event loop until it is.
    QTRY_VERIFY(!QApplication::overrideCursor());
    HourglassWatch watch(*m_db);
    // Each model reset is one more moment to look at the cursor: a grid is being emptied or filled
    // just then, which is where a gap between two pages would show.
    for (const char *grid : kGrids)
        connect(control<FlexGrid>(w, QLatin1String(grid))->model(), &QAbstractItemModel::modelReset, this, [&] { watch.note(); });
    w->refreshAllPages();
    QCOMPARE(listedIds(w, PaymentPage::OnlineBank), QStringList{"3"});
    // With no moment noted, the next check would hold without having proved anything.
    QVERIFY(watch.noted() > 0);
    QVERIFY2(watch.withoutHourglass() == 0, qPrintable(watch.summary()));
    // The hourglass must also come down again once the refresh is over, possibly after a turn of
    // the event loop.
    QTRY_VERIFY(!QApplication::overrideCursor());
}

// The window is built here and not by openWindow(), which would choose a department. The refused
// refresh leaves the heading row alone; with Check1 ticked, the same refresh works without a
// department and lists the claim.
void tst_PaymentWindow::refreshNeedsADepartment()
{
    m_db->exec(claimSql(1, QStringLiteral("现金")));
    m_window = std::make_unique<frm报销支付确认>();
    m_window->refreshAllPages();
    QCOMPARE(m_responder->texts(), QStringList{QStringLiteral("请选择部门！")});
    QCOMPARE(control<FlexGrid>(m_window.get(), "MSFlexGrid1")->rows(), 1);
    control<QCheckBox>(m_window.get(), "Check1")->setChecked(true);
    m_window->refreshAllPages();
    QCOMPARE(control<FlexGrid>(m_window.get(), "MSFlexGrid1")->rows(), 2);
}

// A page listed again is never held twice: its grid lets the old claims go before the engine
// reads the new ones.
void tst_PaymentWindow::oldClaimsGoBeforeTheRead()
{
    m_db->exec(claimSql(1, QStringLiteral("现金")) + claimSql(2, QStringLiteral("现金")));
    frm报销支付确认 *w = openWindow();
    auto *grid = pageControl<FlexGrid>(w, PaymentPage::Cash, kGrids);
    QCOMPARE(listedIds(w, PaymentPage::Cash), (QStringList{"1", "2"}));
    // Starts below any real count, so a final 0 proves both that the callback ran during the read
    // and that it found the grid empty.
    int mostRowsWhileRead = -1;
    {
        // The callback runs while the engine works on a statement and keeps the highest number of
        // claim rows it has seen, the heading not counted. The block ends the watching before the
        // checks that follow.
        EngineSteps steps(*m_db, [&] { mostRowsWhileRead = qMax(mostRowsWhileRead, grid->rows() - 1); });
        w->listCashPage();
    }
    QCOMPARE(mostRowsWhileRead, 0);
    QCOMPARE(listedIds(w, PaymentPage::Cash), (QStringList{"1", "2"}));
}

void tst_PaymentWindow::failedRefreshEmptiesThePage_data()
{
    QTest::addColumn<QString>("changes"); // made after the first listing, as by another desk
    QTest::addColumn<QString>("message"); // empty: the database's failure
    const QString named = QStringLiteral("报销单【BX7】(ID：7)的金额超出允许的范围，支付列表不能显示，请先核对它的金额！");
    // 1,000,000,000,000,000 is out of range by itself, so the message can name the claim it
    // belongs to.
    QTest::newRow("a line out of range") << "UPDATE [报销单明细] SET [金额] = 1000000000000000 WHERE [报销单ID] = 7;" << named;
    QTest::newRow("a tax out of range") << "UPDATE [报销单明细] SET [税额] = -1000000000000000 WHERE [报销单ID] = 7;" << named;
    // Each value is 900,000,000,000,000; only their sum of 1,800,000,000,000,000 is too large, so
    // it is the addition within one claim that has to be guarded.
    QTest::newRow("amount and tax together")
        << "UPDATE [报销单明细] SET [金额] = 900000000000000, [税额] = 900000000000000 WHERE [报销单ID] = 7;" << named;
    // Both claims get 900,000,000,000,000, which each may have, but the page's total does not fit.
    // No single claim is to blame, so this message names none.
    QTest::newRow("the page's total")
        << "UPDATE [报销单明细] SET [金额] = 900000000000000;"
        << "本页报销单的合计金额超出允许的范围，支付列表不能显示，请先核对各报销单的金额！";
    // The missing table makes the read itself fail. The text of that failure comes from the
    // database, so the test does not compare it.
    QTest::newRow("database failure") << "DROP TABLE [报销单明细];" << "";
}

// A refresh that fails leaves nothing of the list before it to be taken as current, marked or printed.
void tst_PaymentWindow::failedRefreshEmptiesThePage()
{
    QFETCH(QString, changes);
    QFETCH(QString, message);
    // Two claims are needed for the row in which only the page's total is out of range.
    m_db->exec(claimSql(7, QStringLiteral("现金")) + claimSql(8, QStringLiteral("现金"), QStringLiteral("[报销日期] = '2024-01-20'")));
    frm报销支付确认 *w = openWindow();
    FlexGrid *grid = control<FlexGrid>(w, "MSFlexGrid1");
    QCOMPARE(grid->rows(), 3);
    grid->setRow(1);
    grid->setCol(2);
    w->gridClick(PaymentPage::Cash); // marked for printing
    m_db->exec(changes);
    // This start value is not an empty list, so the comparison below fails if no message ever came
    // up.
    QStringList listedBehindTheBox{QStringLiteral("none shown")};
    // Looks at the page while the message is still open: the old claims must be gone by then and
    // not just after the user has answered.
    m_responder->whileShown = [&](const Dialogs::Message &) { listedBehindTheBox = listedIds(w, PaymentPage::Cash); };

    w->refreshAllPages();

    QVERIFY(!m_responder->messages.isEmpty());
    QCOMPARE(listedBehindTheBox, QStringList());
    if (!message.isEmpty())
        QCOMPARE(m_responder->texts(), QStringList{message});
    QCOMPARE(listedIds(w, PaymentPage::Cash), QStringList());
    QVERIFY(w->document().markedForPrinting(PaymentPage::Cash).isEmpty());
    // The heading keeps its caption but shows no amount; a 0.00 here would read as if nothing were
    // left to pay.
    QCOMPARE(pageControl<QLabel>(w, PaymentPage::Cash, kUnpaidTotals)->text(), QStringLiteral("合计未支付金额："));
}

void tst_PaymentWindow::eachPageShowsItsOwnHeading()
{
    m_db->exec(claimSql(7, QStringLiteral("现金")) + claimSql(8, QStringLiteral("银行-网上银行"))
               + claimSql(9, QStringLiteral("银行-网上银行")));
    frm报销支付确认 *w = openWindow();
    // Gathers every visible label with this caption, so the heading of a second page showing at
    // the same time adds an entry and fails the comparison.
    const auto shownTotals = [w] {
        QStringList texts;
        for (QLabel *label : w->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text().startsWith(QStringLiteral("合计未支付金额")))
                texts << label->text();
        }
        return texts;
    };
    QCOMPARE(shownTotals(), QStringList{QStringLiteral("合计未支付金额：100.00")});
    w->selectPage(PaymentPage::OnlineBank);
    QCOMPARE(shownTotals(), QStringList{QStringLiteral("合计未支付金额：200.00")});
    w->selectPage(PaymentPage::Cash);
    QCOMPARE(shownTotals(), QStringList{QStringLiteral("合计未支付金额：100.00")});
}

// Returns the third of five claims from its button to the stored row. The dates 2024-01-11 to
// 2024-01-15 place claim n in grid row n.
void tst_PaymentWindow::cashierReturn()
{
    for (int id = 1; id <= 5; ++id)
        m_db->exec(claimSql(id, QStringLiteral("现金"), QStringLiteral("[报销日期] = '2024-01-1%1'").arg(id)));
    frm报销支付确认 *w = openWindow();
    FlexGrid *grid = control<FlexGrid>(w, "MSFlexGrid1");
    grid->setRow(3);
    grid->setCol(1);
    w->gridClick(PaymentPage::Cash); // marks claim 3 for payment: 100
    QVERIFY(pageControl<QPushButton>(w, PaymentPage::Cash, kReturnButtons)->isEnabled());
    pageControl<QPushButton>(w, PaymentPage::Cash, kReturnButtons)->click();
    QVERIFY(control<QFrame>(w, "Picture1")->isVisible());
    // The blanks around the words are there on purpose: the reason has to reach the table exactly
    // as it was typed, as the query below confirms.
    control<QPlainTextEdit>(w, "Text4")->setPlainText(QStringLiteral("  发票抬头有误  "));
    // The claim was chosen by gridClick(); setRow() alone does not choose. Reading the grid's
    // current row at 确定 would send back claim 5 instead of claim 3.
    grid->setRow(5); // the current row moves; the chosen claim stays
    control<QPushButton>(w, "Command18")->click();
    QVERIFY(!control<QFrame>(w, "Picture1")->isVisible());
    QCOMPARE(listedIds(w, PaymentPage::Cash), (QStringList{"1", "2", "4", "5"}));
    // Claims 4 and 5 moved up one row, and the row numbers run from 1 to 4 without a gap.
    QCOMPARE((QStringList{grid->textMatrix(1, 0), grid->textMatrix(2, 0), grid->textMatrix(3, 0), grid->textMatrix(4, 0)}),
             (QStringList{"1", "2", "3", "4"}));
    // The returned claim was the one marked for payment, so its 100 has to leave the running total
    // with it.
    QCOMPARE(pageControl<QLineEdit>(w, PaymentPage::Cash, kRunningTotals)->text(), QStringLiteral("0.00"));
    // Five claims of 100 less the returned one leave 400.
    QCOMPARE(pageControl<QLabel>(w, PaymentPage::Cash, kUnpaidTotals)->text(), QStringLiteral("合计未支付金额：400.00"));
    Recordset rs = DBConnection().query(QStringLiteral("SELECT [出纳退回], [出纳退回原因], [出纳], [出纳退回日期] FROM [报销单表] WHERE [报销单ID] = 3"));
    QVERIFY(rs.next());
    QCOMPARE(rs.integer(QStringLiteral("出纳退回")), 1);
    QCOMPARE(rs.text(QStringLiteral("出纳退回原因")), QStringLiteral("  发票抬头有误  "));
    QCOMPARE(rs.text(QStringLiteral("出纳")), QStringLiteral("张敏"));
    // The column holds the day alone, stored as midnight, and not the time of the return.
    QCOMPARE(rs.dateTime(QStringLiteral("出纳退回日期")), QDate::currentDate().startOfDay());
}

// A drag chooses the row where it ends, and the panel names the claim 确定 sends back.
void tst_PaymentWindow::cashierReturnOfTheRowDraggedTo()
{
    for (int id = 1; id <= 5; ++id)
        m_db->exec(claimSql(id, QStringLiteral("现金"), QStringLiteral("[报销日期] = '2024-01-1%1'").arg(id)));
    frm报销支付确认 *w = openWindow();
    // The gesture works on screen positions, so the window has to be laid out and shown first.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    FlexGrid *grid = control<FlexGrid>(w, "MSFlexGrid1");
    // The heading is not a row of the model, so grid row r is model row r - 1. Column 4 holds the
    // summary, which keeps the drag clear of the cells that mark.
    const auto at = [grid](int row) { return grid->visualRect(grid->model()->index(row - 1, 4)).center(); };
    // Joins the texts of all labels in the panel, so the check finds the claim number whichever
    // label shows it.
    const auto panelText = [w] {
        QStringList texts;
        for (QLabel *label : control<QFrame>(w, "Picture1")->findChildren<QLabel *>())
            texts << label->text();
        return texts.join(u'|');
    };
    // The press falls on row 2 and the release on row 5. A window that chose at the press would
    // name BX2 in the panel.
    QVERIFY(playGesture(grid, QStringLiteral("drag 2 3 4 5"), at));
    QCOMPARE(grid->row(), 5);
    pageControl<QPushButton>(w, PaymentPage::Cash, kReturnButtons)->click();
    QVERIFY(panelText().contains(QStringLiteral("BX5")));
    QVERIFY(playGesture(grid, QStringLiteral("drag 5 4"), at)); // the panel stays open beside the list
    // The open panel follows the new choice, so what it names and what 确定 returns remain the same
    // claim.
    QVERIFY(panelText().contains(QStringLiteral("BX4")));
    control<QPlainTextEdit>(w, "Text4")->setPlainText(QStringLiteral("重复报销"));
    control<QPushButton>(w, "Command18")->click();
    QCOMPARE(listedIds(w, PaymentPage::Cash), (QStringList{"1", "2", "3", "5"}));
    QVERIFY(m_responder->texts().isEmpty());
}

// Each row blocks the return at another point: before a claim is chosen, at the blank reason, and
// at the write, when the claim has changed in the database since it was listed.
void tst_PaymentWindow::cashierReturnRefusals_data()
{
    QTest::addColumn<bool>("choose");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing chosen since the listing") << false << "原因" << "" << "请先在列表中选择要退回的报销单";
    QTest::newRow("blank reason") << true << "   " << "" << "请输入退回原因";
    QTest::newRow("paid meanwhile") << true << "原因" << "[财务支付确认日期] = '2024-01-20'"
                                    << "该报销单已经支付或已被退回，不能退回。请刷新列表。";
}

void tst_PaymentWindow::cashierReturnRefusals()
{
    QFETCH(bool, choose);
    QFETCH(QString, reason);
    QFETCH(QString, meanwhile);
    QFETCH(QString, message);
    m_db->exec(claimSql(1, QStringLiteral("银行--支票")) + claimSql(2, QStringLiteral("银行--支票")));
    frm报销支付确认 *w = openWindow();
    FlexGrid *grid = control<FlexGrid>(w, "MSFlexGrid2");
    grid->setRow(1);
    grid->setCol(4);
    w->gridClick(PaymentPage::Cheque);
    // A refresh forgets the claim chosen by the click before it, even though the same claims are
    // listed again.
    if (!choose)
        w->refreshAllPages();
    pageControl<QPushButton>(w, PaymentPage::Cheque, kReturnButtons)->click();
    control<QPlainTextEdit>(w, "Text4")->setPlainText(reason);
    // Made behind the window's back: the list still shows claim 1 as unpaid, so only a check
    // against the database at the time of the return can notice it.
    if (!meanwhile.isEmpty())
        m_db->exec(QStringLiteral("UPDATE [报销单表] SET %1 WHERE [报销单ID] = 1;").arg(meanwhile));
    // With no claim chosen the refusal comes from the page's button and the panel need not open,
    // so 确定 is pressed only where it can be seen.
    if (control<QFrame>(w, "Picture1")->isVisible())
        control<QPushButton>(w, "Command18")->click();
    QCOMPARE(m_responder->texts(), QStringList{message});
    QCOMPARE(grid->rows(), 3);
    // Whatever the reason for the refusal, no claim may have been flagged as returned.
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [报销单表] WHERE [出纳退回] = 1")).toInt(), 0);
}

// The accounts' list opens with none chosen: the first Down takes the first account, the one a
// payment is booked against, and not the second.
void tst_PaymentWindow::firstDownTakesTheFirstCounterAccount()
{
    m_db->exec(QStringLiteral("INSERT INTO [用友银行存款科目] ([科目类别], [用友科目代号], [用友科目名称]) VALUES "
                              "('银行存款', '100201', '工行'), ('银行存款', '100202', '建行');"));
    frm报销支付确认 *w = openWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The box lists the accounts that suit the current page, so the page must be turned before the
    // box is used.
    w->selectPage(PaymentPage::Cheque);
    auto *accounts = control<QComboBox>(w, "Combo1");
    QCOMPARE(accounts->currentIndex(), -1);
    accounts->setFocus();

    // Without a widget the keys go to whatever has the focus. F4 drops the list down, Down
    // highlights an entry and Return takes it.
    QVERIFY(pressKeys(nullptr, "f4 down return"));

    QCOMPARE(accounts->currentText(), QStringLiteral("100201 工行"));
}

// By keys alone: Tab leaves the reason for 确定 and Shift+Tab comes back, typing nothing into it;
// Space on 确定 stores the reason as it was typed.
void tst_PaymentWindow::cashierReturnByKeys()
{
    m_db->exec(claimSql(1, QStringLiteral("现金")) + claimSql(2, QStringLiteral("现金")));
    frm报销支付确认 *w = openWindow();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Moves through the list by keys, so that a claim is chosen before the return button is
    // pressed.
    QVERIFY(pressKeys(control<FlexGrid>(w, "MSFlexGrid1"), QStringLiteral("ctrl+home down")));
    pageControl<QPushButton>(w, PaymentPage::Cash, kReturnButtons)->click();
    auto *reason = control<QPlainTextEdit>(w, "Text4");
    // Opening the panel puts the focus into the reason, so the cashier can type at once.
    QCOMPARE(QApplication::focusWidget(), reason);
    QTest::keyClicks(reason, QStringLiteral("wrong payee"));

    // A QPlainTextEdit takes Tab as text unless it is told otherwise. A tab character left in the
    // reason would show up in the stored text compared below.
    QVERIFY(pressKeys(nullptr, QStringLiteral("tab")));
    QCOMPARE(QApplication::focusWidget(), control(w, "Command18"));
    QVERIFY(pressKeys(nullptr, QStringLiteral("shift+tab")));
    QCOMPARE(QApplication::focusWidget(), reason);
    QVERIFY(pressKeys(nullptr, QStringLiteral("tab space")));

    QVERIFY(m_responder->texts().isEmpty());
    const QString stored =
        DBConnection().scalar(QStringLiteral("SELECT [出纳退回原因] FROM [报销单表] WHERE [出纳退回] = 1")).toString();
    QCOMPARE(stored, QStringLiteral("wrong payee"));
    QCOMPARE(QApplication::focusWidget(), control(w, "MSFlexGrid1")); // the work goes on in the list
}

void tst_PaymentWindow::cashierReturnClosesToTheList_data()
{
    QTest::addColumn<QString>("keys"); // in the reason, after a few words
    // Escape is pressed in the reason itself; the other row walks from the reason over 确定 to 关闭
    // and presses that.
    QTest::newRow("escape") << "escape";
    QTest::newRow("关闭") << "tab tab space";
}

// 出纳退单 opened from its button closes on Escape as on 关闭, returning nothing, and the focus
// goes back to the list of claims, where the work goes on.
void tst_PaymentWindow::cashierReturnClosesToTheList()
{
    QFETCH(QString, keys);
    m_db->exec(claimSql(1, QStringLiteral("现金")) + claimSql(2, QStringLiteral("现金")));
    frm报销支付确认 *w = openWindow();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(pressKeys(control<FlexGrid>(w, "MSFlexGrid1"), QStringLiteral("ctrl+home down")));
    // The focus is on the button as the panel opens. A panel that simply gave the focus back to
    // where it was would end on this button and fail the check below.
    pageControl<QPushButton>(w, PaymentPage::Cash, kReturnButtons)->setFocus(Qt::TabFocusReason);
    pageControl<QPushButton>(w, PaymentPage::Cash, kReturnButtons)->click();
    QCOMPARE(QApplication::focusWidget(), control(w, "Text4"));
    QTest::keyClicks(nullptr, QStringLiteral("payee"));

    QVERIFY(pressKeys(nullptr, keys));

    QVERIFY(!control<QFrame>(w, "Picture1")->isVisible());
    QCOMPARE(QApplication::focusWidget(), control(w, "MSFlexGrid1"));
    QVERIFY(m_responder->texts().isEmpty());
    // The reason had been typed by then, so this shows that closing the panel drops it and does
    // not send the claim back.
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [报销单表] WHERE [出纳退回] = 1")).toInt(), 0);
}

// In the first row the account and the mark are both missing and the message speaks of the
// account, so the account is checked before the marks.
void tst_PaymentWindow::refusalLeavesTheFocusOnWhatItNames_data()
{
    QTest::addColumn<bool>("account"); // one chosen in 选择用友对应科目
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no account") << false << "请先选择用友对应科目!" << "Combo1";
    QTest::newRow("no claim marked") << true << "请先选择要支付的报销单!" << "MSFlexGrid1";
}

// 支付确认 pressed by the keys and refused leaves the focus on the control its message names.
void tst_PaymentWindow::refusalLeavesTheFocusOnWhatItNames()
{
    QFETCH(bool, account);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // The box has this one cash account to offer, which makes index 0 the account to choose.
    m_db->exec(claimSql(1, QStringLiteral("现金"))
               + QStringLiteral("INSERT INTO [用友银行存款科目] ([科目类别], [用友科目代号], [用友科目名称]) VALUES ('现金', '1001', '现金');"));
    frm报销支付确认 *w = openWindow();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    if (account)
        control<QComboBox>(w, "Combo1")->setCurrentIndex(0);
    // The button has the focus when Space presses it, so a refusal that did not move the focus
    // would leave it here and fail.
    pageControl<QPushButton>(w, PaymentPage::Cash, kConfirmButtons)->setFocus(Qt::TabFocusReason);

    QVERIFY(pressKeys(nullptr, QStringLiteral("space")));

    QCOMPARE(m_responder->texts(), QStringList{message});
    QCOMPARE(QApplication::focusWidget(), control(w, focus));
}

// A refresh that lists one claim leaves it current, unchosen: the first Down in the list chooses
// it, and 出纳退单 sends it back.
void tst_PaymentWindow::firstDownChoosesTheOnlyClaim()
{
    m_db->exec(claimSql(1, QStringLiteral("现金")));
    frm报销支付确认 *w = openWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The list has the focus and its single row is already current. Down has no other row to go
    // to, so choosing cannot depend on the current row changing.
    control<FlexGrid>(w, "MSFlexGrid1")->setFocus(Qt::TabFocusReason);

    QVERIFY(pressKeys(nullptr, QStringLiteral("down")));
    pageControl<QPushButton>(w, PaymentPage::Cash, kReturnButtons)->click();

    QVERIFY(m_responder->texts().isEmpty());
    QVERIFY(control<QFrame>(w, "Picture1")->isVisible());
    // chosenClaim holds the claim's id and not its row; here both happen to be 1.
    QCOMPARE(w->document().page(PaymentPage::Cash).chosenClaim, 1);
}

void tst_PaymentWindow::ctrlTabTurnsThePages_data()
{
    QTest::addColumn<QString>("focus"); // the control the keys are pressed in
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("page");
    // The window opens on the cash page, so one step forward ends on the cheque page and one step
    // back goes round to the online bank page.
    QTest::newRow("ctrl+tab in the list") << "MSFlexGrid1" << "ctrl+tab" << int(PaymentPage::Cheque);
    QTest::newRow("twice") << "MSFlexGrid1" << "ctrl+tab ctrl+tab" << int(PaymentPage::OnlineBank);
    // Three steps over three pages lead back to the first: 0, 1, 2, 0.
    QTest::newRow("round from the last page")
        << "MSFlexGrid1" << "ctrl+tab ctrl+tab ctrl+tab" << int(PaymentPage::Cash);
    QTest::newRow("ctrl+shift+tab round to the last page")
        << "MSFlexGrid1" << "ctrl+shift+tab" << int(PaymentPage::OnlineBank);
    QTest::newRow("there and back") << "MSFlexGrid1" << "ctrl+tab ctrl+tab ctrl+shift+tab" << int(PaymentPage::Cheque);
    QTest::newRow("in the department box") << "Text10" << "ctrl+tab" << int(PaymentPage::Cheque);
    QTest::newRow("in the payment day") << "DTPicker1" << "ctrl+tab" << int(PaymentPage::Cheque);
    QTest::newRow("on the tabs") << "TabStrip1" << "ctrl+shift+tab" << int(PaymentPage::OnlineBank);
    QTest::newRow("on a button") << "Command20" << "ctrl+tab" << int(PaymentPage::Cheque);
    // This box is in a panel that is hidden at first, so the test has to open it before it can
    // take the focus.
    QTest::newRow("in the return reason") << "Text4" << "ctrl+tab" << int(PaymentPage::Cheque);
}

// Ctrl+Tab turns to the next page and Ctrl+Shift+Tab to the one before, round at the ends, from
// any control of the window, as in a tab widget; the main window, which hosts several windows,
// does not take the keys.
void tst_PaymentWindow::ctrlTabTurnsThePages()
{
    // Places the window in an MDI area beside a second, empty window. QMdiArea uses Ctrl+Tab
    // itself to change between its windows, so keys that escaped the payment window would activate
    // the other one.
    QFETCH(QString, focus);
    QFETCH(QString, keys);
    QFETCH(int, page);
    m_db->exec(claimSql(1, QStringLiteral("现金")) + claimSql(2, QStringLiteral("现金")));
    frm报销支付确认 *w = openWindow();
    QMdiArea area;
    // From here the area owns the window and destroys it at the end of the test. Keeping it in
    // m_window as well would have it deleted twice.
    area.addSubWindow(m_window.release()); // the area's now
    area.addSubWindow(new QWidget)->show();
    area.show();
    // addSubWindow() wraps the widget in a QMdiSubWindow, which is now its parent. It is made
    // active again because the second window was shown after it.
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    // The return panel opens for a chosen claim only, so the keys choose one in the list first.
    if (focus == QStringLiteral("Text4")) {
        QVERIFY(pressKeys(control<FlexGrid>(w, "MSFlexGrid1"), QStringLiteral("ctrl+home down")));
        pageControl<QPushButton>(w, PaymentPage::Cash, kReturnButtons)->click();
    }
    control(w, focus)->setFocus();
    // Confirms that the control took the focus; otherwise the keys would be tried in some other
    // control and the row would prove nothing.
    QCOMPARE(QApplication::focusWidget(), control(w, focus));

    QVERIFY(pressKeys(nullptr, keys));

    QCOMPARE(int(w->currentPage()), page);
    QVERIFY(control(w, QStringLiteral("Picture3(%1)").arg(page))->isVisible());
    // The payment window is still the active one, so the area did not act on the keys as well.
    QCOMPARE(area.activeSubWindow(), w->parentWidget());
}

void tst_PaymentWindow::turnedPageTakesTheFocusToItsList_data()
{
    QTest::addColumn<QString>("focus"); // the control the keys are pressed in
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after"); // the control with the focus then
    QTest::newRow("from the list") << "MSFlexGrid1" << "ctrl+tab" << "MSFlexGrid2";
    QTest::newRow("back from the list") << "MSFlexGrid1" << "ctrl+shift+tab" << "MSFlexGrid3";
    QTest::newRow("from a button of the page") << "Command2" << "ctrl+tab" << "MSFlexGrid2";
    // Text10 lies outside the pages and does not disappear with the turn, so the focus has no
    // reason to leave it.
    QTest::newRow("from above the pages") << "Text10" << "ctrl+tab" << "Text10";
}

// A page turned from inside the page goes on in the list of the page turned to, not at the top.
void tst_PaymentWindow::turnedPageTakesTheFocusToItsList()
{
    QFETCH(QString, focus);
    QFETCH(QString, keys);
    QFETCH(QString, after);
    m_db->exec(claimSql(1, QStringLiteral("现金")));
    frm报销支付确认 *w = openWindow();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    control(w, focus)->setFocus();

    QVERIFY(pressKeys(nullptr, keys));

    QCOMPARE(QApplication::focusWidget()->objectName(), after);
}

// Follows the accounts' panel through adding, refusing, renaming and deleting. The texts the
// responder has collected are checked by position, so a new step that raises a message shifts the
// indexes after it.
void tst_PaymentWindow::counterAccounts()
{
    m_db->exec(QStringLiteral("INSERT INTO [用友银行存款科目] ([科目类别], [用友科目代号], [用友科目名称]) VALUES "
                              "('银行存款', '100201', '工行'), ('银行存款', '1002', '银行存款'), ('现金', '1001', '现金');"));
    frm报销支付确认 *w = openWindow();
    w->selectPage(PaymentPage::Cheque);
    // Of the three accounts the two under 银行存款 suit the cheque page; the one under 现金 is left out.
    QCOMPARE(control<QComboBox>(w, "Combo1")->count(), 2);
    QCOMPARE(control<QComboBox>(w, "Combo1")->itemText(0), QStringLiteral("1002 银行存款")); // shorter codes first
    QCOMPARE(control<QComboBox>(w, "Combo1")->currentIndex(), -1);

    w->openCounterAccounts();
    CounterAccountPanel *panel = control<CounterAccountPanel>(w, "Picture6");
    QVERIFY(panel->isVisible());
    // The page tabs are shut off while the panel is open, so the page whose accounts it edits
    // cannot change behind it.
    QVERIFY(!control<QTabBar>(w, "TabStrip1")->isEnabled());
    // Unlike the box, the panel lists the accounts of all categories: three rows and the heading.
    QCOMPARE(control<FlexGrid>(panel, "MSFlexGrid5")->rows(), 4);
    QCOMPARE(control<QLineEdit>(panel, "Text5", 0)->text(), QStringLiteral("1001")); // first row chosen

    // A new account; the same code and name again is refused.
    for (int attempt = 0; attempt < 2; ++attempt) {
        panel->toggleNewMode();
        control<QComboBox>(panel, "Combo2")->setCurrentText(QStringLiteral("银行存款"));
        control<QLineEdit>(panel, "Text5", 0)->setText(QStringLiteral("100203"));
        control<QLineEdit>(panel, "Text5", 1)->setText(QStringLiteral("农行"));
        panel->save();
    }
    QCOMPARE(m_responder->texts().value(0), QStringLiteral("新增科目成功！"));
    QCOMPARE(m_responder->texts().value(1), QStringLiteral("新增的\n科目代号【100203】\n科目名称【农行】\n已经存在，请重新输入！"));
    // Empty code.
    control<QLineEdit>(panel, "Text5", 0)->clear();
    panel->save();
    QCOMPARE(m_responder->texts().value(2), QStringLiteral("科目类别【银行存款】的科目代号不能为空！"));
    panel->toggleNewMode(); // leave new mode

    // Rename the chosen account twice: the id finds it both times.
    control<FlexGrid>(panel, "MSFlexGrid5")->setRow(3);
    panel->chooseListedAccount();
    const QString code = control<QLineEdit>(panel, "Text5", 0)->text();
    // The first rename changes the stored name, so a second save that looked for the old name
    // would find nothing to change.
    for (const QString &name : {QStringLiteral("改名一"), QStringLiteral("改名二")}) {
        control<QLineEdit>(panel, "Text5", 1)->setText(name);
        panel->save();
    }
    // The first three texts belong to the added, the repeated and the empty account above.
    QCOMPARE(m_responder->texts().mid(3), (QStringList{"科目修改成功！", "科目修改成功！"}));
    QCOMPARE(control<FlexGrid>(panel, "MSFlexGrid5")->textMatrix(3, 3), QStringLiteral("改名二"));
    // Reads the table by the account's code, so the new name is known to be stored and not just
    // shown in the grid.
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT [用友科目名称] FROM [用友银行存款科目] WHERE [用友科目代号] = ?"), {code})
                 .toString(),
             QStringLiteral("改名二"));

    // Delete after the question; No keeps it.
    m_responder->clear();
    // Answers the first deletion alone. The second finds no answer queued, and the responder then
    // lets it go ahead.
    m_responder->answers.enqueue(Dialogs::Answer::No);
    panel->removeChosen();
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [用友银行存款科目]")).toInt(), 4);
    panel->removeChosen();
    QCOMPARE(m_responder->messages.last().text, QStringLiteral("科目删除成功！"));
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [用友银行存款科目]")).toInt(), 3);

    // Closing enables the pages again and refreshes the combo.
    control<QPushButton>(panel, "Command25")->click();
    QVERIFY(control<QTabBar>(w, "TabStrip1")->isEnabled());
    // Two bank accounts at first, one added and one deleted make two again, so the box was filled
    // anew from the table.
    QCOMPARE(control<QComboBox>(w, "Combo1")->count(), 2);
}

void tst_PaymentWindow::counterAccountStaysChosen_data()
{
    QTest::addColumn<QString>("step"); // "close" or "delete" in the accounts' panel, else keys
    QTest::addColumn<QString>("chosen"); // what the box shows after it, and a payment stores
    const QString kept = QStringLiteral("100202 建行");
    QTest::newRow("the accounts closed") << "close" << kept;
    // An account that no longer exists must not stay chosen, or a payment would be booked against
    // it.
    QTest::newRow("the account deleted there") << "delete" << QString();
    // A page switch and a refresh list the accounts with none chosen: the cheques' account is not
    // the transfers' unless the cashier chooses it there too.
    QTest::newRow("ctrl+tab to the page of the same accounts") << "ctrl+tab" << QString();
    // Two turns from the cheque page go over the online bank page to the cash page, whose list
    // does not hold the bank account at all.
    QTest::newRow("ctrl+tab on to the cash accounts") << "ctrl+tab ctrl+tab" << QString();
    QTest::newRow("refresh") << "refresh" << QString();
}

// 选择用友对应科目 keeps its choice when its panel closes, while the list still holds the account.
void tst_PaymentWindow::counterAccountStaysChosen()
{
    QFETCH(QString, step);
    QFETCH(QString, chosen);
    m_db->exec(QStringLiteral("INSERT INTO [用友银行存款科目] ([科目类别], [用友科目代号], [用友科目名称]) VALUES "
                              "('银行存款', '100201', '工行'), ('银行存款', '100202', '建行'), ('现金', '1001', '现金');"));
    frm报销支付确认 *w = openWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->selectPage(PaymentPage::Cheque);
    auto *accounts = control<QComboBox>(w, "Combo1");
    accounts->setCurrentIndex(accounts->findText(QStringLiteral("100202 建行")));

    // Steps that begin with "ctrl" are keys; they are pressed in the page's list, since the box
    // itself would otherwise have the focus or none.
    if (step.startsWith(QStringLiteral("ctrl"))) {
        pageControl<FlexGrid>(w, PaymentPage::Cheque, kGrids)->setFocus();
        QVERIFY(pressKeys(nullptr, step));
    } else if (step == QStringLiteral("refresh")) {
        control<QPushButton>(w, "Command12")->click();
    } else {
        w->openCounterAccounts();
        auto *panel = control<CounterAccountPanel>(w, "Picture6");
        if (step == QStringLiteral("delete")) {
            auto *listed = control<FlexGrid>(panel, "MSFlexGrid5");
            // Finds the account by its code in column 2, so the test does not depend on the order
            // in which the panel lists the accounts.
            for (int row = 1; row < listed->rows(); ++row) {
                if (listed->textMatrix(row, 2) == QStringLiteral("100202"))
                    listed->setRow(row);
            }
            panel->chooseListedAccount();
            panel->removeChosen();
        }
        control<QPushButton>(panel, "Command25")->click();
    }

    QCOMPARE(accounts->currentText(), chosen);
    // The box and the document are checked apart: an empty box over a document that still held the
    // account would book a payment nobody chose.
    QCOMPARE(w->document().counterAccount(), chosen);
}

// Pays one of two cash claims and writes the payment file. The slip number kept in lastSlip shows
// that the payment went through, and the paid claim leaves the list while the other stays.
void tst_PaymentWindow::confirmAndWriteTheFile()
{
    Settings::setValue(QString::fromLatin1(Settings::kOwnSection), QStringLiteral("CashFileBankBranch"), QStringLiteral("4402"));
    Settings::setValue(QString::fromLatin1(Settings::kOwnSection), QStringLiteral("CashFileBankCode"), QStringLiteral("102"));
    m_db->exec(claimSql(1, QStringLiteral("现金")) + claimSql(2, QStringLiteral("现金"))
               + QStringLiteral("UPDATE [职能部门new] SET [帐号] = '6222000011112222' WHERE [职能部门编号] = 'D1';"
                                "UPDATE [报销单表] SET [银行卡号] = '6217001', [发卡银行] = '建行';"
                                "INSERT INTO [用友银行存款科目] ([科目类别], [用友科目代号], [用友科目名称]) VALUES ('现金', '1001', '库存现金');"));
    frm报销支付确认 *w = openWindow();
    QPushButton *paymentFile = pageControl<QPushButton>(w, PaymentPage::Cash, kFileButtons);
    // There is nothing to write before a payment has been made on the page; the button comes alive
    // with the first slip.
    QVERIFY(!paymentFile->isEnabled());
    control<FlexGrid>(w, "MSFlexGrid1")->setRow(1);
    control<FlexGrid>(w, "MSFlexGrid1")->setCol(1);
    w->gridClick(PaymentPage::Cash);
    control<QComboBox>(w, "Combo1")->setCurrentIndex(0);
    m_responder->answers.enqueue(Dialogs::Answer::Yes); // the confirmation's question, if it asks
    pageControl<QPushButton>(w, PaymentPage::Cash, kConfirmButtons)->click();
    const QString slip = w->document().page(PaymentPage::Cash).lastSlip;
    // If no slip was made, the texts of the messages are printed, which tell why the confirmation
    // stopped.
    QVERIFY2(slip.startsWith(QStringLiteral("现金-")), qPrintable(m_responder->texts().join(u'|')));
    QVERIFY(paymentFile->isEnabled());
    QCOMPARE(listedIds(w, PaymentPage::Cash), QStringList{"2"});
    // The claim stores the account as the box shows it, code and name together.
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT [用友对应科目] FROM [报销单表] WHERE [报销单ID] = 1")).toString(),
             QStringLiteral("1001 库存现金"));
    m_responder->clear();
    paymentFile->click();
    // Writing the file also opens it; the responder records the path instead of starting a
    // program.
    QCOMPARE(m_responder->opened.size(), 1);
    QVERIFY(QFileInfo(m_responder->opened.first()).fileName().startsWith(QStringLiteral("现金_")));
}

// The cash page pays on its picked day and every page's file is named by the cash page's day, both
// at the time of day the window was opened; a second file of that name is replaced only when the user agrees.
void tst_PaymentWindow::paymentsAndFilesTakeTheOpeningTime()
{
    Settings::setValue(QString::fromLatin1(Settings::kOwnSection), QStringLiteral("CashFileBankBranch"), QStringLiteral("4402"));
    Settings::setValue(QString::fromLatin1(Settings::kOwnSection), QStringLiteral("CashFileBankCode"), QStringLiteral("102"));
    m_db->exec(claimSql(1, QStringLiteral("现金")) + claimSql(2, QStringLiteral("银行--支票"))
               + QStringLiteral("INSERT INTO [用友银行存款科目] ([科目类别], [用友科目代号], [用友科目名称]) VALUES "
                                "('现金', '1001', '库存现金'), ('银行存款', '1002', '银行存款');"));
    frm报销支付确认 *w = openWindow();
    // Fixes the time of day at 09:30:12, so that the stored time and the file names below can be
    // written out in full. Otherwise they would depend on when the test runs.
    w->document().setOpenedAt(QDateTime(QDate(2024, 3, 15), QTime(9, 30, 12)));
    control<QDateEdit>(w, "DTPicker1")->setDate(QDate(2024, 3, 14));
    // Differs from the cash page's day on purpose: a cheque file named by its own picker would
    // carry 20240320.
    control<QDateEdit>(w, "DTPicker2")->setDate(QDate(2024, 3, 20));
    // Marks and pays the first claim of a page and returns the slip's number. The page is turned
    // first, because turning it clears the account; choosing the account before selectPage() would
    // lose it.
    const auto pay = [w](PaymentPage page) {
        w->selectPage(page);
        pageControl<FlexGrid>(w, page, kGrids)->setRow(1);
        pageControl<FlexGrid>(w, page, kGrids)->setCol(1);
        w->gridClick(page);
        control<QComboBox>(w, "Combo1")->setCurrentIndex(0);
        pageControl<QPushButton>(w, page, kConfirmButtons)->click();
        return w->document().page(page).lastSlip;
    };
    const QString paidAt = QStringLiteral("SELECT [支付日期] FROM [报销支付确认单] WHERE [报销支付单编号] = ?");
    const QString cashSlip = pay(PaymentPage::Cash);
    // The day comes from the cash page's picker, 14 March, and the time from the opening of the
    // window; the opening day, 15 March, is not used.
    QCOMPARE(DBConnection().scalar(paidAt, {cashSlip}).toString(), QStringLiteral("2024-03-14 09:30:12"));
    QVERIFY(!pay(PaymentPage::Cheque).isEmpty()); // a cheque slip is dated at its confirmation, whatever its picker
    m_responder->clear();

    pageControl<QPushButton>(w, PaymentPage::Cheque, kFileButtons)->click();
    pageControl<QPushButton>(w, PaymentPage::Cash, kFileButtons)->click();
    QStringList names;
    for (const QString &path : m_responder->opened)
        names << QFileInfo(path).fileName();
    // Both files carry 20240314093012: the picked cash day followed by the opening time, for the
    // cheque file as well.
    QCOMPARE(names, (QStringList{"支票_20240314093012.TXT", "现金_20240314093012.TXT"}));

    m_responder->answers.enqueue(Dialogs::Answer::No);
    pageControl<QPushButton>(w, PaymentPage::Cash, kFileButtons)->click();
    QCOMPARE(m_responder->texts(), QStringList{"文件现金_20240314093012.TXT已存在，是否替换？"});
    QVERIFY(m_responder->messages[0].defaultAnswer == Dialogs::Answer::No); // Return alone keeps the first file
    // Still the two files opened before: after No, the third attempt neither replaces nor opens
    // one.
    QCOMPARE(m_responder->opened.size(), 2);
}

// Clicks queued before the wait panel shows run while it is painted: they must not change what is paid.
void tst_PaymentWindow::confirmationPaysOnlyWhatWasMarked()
{
    for (int id = 1; id <= 3; ++id)
        m_db->exec(claimSql(id, QStringLiteral("现金"), QStringLiteral("[报销日期] = '2024-01-1%1'").arg(id)));
    // The amounts become 10, 20 and 30. A slip of 20 can then come from claim 2 alone; with claim
    // 1 added it would be 30.
    m_db->exec(QStringLiteral("UPDATE [报销单明细] SET [金额] = 10 * [报销单ID];"
                              "INSERT INTO [用友银行存款科目] ([科目类别], [用友科目代号], [用友科目名称]) VALUES ('现金', '1001', '库存现金');"));
    frm报销支付确认 *w = openWindow();
    FlexGrid *grid = control<FlexGrid>(w, "MSFlexGrid1");
    grid->setRow(2);
    grid->setCol(1);
    w->gridClick(PaymentPage::Cash); // claim 2, the only one marked
    control<QComboBox>(w, "Combo1")->setCurrentIndex(0);

    // These flags show that the queued calls ran within the confirmation. If they never ran, the
    // checks on what was paid would hold for no reason.
    bool clickRan = false;
    bool refreshRan = false;
    // A second click marks claim 1; then a claim dated earlier arrives and a refresh lists it first.
    QMetaObject::invokeMethod(w, [&] {
        grid->setRow(1);
        grid->setCol(1);
        w->gridClick(PaymentPage::Cash);
        clickRan = true;
    }, Qt::QueuedConnection);
    // Claim 9, dated 5 January, goes to the top and pushes claim 2 from row 2 to row 3. A
    // confirmation that went back to rows or marks after this point would pay the wrong claim or
    // none.
    QMetaObject::invokeMethod(w, [&] {
        m_db->exec(claimSql(9, QStringLiteral("现金"), QStringLiteral("[报销日期] = '2024-01-05'")));
        w->refreshAllPages();
        refreshRan = true;
    }, Qt::QueuedConnection);
    pageControl<QPushButton>(w, PaymentPage::Cash, kConfirmButtons)->click();

    QVERIFY(clickRan);
    QVERIFY(refreshRan);
    // The common end of the two queries below: a claim counts as paid once it carries a slip
    // number.
    const QString paid = QStringLiteral("FROM [报销单表] WHERE [报销支付单编号] IS NOT NULL");
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) ") + paid).toInt(), 1);
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT [报销单ID] ") + paid).toInt(), 2);
    // The slip's own list must agree with the claims: one entry, with the voucher number of claim
    // 2.
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [报销支付确认清单]")).toInt(), 1);
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT [凭证编号] FROM [报销支付确认清单]")).toString(),
             QStringLiteral("o20240100002"));
    QCOMPARE(Money::fromVariant(DBConnection().scalar(QStringLiteral("SELECT [金额] FROM [报销支付确认单]"))),
             Money::fromInt(20));
}

// A click on 刷新 waiting in the queue when the confirmation starts is dropped, not run while the slip is written.
void tst_PaymentWindow::confirmationBlocksInputToTheWindow()
{
    m_db->exec(claimSql(1, QStringLiteral("现金"))
               + QStringLiteral("INSERT INTO [用友银行存款科目] ([科目类别], [用友科目代号], [用友科目名称]) VALUES ('现金', '1001', '库存现金');"));
    frm报销支付确认 *w = openWindow();
    control<FlexGrid>(w, "MSFlexGrid1")->setRow(1);
    control<FlexGrid>(w, "MSFlexGrid1")->setCol(1);
    w->gridClick(PaymentPage::Cash);
    control<QComboBox>(w, "Combo1")->setCurrentIndex(0);
    const QPoint centre = control<QPushButton>(w, "Command12")->rect().center();
    // Press and release are posted as real mouse events and wait in the queue. Unlike the queued
    // calls of the test before, they are user input, which a window can be shielded from.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(control<QPushButton>(w, "Command12"), new QMouseEvent(type, centre, control<QPushButton>(w, "Command12")->mapToGlobal(centre),
                                                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    }

    pageControl<QPushButton>(w, PaymentPage::Cash, kConfirmButtons)->click();
    // Gives a click that was merely delayed its chance to run now, so that the checks below notice
    // it.
    QCoreApplication::processEvents();

    QVERIFY(!w->document().page(PaymentPage::Cash).lastSlip.isEmpty());
    QCOMPARE(control<QComboBox>(w, "Combo1")->currentIndex(), 0); // a refresh would have emptied the choice
}

void tst_PaymentWindow::voucherNumbering_data()
{
    QTest::addColumn<bool>("sayYes");
    QTest::newRow("answered yes") << true;
    QTest::newRow("answered no") << false;
}

// The page's print button numbers the claims marked for printing once the user agrees.
void tst_PaymentWindow::voucherNumbering()
{
    QFETCH(bool, sayYes);
    // Without a number the claim cannot be printed yet, which is what brings up the question.
    m_db->exec(claimSql(1, QStringLiteral("现金"), QStringLiteral("[凭证编号] = NULL")));
    insertVoucherLayout(*m_db);
    frm报销支付确认 *w = openWindow();
    FlexGrid *grid = control<FlexGrid>(w, "MSFlexGrid1");
    grid->setRow(1);
    grid->setCol(2);
    w->gridClick(PaymentPage::Cash);
    m_responder->answers.enqueue(sayYes ? Dialogs::Answer::Yes : Dialogs::Answer::No);

    // The result holds the claims the voucher window was opened on, or no value if it did not
    // open, so that case differs from a window with an empty list.
    const auto printed = claimsOfVoucherWindow([&] { pageControl<QPushButton>(w, PaymentPage::Cash, kPrintButtons)->click(); });

    // Declining cancels the printing: the voucher window does not open.
    QCOMPARE(printed, sayYes ? std::optional<QList<qint64>>(QList<qint64>{1}) : std::nullopt);

    // An o, the year and month of today and six digits counting from 1: in January 2024 this would
    // be o202401000001. After a No the expected number is empty.
    const QString number =
        sayYes ? u'o' + QDate::currentDate().toString(QStringLiteral("yyyyMM")) + QStringLiteral("000001") : QString();
    QCOMPARE(m_responder->texts(),
             QStringList{QStringLiteral("打印凭证之前必须先获得凭证编号\n是否要生成凭证编号？\n\n*如果选择否，则退出打印*")});
    // The grid, the table and the document must agree, with the new number after Yes and with none
    // after No.
    QCOMPARE(grid->textMatrix(1, 3), number);
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT [凭证编号] FROM [报销单表] WHERE [报销单ID] = 1")).toString(), number);
    QCOMPARE(w->document().markedForPrinting(PaymentPage::Cash).value(0).voucherNumber, number);
    // The column is widened so that the new number shows whole.
    QVERIFY(grid->colWidth(3) >= pixelsToTwips(QFontMetrics(grid->font()).horizontalAdvance(number)) + 90);
}

// Claims already numbered open the voucher window at once, on the marked rows in grid order.
void tst_PaymentWindow::printButtonOpensTheVoucherWindow()
{
    m_db->exec(claimSql(1, QStringLiteral("银行-网上银行")) + claimSql(2, QStringLiteral("银行-网上银行"))
               + claimSql(3, QStringLiteral("银行-网上银行")));
    insertVoucherLayout(*m_db);
    frm报销支付确认 *w = openWindow();
    // The three claims share one date, so the test takes their order from the list instead of
    // assuming it.
    const QStringList listed = listedIds(w, PaymentPage::OnlineBank);
    FlexGrid *grid = pageControl<FlexGrid>(w, PaymentPage::OnlineBank, kGrids);
    QList<qint64> expected;
    // The last row is marked before the first. Claims printed in the order of the clicks would
    // come out reversed.
    for (int row : {3, 1}) {
        grid->setRow(row);
        grid->setCol(2);
        w->gridClick(PaymentPage::OnlineBank);
    }
    for (int row : {1, 3})
        expected.append(listed[row - 1].toLongLong());

    const auto printed = claimsOfVoucherWindow([&] { pageControl<QPushButton>(w, PaymentPage::OnlineBank, kPrintButtons)->click(); });

    QCOMPARE(printed, std::optional<QList<qint64>>(expected));
    // All claims have their numbers, so no question comes before the voucher window.
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_PaymentWindow::keysChooseTheRow_data()
{
    QTest::addColumn<int>("page"); // -1: the counter-account list
    QTest::newRow("cash claims") << int(PaymentPage::Cash);
    QTest::newRow("cheque claims") << int(PaymentPage::Cheque);
    // This row leaves the test before the page is used as an index.
    QTest::newRow("counter accounts") << -1;
}

// The row the keys move to is the claim a return sends back, or the account the panel edits.
void tst_PaymentWindow::keysChooseTheRow()
{
    QFETCH(int, page);
    const QString cash = QStringLiteral("现金");
    const QString cheque = QStringLiteral("银行--支票");
    // Two claims each for the cash and cheque pages, so a page has one row to start from and one
    // to move to.
    m_db->exec(claimSql(1, cash) + claimSql(2, cash) + claimSql(3, cheque) + claimSql(4, cheque)
               + QStringLiteral("INSERT INTO [用友银行存款科目] ([科目类别], [用友科目代号], [用友科目名称]) VALUES "
                                "('银行存款', '100201', '工行'), ('现金', '1001', '现金');"));
    frm报销支付确认 *w = openWindow();
    if (page < 0) {
        w->openCounterAccounts();
        CounterAccountPanel *panel = control<CounterAccountPanel>(w, "Picture6");
        FlexGrid *accounts = control<FlexGrid>(panel, "MSFlexGrid5");
        // The grid's signal is sent by hand, which chooses the first row as a click would. The key
        // after it is the part under test.
        accounts->setRow(1);
        emit accounts->clicked();
        QTest::keyClick(accounts, Qt::Key_Down);
        // The accounts run from the shorter code to the longer, 1001 and then 100201, so Down from
        // row 1 arrives at the second.
        QCOMPARE(control<QLineEdit>(panel, "Text5", 0)->text(), QStringLiteral("100201"));
        return;
    }
    const PaymentPage kind = PaymentPage(page);
    FlexGrid *grid = pageControl<FlexGrid>(w, kind, kGrids);
    QCOMPARE(grid->rows(), 3);
    grid->setRow(1);
    grid->setCol(ClaimColumn::Summary);
    emit grid->clicked();
    QTest::keyClick(grid, Qt::Key_Down);
    // Index 1 in the document is grid row 2, the row below the one clicked.
    QCOMPARE(w->document().page(kind).chosenClaim, w->document().page(kind).claims.at(1).id);
}

void tst_PaymentWindow::keysTickWhatIsPaidAndPrinted_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("cash") << int(PaymentPage::Cash);
    QTest::newRow("cheque") << int(PaymentPage::Cheque);
    QTest::newRow("online bank") << int(PaymentPage::OnlineBank);
}

// With the keys alone: the arrows reach a claim's 选择 and 打印 cells and Space ticks them as a
// click does, so 财务凭证打印 prints the claims ticked for it and 支付确认 pays the ones ticked.
void tst_PaymentWindow::keysTickWhatIsPaidAndPrinted()
{
    QFETCH(int, page);
    const PaymentPage kind = PaymentPage(page);
    // Ordered as the pages are, so the page number picks the payment method that puts a claim on
    // that page.
    const QString methods[3] = {QStringLiteral("现金"), QStringLiteral("银行--支票"), QStringLiteral("银行-网上银行")};
    m_db->exec(claimSql(1, methods[page]) + claimSql(2, methods[page]) + claimSql(3, methods[page])
               + QStringLiteral("INSERT INTO [用友银行存款科目] ([科目类别], [用友科目代号], [用友科目名称]) VALUES "
                                "('现金', '1001', '库存现金'), ('银行存款', '1002', '银行存款');"));
    insertVoucherLayout(*m_db);
    frm报销支付确认 *w = openWindow();
    w->selectPage(kind);
    FlexGrid *grid = pageControl<FlexGrid>(w, kind, kGrids);
    const QStringList listed = listedIds(w, kind);
    QCOMPARE(listed.size(), 3);

    // 选择 of the first and the last claim, then 打印 of the last, and 选择 of the middle one twice.
    QVERIFY(pressKeys(grid, QStringLiteral("ctrl+home space down down space right space left up space space")));

    QList<bool> paying;
    for (const ClaimRow &claim : w->document().page(kind).claims)
        paying << claim.payMark;
    // The middle claim was ticked twice and ends without a mark; the other two, at 100 each, make
    // the 200.00 below.
    QCOMPARE(paying, (QList<bool>{true, false, true}));
    QCOMPARE(pageControl<QLineEdit>(w, kind, kRunningTotals)->text(), QStringLiteral("200.00"));
    const auto printed = claimsOfVoucherWindow([&] { pageControl<QPushButton>(w, kind, kPrintButtons)->click(); });
    // Printing follows the 打印 marks alone: claim 1 is ticked for payment and still not printed.
    QCOMPARE(printed, std::optional<QList<qint64>>(QList<qint64>{listed[2].toLongLong()}));
    control<QComboBox>(w, "Combo1")->setCurrentIndex(0);
    m_responder->answers.enqueue(Dialogs::Answer::Yes); // the confirmation's question, if it asks
    pageControl<QPushButton>(w, kind, kConfirmButtons)->click();
    QStringList paid;
    Recordset rs = DBConnection().query(
        QStringLiteral("SELECT [报销单ID] FROM [报销单表] WHERE [报销支付单编号] IS NOT NULL ORDER BY [报销单ID]"));
    while (rs.next())
        paid << rs.text(0);
    // Payment follows the 选择 marks alone, so the first and the third claim are paid and the middle
    // one is not.
    QCOMPARE(paid, (QStringList{listed[0], listed[2]}));
}

// A claim without a voucher number cannot be ticked for payment, by Space as by a click.
void tst_PaymentWindow::spaceIsRefusedAsAClickIs()
{
    m_db->exec(claimSql(1, QStringLiteral("现金"), QStringLiteral("[凭证编号] = NULL")));
    frm报销支付确认 *w = openWindow();
    QVERIFY(pressKeys(control<FlexGrid>(w, "MSFlexGrid1"), QStringLiteral("ctrl+home space")));
    QCOMPARE(m_responder->texts(), QStringList{"凭证未打印，不能做支付处理"});
    QVERIFY(!w->document().page(PaymentPage::Cash).claims.at(0).payMark);
    // The tick is refused but the claim is chosen all the same, so it can still be returned to its
    // owner.
    QCOMPARE(w->document().page(PaymentPage::Cash).chosenClaim, 1);
}

void tst_PaymentWindow::keysOpenTheClaimsLines_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("onMore"); // the keys on the 查看 cell, else on 选择
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("ticked");
    // Four cases on each of three pages make twelve rows. Of these, Space on 选择 is the one that
    // ticks; the other three open the claim's lines and leave the mark alone.
    for (const int page : {int(PaymentPage::Cash), int(PaymentPage::Cheque), int(PaymentPage::OnlineBank)}) {
        QTest::addRow("page %d, space on 查看", page) << page << true << "space" << true << false;
        QTest::addRow("page %d, return on 查看", page) << page << true << "return" << true << false;
        QTest::addRow("page %d, return on 选择, as a double-click", page) << page << false << "return" << true << false;
        QTest::addRow("page %d, space on 选择 ticks", page) << page << false << "space" << false << true;
    }
}

// Space does on a claim's cell what a click there does, and Return what a double-click on the row
// does: on 查看 both open the claim's lines, on 选择 Space ticks the claim and Return opens it.
void tst_PaymentWindow::keysOpenTheClaimsLines()
{
    QFETCH(int, page);
    QFETCH(bool, onMore);
    QFETCH(QString, keys);
    QFETCH(bool, opened);
    QFETCH(bool, ticked);
    const PaymentPage kind = PaymentPage(page);
    const QString methods[3] = {QStringLiteral("现金"), QStringLiteral("银行--支票"), QStringLiteral("银行-网上银行")};
    m_db->exec(claimSql(1, methods[page]));
    frm报销支付确认 *w = openWindow();
    w->selectPage(kind);
    FlexGrid *grid = pageControl<FlexGrid>(w, kind, kGrids);
    QCOMPARE(grid->rows(), 2);
    // Finds the column by its heading, so the test does not rest on a fixed column number that may
    // differ between the pages.
    int more = 0;
    while (more < grid->cols() && grid->textMatrix(0, more).trimmed() != QStringLiteral("查看"))
        ++more;
    grid->setRow(1);
    grid->setCol(onMore ? more : int(ClaimColumn::PayMark));

    QVERIFY(pressKeys(grid, keys));

    // Both results are checked in every row: opening the lines must not tick the claim, and
    // ticking it must not open them.
    QCOMPARE(control<QFrame>(w, "Picture5")->isVisible(), opened);
    QCOMPARE(w->document().page(kind).claims.at(0).payMark, ticked);
}

// 编辑 beside the counter accounts is reached by Tab, and Space opens the accounts as a click does.
void tst_PaymentWindow::counterAccountsOpenOnKeys()
{
    frm报销支付确认 *w = openWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QWidget *edit = control<QWidget>(w, "Label8");
    // The control has to accept the focus from Tab; without that, setFocus() below could still
    // work while a user could not reach it by keys.
    QVERIFY(edit->focusPolicy() & Qt::TabFocus);
    edit->setFocus(Qt::TabFocusReason);
    QVERIFY(pressKeys(nullptr, QStringLiteral("space")));
    auto *panel = control<CounterAccountPanel>(w, "Picture6");
    QVERIFY(panel->isVisible());
    QVERIFY(!control<QTabBar>(w, "TabStrip1")->isEnabled());
    // The keys go on in the panel, and come back to 编辑 when it closes.
    QCOMPARE(QApplication::focusWidget(), control<QWidget>(panel, "MSFlexGrid5"));
    // Command25 closes the panel, here pressed by Space with the focus on it.
    control<QWidget>(panel, "Command25")->setFocus(Qt::TabFocusReason);
    QVERIFY(pressKeys(nullptr, QStringLiteral("space")));
    QVERIFY(!panel->isVisible());
    QCOMPARE(QApplication::focusWidget(), edit);
}

void tst_PaymentWindow::panelsKeepTheKeys_data()
{
    QTest::addColumn<QString>("opener"); // where the focus is as the panel opens
    QTest::addColumn<QString>("keys");   // what opens it there; none: the code shows it
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("inside"); // the control of the panel Escape is pressed in
    QTest::newRow("counter accounts") << "Label8" << "space" << "Picture6" << "MSFlexGrid5";
    QTest::newRow("counter accounts, in 科目类别") << "Label8" << "space" << "Picture6" << "Combo2";
    QTest::newRow("counter accounts, in 科目代号") << "Label8" << "space" << "Picture6" << "Text5(0)";
    QTest::newRow("claim lines") << "MSFlexGrid1" << "return" << "Picture5" << "MSFlexGrid4";
    QTest::newRow("claim lines, on 关闭") << "MSFlexGrid1" << "return" << "Picture5" << "Command24";
    // No key opens this panel here: the empty string tells the test to show it directly, with the
    // focus in the list.
    QTest::newRow("attachment picture") << "MSFlexGrid1" << "" << "Picture14" << "Image6";
    QTest::newRow("cashier return") << "MSFlexGrid1" << "" << "Picture1" << "Text4";
}

// While a pop-up panel shows, Tab and Shift+Tab go round its own controls, never out to the
// window behind; Escape closes it as its 关闭 does, and the focus goes back where it was.
void tst_PaymentWindow::panelsKeepTheKeys()
{
    QFETCH(QString, opener);
    QFETCH(QString, keys);
    QFETCH(QString, panel);
    QFETCH(QString, inside);
    m_db->exec(claimSql(1, QStringLiteral("现金"))
               + QStringLiteral("INSERT INTO [用友银行存款科目] ([科目类别], [用友科目代号], [用友科目名称]) VALUES ('现金', '1001', '现金');"));
    frm报销支付确认 *w = openWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Return on this cell opens the claim's lines, as keysOpenTheClaimsLines() shows, so the rows
    // for Picture5 start from here.
    control<FlexGrid>(w, "MSFlexGrid1")->setCol(ClaimColumn::PayMark);
    // Kept as the place the focus has to come back to once the panel closes.
    QWidget *from = control(w, opener);
    from->setFocus(Qt::TabFocusReason);
    QWidget *shown = control(w, panel);
    if (keys.isEmpty())
        shown->show();
    else
        QVERIFY(pressKeys(nullptr, keys));
    QVERIFY(shown->isVisible());

    for (const QString &tab : {QStringLiteral("tab"), QStringLiteral("shift+tab")}) {
        // Counts the different controls reached. A focus stuck on one control stays inside the
        // panel and would pass the check in the loop, but leaves a single entry here.
        QSet<QWidget *> stops;
        for (int i = 0; i < 12; ++i) {
            QVERIFY(pressKeys(nullptr, tab));
            QVERIFY2(shown->isAncestorOf(QApplication::focusWidget()), qPrintable(tab));
            stops << QApplication::focusWidget();
        }
        QVERIFY(stops.size() > 1);
    }
    // Escape must work from any of the panel's controls the rows name, including an editable box
    // or a button that might take the key for itself.
    control(shown, inside)->setFocus(Qt::TabFocusReason);
    QVERIFY(pressKeys(nullptr, QStringLiteral("escape")));

    QVERIFY(!shown->isVisible());
    QCOMPARE(QApplication::focusWidget(), from);
    // The counter-account panel shuts the tabs off while it is open, so closing it by Escape has
    // to turn them on again as its button does.
    QVERIFY(control<QTabBar>(w, "TabStrip1")->isEnabled());
}

void tst_PaymentWindow::headingsMarkChooseAndOpenNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("chosenFirst"); // a row marked and another chosen before, or only listed
    // A heading click could act on the current row, so the rows cover both a page just listed and
    // one with marks and a chosen claim to lose.
    for (const bool chosenFirst : {false, true}) {
        const char *before = chosenFirst ? "after a mark and a choice" : "after the listing";
        QTest::addRow("cash, %s", before) << int(PaymentPage::Cash) << chosenFirst;
        QTest::addRow("cheque, %s", before) << int(PaymentPage::Cheque) << chosenFirst;
        QTest::addRow("online bank, %s", before) << int(PaymentPage::OnlineBank) << chosenFirst;
    }
}

// A click on the heading 选择, 打印 or 查看 of a page marks, chooses and opens nothing: the
// marks, the total of the marked claims, the claim chosen and the detail panel stay as they were.
void tst_PaymentWindow::headingsMarkChooseAndOpenNothing()
{
    QFETCH(int, page);
    QFETCH(bool, chosenFirst);
    const PaymentPage kind = PaymentPage(page);
    const QString methods[3] = {QStringLiteral("现金"), QStringLiteral("银行--支票"), QStringLiteral("银行-网上银行")};
    m_db->exec(claimSql(1, methods[page]) + claimSql(2, methods[page]) + claimSql(3, methods[page]));
    frm报销支付确认 *w = openWindow();
    w->selectPage(kind);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    FlexGrid *grid = pageControl<FlexGrid>(w, kind, kGrids);
    QCOMPARE(grid->rows(), 4);
    if (chosenFirst) {
        // Each point is column first, then row: a pay mark in row 1, a print mark in row 3, then a
        // click on column 3 of row 2, which chooses that claim without marking it.
        for (const QPoint &cell : {QPoint(ClaimColumn::PayMark, 1), QPoint(ClaimColumn::PrintMark, 3), QPoint(3, 2)}) {
            grid->setRow(cell.y());
            grid->setCol(cell.x());
            w->gridClick(kind);
        }
    }
    // Takes down everything a stray click could alter, so that a single comparison covers it: text
    // and picture of the mark cells, running total, chosen claim, return button, detail panel and
    // current row.
    const auto state = [&] {
        QStringList shown;
        for (int row = 1; row < grid->rows(); ++row) {
            for (const int col : {ClaimColumn::PayMark, ClaimColumn::PrintMark})
                shown << grid->textMatrix(row, col) + u'/' + QString::number(grid->cellPictureKey(row, col));
        }
        shown << pageControl<QLineEdit>(w, kind, kRunningTotals)->text()
              << QString::number(w->document().page(kind).chosenClaim)
              << QString::number(pageControl<QPushButton>(w, kind, kReturnButtons)->isEnabled())
              << QString::number(control<QFrame>(w, "Picture5")->isVisible()) << QString::number(grid->row());
        return shown;
    };
    const QStringList before = state();
    QStringList headings;
    QHeaderView *header = grid->horizontalHeader();
    for (int col = 0; col < grid->cols(); ++col) {
        const QString heading = grid->textMatrix(0, col).trimmed();
        if (heading != QStringLiteral("选择") && heading != QStringLiteral("打印") && heading != QStringLiteral("查看"))
            continue;
        headings << heading;
        // The middle of the heading, away from the edges where a press would resize the column.
        // The position is relative to the viewport, which is also where the click is sent.
        const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        // Compared after each heading, so a click that marks and a later one that unmarks cannot
        // cancel out.
        QCOMPARE(state(), before);
    }
    // Proves that all three headings were found and clicked; had one been renamed, the loop would
    // have passed over it silently.
    QCOMPARE(headings, (QStringList{"选择", "打印", "查看"}));
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_PaymentWindow::departmentDropDownTakesTheKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("listed"); // by 刷新 afterwards
    // Right opens the branch of D1, Down goes to D2 below it and Return takes it.
    QTest::newRow("return takes the entry") << "right down return" << "D2 物业二部" << QStringList{"2"};
    // The highlight moves to D2 just the same, but the box keeps D1 and the refresh lists the
    // claim of D1.
    QTest::newRow("escape leaves the box") << "right down escape" << "D1 物业一部" << QStringList{"1"};
}

// The department tree dropped down from the box: Return puts the highlighted department into the
// box and closes the tree, Escape closes it and leaves the box; 刷新 lists what the box says.
void tst_PaymentWindow::departmentDropDownTakesTheKeys()
{
    QFETCH(QString, keys);
    QFETCH(QString, box);
    QFETCH(QStringList, listed);
    m_db->exec(claimSql(1, QStringLiteral("现金")) + claimSql(2, QStringLiteral("现金"), QStringLiteral("[部门代号] = 'D2'")));
    frm报销支付确认 *w = openWindow();
    auto *tree = control<QTreeWidget>(w, "TreeView1");
    control<QPushButton>(w, "Command11")->click();
    QVERIFY(tree->isVisible());
    QTreeWidgetItem *first = tree->topLevelItem(0);
    // Puts D1 into the box by the tree's own signal, so that the keys start from a known entry and
    // Escape has something to keep.
    tree->setCurrentItem(first);
    emit tree->itemClicked(first, 0);
    QCOMPARE(control<QLineEdit>(w, "Text10")->text(), QStringLiteral("D1 物业一部"));

    QVERIFY(pressKeys(tree, keys));

    QVERIFY(!tree->isVisible());
    QCOMPARE(control<QLineEdit>(w, "Text10")->text(), box);
    control<QPushButton>(w, "Command12")->click();
    // One claim belongs to each department, so the claim listed tells which department the refresh
    // really used.
    QCOMPARE(listedIds(w, PaymentPage::Cash), listed);
}

void tst_PaymentWindow::departmentDropsDownOnKeys_data()
{
    // The rows come from a shared helper, which supplies the columns keys and onButton fetched
    // below.
    addDropDownOpeningRows();
}

void tst_PaymentWindow::departmentDropsDownOnKeys()
{
    QFETCH(QString, keys);
    QFETCH(bool, onButton);
    frm报销支付确认 *w = openWindow();
    // The cast gives both branches a common type: a QPushButton pointer and a QLineEdit pointer do
    // not convert to each other.
    QWidget *at = onButton ? static_cast<QWidget *>(control<QPushButton>(w, "Command11")) : control<QLineEdit>(w, "Text10");
    QVERIFY(pressKeys(at, keys));
    // isVisibleTo() asks whether the tree would show along with the window, so the result does not
    // hang on the window itself being visible.
    QVERIFY(control<QTreeWidget>(w, "TreeView1")->isVisibleTo(w));
}

// Creates the QApplication and runs the slots of the class. The moc output has to be included
// after it, because a class with Q_OBJECT that is defined in a .cpp file has no header from which
// it could be built.
QTEST_MAIN(tst_PaymentWindow)
#include "tst_paymentwindow.moc"
