/*
 * Drives the slip browser window against a freshly filled test database and checks what the user
 * would see. A typical test sets the search controls, lists the slips with ShouNotesToList() or
 * the Command2 button, chooses one through chooseSlip(), and reads labels, grids and buttons back.
 * Other tests go below the window and ask SlipBrowserDocument, SlipListModel or PaymentSlips::find
 * directly, so that a failure shows which layer is at fault. init() and cleanup() rebuild the
 * shared database, responder and login around the tests. Messages and opened files end up in the
 * responder, which lets a test also prove that nothing was said.
 */
#include "payment/core/SlipBrowserDocument.h"
#include "payment/SlipListModel.h"
#include "rows/Rows.h"
#include "payment/frm报销支付确认单.h"
#include "db/DbError.h"
#include "ui/FlexGrid.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "reporting/frmToExcel.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "shell/MDIForm1.h"
#include "support/Controls.h"
#include "support/HourglassWatch.h"
#include "support/StatementLog.h"
#include "support/StatusPanels.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"
#include "support/Xlsx.h"
#include "voucherprint/VoucherFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>

// Departments 01, 02 and 03 are in use, 09 has ended. Claims by voucher number:
// o1 of 01, o2 of 02, o3 of 03, o4 of the unknown department 99.
// Slips, newest first: 11 cash (two lines, 01 and 02), 12 online bank paid at 23:59,
// 13 credit voucher, 14 cheque (three lines), 16 cash of the unknown department;
// 15 is a cash slip whose only line names no claim.
class tst_SlipBrowser : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around every test function and every data row, so changes
    // a test makes to the tables do not reach the next one.
    void init();
    void cleanup();
    void loadDefaults();
    void listing_data();
    void listing();
    void itemTexts();
    void listFollowsTheSlips();
    void listingWaitsUnderTheHourglass();
    void listingSeeksItsDays();
    void documentShowsTheChosenSlip();
    void failedReadKeepsTheSlipShown();
    void failedQueryListsNothing();
    void openedFromTheOnlineBankPage();
    void activationListsAgain();
    void menuOpensTheOneBrowser();
    void slipDetail_data();
    void slipDetail();
    void gridsKeepTheirSlips();
    void deletedSlipEmptiesTheGrids();
    void columnsWidenButNeverNarrow();
    void clickSelectsTheWholeRow();
    void voucherOfTheChosenLine();
    void reissue();
    void exportTakesTheKindsGrid_data();
    void exportTakesTheKindsGrid();
    void refreshShowsNoSlip();
    void chosenSlipFollowsClicksKeysAndDrags();
    void exitUnloads();
    void resizing();

private:
    // Shows the window on its own, outside the main window.
    frm报销支付确认单 *browser();
    void listEverything(frm报销支付确认单 *w);
    QStringList items(const frm报销支付确认单 *w) const;
    int listRows(const frm报销支付确认单 *w) const;
    int chooseSlip(frm报销支付确认单 *w, int slipId);
    QStringList rowTexts(const FlexGrid *grid, int row) const;
    // Takes the same values as a row of listing_data(): an invalid from means no date range, an
    // empty department no department, and a null slip number no number.
    QList<int> foundByFilter(int option, const QDate &from, const QDate &to, const QString &department,
                             const QString &slipNumber) const;
    void addTodaysSlips();

    // Besides the connection it gives the tests a folder and a file, used for query plans and for
    // the exported workbook.
    std::unique_ptr<TestDatabase> m_db;
    // Collects the messages and opened files that the tests compare.
    std::unique_ptr<TestResponder> m_responder;
};

namespace {

// The settings section in which reissue() stores the bank branch and code.
const QString kOwn = QString::fromLatin1(Settings::kOwnSection);

QString today(const char *time)
{
    // Gives a timestamp such as "2024-03-15 08:00:00" in the form the seeded slips use, but on the
    // current day, which is also where both date fields of the window start.
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(time);
}

// Notes a watch each time the list measures an item, as its layout does.
class MeasuringDelegate : public QStyledItemDelegate
{
public:
    // Keeps only a reference, so the watch has to outlive the delegate.
    explicit MeasuringDelegate(HourglassWatch &watch) : m_watch(watch) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Noted before the measuring itself, and the base class's size is returned unchanged, so
        // the layout comes out as it would without the watch.
        m_watch.note();
        return QStyledItemDelegate::sizeHint(option, index);
    }

private:
    HourglassWatch &m_watch;
};

// Stacking order among the window's children: a grid raised later comes later.
int stackIndex(const QWidget *w)
{
    // QWidget::raise() moves a widget to the end of its parent's children, which is why this
    // position tells what lies in front. The const_cast only satisfies indexOf(); the widget is
    // not changed.
    return int(w->parentWidget()->children().indexOf(const_cast<QWidget *>(w)));
}

} // namespace

void tst_SlipBrowser::init()
{
    m_db = std::make_unique<TestDatabase>();
    // Department 02 goes in before 01, so the ordered combo box in loadDefaults() cannot come from
    // insertion order. Slip 15 names voucher o9, which no claim has. Slip 16 has neither user nor
    // amount, and its claim o4 belongs to a department that is not in the table.
    m_db->exec(QStringLiteral(
        "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [终止日期], [帐号]) VALUES "
        "('02', '物业一部', NULL, '6222000000000002'), ('01', '总公司', NULL, '6222000000000001'), "
        "('03', '保安部', NULL, NULL), ('09', '原三部', '2019-12-31 00:00:00', NULL);"
        "INSERT INTO [报销单表] ([报销单ID], [凭证编号], [部门代号]) VALUES (1, 'o1', '01'), (2, 'o2', '02'), "
        "(3, 'o3', '03'), (4, 'o4', '99');"
        "INSERT INTO [报销支付确认单] ([ID], [报销支付单编号], [支付日期], [确认人], [支付方式], [金额]) VALUES "
        "(11, '现金-2024-00001', '2024-03-15 09:00:00', '张敏', '现金', 1234.5), "
        "(12, '网上银行-2024-00001', '2024-03-14 23:59:00', '张敏', '网上银行', 10), "
        "(13, '贷记凭证-2024-00001', '2024-03-13 10:00:00', '李强', '贷记凭证', 5), "
        "(14, '支票-2024-00001', '2024-03-12 10:00:00', '张敏', '支票', 123), "
        "(15, '现金-2024-00002', '2024-03-15 00:00:00', '张敏', '现金', 1), "
        "(16, '现金-2024-00003', '2024-03-10 08:00:00', NULL, '现金', NULL);"
        "INSERT INTO [报销支付确认清单] ([报销支付单编号], [凭证编号], [银行], [卡号], [姓名], [单位], [用途], [金额]) VALUES "
        "('现金-2024-00001', 'o1', '工商银行', '6217001', '张三', NULL, NULL, 1200), "
        "('现金-2024-00001', 'o2', '工商银行', '6217002', '李四', NULL, NULL, 34.5), "
        "('网上银行-2024-00001', 'o3', '建设银行', '4367001', NULL, '甲公司', NULL, 10), "
        "('贷记凭证-2024-00001', 'o1', '中国银行', '4563001', NULL, '乙公司', NULL, 5), "
        "('支票-2024-00001', 'o1', NULL, NULL, NULL, '单位A', '材料款', 100), "
        "('支票-2024-00001', 'o2', NULL, NULL, NULL, '单位B', NULL, 20.5), "
        "('支票-2024-00001', 'o3', NULL, NULL, NULL, '单位C', '维修', 2.5), "
        "('现金-2024-00002', 'o9', '工商银行', '6217009', '王五', NULL, NULL, 1), "
        "('现金-2024-00003', 'o4', '农业银行', '6228004', '赵六', NULL, NULL, NULL);"));
    // A failure here ends init(), and Qt Test then does not run the test function itself.
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    // The login is global and menuOpensTheOneBrowser() changes it, so it is set again for each
    // test. The name, department and post are the ones loadDefaults() expects in the status bar.
    LoginRecord = LoginRecordFields::fromFields({"1001", "张敏", "0101", "财务部", "P001", "出纳"});
}

void tst_SlipBrowser::cleanup()
{
    // The windows go first, while the responder and the database they may still use exist.
    MDIForm1::destroy();
    // existing() can be null here, for example after listFollowsTheSlips(), which opens no window;
    // deleting null does nothing.
    delete frm报销支付确认单::existing();
    // The one instance must be forgotten once deleted, or the next test would be handed a dead
    // window.
    QVERIFY(!frm报销支付确认单::existing());
    m_responder.reset();
    m_db.reset();
}

frm报销支付确认单 *tst_SlipBrowser::browser()
{
    // Showing the window this way runs no search: loadDefaults() still finds four rows in each
    // grid, where an emptied grid has one. Tests that need slips have to list them themselves.
    frm报销支付确认单 *w = frm报销支付确认单::instance();
    w->show();
    return w;
}

// Every kind, every date: the slips that reach a claim.
void tst_SlipBrowser::listEverything(frm报销支付确认单 *w)
{
    // Only the date condition is lifted. "Everything" therefore relies on the other controls still
    // having their defaults: all kinds, with department and slip number unticked.
    control<QCheckBox>(w, "Check1", 0)->setChecked(false);
    w->ShouNotesToList();
}

QStringList tst_SlipBrowser::items(const frm报销支付确认单 *w) const
{
    QStringList texts;
    // Read through the model's display role, so these are the texts the view paints.
    const QAbstractItemModel *slips = control<QListView>(w, "List1")->model();
    for (int i = 0; i < slips->rowCount(); ++i)
        texts << slips->index(i, 0).data().toString();
    return texts;
}

// Counts the rows of the view's model rather than the document's slips, so that listing() can
// check one against the other.
int tst_SlipBrowser::listRows(const frm报销支付确认单 *w) const
{
    return control<QListView>(w, "List1")->model()->rowCount();
}

// Chooses the list item of a slip, as a click does; returns its row.
int tst_SlipBrowser::chooseSlip(frm报销支付确认单 *w, int slipId)
{
    auto *list = control<QListView>(w, "List1");
    for (int i = 0; i < list->model()->rowCount(); ++i) {
        // Finds the slip by its ID in the document and selects the same row in the view, which
        // relies on both keeping one order. After listEverything(), slip 14 is at index 3.
        if (w->document().slips().at(i).id == slipId) {
            // Selecting through the view takes the window's own path for showing a slip; nothing
            // is set on the document directly.
            list->setCurrentIndex(list->model()->index(i, 0));
            return i;
        }
    }
    // A slip that is not listed leaves the earlier choice as it was.
    return -1;
}

QStringList tst_SlipBrowser::rowTexts(const FlexGrid *grid, int row) const
{
    QStringList texts;
    // Starts at column 0, so the running number in front of each line is part of the comparison.
    // Row 0 holds the titles.
    for (int c = 0; c < grid->cols(); ++c)
        texts << grid->textMatrix(row, c);
    return texts;
}

void tst_SlipBrowser::addTodaysSlips()
{
    // One slip of each kind, with rising times, so slip 24 is the newest. Each gets a line with an
    // existing claim, without which it would not be listed. Together with the five seeded slips
    // that can be listed, an undated search then finds nine.
    m_db->exec(QStringLiteral(
                   "INSERT INTO [报销支付确认单] ([ID], [报销支付单编号], [支付日期], [支付方式], [金额]) VALUES "
                   "(21, '网上银行-T-1', '%1', '网上银行', 1), (22, '贷记凭证-T-1', '%2', '贷记凭证', 1), "
                   "(23, '现金-T-1', '%3', '现金', 1), (24, '支票-T-1', '%4', '支票', 1);"
                   "INSERT INTO [报销支付确认清单] ([报销支付单编号], [凭证编号], [金额]) VALUES "
                   "('网上银行-T-1', 'o1', 1), ('贷记凭证-T-1', 'o2', 1), ('现金-T-1', 'o3', 1), ('支票-T-1', 'o1', 1);")
                   .arg(today("08:00:00"), today("09:00:00"), today("10:00:00"), today("11:00:00")));
}

void tst_SlipBrowser::loadDefaults()
{
    frm报销支付确认单 *w = browser();
    QCOMPARE(w->windowTitle(), QStringLiteral("报销支付确认单"));
    QVERIFY(control<QRadioButton>(w, "Option1", 3)->isChecked());
    QCOMPARE(control<QRadioButton>(w, "Option1", 2)->text(), QStringLiteral("贷记凭证"));
    QVERIFY(control<QCheckBox>(w, "Check1", 0)->isChecked());
    QVERIFY(!control<QCheckBox>(w, "Check1", 1)->isChecked());
    QVERIFY(!control<QCheckBox>(w, "Check1", 2)->isChecked());
    QCOMPARE(control<QDateEdit>(w, "DTPicker1", 0)->date(), QDate::currentDate());
    QCOMPARE(control<QDateEdit>(w, "DTPicker1", 1)->date(), QDate::currentDate());
    // The ended department 09 is offered too, since old slips can still belong to it.
    QStringList departments;
    for (int i = 0; i < control<QComboBox>(w, "Combo1")->count(); ++i)
        departments << control<QComboBox>(w, "Combo1")->itemText(i);
    QCOMPARE(departments, (QStringList{"01 总公司", "02 物业一部", "03 保安部", "09 原三部"}));
    QCOMPARE(control<QComboBox>(w, "Combo1")->currentIndex(), -1);
    QCOMPARE(statusPanelTexts(control<QStatusBar>(w, "StatusBar1")), (QStringList{"操作员", "张敏", "部门", "财务部", "岗位", "出纳"}));
    QCOMPARE(w->tag(), QString());
    // Until a slip is chosen all three grids are visible with their initial four rows; choosing
    // one leaves a single grid on view, as slipDetail() checks.
    for (FlexGrid *grid : {control<FlexGrid>(w, "MSFlexGrid1"), control<FlexGrid>(w, "MSFlexGrid2"), control<FlexGrid>(w, "MSFlexGrid3")}) {
        QCOMPARE(grid->rows(), 4);
        QVERIFY(grid->isVisible());
    }
    // The blanks after the titles are part of the text and have to match exactly.
    QCOMPARE(rowTexts(control<FlexGrid>(w, "MSFlexGrid3"), 0),
             (QStringList{"序 ", "凭证编号    ", "单位              ", "用途                  ", "金额          ", "支付部门"}));
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_SlipBrowser::listing_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QDate>("from"); // null: no date range
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("department"); // chosen item; "typed:" a typed text
    QTest::addColumn<QString>("slipNumber"); // null: not ticked
    QTest::addColumn<QList<int>>("slips");

    // A default QDate is invalid, and listing() takes that as "leave the date box unticked".
    const QDate none;
    // Slip 15 is missing because its voucher has no claim, while 16 is there although its
    // department is unknown: being listed takes a claim, not a department.
    QTest::newRow("everything, newest first") << 3 << none << none << "" << QString() << QList<int>{11, 12, 13, 14, 16};
    QTest::newRow("cash") << 0 << none << none << "" << QString() << QList<int>{11, 16};
    QTest::newRow("cheque") << 1 << none << none << "" << QString() << QList<int>{14};
    // One radio button covers both kinds, which also share a grid.
    QTest::newRow("credit voucher and online bank") << 2 << none << none << "" << QString() << QList<int>{12, 13};
    // The last day has to count in full. Comparing with midnight at its start would lose this
    // slip.
    QTest::newRow("paid at 23:59 on the last day") << 3 << QDate(2024, 3, 14) << QDate(2024, 3, 14) << "" << QString()
                                                   << QList<int>{12};
    QTest::newRow("both ends count") << 3 << QDate(2024, 3, 12) << QDate(2024, 3, 15) << "" << QString()
                                     << QList<int>{11, 12, 13, 14};
    // A reversed range finds nothing; the dates are not swapped.
    QTest::newRow("first date after the last") << 3 << QDate(2024, 3, 15) << QDate(2024, 3, 12) << "" << QString()
                                               << QList<int>{};
    // One matching line is enough: slip 11 has lines of 01 and 02 and is found through its second,
    // slip 14 through the second of three.
    QTest::newRow("a line of the department") << 3 << none << none << "02 物业一部" << QString() << QList<int>{11, 14};
    QTest::newRow("another department of the same slip") << 3 << none << none << "03 保安部" << QString()
                                                         << QList<int>{12, 14};
    // The box is ticked but the text belongs to no item, so the condition drops out and all five
    // slips remain.
    QTest::newRow("typed text chooses no department") << 3 << none << none << "typed:02" << QString()
                                                      << QList<int>{11, 12, 13, 14, 16};
    QTest::newRow("slip number with blanks") << 3 << none << none << "" << "  支票-2024-00001 " << QList<int>{14};
    // Ticked with nothing entered is still a condition, and no slip meets it. A null text, which
    // leaves the box unticked, gives the full list instead.
    QTest::newRow("empty slip number") << 3 << none << none << "" << "" << QList<int>{};
    // The conditions narrow each other: 13 and 14 also have lines of department 01, but only 11 is
    // a cash slip with this number.
    QTest::newRow("all conditions") << 0 << QDate(2024, 3, 1) << QDate(2024, 3, 31) << "01 总公司" << "现金-2024-00001"
                                    << QList<int>{11};
}

void tst_SlipBrowser::listing()
{
    QFETCH(int, option);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, department);
    QFETCH(QString, slipNumber);
    QFETCH(QList<int>, slips);
    frm报销支付确认单 *w = browser();
    control<QRadioButton>(w, "Option1", option)->setChecked(true);
    // Set in both directions, because the date box starts ticked.
    control<QCheckBox>(w, "Check1", 0)->setChecked(from.isValid());
    if (from.isValid()) {
        control<QDateEdit>(w, "DTPicker1", 0)->setDate(from);
        control<QDateEdit>(w, "DTPicker1", 1)->setDate(to);
    }
    control<QCheckBox>(w, "Check1", 1)->setChecked(!department.isEmpty());
    if (department.startsWith(QLatin1String("typed:"))) {
        // An item is chosen first and its text then overwritten, so the window has to notice that
        // the text is no longer the item's. mid(6) cuts off "typed:" and leaves "02".
        control<QComboBox>(w, "Combo1")->setCurrentIndex(1);
        control<QComboBox>(w, "Combo1")->setEditText(department.mid(6));
    } else if (!department.isEmpty()) {
        control<QComboBox>(w, "Combo1")->setCurrentIndex(control<QComboBox>(w, "Combo1")->findText(department));
    }
    // Tests for null and not for empty, which keeps the row with the empty slip number ticked.
    control<QCheckBox>(w, "Check1", 2)->setChecked(!slipNumber.isNull());
    control<QLineEdit>(w, "Text1")->setText(slipNumber);
    w->ShouNotesToList();

    QList<int> listed;
    for (const PaymentSlips::ListedSlip &slip : w->document().slips())
        listed << slip.id;
    // Compares the order as well as the contents.
    QCOMPARE(listed, slips);
    // The view's model must be in step with the document after a search.
    QCOMPARE(listRows(w), slips.size());
    // A new list starts without a choice, even when it holds just one slip.
    QCOMPARE(w->chosenRow(), -1);
    QVERIFY(control<QListView>(w, "List1")->isVisible());
    QVERIFY(m_responder->messages.isEmpty());
    if (slips.contains(11))
        QVERIFY(items(w).contains(QStringLiteral("现金-2024-00001 [2024/03/15]")));
    // The same search built without the controls must give the same slips, which separates a wrong
    // reading of the controls from a wrong query.
    QCOMPARE(foundByFilter(option, from, to, department, slipNumber), slips);
}

// Each item names its own slip's day, whether the slip before it was paid the same day or not,
// and a slip without a payment date shows empty brackets.
void tst_SlipBrowser::itemTexts()
{
    // Slip 17 falls on the day of 16 but an hour earlier, and 18 has no date. Both get a line with
    // an existing claim so that they are listed.
    m_db->exec(QStringLiteral(
        "INSERT INTO [报销支付确认单] ([ID], [报销支付单编号], [支付日期], [支付方式]) VALUES "
        "(17, '现金-2024-00004', '2024-03-10 07:00:00', '现金'), (18, '现金-2024-00005', NULL, '现金');"
        "INSERT INTO [报销支付确认清单] ([报销支付单编号], [凭证编号]) VALUES ('现金-2024-00004', 'o1'), "
        "('现金-2024-00005', 'o2');"));
    frm报销支付确认单 *w = browser();
    listEverything(w);
    // Newest first goes by time within a day: 16 at 08:00 stands before 17 at 07:00. The slip
    // without a date comes last.
    QCOMPARE(items(w), (QStringList{"现金-2024-00001 [2024/03/15]", "网上银行-2024-00001 [2024/03/14]",
                                    "贷记凭证-2024-00001 [2024/03/13]", "支票-2024-00001 [2024/03/12]",
                                    "现金-2024-00003 [2024/03/10]", "现金-2024-00004 [2024/03/10]", "现金-2024-00005 []"}));
}

// The list follows the slips through every change of their store, as Qt's views rely on it.
void tst_SlipBrowser::listFollowsTheSlips()
{
    using Slip = PaymentSlips::ListedSlip;
    // Declared before the model that reads it, and so destroyed after it.
    Rows<Slip> slips(QList<Slip>{{1, QStringLiteral("现金-1"), QDate(2024, 3, 1)}});
    SlipListModel model(slips);
    // Checks the model's signals and indexes at each change from here on, and reports a breach as
    // a failure of this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto texts = [&] {
        QStringList shown;
        for (int i = 0; i < model.rowCount(); ++i)
            shown << model.index(i).data().toString();
        return shown;
    };
    // The steps give the IDs 2, 1, then 2, 1, 3. edit(1) therefore changes slip 1, whose day
    // becomes 9 March, and leaves its neighbours alone.
    slips.insert(0, {2, QStringLiteral("支票-1"), QDate(2024, 3, 2)});
    slips.append(QList<Slip>{{3, QStringLiteral("现金-2"), {}}});
    slips.edit(1, [](Slip &slip) { slip.paidOn = QDate(2024, 3, 9); });
    QCOMPARE(texts(), (QStringList{"支票-1 [2024/03/02]", "现金-1 [2024/03/09]", "现金-2 []"}));
    slips.takeAt(0);
    QCOMPARE(texts(), (QStringList{"现金-1 [2024/03/09]", "现金-2 []"}));
    // Replaces the whole contents at once, and the old rows must not linger in the model.
    slips.assign({{4, QStringLiteral("网上银行-1"), QDate(2024, 3, 4)}});
    QCOMPARE(texts(), QStringList{"网上银行-1 [2024/03/04]"});
    slips.clear();
    QCOMPARE(model.rowCount(), 0);
}

// From the query's first step to the list laid out, "刷新" keeps the hourglass up: the list is not
// measured once the arrow is back.
void tst_SlipBrowser::listingWaitsUnderTheHourglass()
{
    frm报销支付确认单 *w = browser();
    control<QCheckBox>(w, "Check1", 0)->setChecked(false);
    auto *list = control<QListView>(w, "List1");
    QTRY_VERIFY(!QApplication::overrideCursor()); // the arrow, as the user clicks
    // A view does not own its delegate. The original is kept so that it can be put back before the
    // one on the stack goes away.
    QAbstractItemDelegate *own = list->itemDelegate();
    HourglassWatch watch(*m_db);
    MeasuringDelegate measuring(watch);
    // Set before the click, so the layout of the new list is measured by the watching delegate.
    list->setItemDelegate(&measuring);
    // The slips arrive (the list emptied before the query is no listing).
    connect(list->model(), &QAbstractItemModel::modelReset, this, [&] {
        if (list->model()->rowCount() > 0)
            watch.note();
    });
    control<QPushButton>(w, "Command2")->click();
    // Waits for the arrow to return, since the hourglass may outlast click().
    QTRY_VERIFY(!QApplication::overrideCursor());
    // Lets any layout still waiting run while the watching delegate is in place; a measurement
    // made after the arrow came back would be counted here.
    QApplication::processEvents();
    list->setItemDelegate(own);
    QCOMPARE(list->model()->rowCount(), 5);
    // Without at least one note, the next check would hold for a watch that saw nothing.
    QVERIFY(watch.noted() > 0);
    QVERIFY2(watch.withoutHourglass() == 0, qPrintable(watch.summary()));
}

// The days' slips are sought through an index and come in its order: no pass over every slip, no
// sort, and, without a department, nothing read beyond the indexes (a year of slips outgrows the cache).
void tst_SlipBrowser::listingSeeksItsDays()
{
    // Both are tried because restricting the kind changes the query and could make the database
    // choose another plan.
    for (const PaymentSlips::KindFilter kinds : {PaymentSlips::KindFilter::All, PaymentSlips::KindFilter::Cash}) {
        PaymentSlips::Filter filter;
        filter.from = QDate(2024, 3, 12);
        filter.to = QDate(2024, 3, 15);
        filter.kinds = kinds;
        // Runs the real search and takes the statement from the log, so the plan belongs to what
        // the program sends and not to a copy kept in the test. The last line sent is the one
        // examined.
        const QString sent = statementsSentBy(m_db->folder(), [&] { PaymentSlips::find(DBConnection(), filter); });
        const QString tsql = sent.trimmed().split(u'\n').last();
        const QStringList plan = planOf(m_db->file(), tsql);
        // An empty plan would let the loop below pass without checking a step.
        QVERIFY(!plan.isEmpty());
        for (const QString &step : plan) {
            // In SQLite's plans, SCAN is a pass over all rows and TEMP B-TREE a separate sorting
            // step.
            QVERIFY2(!step.startsWith(QStringLiteral("SCAN")) && !step.contains(QStringLiteral("TEMP B-TREE")),
                     qPrintable(step + QStringLiteral(" in ") + tsql));
            // A covering index holds all the columns the step needs, so the table itself is not
            // read.
            QVERIFY2(!step.startsWith(QStringLiteral("SEARCH")) || step.contains(QStringLiteral("COVERING INDEX")),
                     qPrintable(step + QStringLiteral(" in ") + tsql));
        }
    }
    PaymentSlips::Filter filter;
    filter.from = QDate(2024, 3, 12);
    filter.to = QDate(2024, 3, 15);
    // The plan says nothing about the result, so the count is checked too: slips 11 to 14. Slip 15
    // lies in the range but reaches no claim.
    QCOMPARE(PaymentSlips::find(DBConnection(), filter).size(), 4);
}

// The window's search as values, without the window.
QList<int> tst_SlipBrowser::foundByFilter(int option, const QDate &from, const QDate &to, const QString &department,
                                          const QString &slipNumber) const
{
    // Indexed by the number of the Option1 radio button, so the order must follow the buttons and
    // option must lie between 0 and 3. OnlineBank also finds credit vouchers, as button 2 does.
    const PaymentSlips::KindFilter kinds[4] = {PaymentSlips::KindFilter::Cash, PaymentSlips::KindFilter::Cheque,
                                               PaymentSlips::KindFilter::OnlineBank, PaymentSlips::KindFilter::All};
    PaymentSlips::Filter filter;
    filter.kinds = kinds[option];
    if (from.isValid()) {
        filter.from = from;
        filter.to = to;
    }
    // Keeps the part before the first blank: "02 物业一部" gives "02". Typed text sets no department,
    // just as in the window.
    if (!department.isEmpty() && !department.startsWith(QLatin1String("typed:")))
        filter.departmentCode = department.section(u' ', 0, 0);
    // Trimming an empty text leaves it empty but set, so it still filters and finds nothing.
    if (!slipNumber.isNull())
        filter.slipNumber = slipNumber.trimmed();
    QList<int> found;
    for (const PaymentSlips::ListedSlip &slip : PaymentSlips::find(DBConnection(), filter))
        found << slip.id;
    return found;
}

void tst_SlipBrowser::documentShowsTheChosenSlip()
{
    using Grid = SlipBrowserDocument::LineGrid;
    SlipBrowserDocument document(DBConnection());
    // An empty filter has no condition at all, unlike the window, which starts with the current
    // day.
    document.findSlips({});
    // Turns a slip's ID into its row, which is what chooseSlip() takes.
    const auto rowOf = [&document](int id) {
        for (int i = 0; i < document.slips().size(); ++i) {
            if (document.slips()[i].id == id)
                return i;
        }
        return -1;
    };
    QCOMPARE(document.chosenSlipId(), std::nullopt);
    // With no slip chosen there is no grid to print from, yet the export falls back to the
    // online-bank grid.
    QCOMPARE(document.printGrid(), std::nullopt);
    QCOMPARE(document.exportGrid(), Grid::OnlineBank);

    document.chooseSlip(rowOf(11));
    QCOMPARE(document.chosenSlipId(), 11);
    // Compared as money and not as text, so the number of decimals plays no part.
    QCOMPARE(document.shownHeader()->amount, Money::parse(QStringLiteral("1234.5")));
    QCOMPARE(document.visibleGrid(), Grid::Cash);
    const QList<PaymentSlips::Line> &cash = document.lines(Grid::Cash);
    QCOMPARE(cash.size(), 2);
    QCOMPARE(cash[1].voucherNumber, QStringLiteral("o2"));
    QCOMPARE(cash[1].amount, Money::parse(QStringLiteral("34.5")));
    QCOMPARE(cash[1].departmentName, QStringLiteral("物业一部"));
    const auto claimOfLine = [&](Grid grid, int line) {
        document.chooseLine(grid, line);
        return document.claimOfChosenLine();
    };
    QCOMPARE(document.claimOfChosenLine(), std::nullopt); // the user has chosen no line yet
    // A print slip with no line chosen is refused, whereas a kind that is never printed passes
    // further down.
    QVERIFY(!document.canPrintVoucher().isDone());
    // The result is the claim's ID: the first line names voucher o1, which is claim 1.
    QCOMPARE(claimOfLine(Grid::Cash, 0), 1);
    QVERIFY(document.canPrintVoucher().isDone());
    QCOMPARE(claimOfLine(Grid::Cash, 1), 2);
    // The 2 is still the answer from the cash line chosen just before.
    QCOMPARE(claimOfLine(Grid::Cheque, 0), 2); // another grid's choice is not the print grid's
    QCOMPARE(claimOfLine(Grid::Cash, -1), std::nullopt); // the title row
    // The slip has two lines, so index 2 is past the end and counts as no choice.
    QCOMPARE(claimOfLine(Grid::Cash, 2), std::nullopt);

    document.chooseSlip(rowOf(14));
    QCOMPARE(document.lines(Grid::Cheque).size(), 3);
    QCOMPARE(document.lines(Grid::Cash).size(), 2); // kept, out of sight
    QCOMPARE(document.shownHeader()->id, 14);

    document.chooseSlip(rowOf(13)); // credit voucher: shown on the online-bank grid, printed from none
    QCOMPARE(document.visibleGrid(), Grid::OnlineBank);
    QCOMPARE(document.printGrid(), std::nullopt);
    QCOMPARE(claimOfLine(Grid::OnlineBank, 0), std::nullopt);
    QVERIFY(document.canPrintVoucher().isDone()); // nothing to print, nothing to say
    document.chooseSlip(rowOf(11));
    QCOMPARE(document.claimOfChosenLine(), std::nullopt); // the lines read again, none chosen
    document.chooseSlip(-1);
    QCOMPARE(document.chosenSlipId(), std::nullopt);
    QCOMPARE(document.shownHeader(), std::nullopt);
    // Choosing no slip empties every grid, including the lines kept out of sight until now.
    for (Grid grid : {Grid::Cash, Grid::OnlineBank, Grid::Cheque})
        QVERIFY(document.lines(grid).isEmpty());
    // Agrees to whatever would be asked, so the empty path can only come from having no slip and
    // not from a refusal.
    const auto yes = [](const QString &) { return true; };
    QCOMPARE(document.reissueFile({yes, yes}).path, QString());
}

// A slip whose lines cannot be read leaves the slip shown before, header and grid.
void tst_SlipBrowser::failedReadKeepsTheSlipShown()
{
    frm报销支付确认单 *w = browser();
    listEverything(w);
    chooseSlip(w, 11);
    // Reading a slip's lines needs the department names, so from here on that read fails, while
    // the list on screen stays as it is.
    m_db->exec(QStringLiteral("DROP TABLE [职能部门new];"));
    chooseSlip(w, 14);
    QCOMPARE(m_responder->messages.size(), 1);
    // The user gets the general failure text rather than the loss of the table passing silently.
    QVERIFY(m_responder->messages[0].text.contains(DbError::userText(DbError::Kind::Failure)));
    QCOMPARE(control<QLabel>(w, "Label2", 0)->text(), QStringLiteral("现金-2024-00001"));
    QVERIFY(control<FlexGrid>(w, "MSFlexGrid1")->isVisible());
    QVERIFY(!control<FlexGrid>(w, "MSFlexGrid3")->isVisible());
    // Row 2 is the second cash line of slip 11, with the amount shown to two decimals.
    QCOMPARE(rowTexts(control<FlexGrid>(w, "MSFlexGrid1"), 2), (QStringList{"2", "o2", "工商银行", "6217002", "李四", "34.50", "物业一部"}));
    QCOMPARE(w->document().shownHeader()->id, 11);
    QCOMPARE(w->document().visibleGrid(), SlipBrowserDocument::LineGrid::Cash);
}

// The old list goes before the query, so that a long one is never held twice: a failed
// query leaves nothing listed, chosen or shown.
void tst_SlipBrowser::failedQueryListsNothing()
{
    frm报销支付确认单 *w = browser();
    listEverything(w);
    chooseSlip(w, 11);
    // The search goes through the claims, so without this table the query itself fails.
    m_db->exec(QStringLiteral("DROP TABLE [报销单表];"));
    control<QPushButton>(w, "Command2")->click();
    QCOMPARE(m_responder->messages.size(), 1);
    QCOMPARE(m_responder->messages[0].icon, Dialogs::Icon::None);
    QCOMPARE(listRows(w), 0);
    QCOMPARE(w->document().slips().size(), 0);
    QCOMPARE(w->document().chosenSlipId(), std::nullopt);
    QCOMPARE(control<QLabel>(w, "Label2", 0)->text(), QString());
    // One row is the title row alone: the lines of slip 11 are gone too.
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->rows(), 1);
    QVERIFY(control<QListView>(w, "List1")->isVisible());
}

void tst_SlipBrowser::openedFromTheOnlineBankPage()
{
    addTodaysSlips();
    MDIForm1::instance()->show();
    // What the online-bank page's picture button does.
    frm报销支付确认单 *w = frm报销支付确认单::instance();
    // Tag and radio button have to be set before showChild(), because activating the window runs
    // the search and brings a grid to the front by what it finds then.
    w->setTag(QStringLiteral("转账"));
    control<QRadioButton>(w, "Option1", 2)->setChecked(true);
    MDIForm1::instance()->showChild(w);

    // The date fields are left at the current day, so the seeded slips stay out. The credit
    // voucher of 09:00 stands before the online-bank slip of 08:00.
    QCOMPARE(items(w), (QStringList{"贷记凭证-T-1 [" + QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")) + ']',
                                    "网上银行-T-1 [" + QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")) + ']'}));
    QVERIFY(stackIndex(control<FlexGrid>(w, "MSFlexGrid2")) > stackIndex(control<FlexGrid>(w, "MSFlexGrid1")));
    QVERIFY(stackIndex(control<FlexGrid>(w, "MSFlexGrid2")) > stackIndex(control<FlexGrid>(w, "MSFlexGrid3")));
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid2")->rows(), 1);
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->rows(), 1);

    // The cash page's button: the next activation lists cash slips with the cash grid in front.
    auto *other = MDIForm1::instance()->clientArea()->addSubWindow(new QWidget);
    other->show();
    // Another child has to be active first, or showing the browser again would be no activation
    // and would list nothing.
    MDIForm1::instance()->clientArea()->setActiveSubWindow(other);
    w->setTag(QStringLiteral("现金"));
    control<QRadioButton>(w, "Option1", 0)->setChecked(true);
    MDIForm1::instance()->showChild(w);
    // Only the cash slip of the current day is left of the earlier two-item list.
    QCOMPARE(items(w), QStringList{"现金-T-1 [" + QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")) + ']'});
    QVERIFY(stackIndex(control<FlexGrid>(w, "MSFlexGrid1")) > stackIndex(control<FlexGrid>(w, "MSFlexGrid2")));
    QVERIFY(stackIndex(control<FlexGrid>(w, "MSFlexGrid1")) > stackIndex(control<FlexGrid>(w, "MSFlexGrid3")));
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_SlipBrowser::activationListsAgain()
{
    MDIForm1::instance()->show();
    frm报销支付确认单 *w = frm报销支付确认单::instance();
    // Lifts the date range before the window is shown, so the first activation already lists all
    // five slips.
    control<QCheckBox>(w, "Check1", 0)->setChecked(false);
    MDIForm1::instance()->showChild(w);
    QCOMPARE(listRows(w), 5);
    chooseSlip(w, 14); // cheque
    chooseSlip(w, 11); // cash
    // The title and two cash lines, kept while the cheque grid below holds a title and three. Both
    // are filled so that the later activation has something to empty.
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->rows(), 3);
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid3")->rows(), 4);

    // Only the main window's child becoming active lists again, not a mere repaint or focus change.
    addTodaysSlips();
    w->update();
    QApplication::processEvents();
    // The database holds nine slips to list by now, so five shows that no search has run.
    QCOMPARE(listRows(w), 5);
    QCOMPARE(w->chosenRow(), 0); // still chosen: slip 11 is the first item

    auto *other = MDIForm1::instance()->clientArea()->addSubWindow(new QWidget);
    other->show();
    MDIForm1::instance()->clientArea()->setActiveSubWindow(other);
    // Leaving the browser for another window lists nothing either.
    QCOMPARE(listRows(w), 5);
    MDIForm1::instance()->clientArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    // The five earlier slips and the four added since.
    QCOMPARE(listRows(w), 9);
    // The new list drops the choice, although slip 11 is still among its items.
    QCOMPARE(w->chosenRow(), -1);
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->rows(), 1);
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid2")->rows(), 1);
    // No slip is chosen, so none is shown.
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid3")->rows(), 1);
    QCOMPARE(control<QLabel>(w, "Label2", 0)->text(), QString());
}

void tst_SlipBrowser::menuOpensTheOneBrowser()
{
    addTodaysSlips();
    // The login has to be in place before showAfterLogin() opens the main window for it.
    LoginRecord.LoginUserID = kSuperUserId;
    MDIForm1::showAfterLogin();
    MDIForm1 *main = MDIForm1::existing();
    main->command(QStringLiteral("支付确认清单查询和打印"))->trigger();
    frm报销支付确认单 *w = frm报销支付确认单::existing();
    QVERIFY(w);
    // The menu must open the browser as a child of the main window and not as a window of its own.
    QVERIFY(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    QCOMPARE(main->clientArea()->activeSubWindow(), w->parentWidget());
    // Today's slips of every kind.
    QCOMPARE(listRows(w), 4);

    // A tag an earlier opening set stays; the menu sets nothing.
    w->setTag(QStringLiteral("转账"));
    // Makes another child active, so that the second command has to bring the existing browser
    // back.
    main->clientArea()->addSubWindow(new QWidget)->show();
    main->command(QStringLiteral("支付确认清单查询和打印"))->trigger();
    QCOMPARE(frm报销支付确认单::existing(), w);
    QCOMPARE(w->tag(), QStringLiteral("转账"));
    // The browser and the blank window; a second browser would make three.
    QCOMPARE(main->clientArea()->subWindowList().size(), 2);
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_SlipBrowser::slipDetail_data()
{
    QTest::addColumn<int>("slip");
    QTest::addColumn<int>("visibleGrid");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<QStringList>>("rows");

    // The header is number, payment time, kind, confirming user and amount. Hours have no leading
    // zero, so 09:00:00 appears as 9:00:00, and amounts carry two decimals.
    QTest::newRow("cash")
        << 11 << 1 << QStringList{"现金-2024-00001", "2024/03/15 9:00:00", "现金", "张敏", "1234.50"}
        << QList<QStringList>{{"1", "o1", "工商银行", "6217001", "张三", "1200.00", "总公司"},
                              {"2", "o2", "工商银行", "6217002", "李四", "34.50", "物业一部"}};
    // This grid has payee, card and bank, where the cash grid has bank, card and name.
    QTest::newRow("online bank") << 12 << 2 << QStringList{"网上银行-2024-00001", "2024/03/14 23:59:00", "网上银行", "张敏", "10.00"}
                                 << QList<QStringList>{{"1", "o3", "甲公司", "4367001", "建设银行", "10.00", "保安部"}};
    QTest::newRow("credit voucher shown as online bank")
        << 13 << 2 << QStringList{"贷记凭证-2024-00001", "2024/03/13 10:00:00", "贷记凭证", "李强", "5.00"}
        << QList<QStringList>{{"1", "o1", "乙公司", "4563001", "中国银行", "5.00", "总公司"}};
    // The missing purpose of the second line shows as an empty cell.
    QTest::newRow("cheque") << 14 << 3 << QStringList{"支票-2024-00001", "2024/03/12 10:00:00", "支票", "张敏", "123.00"}
                            << QList<QStringList>{{"1", "o1", "单位A", "材料款", "100.00", "总公司"},
                                                  {"2", "o2", "单位B", "", "20.50", "物业一部"},
                                                  {"3", "o3", "单位C", "维修", "2.50", "保安部"}};
    // Lines need a known department, so this slip is listed but its grid stays empty. Null values
    // show as empty text, not as 0.00.
    QTest::newRow("claim of an unknown department; null amount and user")
        << 16 << 1 << QStringList{"现金-2024-00003", "2024/03/10 8:00:00", "现金", "", ""} << QList<QStringList>{};
}

void tst_SlipBrowser::slipDetail()
{
    QFETCH(int, slip);
    QFETCH(int, visibleGrid);
    QFETCH(QStringList, header);
    QFETCH(QList<QStringList>, rows);
    frm报销支付确认单 *w = browser();
    listEverything(w);
    // A slip missing from the list would otherwise leave the checks below looking at no slip.
    QVERIFY(chooseSlip(w, slip) >= 0);

    QStringList shown;
    for (int i = 0; i < 5; ++i)
        shown << control<QLabel>(w, "Label2", i)->text();
    QCOMPARE(shown, header);
    FlexGrid *grids[3] = {control<FlexGrid>(w, "MSFlexGrid1"), control<FlexGrid>(w, "MSFlexGrid2"), control<FlexGrid>(w, "MSFlexGrid3")};
    // Exactly one grid may be visible; i + 1 matches the number at the end of the grid's name.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(grids[i]->isVisible(), i + 1 == visibleGrid);
    FlexGrid *grid = grids[visibleGrid - 1];
    // One row more than the lines, for the titles.
    QCOMPARE(grid->rows(), rows.size() + 1);
    for (int r = 0; r < rows.size(); ++r)
        QCOMPARE(rowTexts(grid, r + 1), rows[r]);
    QCOMPARE(grid->row(), 0); // the fill highlights no line: the user chooses one
    if (visibleGrid == 3)
        QCOMPARE(grid->colAlignment(4), FlexGrid::RightCenter);
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_SlipBrowser::gridsKeepTheirSlips()
{
    frm报销支付确认单 *w = browser();
    listEverything(w);
    chooseSlip(w, 11);
    chooseSlip(w, 14);
    QVERIFY(control<FlexGrid>(w, "MSFlexGrid3")->isVisible());
    QVERIFY(!control<FlexGrid>(w, "MSFlexGrid1")->isVisible());
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->rows(), 3); // hidden, still holding the cash lines
    chooseSlip(w, 11);
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->rows(), 3); // filled afresh, not twice
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid3")->rows(), 4);
    QVERIFY(!control<FlexGrid>(w, "MSFlexGrid3")->isVisible());

    // The choice gone, no slip is shown.
    control<QListView>(w, "List1")->clearSelection();
    // clearSelection() leaves the view's current index where it is, so the chosen row has to
    // follow the selection and not the current index.
    QCOMPARE(w->chosenRow(), -1);
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->rows(), 1);
    QCOMPARE(control<QLabel>(w, "Label2", 0)->text(), QString());
}

void tst_SlipBrowser::deletedSlipEmptiesTheGrids()
{
    frm报销支付确认单 *w = browser();
    listEverything(w);
    chooseSlip(w, 14);
    chooseSlip(w, 11);
    // Deleted after listing, so the item is still there to choose while its slip can no longer be
    // read. This is not an error and gives no message.
    m_db->exec(QStringLiteral("DELETE FROM [报销支付确认单] WHERE [ID] = 12;"));
    chooseSlip(w, 12);
    // The grids still holding slips 11 and 14 are emptied as well, not just the one slip 12 would
    // have used.
    for (FlexGrid *grid : {control<FlexGrid>(w, "MSFlexGrid1"), control<FlexGrid>(w, "MSFlexGrid2"), control<FlexGrid>(w, "MSFlexGrid3")})
        QCOMPARE(grid->rows(), 1);
    QCOMPARE(control<QLabel>(w, "Label2", 0)->text(), QString()); // not the slip chosen before
    // With no slip there is no kind to choose a grid by, so the cash grid of slip 11 stays in
    // view.
    QVERIFY(control<FlexGrid>(w, "MSFlexGrid1")->isVisible());
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_SlipBrowser::columnsWidenButNeverNarrow()
{
    // A bank name far longer than the column, on the first cash line of slip 11.
    m_db->exec(QStringLiteral("UPDATE [报销支付确认清单] SET [银行] = '中国工商银行股份有限公司深圳市分行营业部' "
                              "WHERE [凭证编号] = 'o1' AND [报销支付单编号] = '现金-2024-00001';"));
    frm报销支付确认单 *w = browser();
    // Taken before the first fill, while the column still has its initial width.
    const int designWidth = control<FlexGrid>(w, "MSFlexGrid1")->colWidth(2);
    listEverything(w);
    chooseSlip(w, 11);
    const int widened = control<FlexGrid>(w, "MSFlexGrid1")->colWidth(2);
    QVERIFY(widened > designWidth);
    chooseSlip(w, 16);
    // Gives the claim of slip 16 a known department. The slip showed no line before and now has
    // one, with a short bank name.
    m_db->exec(QStringLiteral("UPDATE [报销单表] SET [部门代号] = '01' WHERE [报销单ID] = 4;"));
    chooseSlip(w, 11);
    chooseSlip(w, 16);
    // The title and one line prove that the grid was filled again with the short name before the
    // width is compared.
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->rows(), 2);
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->colWidth(2), widened);
}

void tst_SlipBrowser::clickSelectsTheWholeRow()
{
    frm报销支付确认单 *w = browser();
    listEverything(w);
    for (int slip : {11, 12}) {
        chooseSlip(w, slip);
        FlexGrid *grid = slip == 11 ? control<FlexGrid>(w, "MSFlexGrid1") : control<FlexGrid>(w, "MSFlexGrid2");
        // Sets the cell a click would have landed on and emits the signal by hand. Column 3 lies
        // inside the row, so the jump to column 0 can be seen.
        grid->setRow(1);
        grid->setCol(3);
        emit grid->clicked();
        QCOMPARE(grid->row(), 1);
        QCOMPARE(grid->col(), 0);
        // The selection runs from column 0 to the last column while the row stays where it was
        // clicked.
        QCOMPARE(grid->colSel(), grid->cols() - 1);
    }
}

void tst_SlipBrowser::voucherOfTheChosenLine()
{
    frm报销支付确认单 *w = browser();
    const auto chooseLine = [&](const char *name, int row) {
        FlexGrid *grid = control<FlexGrid>(w, name);
        // Row 0 is the title, so lines start at 1. For -1 the last row is taken: three cheque
        // lines give rows() of 4 and therefore row 3.
        grid->setRow(row < 0 ? grid->rows() - 1 : row); // -1: the last line
        emit grid->rowChosen();
    };
    // Presses the print button and gives the claims of the voucher window it opens, or nothing
    // when none opens.
    const auto print = [&] { return claimsOfVoucherWindow([&] { control<QPushButton>(w, "Command4")->click(); }); };
    insertVoucherLayout(*m_db);
    // The window reports 0 where the document reports no value.
    QCOMPARE(w->chosenLineClaim(), 0); // no slip shown yet
    listEverything(w);
    chooseSlip(w, 11);
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->row(), 0); // the fill highlights no line
    QCOMPARE(w->chosenLineClaim(), 0);
    QCOMPARE(print(), std::nullopt);
    // A slip is shown but no line chosen, so the user is asked to choose one.
    QCOMPARE(m_responder->texts(), QStringList{"请先选择要打印凭证的报销单"});
    chooseLine("MSFlexGrid1", 1);
    QCOMPARE(w->chosenLineClaim(), 1);
    chooseLine("MSFlexGrid1", 0); // the title row names no claim
    QCOMPARE(w->chosenLineClaim(), 0);
    chooseLine("MSFlexGrid1", 2);
    // The line chosen on the cash grid is not carried over to the cheque slip.
    chooseSlip(w, 14);
    QCOMPARE(w->chosenLineClaim(), 0);
    chooseLine("MSFlexGrid3", -1);
    QCOMPARE(w->chosenLineClaim(), 3);
    chooseSlip(w, 13); // credit voucher: nothing is printed
    // A line is chosen, but this kind has no grid to print from, so there is still no claim.
    chooseLine("MSFlexGrid2", -1);
    QCOMPARE(w->chosenLineClaim(), 0);
    chooseSlip(w, 12);
    chooseLine("MSFlexGrid2", -1);
    QCOMPARE(w->chosenLineClaim(), 3);
    QCOMPARE(print(), std::optional<QList<qint64>>(QList<qint64>{3}));
    control<QPushButton>(w, "Command2")->click(); // the online-bank grid is emptied
    QCOMPARE(w->chosenLineClaim(), 0);
    QCOMPARE(print(), std::nullopt);
    // Still only the first message: without a slip the print button does nothing and says nothing.
    QCOMPARE(m_responder->texts().size(), 1);
}

void tst_SlipBrowser::reissue()
{
    // Both values are stored before the window opens, for the cash file written further down.
    Settings::setValue(kOwn, QStringLiteral("CashFileBankBranch"), QStringLiteral("0301"));
    Settings::setValue(kOwn, QStringLiteral("CashFileBankCode"), QStringLiteral("102"));
    // Reads the folder at each call, so files can be compared after each press of the button.
    const auto files = [] { return QDir(ProgramFolder::path()).entryList({QStringLiteral("*.TXT")}, QDir::Files); };
    frm报销支付确认单 *w = browser();
    listEverything(w);
    control<QPushButton>(w, "Command1")->click(); // no slip chosen
    QCOMPARE(files(), QStringList());
    chooseSlip(w, 13);
    control<QPushButton>(w, "Command1")->click(); // credit voucher: no file
    QCOMPARE(files(), QStringList());
    chooseSlip(w, 11);
    control<QPushButton>(w, "Command1")->click();
    // The name is built from the kind and the slip's own payment date, 2024-03-15, not from the
    // current day.
    QCOMPARE(files(), QStringList{QStringLiteral("现金_20240315.TXT")});
    // The file is also opened for the user once written.
    QCOMPARE(m_responder->opened, QStringList{ProgramFolder::filePath(QStringLiteral("现金_20240315.TXT"))});
    QVERIFY(m_responder->messages.isEmpty());
    control<QPushButton>(w, "Command2")->click(); // the refresh leaves no slip chosen
    control<QPushButton>(w, "Command1")->click();
    // The count stays at one, so the last press opened nothing.
    QCOMPARE(m_responder->opened.size(), 1);
}

void tst_SlipBrowser::exportTakesTheKindsGrid_data()
{
    QTest::addColumn<int>("slip");
    QTest::addColumn<int>("grid");
    QTest::addColumn<QString>("firstLine"); // column B of the first line
    // Slip 0 stands for choosing none. The online-bank grid is then exported with its titles only.
    QTest::newRow("nothing shown yet") << 0 << 2 << "";
    QTest::newRow("cash") << 11 << 1 << "o1";
    QTest::newRow("cheque") << 14 << 3 << "o1";
    QTest::newRow("credit voucher") << 13 << 2 << "o1";
}

void tst_SlipBrowser::exportTakesTheKindsGrid()
{
    QFETCH(int, slip);
    QFETCH(int, grid);
    QFETCH(QString, firstLine);
    frm报销支付确认单 *w = browser();
    listEverything(w);
    if (slip)
        chooseSlip(w, slip);
    FlexGrid *expected = grid == 1 ? control<FlexGrid>(w, "MSFlexGrid1") : grid == 2 ? control<FlexGrid>(w, "MSFlexGrid2") : control<FlexGrid>(w, "MSFlexGrid3");
    QCOMPARE(w->exportGrid(), expected);

    const QString path = m_db->folder() + QStringLiteral("/支付凭证.xlsx");
    bool seen = false;
    // Queued before the click, because the export window is modal and click() does not return
    // until it closes. The timer fires inside that window's event loop.
    QTimer::singleShot(0, [&] {
        auto *window = dynamic_cast<frmToExcel *>(QApplication::activeModalWidget());
        // A failure here leaves only the lambda, which is why seen is checked again after the
        // click.
        QVERIFY(window);
        seen = true;
        QCOMPARE(control<QLineEdit>(window, "Text1", 1)->text(), QStringLiteral("支付凭证列表"));
        QCOMPARE(control<QLineEdit>(window, "Text1", 2)->text(), QStringLiteral("支付凭证列表"));
        QCOMPARE(control<FlexGrid>(window, "Grid1")->cols(), expected->cols());
        QCOMPARE(window->tag(), QString());
        control<QLineEdit>(window, "Text1", 0)->setText(path);
        control<QAction>(window, "输出")->trigger();
        // An export window left open would keep click() from returning and hang the test.
        if (window->isVisible())
            window->reject();
    });
    control<QPushButton>(w, "Command5")->click();
    QVERIFY(seen);
    QCOMPARE(m_responder->texts(), QStringList{QStringLiteral("清单已导出到 ") + path});
    // Reading the workbook back needs the Python library openpyxl. Without it the test ends here,
    // with window and message checked but not the contents.
    if (!openpyxlAvailable())
        return;
    const QJsonObject sheet =
        readWorkbook(path)[QStringLiteral("data")].toObject()[QStringLiteral("支付凭证列表")].toObject();
    const QJsonObject cells = sheet[QStringLiteral("cells")].toObject();
    QCOMPARE(cells[QStringLiteral("A1")].toObject()[QStringLiteral("v")].toString(), QStringLiteral("支付凭证列表"));
    // Row 4 holds the column titles, whose padding is trimmed for the comparison, and row 5 the
    // first line. A cell that is not there reads as empty text, which suits the case without a
    // slip.
    QCOMPARE(cells[QStringLiteral("B4")].toObject()[QStringLiteral("v")].toString().trimmed(), QStringLiteral("凭证编号"));
    QCOMPARE(cells[QStringLiteral("B5")].toObject()[QStringLiteral("v")].toString(), firstLine);
}

// The slip shown is the one highlighted, however the user moved there.
void tst_SlipBrowser::chosenSlipFollowsClicksKeysAndDrags()
{
    frm报销支付确认单 *w = browser();
    listEverything(w);
    auto *list = control<QListView>(w, "List1");
    // The list needs its final layout before item positions can be turned into mouse points.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const auto at = [list](int row) { return list->visualRect(list->model()->index(row, 0)).center(); };
    const auto shown = [w] { return control<QLabel>(w, "Label2", 0)->text(); };

    // Index 3 is the fourth newest slip, the cheque. The up key then moves to index 2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(3));
    QCOMPARE(w->chosenRow(), 3);
    QCOMPARE(shown(), QStringLiteral("支票-2024-00001"));
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(w->chosenRow(), 2);
    QCOMPARE(shown(), QStringLiteral("贷记凭证-2024-00001"));

    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at(1));
    // Built by hand so that the left button counts as held during the move: a move event has no
    // button of its own, and the pressed ones go in the second argument.
    QMouseEvent move(QEvent::MouseMove, at(0), list->viewport()->mapToGlobal(at(0)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at(0));
    // The drag began on row 1 and ended on row 0, so the choice must follow the pointer and not
    // stay where the button went down.
    QCOMPARE(w->chosenRow(), 0);
    QCOMPARE(shown(), QStringLiteral("现金-2024-00001"));
    QVERIFY(m_responder->messages.isEmpty());
}

// 刷新 leaves no slip chosen, so it leaves none shown: no header whose slip the buttons would
// not act on, and no lines.
void tst_SlipBrowser::refreshShowsNoSlip()
{
    frm报销支付确认单 *w = browser();
    listEverything(w);
    // The three slips fill all three grids, so the refresh has something to empty in each.
    chooseSlip(w, 11);
    chooseSlip(w, 14);
    chooseSlip(w, 12);
    // 16 March is later than every other slip, so a fresh query moves slip 14 from fourth place to
    // the top. An old list would still start with 11.
    m_db->exec(QStringLiteral("UPDATE [报销支付确认单] SET [支付日期] = '2024-03-16 08:00:00' WHERE [ID] = 14;"));
    control<QPushButton>(w, "Command2")->click();
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->rows(), 1);
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid2")->rows(), 1);
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid3")->rows(), 1);
    QCOMPARE(w->chosenRow(), -1);
    QCOMPARE(w->document().slips().at(0).id, 14); // listed afresh
    QCOMPARE(items(w).value(0), QStringLiteral("支票-2024-00001 [2024/03/16]"));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(control<QLabel>(w, "Label2", i)->text(), QString());
    // With no slip chosen there is nothing for the print button to act on either.
    QCOMPARE(w->document().printGrid(), std::nullopt);
}

void tst_SlipBrowser::exitUnloads()
{
    MDIForm1::instance()->show();
    frm报销支付确认单 *w = frm报销支付确认单::instance();
    w->setTag(QStringLiteral("现金"));
    control<QRadioButton>(w, "Option1", 0)->setChecked(true);
    MDIForm1::instance()->showChild(w);
    // A QPointer turns null when the window is deleted, which makes the check below possible
    // without touching freed memory.
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(sub);
    control<QPushButton>(w, "Command3")->click();
    // Deletion may be deferred to the event loop, which does not run here by itself, so the
    // pending deletions are carried out by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!sub);
    QVERIFY(!frm报销支付确认单::existing());
    QVERIFY(MDIForm1::instance()->clientArea()->subWindowList().isEmpty());

    // The next opening starts from the design defaults, with no tag.
    frm报销支付确认单 *again = frm报销支付确认单::instance();
    // This is a new window, so the tag and the cash button set above must be gone.
    QCOMPARE(again->tag(), QString());
    QVERIFY(control<QRadioButton>(again, "Option1", 3)->isChecked());
}

void tst_SlipBrowser::resizing()
{
    frm报销支付确认单 *w = browser();
    w->resize(1200, 800);
    // Measured after the resize, because the frame below is placed relative to it.
    const int statusTop = control<QStatusBar>(w, "StatusBar1")->y();
    QCOMPARE(statusTop, 800 - 21);
    // The query frame stands 60 twips above the status bar.
    QVERIFY(qAbs(control<QGroupBox>(w, "Frame1")->geometry().bottom() + 1 + 4 - statusTop) <= 1);
    // QRect::right() and bottom() give the last pixel inside, hence the + 1 to get the edge.
    QCOMPARE(control<QFrame>(w, "Frame2")->geometry().right() + 1, 1200 - 3);
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid2")->geometry().right() + 1, 1200 - 3);
    // The three grids share one size, so switching between kinds does not shift the layout.
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->size(), control<FlexGrid>(w, "MSFlexGrid2")->size());
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid3")->size(), control<FlexGrid>(w, "MSFlexGrid2")->size());
    QCOMPARE(control<QFrame>(w, "Frame3")->y(), control<QGroupBox>(w, "Frame1")->y());
    QCOMPARE(control<QFrame>(w, "Frame3")->geometry().right() + 1, control<FlexGrid>(w, "MSFlexGrid2")->geometry().right() + 1 - 8);
    // The gap is again 4 pixels, which is 60 twips at 96 dpi with 15 twips to a pixel. One pixel
    // of difference is allowed for rounding.
    QVERIFY(qAbs(control<FlexGrid>(w, "MSFlexGrid2")->geometry().bottom() + 1 + 4 - control<QGroupBox>(w, "Frame1")->y()) <= 1);

    // Too small for some steps: those keep what they had, the rest still runs.
    const QSize listBefore = control<QListView>(w, "List1")->size();
    w->resize(60, 40);
    // The list would have no room left at this size, so it is not resized at all.
    QCOMPARE(control<QListView>(w, "List1")->size(), listBefore);
    QCOMPARE(control<QStatusBar>(w, "StatusBar1")->y(), 40 - 21);
    // Growing again has to give the full layout, so a step left out at the small size must leave
    // nothing behind.
    w->resize(1000, 700);
    QCOMPARE(control<QFrame>(w, "Frame2")->geometry().right() + 1, 1000 - 3);
}

// Supplies main() with the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_SlipBrowser)
#include "tst_slipbrowser.moc"
