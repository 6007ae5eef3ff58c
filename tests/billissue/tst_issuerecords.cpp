/*
 * Works the issue records window through its own controls, found by name, and checks what its two
 * grids, its printed pages and its messages show. init() fills a fresh database with five records,
 * sends printing to a PDF file, and opens the window for group 1 with a date range set. A test
 * then usually calls listRecords(), picks a record with click() or a key, and reads the line grid
 * or the text of the PDF. Which record is current is the state that matters: it decides the lines
 * shown, the buttons enabled and the slip printed.
 */
#include "IssueFixture.h"
#include "billissue/Frm票据领用记录.h"
#include "ui/FlexGrid.h"
#include "ui/Printer.h"
#include "base/Settings.h"
#include "reporting/frmToExcel.h"
#include "reporting/frm打印预览.h"
#include "session/core/DbConnection.h"
#include "support/Controls.h"
#include "support/Gestures.h"
#include "support/PdfText.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

// The issue records window: which records a range and a department list, the lines' states,
// printing the record clicked, the preview and the export.
class tst_IssueRecords : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listing_data();
    void listing();
    void departmentNeeded();
    void departmentListDropsOnKeys_data();
    void departmentListDropsOnKeys();
    void lines();
    void refreshClearsTheLines();
    void slipPrintsTheRecordItHeads();
    void previewPrintsTheRecordItShows();
    void keysChooseTheRecord_data();
    void keysChooseTheRecord();
    void exportTitle();
    void buttonsCentredUnderTheLines();
    void tabFollowsTheScreen();
    void printedTotal_data();
    void printedTotal();

private:
    QStringList column(FlexGrid *grid, int col) const;
    template<class T>
    T *find(const QString &name) const { return control<T>(m_window, name); }
    FlexGrid *recordGrid() const { return find<FlexGrid>(QStringLiteral("MSFlexGrid1")); }
    FlexGrid *lineGrid() const { return find<FlexGrid>(QStringLiteral("MSFlexGrid2")); }
    void click(int row);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    // A QPointer turns null if the window is destroyed elsewhere, so the delete in cleanup()
    // cannot hit it twice.
    QPointer<Frm票据领用记录> m_window;
    QString m_pdf;
};

void tst_IssueRecords::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(issueFixtureSql());
    // Each record tests one limit of the listing: PL-1 and PL-2 lie at midnight and at 10:00 on
    // the last day, PL-3 one day before the range, PL-4 in group 2, and PL-5 under department 99,
    // which has no row. PL-1's three lines are one settled, one in use and one returned.
    m_db->exec(QStringLiteral(
        "INSERT INTO [票据领用记录] ([票据领用记录编号], [管理人ID], [领用日期], [领用部门代号], [领用人代号], "
        "[领用数量], [领用票面金额合计], [流水号]) VALUES "
        "('PL-1', 1, '2024-12-31 00:00:00', '02', '1001', 3, 12.5, 1),"
        "('PL-2', 1, '2024-12-31 10:00:00', '03', '9999', 1, 0, 2),"
        "('PL-3', 1, '2024-03-01 00:00:00', '03', '9999', 1, 0, 3),"
        "('PL-4', 2, '2024-06-01 00:00:00', '02', '1001', 1, 0, 4),"
        "('PL-5', 1, '2024-06-01 00:00:00', '99', '1001', 1, 0, 5);"
        "INSERT INTO [票据领用清单] ([领用记录编号], [入库单编号], [领用份数], [起始编号], [金额], [核销日期], [归还日期]) VALUES "
        "('PL-1', 'B-12', 1, '0011', NULL, '2024-12-31 00:00:00', NULL),"
        "('PL-1', 'B-9', 3, '0001', 12.5, NULL, NULL),"
        "('PL-1', 'B-10', 2, '0005', 0, NULL, '2025-01-02 00:00:00'),"
        "('PL-2', 'T-1', 1, '0009', 0, NULL, NULL);"));
    QVERIFY(m_db->connect());
    // Settings go to the test's own folder, which keeps them apart from one test to the next.
    Settings::useFolder(m_db->folder());
    m_pdf = m_db->folder() + QStringLiteral("/slip.pdf");
    Printer::setPdfOutput(m_pdf);
    m_responder = std::make_unique<TestResponder>();
    m_window = Frm票据领用记录::open(1);
    QVERIFY(m_window);
    // The range is 2 March to 31 December, both days included.
    control<QDateEdit>(m_window, QStringLiteral("DTPicker1"), 0)->setDate(QDate(2024, 3, 2));
    control<QDateEdit>(m_window, QStringLiteral("DTPicker1"), 1)->setDate(QDate(2024, 12, 31));
}

// The windows go first, while the responder and the connection they may use still exist. The
// printer's output is set for the whole program, so it has to be put back here.
void tst_IssueRecords::cleanup()
{
    delete m_window;
    delete frm打印预览::existing();
    Printer::setPdfOutput({});
    m_responder.reset();
    CloseDBConnection();
    m_db.reset();
}

// Row 0 holds the headings and is skipped, so a grid without records gives an empty list.
QStringList tst_IssueRecords::column(FlexGrid *grid, int col) const
{
    QStringList texts;
    for (int r = 1; r < grid->rows(); ++r)
        texts << grid->textMatrix(r, col);
    return texts;
}

void tst_IssueRecords::click(int row)
{
    // clicked() carries no row, so the grid's current row has to be set before the signal goes
    // out.
    recordGrid()->setRow(row);
    emit recordGrid()->clicked();
}

void tst_IssueRecords::listing_data()
{
    QTest::addColumn<QString>("department"); // empty: no filter
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("recipients");
    // The whole end day counts; a recipient missing from the staff table shows its code either way;
    // another group's record and one without a department row never show.
    QTest::newRow("all departments") << "" << QStringList{"PL-1", "PL-2"} << QStringList{"张三", "9999"};
    QTest::newRow("one department") << "03" << QStringList{"PL-2"} << QStringList{"9999"};
}

void tst_IssueRecords::listing()
{
    QFETCH(QString, department);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, recipients);
    if (!department.isEmpty()) {
        find<QCheckBox>(QStringLiteral("Check1"))->setChecked(true);
        QVERIFY(find<QPushButton>(QStringLiteral("Command5"))->isEnabled());
        QTreeWidget *departments = find<QTreeWidget>(QStringLiteral("TreeView1"));
        // A node's text starts with the department code, as in "03 二部", so the code alone finds
        // it.
        const QList<QTreeWidgetItem *> nodes = departments->findItems(department, Qt::MatchStartsWith);
        QCOMPARE(nodes.size(), 1);
        emit departments->itemClicked(nodes.first(), 0);
        QCOMPARE(find<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("03 二部"));
        departments->setCurrentItem(nodes.first());
    }
    m_window->listRecords();
    QCOMPARE(column(recordGrid(), 1), numbers);
    QCOMPARE(column(recordGrid(), 4), recipients);
    QCOMPARE(recordGrid()->textMatrix(1, 2), QStringLiteral("2024/12/31"));
}

// With the filter ticked and no department chosen, listing asks for one.
void tst_IssueRecords::departmentNeeded()
{
    find<QCheckBox>(QStringLiteral("Check1"))->setChecked(true);
    m_window->listRecords();
    QCOMPARE(m_responder->texts(), QStringList{"请选择部门"});
}

void tst_IssueRecords::departmentListDropsOnKeys_data()
{
    addDropDownOpeningRows();
}

void tst_IssueRecords::departmentListDropsOnKeys()
{
    QFETCH(QString, keys);
    QFETCH(bool, onButton);
    find<QCheckBox>(QStringLiteral("Check1"))->setChecked(true);
    // The two controls are of different classes, and the cast gives both branches the common type
    // QWidget *.
    QWidget *at = onButton ? static_cast<QWidget *>(find<QPushButton>(QStringLiteral("Command5"))) : find<QLineEdit>(QStringLiteral("Text1"));
    QVERIFY(pressKeys(at, keys));
    // isVisibleTo() tells whether the tree would show along with its window, so the check also
    // holds when the window itself is not on the screen.
    QVERIFY(find<QTreeWidget>(QStringLiteral("TreeView1"))->isVisibleTo(m_window));
}

void tst_IssueRecords::lines()
{
    m_window->listRecords();
    QVERIFY(!find<QPushButton>(QStringLiteral("Command2"))->isEnabled());
    click(1);
    QVERIFY(find<QPushButton>(QStringLiteral("Command2"))->isEnabled()
            && find<QPushButton>(QStringLiteral("Command6"))->isEnabled());
    // Lines are sorted by number as text, so B-10 and B-12 come before B-9, whatever the order
    // they were stored in.
    QCOMPARE(column(lineGrid(), 2), (QStringList{"B-10", "B-12", "B-9"}));
    // B-12 has no amount stored and shows 0, just like B-10, whose amount is 0.
    QCOMPARE(column(lineGrid(), 7), (QStringList{"0", "0", "12.5"}));
    // Either date is enough for the finished state: B-10 has only a return date and B-12 only a
    // settlement date. B-9 has neither and is in use.
    QCOMPARE(column(lineGrid(), 8), (QStringList{"已核销并归还", "已核销并归还", "使用中"}));
    QCOMPARE(recordGrid()->textMatrix(1, 6), QStringLiteral("12.50"));
}

// After a new listing no record is chosen, so the old lines must go, and preview and printing must
// wait for the next choice.
void tst_IssueRecords::refreshClearsTheLines()
{
    m_window->listRecords();
    click(1);
    m_window->listRecords();
    QCOMPARE(lineGrid()->rows(), 1);
    QVERIFY(!find<QPushButton>(QStringLiteral("Command2"))->isEnabled());
    QVERIFY(!find<QPushButton>(QStringLiteral("Command6"))->isEnabled());
}

void tst_IssueRecords::slipPrintsTheRecordItHeads()
{
    m_window->listRecords();
    click(2);
    // A line added since the click is printed: the slip reads the record's lines afresh.
    m_db->exec(QStringLiteral("INSERT INTO [票据领用清单] ([领用记录编号], [入库单编号], [领用份数], [金额]) "
                              "VALUES ('PL-2', 'A-1', 2, 20);"));
    find<QPushButton>(QStringLiteral("Command2"))->click();
    // value(0) gives an empty text when no page was printed, so the check fails with a message and
    // does not read past the end.
    const QString page = pdfPages(m_pdf).value(0);
    QVERIFY2(page.contains(QStringLiteral("PL-2")) && page.contains(QStringLiteral("A-1"))
                 && page.contains(QStringLiteral("T-1")),
             qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("20.00")));
    // The headings, T-1 and A-1: printing brings the line grid up to date as well as the slip.
    QCOMPARE(lineGrid()->rows(), 3);
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_IssueRecords::previewPrintsTheRecordItShows()
{
    m_window->listRecords();
    click(1);
    find<QPushButton>(QStringLiteral("Command6"))->click();
    frm打印预览 *preview = frm打印预览::existing();
    QVERIFY(preview);
    QCOMPARE(preview->tag(), QStringLiteral("票据领用记录"));
    // The window moves on to PL-2 while the preview is open; what the preview prints must still be
    // PL-1.
    click(2);
    control<QAction>(preview, "打印")->trigger();
    const QString page = pdfPages(m_pdf).value(0);
    QVERIFY2(page.contains(QStringLiteral("PL-1")) && !page.contains(QStringLiteral("PL-2")), qPrintable(page));
}

void tst_IssueRecords::keysChooseTheRecord_data()
{
    QTest::addColumn<int>("clicked"); // 0: none since the listing
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("books");
    const QStringList pl1{"B-10", "B-12", "B-9"};
    QTest::newRow("up") << 2 << QKeyCombination(Qt::Key_Up) << "PL-1" << pl1;
    QTest::newRow("down") << 1 << QKeyCombination(Qt::Key_Down) << "PL-2" << QStringList{"T-1"};
    QTest::newRow("ctrl+end") << 1 << QKeyCombination(Qt::ControlModifier, Qt::Key_End) << "PL-2" << QStringList{"T-1"};
    QTest::newRow("ctrl+home") << 2 << QKeyCombination(Qt::ControlModifier, Qt::Key_Home) << "PL-1" << pl1;
    // After a listing no record is current: the first key press makes the first one current.
    QTest::newRow("down without a click") << 0 << QKeyCombination(Qt::Key_Down) << "PL-1" << pl1;
}

// The record the keys move to is the one whose lines show and whose slip prints.
void tst_IssueRecords::keysChooseTheRecord()
{
    QFETCH(int, clicked);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, record);
    QFETCH(QStringList, books);
    m_window->listRecords();
    // 0 leaves out the click, so the key press meets a listing without a current record.
    if (clicked)
        click(clicked);
    QTest::keyClick(recordGrid(), key.key(), key.keyboardModifiers());
    // The keys change the grid's row without any click, and the lines and the slip below have to
    // follow that change too.
    QCOMPARE(recordGrid()->textMatrix(recordGrid()->row(), 1), record);
    QCOMPARE(column(lineGrid(), 2), books);
    find<QPushButton>(QStringLiteral("Command2"))->click();
    const QString page = pdfPages(m_pdf).value(0);
    // Only PL-1 and PL-2 are listed, so the page must hold one and lack the other.
    const QString other = record == QStringLiteral("PL-1") ? QStringLiteral("PL-2") : QStringLiteral("PL-1");
    QVERIFY2(page.contains(record) && !page.contains(other), qPrintable(page));
}

void tst_IssueRecords::exportTitle()
{
    m_window->listRecords();
    click(1);
    find<QPushButton>(QStringLiteral("Command4"))->click();
    frmToExcel *excel = frmToExcel::instance();
    QCOMPARE(control<QLineEdit>(excel, "Text1", 1)->text(), QStringLiteral("票据领用记录列表"));
    QCOMPARE(control<QLineEdit>(excel, "Text1", 2)->text(), QStringLiteral("票据领用记录列表"));
    // The export window is a shared instance that cleanup() does not delete, so it is hidden here
    // before the next test.
    excel->hide();
}

void tst_IssueRecords::buttonsCentredUnderTheLines()
{
    m_window->resize(1400, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Mapped to the window, because positions relative to different parents could not be compared.
    // Centres are whole pixels, so the checks allow a difference of 1 for rounding.
    const auto centre = [this](QWidget *w) { return w->mapTo(m_window, w->rect().center()).x(); };
    QVERIFY(qAbs(centre(find<QWidget>(QStringLiteral("Picture1"))) - centre(lineGrid())) <= 1);
    QCOMPARE(find<QWidget>(QStringLiteral("Picture1"))->y(), find<QPushButton>(QStringLiteral("Command1"))->y());
    m_window->resize(1600, 700);
    // The bar may be placed only once resize events have been handled, so this check is repeated
    // until it holds or times out.
    QTRY_VERIFY(qAbs(centre(find<QWidget>(QStringLiteral("Picture1"))) - centre(lineGrid())) <= 1);
}

// Tab goes through the controls in the order they stand on the screen, the two lists and then the
// bar under them from left to right, and Shift+Tab goes back the same way.
void tst_IssueRecords::tabFollowsTheScreen()
{
    m_window->resize(1400, 700);
    m_window->show(); // lists the records
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // Tab passes over disabled controls, so the filter and a record are chosen first to bring the
    // whole chain into play.
    find<QCheckBox>(QStringLiteral("Check1"))->setChecked(true); // the department button takes keys
    click(1); // and so do 打印预览 and 打印领用清单
    recordGrid()->setFocus();
    // Collects the controls that take the focus, from the current one until it comes round again.
    // The limit of 40 presses ends the walk if the focus never returns to the start.
    const auto walk = [](const QString &key) {
        QList<QWidget *> passed{QApplication::focusWidget()};
        for (int presses = 0; presses < 40; ++presses) {
            pressKeys(nullptr, key);
            QWidget *now = QApplication::focusWidget();
            if (now == passed.first())
                break;
            if (now != passed.last()) // a date box walks its fields first
                passed << now;
        }
        return passed;
    };

    const QList<QWidget *> forward = walk(QStringLiteral("tab"));

    QStringList names;
    for (const QWidget *w : forward)
        names << w->objectName();
    QCOMPARE(names, (QStringList{"MSFlexGrid1", "MSFlexGrid2", "Check1", "Text1", "Command5", "DTPicker1(0)",
                                 "DTPicker1(1)", "Command1", "Command6", "Command3", "Command4", "Command2"}));
    const auto placeOf = [this](const QWidget *w) { return QRect(w->mapTo(m_window, QPoint(0, 0)), w->size()); };
    for (int i = 1; i < forward.size(); ++i) {
        const QRect before = placeOf(forward.at(i - 1));
        const QRect next = placeOf(forward.at(i));
        // The next control must start beneath the one before, at whatever horizontal place, or
        // else overlap it in height and start to the right of its edge.
        const bool below = next.top() > before.bottom();
        const bool rightOnTheSameLine = next.top() <= before.bottom() && next.left() > before.right();
        QVERIFY2(below || rightOnTheSameLine, qPrintable(names.at(i)));
    }
    QList<QWidget *> backward = walk(QStringLiteral("shift+tab"));
    // Both walks start at the same control, so only the rest is turned round: going forward A B C
    // D, going back A D C B, and reversing all after A gives A B C D again.
    std::reverse(backward.begin() + 1, backward.end());
    QCOMPARE(backward, forward);
}

void tst_IssueRecords::printedTotal_data()
{
    QTest::addColumn<QStringList>("amounts"); // empty: a line without an amount
    QTest::addColumn<QString>("total");
    // Each line counts as its row prints it, to two decimals.
    QTest::newRow("rounded line by line") << QStringList{"0.005", "0.005"} << "0.02";
    QTest::newRow("no amount counts nothing") << QStringList{"12.5", ""} << "12.50";
    QTest::newRow("no lines") << QStringList{} << "0.00";
}

void tst_IssueRecords::printedTotal()
{
    QFETCH(QStringList, amounts);
    QFETCH(QString, total);
    QList<IssueLineRow> lines;
    for (const QString &amount : amounts) {
        IssueLineRow line;
        // An empty text leaves the amount unset, which is different from a parsed zero but adds
        // just as little to the total.
        if (!amount.isEmpty())
            line.amount = Money::parse(amount);
        lines.append(line);
    }
    QCOMPARE(IssueRecordsDocument::printedTotal(lines), total);
}

QTEST_MAIN(tst_IssueRecords)
#include "tst_issuerecords.moc"
