/*
 * Drives the voucher audit window through its own controls against a test database, then checks
 * both what the controls show and what the tables hold. The usual path is to write rows with the
 * IncomeFixture SQL builders, open the window, click a department node so that its vouchers load
 * beneath it, and click a voucher to put it on display. Nodes are found by key, L plus the
 * department name or X plus the voucher ID. The helpers share the database, the responder and the
 * window, so a window must be open before the tree or its controls are used. Message boxes go to
 * the responder, which records their texts and gives the answers a test has queued.
 */
#include "IncomeFixture.h"
#include "income/frm收入凭证审核.h"
#include "income/frm收款凭证打印Old.h"
#include "ui/FlexGrid.h"
#include "ui/Printer.h"
#include "base/Settings.h"
#include "ui/Twips.h"
#include "reporting/frmToExcel.h"
#include "shell/WindowCatalog.h"
#include "support/Controls.h"
#include "support/PdfText.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "support/Gestures.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace IncomeFixture;

// The audit window driven as the accountant drives it: tree clicks, pages,
// buttons, the bills and their items, and the hand-over to the receipt print.
class tst_IncomeAuditWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void treesOfBothModes();
    void reversedRangeIsRefused();
    void oneClickOpensADepartment_data();
    void oneClickOpensADepartment();
    void panelTextsFitTheirBoxes();
    void pageLabels_data();
    void pageLabels();
    void negativeTotalInCapitals();
    void buttonsFollowTheShownVoucher_data();
    void buttonsFollowTheShownVoucher();
    void approvalNeedsAnAccount();
    void tabPassesTheVoucherFields();
    void approvalActsOnTheVoucherOnDisplay();
    void keysChooseTheVoucher();
    void oneVoucherNodeTintedAtATime();
    void rejectionReleasesBills();
    void answeringNoChangesNothing();
    void decisionClearsTheWholePanel_data();
    void decisionClearsTheWholePanel();
    void decisionLeavesTheFocusOnTheVouchers_data();
    void decisionLeavesTheFocusOnTheVouchers();
    void counterAccountsFollowTheReceiptMethod();
    void attachedBills();
    void billItems();
    void keysChooseTheBill_data();
    void keysChooseTheBill();
    void itemisedBills();
    void departmentSearch();
    void departmentMatchesTakeTheKeys_data();
    void departmentMatchesTakeTheKeys();
    void aTakenMatchIsChosenAsAClickChoosesIt_data();
    void aTakenMatchIsChosenAsAClickChoosesIt();
    void aMatchWithNothingListedClearsTheDisplay_data();
    void aMatchWithNothingListedClearsTheDisplay();
    void survivesAReopenedConnection();
    void printAndExportBills();
    void splitter();
    void splitterTakesTheKeys();
    void exitAndMenuCommand();
    void handOverToTheReceiptPrint_data();
    void handOverToTheReceiptPrint();

private:
    // The window returned belongs to m_window: the pointer holds until cleanup or the next call of
    // openWindow.
    frm收入凭证审核 *openWindow();
    // SZ-1 shown, with a parking run and a bill of one item attached.
    frm收入凭证审核 *openVoucherWithTwoBills();
    QTreeWidget *tree() const;
    // Null when the tree holds no such entry, which the tests use to see that a decided voucher
    // has left the tree.
    QTreeWidgetItem *node(const QString &key);
    void click(const QString &key);
    // Types `typed` into the department search and takes its one match: by a double-click, or
    // by `keys` typed into the search box.
    void takeTheOneMatch(const QString &typed, const QString &keys);
    // No voucher chosen or on display, nothing to decide or print, and 同意 leaves SZ-1 undecided.
    void nothingOnDisplay();
    QStringList children(const QString &key);
    QStringList rowTexts(const FlexGrid *grid, int row, int first, int last);
    QVariant value(const QString &sql);

    // The order of these three matters: members are destroyed in reverse, so even without cleanup
    // the window would go first and the database last.
    std::unique_ptr<TestDatabase> m_db;
    // With no answer queued, a confirmation counts as agreed: the decision tests queue nothing and
    // the decision is carried out.
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<frm收入凭证审核> m_window;
};

// Qt Test runs this before each test function and again for each data row, so rows written by one
// case are not seen by the next. If the connection fails, the test function itself is skipped. The
// login record outlives a single test and is therefore set again each time.
void tst_IncomeAuditWindow::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(departments());
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    LoginRecord = LoginRecordFields::fromFields({"1002", "李强", "0101", "财务部", "P002", "会计"});
}

// The window goes first because it works on the connection and speaks through the responder; the
// database under it goes last. Qt Test calls this after a failed test too.
void tst_IncomeAuditWindow::cleanup()
{
    m_window.reset();
    m_responder.reset();
    m_db.reset();
}

frm收入凭证审核 *tst_IncomeAuditWindow::openWindow()
{
    m_window = std::make_unique<frm收入凭证审核>();
    m_window->show();
    return m_window.get();
}

// Leaves the bill grid with the run 0000100-0000119 in row 1, bill 0000130 in row 2 and the totals
// in row 3. No bill is chosen yet, so the caller picks the row.
frm收入凭证审核 *tst_IncomeAuditWindow::openVoucherWithTwoBills()
{
    // The second bill's month list skips 201504 and ends in a comma, so that billItems can check
    // how a gap and an empty last entry come out in the summary.
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1) + attachment(1, "B", "0000100-0000119", "200", "12") + parkingRun()
               + attachment(1, "B", "0000130", "0", "0")
               + item("B", "0000130", "物业费", "10", "0", "'201501,201502,201503,201505,'"));
    frm收入凭证审核 *w = openWindow();
    click("L物业一部");
    click("X1");
    return w;
}

QTreeWidget *tst_IncomeAuditWindow::tree() const
{
    return control<QTreeWidget>(m_window.get(), "TreeView1");
}

QTreeWidgetItem *tst_IncomeAuditWindow::node(const QString &key)
{
    // The iterator walks the whole tree, collapsed branches included, so a voucher is found even
    // when its department is closed. The key is in the user role of column 0, apart from the text
    // shown.
    for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    }
    return nullptr;
}

// Makes the item current and then emits the tree's signal, because being current is not enough to
// put a voucher on display. No mouse event is involved, so the item need not be visible. A missing
// key fails the test but returns from this helper alone; the caller still runs on.
void tst_IncomeAuditWindow::click(const QString &key)
{
    QTreeWidgetItem *item = node(key);
    QVERIFY2(item, qPrintable(key));
    tree()->setCurrentItem(item);
    emit tree()->itemClicked(item, 0);
}

// `typed` must match exactly one department, for example 二部 for 物业二部. An empty `keys` means the
// double-click. Like click, it returns to its caller after a failed check.
void tst_IncomeAuditWindow::takeTheOneMatch(const QString &typed, const QString &keys)
{
    auto *search = control<QLineEdit>(m_window.get(), "Text6");
    auto *matches = control<QListWidget>(m_window.get(), "List1");
    search->setText(typed);
    QCOMPARE(matches->count(), 1);
    if (keys.isEmpty())
        emit matches->itemDoubleClicked(matches->item(0));
    else
        QVERIFY(pressKeys(search, keys));
    // Both ways of taking a match must close the list again.
    QVERIFY(!matches->isVisible());
}

// Expects the voucher with ID 1 to be in the table and undecided, since the last check reads its
// audit date.
void tst_IncomeAuditWindow::nothingOnDisplay()
{
    frm收入凭证审核 *w = m_window.get();
    QVERIFY(!w->document().chosen());
    QCOMPARE(control<QLabel>(w, "Label5", 0)->text(), QString());
    for (const char *button : {"Command2", "Command3", "Command5", "Command7"})
        QVERIFY2(!control<QPushButton>(w, button)->isEnabled(), button);
    // QAbstractButton::click does nothing on a disabled button, so the date read next confirms in
    // the table what the disabled state shows on screen.
    control<QPushButton>(w, "Command2")->click();
    QVERIFY(value("SELECT [审批日期] FROM [收入凭证] WHERE [ID] = 1").isNull());
}

QStringList tst_IncomeAuditWindow::children(const QString &key)
{
    QStringList texts;
    QTreeWidgetItem *parent = node(key);
    // The loop tests the parent as well, so a missing node gives an empty list and not a crash. An
    // empty result can therefore mean no such node or a node without children.
    for (int i = 0; parent && i < parent->childCount(); ++i)
        texts << parent->child(i)->text(0);
    return texts;
}

// Both ends are included: columns 1 to 8 give eight texts.
QStringList tst_IncomeAuditWindow::rowTexts(const FlexGrid *grid, int row, int first, int last)
{
    QStringList texts;
    for (int c = first; c <= last; ++c)
        texts << grid->textMatrix(row, c);
    return texts;
}

// Asks DBConnection() for the connection on each call and keeps none, so it goes on working after
// the connection has been reopened.
QVariant tst_IncomeAuditWindow::value(const QString &sql)
{
    return DBConnection().scalar(sql);
}

// Two undecided vouchers of one department and an approved one of another tell the modes apart:
// the pending tree shows one department, the date query shows both.
void tst_IncomeAuditWindow::treesOfBothModes()
{
    m_db->exec(voucher(1, "SZ-1") + voucher(2, "SZ-2", "02", "[交审日期] = '2026-03-10 12:00:00', [金额] = NULL")
               + voucher(3, "SZ-3", "03", "[审批日期] = '2026-03-10 15:00:00', [审批同意] = 1"));
    frm收入凭证审核 *w = openWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("收入凭证审核"));
    QCOMPARE(tree()->topLevelItemCount(), 1);
    click("L物业一部");
    // The NULL amount leaves the brackets empty and is not shown as 0.00.
    QCOMPARE(children("L物业一部"), QStringList({"SZ-2 【】", "SZ-1 【100.00】"}));
    // A second click on a loaded department must not append its vouchers again: the count stays at
    // two.
    click("L物业一部");
    QCOMPARE(children("L物业一部").size(), 2);

    // Switching to the query mode empties the tree and takes the decision buttons away; nothing is
    // listed until the query button is pressed.
    control<QCheckBox>(w, "Check1")->setChecked(true);
    QCOMPARE(tree()->topLevelItemCount(), 0);
    QVERIFY(control<QPushButton>(w, "Command6")->isEnabled());
    QVERIFY(!control<QPushButton>(w, "Command2")->isEnabled());
    // Both ends are set to the same day. SZ-2 was submitted at 12:00 on that day and is still
    // found, so the end date covers the whole day and not just its midnight.
    control<QDateEdit>(w, "DTPicker1", 0)->setDate(QDate(2026, 3, 10));
    control<QDateEdit>(w, "DTPicker1", 1)->setDate(QDate(2026, 3, 10));
    control<QPushButton>(w, "Command6")->click();
    QCOMPARE(tree()->topLevelItemCount(), 2);
    click("L物业二部");
    // In this mode a node tells the audit state in place of the amount.
    QCOMPARE(children("L物业二部"), QStringList({"SZ-3 【审批日期：2026-03-10 审批通过】"}));
    click("L物业一部");
    QCOMPARE(children("L物业一部"), QStringList({"SZ-2 【已交审未审批】", "SZ-1 【已交审未审批】"}));

    // Going back needs no button: the pending tree is filled at once, again with one department.
    control<QCheckBox>(w, "Check1")->setChecked(false);
    QVERIFY(!control<QPushButton>(w, "Command6")->isEnabled());
    QCOMPARE(tree()->topLevelItemCount(), 1);
}

// The range is checked at two moments, when the query runs and when a department is opened,
// because the department loads its vouchers by the dates the pickers hold at that time.
void tst_IncomeAuditWindow::reversedRangeIsRefused()
{
    m_db->exec(voucher(1, "SZ-1"));
    frm收入凭证审核 *w = openWindow();
    control<QCheckBox>(w, "Check1")->setChecked(true);
    control<QDateEdit>(w, "DTPicker1", 0)->setDate(QDate(2026, 3, 11));
    control<QDateEdit>(w, "DTPicker1", 1)->setDate(QDate(2026, 3, 10));
    control<QPushButton>(w, "Command6")->click();
    QCOMPARE(m_responder->texts(), QStringList({"提交日期范围的开始日期晚于结束日期，请重新选择日期范围！"}));
    QCOMPARE(tree()->topLevelItemCount(), 0);
    // Equal dates are a valid range of one day; only a start later than the end is refused.
    control<QDateEdit>(w, "DTPicker1", 0)->setDate(QDate(2026, 3, 10));
    control<QPushButton>(w, "Command6")->click();
    QCOMPARE(tree()->topLevelItemCount(), 1);
    control<QDateEdit>(w, "DTPicker1", 0)->setDate(QDate(2026, 3, 12)); // reversed again before the department is opened
    click("L物业一部");
    // The second message is the refusal on opening: the department node stays in the tree but gets
    // no children.
    QCOMPARE(m_responder->texts().size(), 2);
    QCOMPARE(node("L物业一部")->childCount(), 0);
}

// The three gestures reach Qt differently: by itself a tree view expands on the arrow, toggles on
// a double-click and ignores a single click on the name. The result has to be the same for all
// three.
void tst_IncomeAuditWindow::oneClickOpensADepartment_data()
{
    QTest::addColumn<bool>("onTheArrow");
    QTest::addColumn<bool>("twice");
    QTest::newRow("click on the name") << false << false;
    QTest::newRow("double-click on the name") << false << true;
    QTest::newRow("click on the arrow") << true << false;
}

// Uses real mouse events, since the click helper emits the signal alone and would bypass the tree
// view's own expanding and collapsing, which could undo what the window does.
void tst_IncomeAuditWindow::oneClickOpensADepartment()
{
    QFETCH(bool, onTheArrow);
    QFETCH(bool, twice);
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1));
    frm收入凭证审核 *w = openWindow();
    // The item's rectangle is meaningful only once the window has been laid out and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTreeWidgetItem *department = node("L物业一部");
    QTreeWidget *tree = this->tree();
    const QRect rect = tree->visualItemRect(department);
    // The arrow is drawn in the indentation strip to the left of the item's rectangle, so half an
    // indentation to the left of its edge is the middle of the arrow.
    const QPoint at = onTheArrow ? QPoint(rect.left() - tree->indentation() / 2, rect.center().y()) : rect.center();
    // Guards the aim: the arrow point must lie on the department's row but left of its text, and
    // the name point must not.
    QVERIFY(onTheArrow == (tree->itemAt(at) == department && at.x() < rect.left()));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    if (twice) { // the second press of a double-click, then its release
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
    }
    QCOMPARE(children("L物业一部"), QStringList({"SZ-1 【100.00】"}));
    QVERIFY(department->isExpanded());
    department->setExpanded(false);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center()); // a loaded one opens again
    QVERIFY(department->isExpanded());
    // Opening it again shows the voucher already loaded and adds no second copy.
    QCOMPARE(department->childCount(), 1);
}

// Uses dates with two-digit months, days and hours, so the date labels get texts of full length.
void tst_IncomeAuditWindow::panelTextsFitTheirBoxes()
{
    m_db->exec(voucher(1, "SZ-1", "02", "[交审日期] = '2026-12-15 10:00:00', [凭证日期] = '2026-12-14 16:30:00'")
               + lines(1, 1) + attachment(1, "B", "1", "10", "0") + item("B", "1", "费", "10", "0"));
    frm收入凭证审核 *w = openWindow();
    click("L物业一部");
    click("X1");
    QLabel *kind = control<QLabel>(w, "Label10");
    for (QLabel *label : {control<QLabel>(w, "Label5", 1), control<QLabel>(w, "Label5", 4), kind}) {
        const QFontMetrics metrics(label->font());
        // Measured in the label's own font against its contents rectangle, which leaves out frame
        // and margins; a longer text would be cut off.
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->contentsRect().width(), qPrintable(label->text()));
        QVERIFY(metrics.height() <= label->height());
    }
    QWidget *panel = control<QWidget>(w, "Picture1");
    // Only direct children are compared, because a geometry is relative to the widget's parent.
    // Hidden siblings are passed over since they cover nothing.
    for (QWidget *other : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != kind && other->isVisibleTo(panel))
            QVERIFY2(!other->geometry().intersects(kind->geometry()), qPrintable(other->objectName()));
    }
    // billClicked works on the grid's current row, so the row has to be set before the call.
    control<FlexGrid>(w, "MSFlexGrid1")->setRow(1);
    w->billClicked();
    const FlexGrid *items = control<FlexGrid>(w, "MSFlexGrid3");
    QCOMPARE(items->textMatrix(1, 1), QString()); // nothing of its own widens the summary column
    for (int c = 0; c < items->cols(); ++c) {
        if (items->textMatrix(0, c).isEmpty())
            continue;
        // Column widths are held in twips while font metrics answer in pixels, so the heading's
        // width is converted before the two are compared.
        const int heading = pixelsToTwips(QFontMetrics(items->font()).horizontalAdvance(items->textMatrix(0, c)));
        QVERIFY2(heading <= items->colWidth(c), qPrintable(items->textMatrix(0, c)));
    }
}

// A page holds seven lines of 100.00. Eight lines thus give two pages with a single 100.00 on the
// last, 63 lines give 63 / 7 = 9 full pages, and 700 give 100. The page suffix has at least two
// digits and grows to three at page 100.
void tst_IncomeAuditWindow::pageLabels_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("firstNumber");
    QTest::addColumn<QString>("firstCounter");
    QTest::addColumn<QString>("lastNumber");
    QTest::addColumn<QString>("lastCredit");
    QTest::newRow("7 lines") << 7 << "SZ-1-01" << "第 1 张 共 1 张" << "SZ-1-01" << "700.00";
    QTest::newRow("8 lines") << 8 << "SZ-1-01" << "第 1 张 共 2 张" << "SZ-1-02" << "100.00";
    QTest::newRow("14 lines") << 14 << "SZ-1-01" << "第 1 张 共 2 张" << "SZ-1-02" << "700.00";
    QTest::newRow("9 pages") << 63 << "SZ-1-01" << "第 1 张 共 9 张" << "SZ-1-09" << "700.00";
    QTest::newRow("100 pages") << 700 << "SZ-1-01" << "第 1 张 共 100 张" << "SZ-1-100" << "700.00";
}

void tst_IncomeAuditWindow::pageLabels()
{
    QFETCH(int, lines);
    // The local `lines` hides the fixture function of the same name, hence the qualified call.
    m_db->exec(voucher(1, "SZ-1") + IncomeFixture::lines(1, lines));
    frm收入凭证审核 *w = openWindow();
    click("L物业一部");
    click("X1");
    QTEST(control<QLabel>(w, "Label5", 0)->text(), "firstNumber");
    QTEST(control<QLabel>(w, "Label3")->text(), "firstCounter");
    // Index 7 is the totals row below the seven lines, and it sums the page on display: 7 x 100.00
    // on the first page, whatever the voucher's length.
    QCOMPARE(control<QLineEdit>(w, "Text5", 7)->text(), QStringLiteral("700.00"));
    QCOMPARE(control<QLineEdit>(w, "Text1", 7)->text(), QStringLiteral("合计：柒佰圆整"));
    // This label sums the whole voucher, not the page: 63 lines give 6300.00元 while the totals row
    // still says 700.00. No thousands separator is used.
    QCOMPARE(control<QLabel>(w, "Label6", 0)->text(), QStringLiteral("贷方总计：%1.00元").arg(100 * lines));
    QCOMPARE(control<QLabel>(w, "Label6", 1)->text(), QStringLiteral("借方总计：0.00元"));
    QCOMPARE(control<QLineEdit>(w, "Text4", 0)->text(), QStringLiteral("0.00")); // a missing debit
    // Button 3 goes to the last page, 2 to the next one and 0 to the first.
    control<QPushButton>(w, "Command1", 3)->click();
    QTEST(control<QLabel>(w, "Label5", 0)->text(), "lastNumber");
    QTEST(control<QLineEdit>(w, "Text5", 7)->text(), "lastCredit");
    // The last page was reached from a full first one, so its free rows would still show the old
    // lines if paging did not empty them.
    if (lines == 8) {
        QCOMPARE(control<QLineEdit>(w, "Text5", 1)->text(), QString()); // free rows stay empty
        QCOMPARE(control<QLineEdit>(w, "Text1", 7)->text(), QStringLiteral("合计：壹佰圆整"));
    }
    control<QPushButton>(w, "Command1", 2)->click(); // ">" on the last page keeps it
    QTEST(control<QLabel>(w, "Label5", 0)->text(), "lastNumber");
    control<QPushButton>(w, "Command1", 0)->click();
    QTEST(control<QLabel>(w, "Label5", 0)->text(), "firstNumber");
}

// The page's total in capitals keeps the sign of its figures.
void tst_IncomeAuditWindow::negativeTotalInCapitals()
{
    // Two lines of -150 add up to -300.00; the capitals put 负 before 叁佰 and do not drop the sign.
    m_db->exec(voucher(1, "SZ-1") + IncomeFixture::lines(1, 2, "-150"));
    frm收入凭证审核 *w = openWindow();
    click("L物业一部");
    click("X1");
    QCOMPARE(control<QLineEdit>(w, "Text5", 7)->text(), QStringLiteral("-300.00"));
    QCOMPARE(control<QLineEdit>(w, "Text1", 7)->text(), QStringLiteral("合计：负叁佰圆整"));
}

// `changes` holds SQL assignments applied to SZ-2, and `enabled` is expected of both decision
// buttons. A voucher without lines, a void one and an uploaded one can't be decided, but of these
// the uploaded one alone gets a text in the state label.
void tst_IncomeAuditWindow::buttonsFollowTheShownVoucher_data()
{
    QTest::addColumn<QString>("changes");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("state"); // the audit-state label; empty while it is hidden
    QTest::newRow("pending") << "" << 1 << true << "";
    QTest::newRow("without lines") << "" << 0 << false << "";
    QTest::newRow("void") << "[作废日期] = '2026-03-11 00:00:00'" << 1 << false << "";
    QTest::newRow("uploaded transfer voucher") << "[转帐] = 1, [上传日期] = '2026-03-12 00:00:00'" << 1 << false
                                               << "已上传，不能审核";
}

void tst_IncomeAuditWindow::buttonsFollowTheShownVoucher()
{
    QFETCH(QString, changes);
    QFETCH(int, lineCount);
    m_db->exec(voucher(1, "SZ-1") + lines(1, 2) + voucher(2, "SZ-2", "02", changes)
               + (lineCount ? lines(2, lineCount) : QString()));
    frm收入凭证审核 *w = openWindow();
    // SZ-1 is shown first to switch the decision buttons on. A disabled button after the next
    // click is then the effect of SZ-2 and not the state the window opened in.
    click("L物业一部");
    click("X1");
    QVERIFY(control<QPushButton>(w, "Command2")->isEnabled() && control<QPushButton>(w, "Command3")->isEnabled());
    click("X2");
    QTEST(control<QPushButton>(w, "Command2")->isEnabled(), "enabled");
    QTEST(control<QPushButton>(w, "Command3")->isEnabled(), "enabled");
    // isHidden tells whether the label itself was hidden, regardless of its parents, so a hidden
    // label is compared as an empty text even if an old text remains in it.
    QTEST(control<QLabel>(w, "Label9")->isHidden() ? QString() : control<QLabel>(w, "Label9")->text(), "state");
    // Printing stays possible for a voucher that can't be decided.
    QVERIFY(control<QPushButton>(w, "Command5")->isEnabled());
    // Choosing the department takes the voucher off display, so there is nothing left to decide or
    // print.
    click("L物业一部");
    QVERIFY(!control<QPushButton>(w, "Command2")->isEnabled() && !control<QPushButton>(w, "Command5")->isEnabled());
}

// Showing a voucher leaves the account box without a choice, so approving straight away must be
// refused, before the question is asked and before anything is written.
void tst_IncomeAuditWindow::approvalNeedsAnAccount()
{
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1));
    frm收入凭证审核 *w = openWindow();
    click("L物业一部");
    click("X1");
    w->activateWindow();
    // The keys go to the widget with the focus, and QApplication::focusWidget is null unless a
    // window is active.
    QVERIFY(QTest::qWaitForWindowActive(w));
    control(w, "Command2")->setFocus();
    QVERIFY(pressKeys(nullptr, QStringLiteral("space")));
    QCOMPARE(m_responder->texts(), QStringList({"请选择用友对应科目!"}));
    QVERIFY(value("SELECT [审批日期] FROM [收入凭证] WHERE [ID] = 1").isNull());
    // The refused voucher remains in the tree, still to be decided.
    QVERIFY(node("X1"));
    // The refusal leaves the user on the box it names.
    QCOMPARE(QApplication::focusWidget(), control(w, "Combo1"));
}

// The voucher's fields show it and take no typing: Tab goes from the tree straight to the account.
void tst_IncomeAuditWindow::tabPassesTheVoucherFields()
{
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1));
    frm收入凭证审核 *w = openWindow();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    click("L物业一部");
    click("X1");
    // Starts from the tree, so that a single Tab shows the next stop; any voucher field in the tab
    // order would take the focus first.
    tree()->setFocus();
    QVERIFY(pressKeys(nullptr, QStringLiteral("tab")));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Combo1"));
}

// Makes the tree's current item and the displayed voucher differ on purpose: the account must be
// written to ID 1 and ID 2 must stay undecided.
void tst_IncomeAuditWindow::approvalActsOnTheVoucherOnDisplay()
{
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1) + voucher(2, "SZ-2") + lines(2, 1));
    frm收入凭证审核 *w = openWindow();
    click("L物业一部");
    click("X1");
    tree()->setCurrentItem(node("X2")); // current, but not clicked: not on display
    // Approval needs an account, and index 0 is 1001 库存现金, which the decision then stores as code
    // and name together.
    control<QComboBox>(w, "Combo1")->setCurrentIndex(0);
    control<QPushButton>(w, "Command2")->click();
    QCOMPARE(m_responder->texts(), QStringList({"是否确认同意？"}));
    QCOMPARE(value("SELECT [用友对应科目] FROM [收入凭证] WHERE [ID] = 1").toString(), QStringLiteral("1001 库存现金"));
    QVERIFY(value("SELECT [审批日期] FROM [收入凭证] WHERE [ID] = 2").isNull());
    QVERIFY(!node("X1"));
    QVERIFY(node("X2"));
    QCOMPARE(control<QLabel>(w, "Label5", 0)->text(), QString());
    // With nothing on display the page counter falls back to zero, and the paging buttons must
    // cope with having no page at all.
    QCOMPARE(control<QLabel>(w, "Label3")->text(), QStringLiteral("第 0 张 共 0 张"));
    control<QPushButton>(w, "Command1", 3)->click(); // paging after the decision changes nothing
    QCOMPARE(control<QLabel>(w, "Label3")->text(), QStringLiteral("第 0 张 共 0 张"));
}

// A voucher reached with the keys is shown, and the decision acts on it, as on a clicked one.
void tst_IncomeAuditWindow::keysChooseTheVoucher()
{
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1) + voucher(2, "SZ-2") + lines(2, 1));
    frm收入凭证审核 *w = openWindow();
    click("L物业一部");
    click("X1");
    tree()->setFocus();
    // Takes Down when a row lies below and Up otherwise, so the test does not depend on which of
    // the two vouchers is listed first.
    QTest::keyClick(tree(), tree()->indexBelow(tree()->currentIndex()).isValid() ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(tree()->currentItem(), node("X2"));
    control<QComboBox>(w, "Combo1")->setCurrentIndex(0);
    // No itemClicked signal was sent for X2, so approving it proves that the move by key alone put
    // it on display.
    control<QPushButton>(w, "Command2")->click();
    QCOMPARE(m_responder->texts(), QStringList({"是否确认同意？"}));
    QCOMPARE(value("SELECT [用友对应科目] FROM [收入凭证] WHERE [ID] = 2").toString(), QStringLiteral("1001 库存现金"));
    QVERIFY(value("SELECT [审批日期] FROM [收入凭证] WHERE [ID] = 1").isNull());
}

// The voucher on display is the one tinted node, also after the tinted one was decided and removed.
void tst_IncomeAuditWindow::oneVoucherNodeTintedAtATime()
{
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1) + voucher(2, "SZ-2") + lines(2, 1) + voucher(3, "SZ-3") + lines(3, 1));
    frm收入凭证审核 *w = openWindow();
    click("L物业一部");
    // An untouched item has a background without a brush, so any other style counts as tinted. The
    // whole tree is walked, so a tint left behind on another node shows up in the list.
    const auto tinted = [this] {
        QStringList keys;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            if ((*it)->background(0).style() != Qt::NoBrush)
                keys << (*it)->data(0, Qt::UserRole).toString();
        }
        return keys;
    };
    click("X1");
    click("X2");
    QCOMPARE(tinted(), QStringList({"X2"}));
    control<QComboBox>(w, "Combo1")->setCurrentIndex(0);
    // Approving removes X2 while it is the tinted node; the next click then has to tint X3 with no
    // earlier node to clear.
    control<QPushButton>(w, "Command2")->click();
    QVERIFY(!node("X2"));
    click("X3");
    QCOMPARE(tinted(), QStringList({"X3"}));
}

// The bill is tied to the voucher by its number. Rejection sets that number to NULL, so the bill
// no longer belongs to SZ-1.
void tst_IncomeAuditWindow::rejectionReleasesBills()
{
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1)
               + "INSERT INTO [票据] ([入库单编号], [票据编号], [收款凭证编号]) VALUES ('B', '1', 'SZ-1');");
    frm收入凭证审核 *w = openWindow();
    click("L物业一部");
    click("X1");
    // No account is chosen here: unlike approval, rejection goes ahead without one.
    control<QPushButton>(w, "Command3")->click();
    QCOMPARE(m_responder->texts(), QStringList({"是否确认不同意？"}));
    QCOMPARE(value("SELECT [审批同意] FROM [收入凭证] WHERE [ID] = 1").toInt(), 0);
    QVERIFY(value("SELECT [收款凭证编号] FROM [票据]").isNull());
    QVERIFY(!node("X1"));
    // The department's node stays, although its last voucher has gone.
    QVERIFY(node("L物业一部"));
}

void tst_IncomeAuditWindow::answeringNoChangesNothing()
{
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1));
    frm收入凭证审核 *w = openWindow();
    click("L物业一部");
    click("X1");
    // Without an account the approval would stop at the refusal and never ask its question.
    control<QComboBox>(w, "Combo1")->setCurrentIndex(0);
    // One answer for each of the two questions, used in the order in which the buttons are
    // pressed.
    m_responder->answers << Dialogs::Answer::No << Dialogs::Answer::No;
    control<QPushButton>(w, "Command2")->click();
    control<QPushButton>(w, "Command3")->click();
    QVERIFY(value("SELECT [审批日期] FROM [收入凭证] WHERE [ID] = 1").isNull());
    QCOMPARE(control<QLabel>(w, "Label5", 0)->text(), QStringLiteral("SZ-1-01"));
}

void tst_IncomeAuditWindow::decisionClearsTheWholePanel_data()
{
    QTest::addColumn<bool>("approve");
    QTest::newRow("approval") << true;
    QTest::newRow("rejection") << false;
}

void tst_IncomeAuditWindow::decisionClearsTheWholePanel()
{
    QFETCH(bool, approve);
    // Two lines of 600 make 1200, a total whose capitals use two units, 壹仟贰佰, so the cleared text
    // is plainly told from the one before.
    m_db->exec(voucher(1, "SZ-1") + lines(1, 2, "600"));
    frm收入凭证审核 *w = openWindow();
    click("L物业一部");
    click("X1");
    QCOMPARE(control<QLineEdit>(w, "Text1", 7)->text(), QStringLiteral("合计：壹仟贰佰圆整"));
    QCOMPARE(control<QLabel>(w, "Label10")->text(), QStringLiteral("该凭证为：收入凭证"));
    // Set for both rows, though approval alone needs it.
    control<QComboBox>(w, "Combo1")->setCurrentIndex(0);
    control<QPushButton>(w, approve ? "Command2" : "Command3")->click();
    QVERIFY(!node("X1"));
    QVERIFY(!control<QPushButton>(w, "Command2")->isEnabled() && !control<QPushButton>(w, "Command3")->isEnabled()); // nothing left to decide
    QVERIFY(!control<QPushButton>(w, "Command5")->isEnabled() && !control<QPushButton>(w, "Command7")->isEnabled()); // nor to print
    QCOMPARE(control<QLineEdit>(w, "Text1", 7)->text(), QString());
    // Once cleared, the total in figures reads 0.00 while the total in capitals is empty.
    QCOMPARE(control<QLineEdit>(w, "Text5", 7)->text(), QStringLiteral("0.00"));
    QCOMPARE(control<QLabel>(w, "Label10")->text(), QString());
    QVERIFY(control<QLabel>(w, "Label9")->isHidden());
}

void tst_IncomeAuditWindow::decisionLeavesTheFocusOnTheVouchers_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("同意") << "Command2";
    QTest::newRow("不同意") << "Command3";
}

// A decision pressed by the keys disables its button: the focus goes on to the vouchers' tree,
// where nothing stands chosen (the next voucher is not highlighted unshown), and the keys go on
// from the first entry as in every list.
void tst_IncomeAuditWindow::decisionLeavesTheFocusOnTheVouchers()
{
    QFETCH(QString, button);
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1) + voucher(2, "SZ-2") + lines(2, 1));
    frm收入凭证审核 *w = openWindow();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    click("L物业一部");
    // Fixes the starting order: SZ-1 stands right below SZ-2, so it is the entry a tree might
    // select by itself when SZ-2 is removed.
    QCOMPARE(children(QStringLiteral("L物业一部")), (QStringList{"SZ-2 【100.00】", "SZ-1 【100.00】"}));
    click("X2");
    control<QComboBox>(w, "Combo1")->setCurrentIndex(0);
    control(w, button)->setFocus(Qt::TabFocusReason);

    QVERIFY(pressKeys(nullptr, QStringLiteral("space")));

    QVERIFY(!node("X2"));
    QCOMPARE(QApplication::focusWidget(), tree());
    // A highlighted SZ-1 would look chosen while the panel is empty.
    QVERIFY(tree()->selectedItems().isEmpty());
    // The first Down lands on the department at the top, the second on SZ-1, which is then shown
    // as well as selected.
    QVERIFY(pressKeys(tree(), QStringLiteral("down")));
    QCOMPARE(tree()->selectedItems(), QList<QTreeWidgetItem *>{tree()->topLevelItem(0)});
    QVERIFY(pressKeys(tree(), QStringLiteral("down")));
    QCOMPARE(tree()->selectedItems(), QList<QTreeWidgetItem *>{node("X1")});
    QCOMPARE(control<QLabel>(w, "Label5", 0)->text(), QStringLiteral("SZ-1-01"));
}

// Vouchers of the two receipt methods are shown one after the other, so the account list has to be
// replaced and not added to.
void tst_IncomeAuditWindow::counterAccountsFollowTheReceiptMethod()
{
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1) + voucher(2, "SZ-2", "02", "[转帐] = 1") + lines(2, 1));
    frm收入凭证审核 *w = openWindow();
    click("L物业一部");
    click("X1");
    QCOMPARE(control<QComboBox>(w, "Combo1")->count(), 1);
    // Nothing is chosen beforehand, even with a single account to offer, so the user has to pick
    // it.
    QCOMPARE(control<QComboBox>(w, "Combo1")->currentIndex(), -1);
    click("X2");
    QCOMPARE(control<QLabel>(w, "Label10")->text(), QStringLiteral("该凭证为：转帐凭证"));
    QCOMPARE(control<QLabel>(w, "Label5", 3)->text(), QString());
    // The transfer voucher gets the bank accounts. 10021 stands before 100201, although plain text
    // order would put 100201 first.
    QCOMPARE(control<QComboBox>(w, "Combo1")->itemText(0), QStringLiteral("10021 建设银行"));
    QCOMPARE(control<QComboBox>(w, "Combo1")->itemText(1), QStringLiteral("100201 工商银行"));
}

void tst_IncomeAuditWindow::attachedBills()
{
    // The count of bills takes a range as its length: 1001 is one, 1002-1005 are four and 1006(退票)
    // is one, six in all. The amounts add up to 100 + 40 + 10 = 150.00, and less 5.66 this leaves
    // 144.34.
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1) + attachment(1, "B", "1001", "100", "5.66")
               + attachment(1, "B", "1002-1005", "40", "0") + attachment(1, "B", "1006(退票)", "10", "0", "NULL")
               + voucher(2, "SZ-2") + lines(2, 1));
    frm收入凭证审核 *w = openWindow();
    click("L物业一部");
    click("X1");
    const FlexGrid *grid = control<FlexGrid>(w, "MSFlexGrid1");
    // A heading, three attachments and the totals row.
    QCOMPARE(grid->rows(), 5);
    QCOMPARE(rowTexts(grid, 1, 1, 8), QStringList({"B", "1001", "业主", "收物业费", "2026-03-01", "100.00", "5.66", "94.34"}));
    // The third attachment has a NULL date, which is shown as an empty cell.
    QCOMPARE(grid->textMatrix(3, 5), QString());
    QCOMPARE(rowTexts(grid, 4, 1, 8), QStringList({"合计", "", "", "", "", "150.00", "5.66", "144.34"}));
    QCOMPARE(grid->colWidth(12), 0);
    QCOMPARE(control<QLabel>(w, "Label5", 5)->text(), QStringLiteral("6"));
    m_db->exec(attachment(2, "B", "2001", "100.005", "0.004") + attachment(2, "B", "2002", "10.0049", "0.0051")
               + item("B", "2001", "物业费", "100.005", "0.004"));
    click("X2"); // four decimals: the income is what the two shown amounts leave
    // 100.005 and 0.004 are shown as 100.01 and 0.00, which leaves 100.01. Rounding the exact
    // difference 100.001 would show 100.00, and the row would not add up.
    QCOMPARE(rowTexts(grid, 1, 6, 8), QStringList({"100.01", "0.00", "100.01"}));
    // The opposite case: the exact difference 9.9998 would round to 10.00, but the shown 10.00
    // less the shown 0.01 is 9.99.
    QCOMPARE(rowTexts(grid, 2, 6, 8), QStringList({"10.00", "0.01", "9.99"}));
    QCOMPARE(rowTexts(grid, 3, 6, 8), QStringList({"110.01", "0.01", "110.00"}));
    // The itemised list has one more column before the amounts, so they move from columns 6 to 8
    // to columns 7 to 9.
    w->ShouNotesNew();
    QCOMPARE(rowTexts(grid, 1, 7, 9), QStringList({"100.01", "0.00", "100.01"}));
    m_db->exec("DELETE FROM [收入凭证附件清单] WHERE [凭证ID] = 2; DELETE FROM [票据开票数据];");
    // Clicking the voucher again reads its attachments anew. Without any, the grid keeps just its
    // heading, with no totals row, and the count is empty and not 0.
    click("X2");
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->rows(), 1);
    QCOMPARE(control<QLabel>(w, "Label5", 5)->text(), QString());
}

void tst_IncomeAuditWindow::billItems()
{
    frm收入凭证审核 *w = openVoucherWithTwoBills();
    FlexGrid *grid = control<FlexGrid>(w, "MSFlexGrid1");
    grid->setRow(1);
    w->billClicked();
    QCOMPARE(w->highlightedBillRow(), 1);
    QCOMPARE(control<QLabel>(w, "Label8", 5)->text(), QStringLiteral("0000100-0000119"));
    QCOMPARE(control<QLabel>(w, "Label8", 0)->text(), QStringLiteral("业主"));
    const FlexGrid *items = control<FlexGrid>(w, "MSFlexGrid3");
    // A heading, one item and the totals row.
    QCOMPARE(items->rows(), 3);
    // The run's 20 bills at 10.00 each make the 200.00 of the item.
    QCOMPARE(rowTexts(items, 1, 0, 6), QStringList({"停车费", "202603", "月", "20", "10.00", "200.00", "12.00"}));
    QCOMPARE(rowTexts(items, 2, 0, 6), QStringList({"合计", "", "", "", "", "200.00", "12.00"}));
    grid->setRow(2);
    w->billClicked();
    // 201501 to 201503 follow one another and become one range. 201504 is missing, so 201505
    // stands alone, and the comma at the end of the list adds no entry.
    QCOMPARE(items->textMatrix(1, 1), QStringLiteral("[201501-201503],[201505]"));
    QCOMPARE(w->highlightedBillRow(), 2);
    grid->setRow(3); // the totals row changes nothing
    w->billClicked();
    QCOMPARE(w->highlightedBillRow(), 2);
    QCOMPARE(items->textMatrix(1, 0), QStringLiteral("物业费"));
}

// Each direction starts from the bill that has another bill on that side, because the heading lies
// above row 1 and the totals row below row 2.
void tst_IncomeAuditWindow::keysChooseTheBill_data()
{
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("billNumber");
    QTest::newRow("down") << 1 << QKeyCombination(Qt::Key_Down) << 2 << "0000130";
    QTest::newRow("up") << 2 << QKeyCombination(Qt::Key_Up) << 1 << "0000100-0000119";
}

// The bill the keys move to is highlighted and its invoice shown.
void tst_IncomeAuditWindow::keysChooseTheBill()
{
    QFETCH(int, clicked);
    QFETCH(QKeyCombination, key);
    QFETCH(int, chosen);
    QFETCH(QString, billNumber);
    frm收入凭证审核 *w = openVoucherWithTwoBills();
    FlexGrid *grid = control<FlexGrid>(w, "MSFlexGrid1");
    grid->setRow(clicked);
    // The starting bill is chosen through the grid's own signal, so the key moves on from a bill
    // already highlighted.
    emit grid->clicked();
    QTest::keyClick(grid, key.key(), key.keyboardModifiers());
    QCOMPARE(w->highlightedBillRow(), chosen);
    QCOMPARE(control<QLabel>(w, "Label8", 5)->text(), billNumber);
}

// The attachment's number carries the mark (退票) while the item is filed under the bare 0000123.
// The mark must not keep the item from being found, and it turns the amounts negative: -50.00 less
// -3.00 is -47.00.
void tst_IncomeAuditWindow::itemisedBills()
{
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1) + attachment(1, "B", "0000123(退票)", "50", "3")
               + item("B", "0000123", "物业费", "50", "3"));
    frm收入凭证审核 *w = openWindow();
    click("L物业一部");
    click("X1");
    w->ShouNotesNew();
    const FlexGrid *grid = control<FlexGrid>(w, "MSFlexGrid1");
    QCOMPARE(grid->cols(), 14);
    QCOMPARE(rowTexts(grid, 1, 1, 9), QStringList({"B", "0000123(退票)", "业主", "物业费", "", "2026-03-01", "-50.00",
                                                   "-3.00", "-47.00"}));
    QCOMPARE(rowTexts(grid, 2, 7, 9), QStringList({"-50.00", "-3.00", "-47.00"}));
    QCOMPARE(control<QLabel>(w, "Label5", 5)->text(), QStringLiteral("2")); // ShouNotes counted 1, the itemised list adds its bill
    // A bill chosen in the itemised list still has to find its invoice, although the number shown
    // there carries the mark.
    control<FlexGrid>(w, "MSFlexGrid1")->setRow(1);
    w->billClicked();
    QCOMPARE(control<QLabel>(w, "Label8", 1)->text(), QStringLiteral("2026-03-01"));
    QCOMPARE(control<QLabel>(w, "Label8", 3)->text(), QStringLiteral("2026-03-02"));
}

void tst_IncomeAuditWindow::departmentSearch()
{
    m_db->exec(voucher(1, "SZ-1", "03"));
    frm收入凭证审核 *w = openWindow();
    control<QLineEdit>(w, "Text6")->setText(QStringLiteral("物业"));
    QVERIFY(control<QListWidget>(w, "List1")->isVisible());
    QCOMPARE(control<QListWidget>(w, "List1")->count(), 3); // ended departments too
    // A search without matches leaves the list open and empty; it does not close it.
    control<QLineEdit>(w, "Text6")->setText(QStringLiteral("没有"));
    QVERIFY(control<QListWidget>(w, "List1")->isVisible());
    QCOMPARE(control<QListWidget>(w, "List1")->count(), 0);
    // Narrows the matches to one department, so item 0 is 物业二部.
    control<QLineEdit>(w, "Text6")->setText(QStringLiteral("二部"));
    emit control<QListWidget>(w, "List1")->itemDoubleClicked(control<QListWidget>(w, "List1")->item(0));
    QVERIFY(!control<QListWidget>(w, "List1")->isVisible());
    QCOMPARE(tree()->currentItem(), node("L物业二部"));
    QCOMPARE(children("L物业二部"), QStringList({"SZ-1 【100.00】"})); // chosen as a click chooses it
}

void tst_IncomeAuditWindow::departmentMatchesTakeTheKeys_data()
{
    // The shared helper adds the rows for `keys` and `taken`. The keys passed to it are those that
    // move down to the second match, the one the test expects to be taken.
    addDropDownKeyRows(QStringLiteral("down down"));
}

// The matches drop down while the search box keeps the focus: the arrows, Return and Escape
// typed into the box act on the list, as a double-click on a match does.
void tst_IncomeAuditWindow::departmentMatchesTakeTheKeys()
{
    QFETCH(QString, keys);
    QFETCH(bool, taken);
    m_db->exec(voucher(1, "SZ-1", "03"));
    frm收入凭证审核 *w = openWindow();
    auto *search = control<QLineEdit>(w, "Text6");
    auto *matches = control<QListWidget>(w, "List1");
    search->setText(QStringLiteral("物业"));
    QVERIFY(matches->isVisible());
    // The text is copied before the keys are sent, so the expected node does not depend on what
    // the list holds once it has closed.
    const QString second = matches->item(1)->text();
    QTreeWidgetItem *before = tree()->currentItem();
    QVERIFY(pressKeys(search, keys));
    QVERIFY(!matches->isVisible());
    // Taking or dismissing a match leaves the typed text as it was.
    QCOMPARE(search->text(), QStringLiteral("物业"));
    // When the list is dismissed, the tree must stand where it stood before.
    QCOMPARE(tree()->currentItem(), taken ? node(u'L' + second) : before);
}

void tst_IncomeAuditWindow::aTakenMatchIsChosenAsAClickChoosesIt_data()
{
    QTest::addColumn<QString>("keys"); // typed into the search box; none: a double-click on the match
    QTest::newRow("double-click") << QString();
    QTest::newRow("down, return") << QStringLiteral("down return");
}

// With a voucher of another department on display, a department taken from the matches lists
// its vouchers and leaves nothing on display to decide, as a click on its node does.
void tst_IncomeAuditWindow::aTakenMatchIsChosenAsAClickChoosesIt()
{
    QFETCH(QString, keys);
    // The voucher on display belongs to 物业一部, while 物业二部 has two vouchers and has not been opened,
    // so taking the match must load them as well as select the node.
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1) + voucher(2, "SZ-2", "03") + lines(2, 1) + voucher(3, "SZ-3", "03")
               + lines(3, 1));
    frm收入凭证审核 *w = openWindow();
    click("L物业一部");
    click("X1");
    QVERIFY(control<QPushButton>(w, "Command2")->isEnabled());
    takeTheOneMatch(QStringLiteral("二部"), keys);
    QCOMPARE(tree()->currentItem(), node("L物业二部"));
    QVERIFY(node("L物业二部")->isExpanded());
    QCOMPARE(children("L物业二部"), QStringList({"SZ-3 【100.00】", "SZ-2 【100.00】"}));
    nothingOnDisplay();
}

// The message depends on the mode: the pending tree speaks of vouchers waiting for audit, the
// query of the chosen range of dates. Keys are tried in both modes, the double-click in the
// pending one.
void tst_IncomeAuditWindow::aMatchWithNothingListedClearsTheDisplay_data()
{
    QTest::addColumn<bool>("query");
    QTest::addColumn<QString>("keys"); // typed into the search box; none: a double-click on the match
    QTest::addColumn<QString>("said");
    const QString pending = QStringLiteral("部门“物业二部”没有待审核的收入凭证。");
    QTest::newRow("pending, double-click") << false << QString() << pending;
    QTest::newRow("pending, down, return") << false << QStringLiteral("down return") << pending;
    QTest::newRow("query, down, return") << true << QStringLiteral("down return")
                                         << QStringLiteral("部门“物业二部”在所选提交日期范围内没有收入凭证。");
}

// A department the tree does not hold, having nothing listed, is taken as a click on a department
// is: the voucher of another department on display goes, nothing is left to decide or print,
// and it is said that the department has nothing listed.
void tst_IncomeAuditWindow::aMatchWithNothingListedClearsTheDisplay()
{
    QFETCH(bool, query);
    QFETCH(QString, keys);
    // Only 物业一部 has a voucher, so the tree has no node for 物业二部 although the search still offers
    // it.
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1));
    frm收入凭证审核 *w = openWindow();
    // The query mode starts with an empty tree, so the range is set and the query run before the
    // department can be clicked.
    if (query) {
        control<QCheckBox>(w, "Check1")->setChecked(true);
        control<QDateEdit>(w, "DTPicker1", 0)->setDate(QDate(2026, 3, 10));
        control<QDateEdit>(w, "DTPicker1", 1)->setDate(QDate(2026, 3, 10));
        control<QPushButton>(w, "Command6")->click();
    }
    click("L物业一部");
    click("X1");
    QVERIFY(control<QPushButton>(w, "Command2")->isEnabled());
    takeTheOneMatch(QStringLiteral("二部"), keys);
    // value(0) gives an empty text when nothing was said, so the comparison fails cleanly instead
    // of reading past the end.
    QTEST(m_responder->texts().value(0), "said");
    QCOMPARE(m_responder->texts().size(), 1);
    // The previous department must not stay current, or the tree would point at one department
    // while the message names another.
    QCOMPARE(tree()->currentItem(), nullptr);
    QVERIFY(tree()->selectedItems().isEmpty());
    nothingOnDisplay();
}

void tst_IncomeAuditWindow::survivesAReopenedConnection()
{
    // Eight lines make two pages, so paging still has a page to turn to after the connection has
    // been reopened.
    m_db->exec(voucher(1, "SZ-1") + lines(1, 8) + attachment(1, "B", "1", "10", "0") + item("B", "1", "物业费", "10", "0")
               + voucher(2, "SZ-2") + lines(2, 1));
    frm收入凭证审核 *w = openWindow();
    click("L物业一部");
    click("X1");
    ReopenConnection(); // as the rejection does: nothing the window holds was reading on the old one
    control<QPushButton>(w, "Command1", 2)->click();
    QCOMPARE(control<QLabel>(w, "Label5", 0)->text(), QStringLiteral("SZ-1-02"));
    control<FlexGrid>(w, "MSFlexGrid1")->setRow(1);
    w->billClicked();
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid3")->textMatrix(1, 0), QStringLiteral("物业费"));
    click("X2");
    QCOMPARE(control<QLabel>(w, "Label5", 0)->text(), QStringLiteral("SZ-2-01"));
    // An error raised by a read on the closed connection would have left a message here.
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_IncomeAuditWindow::printAndExportBills()
{
    // SR002 has no attachments and SR001 has one, so the same button is tried on an empty list and
    // a filled one.
    m_db->exec(voucher(1, "SR001") + lines(1, 1) + attachment(1, "B", "1001", "100", "5.66") + voucher(2, "SR002"));
    Settings::setValue(QString::fromLatin1(Settings::kOwnSection), QStringLiteral("FirmHeading"), QStringLiteral("收入凭证附件"));
    const QString pdf = m_db->folder() + QStringLiteral("/bills.pdf");
    // Printing goes to this file from here on, so whether the file exists tells whether anything
    // was printed.
    Printer::setPdfOutput(pdf);
    frm收入凭证审核 *w = openWindow();
    click("L物业一部");
    click("X2");
    control<QPushButton>(w, "Command7")->click(); // only the header row: nothing printed
    QVERIFY(!QFile::exists(pdf));
    click("X1");
    control<QPushButton>(w, "Command7")->click();
    // Switches the file output off again before the pages are read.
    Printer::setPdfOutput({});
    // A file without pages gives an empty text, and the next check then fails with it.
    const QString page = pdfPages(pdf).value(0);
    QVERIFY2(page.contains(QStringLiteral("SR001凭证附件清单")), qPrintable(page));
    // The income of the bill, 100.00 less 5.66.
    QVERIFY(page.contains(QStringLiteral("94.34")));
    control<QPushButton>(w, "Command8")->click();
    frmToExcel *excel = frmToExcel::instance();
    QVERIFY(excel->isVisible());
    QCOMPARE(control<QLineEdit>(excel, "Text1", 1)->text(), QStringLiteral("收入凭证附件列表"));
    QCOMPARE(control<QLineEdit>(excel, "Text1", 2)->text(), QStringLiteral("收入凭证附件列表"));
    // The export window is a shared instance that outlasts this test, so it is closed here.
    excel->close();
}

void tst_IncomeAuditWindow::splitter()
{
    frm收入凭证审核 *w = openWindow();
    w->resize(1200, 800);
    QWidget *splitter = control<QWidget>(w, "Picture5");
    // The events are built by hand because a drag needs the left button held during the move and
    // goes far outside the splitter. `x` is relative to the splitter itself.
    const auto send = [splitter](QEvent::Type type, int x) {
        QMouseEvent event(type, QPointF(x, 2), splitter->mapToGlobal(QPointF(x, 2)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(splitter, &event);
    };
    const FlexGrid *bills = control<FlexGrid>(w, "MSFlexGrid1");
    // Taken after the resize, because the double-click at the end has to bring back the split for
    // this window size.
    const int gridWidth = bills->width();
    send(QEvent::MouseButtonPress, 0);
    send(QEvent::MouseMove, -5000);
    // However far the mouse goes, the splitter stops 500 twips from the left edge.
    QCOMPARE(splitter->x(), twipsToPixels(500));
    send(QEvent::MouseMove, 5000);
    // The right limit is 1000 twips short of the frame's width. The sum is done in twips and then
    // turned back into pixels, so that rounding can't shift the expected position by a pixel.
    QCOMPARE(splitter->x(), twipsToPixels(pixelsToTwips(control<QWidget>(w, "Frame1")->width()) - 1000));
    // The right-hand panel begins where the splitter ends, with no gap or overlap.
    QCOMPARE(control<QWidget>(w, "Picture2")->x(), splitter->x() + splitter->width());
    send(QEvent::MouseButtonRelease, 0);
    send(QEvent::MouseMove, -5000); // no longer dragging
    QVERIFY(splitter->x() > twipsToPixels(500));
    send(QEvent::MouseButtonDblClick, 0);
    QCOMPARE(bills->width(), gridWidth);
}

// Tab reaches the splitter; the arrows move it a step, no further than the mouse may, and Return
// or Space restore the split as a double-click does.
void tst_IncomeAuditWindow::splitterTakesTheKeys()
{
    frm收入凭证审核 *w = openWindow();
    w->resize(1200, 800);
    QWidget *splitter = control<QWidget>(w, "Picture5");
    QVERIFY(splitter->focusPolicy() & Qt::TabFocus);
    const FlexGrid *bills = control<FlexGrid>(w, "MSFlexGrid1");
    const int gridWidth = bills->width();
    const int left = splitter->x();
    QVERIFY(pressKeys(splitter, QStringLiteral("right")));
    // One arrow key moves the splitter by 150 twips, counted from its position in twips and not in
    // pixels.
    QCOMPARE(splitter->x(), twipsToPixels(pixelsToTwips(left) + 150));
    QCOMPARE(control<QWidget>(w, "Picture2")->x(), splitter->x() + splitter->width());
    // A hundred steps come to 15000 twips, more than the way to the edge, so the splitter must
    // stop at the limit the mouse has.
    for (int i = 0; i < 100; ++i)
        QVERIFY(pressKeys(splitter, QStringLiteral("left")));
    QCOMPARE(splitter->x(), twipsToPixels(500));
    for (const QString &key : {QStringLiteral("return"), QStringLiteral("space")}) {
        // From the left limit the first step does nothing and the two others move it; from the
        // restored position the three leave it one step to the right. The width thus differs both
        // times before the key restores it.
        QVERIFY(pressKeys(splitter, QStringLiteral("left right right")));
        QVERIFY(bills->width() != gridWidth);
        QVERIFY(pressKeys(splitter, key));
        QCOMPARE(bills->width(), gridWidth);
    }
}

void tst_IncomeAuditWindow::exitAndMenuCommand()
{
    // The catalogue creates the window from its class name alone; the cast shows that the name
    // leads to this very window and not to null or another one.
    std::unique_ptr<QWidget> created(WindowCatalog::create(QStringLiteral("frm收入凭证审核")));
    QVERIFY(dynamic_cast<frm收入凭证审核 *>(created.get()));
    // The first window is gone before the next is opened on the same database.
    created.reset();
    m_db->exec(voucher(1, "SZ-1"));
    frm收入凭证审核 *w = openWindow();
    control<QPushButton>(w, "Command4")->click();
    QVERIFY(!w->isVisible());
}

// The two kinds of voucher differ in the flag handed over, 0 for income and 1 for transfer; the
// other values are expected to be equal.
void tst_IncomeAuditWindow::handOverToTheReceiptPrint_data()
{
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("flag");
    QTest::newRow("income") << "" << "0";
    QTest::newRow("transfer") << "[转帐] = 1" << "1";
}

void tst_IncomeAuditWindow::handOverToTheReceiptPrint()
{
    QFETCH(QString, changes);
    m_db->exec(voucher(1, "SZ-1", "02", changes) + lines(1, 2) + attachment(1, "B", "1", "1", "0"));
    frm收入凭证审核 *w = openWindow();
    click("L物业一部");
    click("X1");
    ReceiptInputs handed;
    int sheets = 0;
    // Clicking the print button does not return until the receipt window has closed, so this timer
    // is set beforehand and fires inside that wait. It reads the values, then closes the window,
    // which lets the click return.
    QTimer::singleShot(0, this, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            // The audit window is a top-level widget too, so the cast picks out the receipt
            // window.
            if (auto *print = dynamic_cast<frm收款凭证打印Old *>(top); print && print->isVisible()) {
                // Copied while the window is open, since it can't be relied on once the click has
                // returned.
                handed = print->document().inputs();
                sheets = print->document().sheetCount();
                control<QPushButton>(print, "Command3")->click();
            }
        }
    });
    control<QPushButton>(w, "Command5")->click();
    // If no receipt window had appeared, the values would still be the initial ones and the checks
    // from here on would fail.
    QCOMPARE(handed.voucherId, 1);
    QCOMPARE(handed.numberCaption, QStringLiteral("SZ-1-01"));
    QCOMPARE(handed.unit, QStringLiteral("物业一部"));
    QCOMPARE(handed.attachments, QStringLiteral("1"));
    QCOMPARE(handed.maker, QStringLiteral("制单人：张敏"));
    QCOMPARE(handed.creditTotal, QStringLiteral("贷方总计：200.00元"));
    QTEST(handed.kindFlag, "flag");
    // Two lines fit on one sheet.
    QCOMPARE(sheets, 1);
}

// The test class is defined in this .cpp with Q_OBJECT, so the moc output has to be included after
// it or the meta-object would be missing at link time.
QTEST_MAIN(tst_IncomeAuditWindow)
#include "tst_incomeauditwindow.moc"
