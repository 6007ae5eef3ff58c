/*
 * Drives the bill write-off window, its records window and the tax cancellation records window
 * through their own controls, found by name, and compares grids, text boxes, documents, printed
 * PDFs and database rows with what is expected. A test database with known records and a responder
 * that stands in for message boxes are made anew around each test row. Most write-off tests first
 * bring the window to department D1 with its two books listed, then click, press keys or change
 * the database underneath. Row 0 of a grid is its heading, so book i of a document stands in grid
 * row i + 1.
 */
#include "WriteOffFixture.h"
#include "billwriteoff/frm票据核销.h"
#include "billwriteoff/frm票据核销记录.h"
#include "billwriteoff/frm票据税务注销记录.h"
#include "common/frm票据详细.h"
#include "ui/FlexGrid.h"
#include "ui/FlexGridModel.h"
#include "ui/Printer.h"
#include "base/Settings.h"
#include "reporting/frm打印预览.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "support/Controls.h"
#include "support/Gestures.h"
#include "support/HourglassWatch.h"
#include "support/ModalWindow.h"
#include "support/PdfText.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QAction>
#include <QCalendarWidget>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// Qt Test runs the private slots by name: a slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row. The helpers stand under plain private, where
// the runner does not take them for tests.
class tst_WriteOffWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void untickingAllGivesZeros();
    void writeOffMessages_data();
    void writeOffMessages();
    void staleListIsRefused();
    void printedListShowsTheMarkedBooks();
    void recordsDefaults_data();
    void recordsDefaults();
    void previewPrintsTheRecordItShows();
    void keysChooseTheRecord_data();
    void keysChooseTheRecord();
    void recordDatesInOneForm_data();
    void recordDatesInOneForm();
    void recordListShowsItsColumnsWhole();
    void detailCellOpensTheBook_data();
    void detailCellOpensTheBook();
    void calendarTakesTheDayOnKeys_data();
    void calendarTakesTheDayOnKeys();
    void calendarOpensOverTheLeftPanel_data();
    void calendarOpensOverTheLeftPanel();
    void currentRowShowsItsTick_data();
    void currentRowShowsItsTick();
    void ticksShowOnTheBooksTicked_data();
    void ticksShowOnTheBooksTicked();
    void tickFollowsAShiftGestureThatMadeNoClick_data();
    void tickFollowsAShiftGestureThatMadeNoClick();
    void keysTickTheBooksWrittenOff_data();
    void keysTickTheBooksWrittenOff();
    void shiftClickTicksUpAsDown_data();
    void shiftClickTicksUpAsDown();
    void recordsWithoutGroupSaySo();
    void reversedRangeIsSaid();
    void departmentTakesOneClick();
    void departmentTakesTheKeys_data();
    void departmentTakesTheKeys();
    void departmentDropsDownOnKeys_data();
    void departmentDropsDownOnKeys();
    void booksReadShowEvenWhenTheNumberFails();
    void impossibleDateRefusedOnLeaving_data();
    void impossibleDateRefusedOnLeaving();
    void booksListUnderTheHourglass_data();
    void booksListUnderTheHourglass();

private:
    // Brings a new window to D1 with every book listed. It need not be shown first, as the signals
    // are emitted directly.
    void chooseD1(frm票据核销 &window);
    QTreeWidget *dropDepartments(frm票据核销 &window);
    // Replaced in init for each test row, so records that one row writes off, or a column it
    // renames, do not reach the next.
    std::unique_ptr<TestDatabase> m_db;
    // Takes the place of the person at the message boxes: it hands out the answers queued
    // beforehand and keeps the texts shown, which the tests compare in order.
    std::unique_ptr<TestResponder> m_responder;
};

// Runs before each test row. The data is written before the application connects, and the
// responder is in place before a test can open a window that has something to say.
void tst_WriteOffWindows::init()
{
    m_db = std::make_unique<TestDatabase>();
    // Two write-off records are added to the shared fixture. R1 belongs to D1 and holds B1 and B2,
    // its amount of 85 being 80 + 5; R2 belongs to D2 and holds B2 alone, with a NULL amount in
    // its line. The year is the current one in local time, because the records window starts with
    // this year's range and the tests build the same year from QDate::currentDate(). R2 on 31
    // December also checks that the last day of the range is included.
    m_db->exec(kWriteOffFixture + kHeldBooks
               + QStringLiteral("INSERT INTO [票据核销记录] ([管理人ID], [核销记录编号], [核销部门代号], [核销日期], [核销数量], "
                                "[开票金额], [核销人]) VALUES (1, 'R1', 'D1', strftime('%Y', 'now', 'localtime') || '-03-01 00:00:00', 2, 85, '1001'),"
                                "(1, 'R2', 'D2', strftime('%Y', 'now', 'localtime') || '-12-31 00:00:00', 1, 5, '超级用户');"
                                "INSERT INTO [票据核销] ([核销记录编号], [入库单编号], [核销份数], [开票份数], [开票金额合计]) "
                                "VALUES ('R1', 'B1', 7, 6, 80), ('R1', 'B2', 5, 5, 5), ('R2', 'B2', 5, 5, NULL);"));
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    // The login is global and outlives a test, so it is set each time. Operator 1001 is the one
    // writeOffMessages looks for in the record saved.
    LoginRecord.LoginPostCode = QStringLiteral("P1");
    LoginRecord.LoginUserID = QStringLiteral("1001");
}

// Runs after a failed test as well. A failed check returns from the test at once and skips its
// last lines, so the PDF output is put back here too; keysChooseTheRecord leaves that to this
// function altogether.
void tst_WriteOffWindows::cleanup()
{
    Printer::setPdfOutput({});
    m_responder.reset();
    m_db.reset();
}

// The order matters: the group fills the department tree, and the department then lists its books.
// A check that fails in here returns only from this helper, and the calling test goes on.
void tst_WriteOffWindows::chooseD1(frm票据核销 &window)
{
    auto *groups = control<QComboBox>(&window, "Combo3");
    QCOMPARE(groups->count(), 1);
    // Setting the index in code does not send activated(), which Qt keeps for a choice by the
    // user, so the signal is emitted by hand.
    groups->setCurrentIndex(0);
    emit groups->activated(0);
    control<QCheckBox>(&window, "Check4")->click(); // every book, not only used-up ones
    auto *departments = control<QTreeWidget>(&window, "TreeView1");
    // As with the combo box, making an item current is not a click; itemClicked has to be emitted
    // for the window to take the department.
    departments->setCurrentItem(departments->topLevelItem(0));
    emit departments->itemClicked(departments->currentItem(), 0);
    QCOMPARE(control<QLineEdit>(&window, "Text10")->text(), QStringLiteral("D1 一部"));
}

// Tells an empty total from a zero one: the boxes are empty until something is ticked, show 2
// books and 105.00 with all ticked, and go to zeros, not back to empty, when all are unticked.
void tst_WriteOffWindows::untickingAllGivesZeros()
{
    frm票据核销 window;
    chooseD1(window);
    const auto text = [&](const char *box) { return control<QLineEdit>(&window, box)->text(); };
    auto *grid = control<FlexGrid>(&window, "MSFlexGrid1");
    auto *markAll = control<QCheckBox>(&window, "Check5");
    // The heading and two books.
    QCOMPARE(grid->rows(), 3);
    QVERIFY(text("Text1").isEmpty());
    markAll->click();
    QCOMPARE(text("Text1"), QStringLiteral("2"));
    QCOMPARE(text("Text6"), QStringLiteral("105.00"));
    markAll->click();
    QCOMPARE((QStringList{text("Text1"), text("Text2"), text("Text6"), text("Text7")}),
             (QStringList{"0", "0", "0.00", "0.00"}));
    // A new group clears the department, the books and the totals.
    emit control<QComboBox>(&window, "Combo3")->activated(0);
    QVERIFY(text("Text10").isEmpty());
    QCOMPARE(grid->rows(), 1);
    QVERIFY(text("Text1").isEmpty());
}

// Each row gives the two voiding check boxes, the answers in the order they are asked for, every
// text expected in order, and how many records are saved.
void tst_WriteOffWindows::writeOffMessages_data()
{
    QTest::addColumn<bool>("voidBlank");
    QTest::addColumn<bool>("voidUnpaid");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("records");
    const QString blank = QStringLiteral("是否确认剩余票据做作废处理？");
    const QString unpaid = QStringLiteral("是否确认未收款票据做作废处理？");
    // With neither voiding box ticked no question is asked, so no answer is queued: the unpaid
    // bills end the write-off with one message.
    QTest::newRow("unpaid bills stop it") << false << false << QList<int>{}
                                          << QStringList{"存在未收款的预开票据，不能核销，请核对"} << 0;
    // Both boxes are ticked, yet only the first question appears in the expected texts: No to the
    // blank bills ends the write-off before the unpaid ones are asked about.
    QTest::newRow("voiding declined") << true << true << QList<int>{int(Dialogs::Answer::No)}
                                      << QStringList{blank} << 0;
    QTest::newRow("both confirmed") << true << true
                                    << QList<int>{int(Dialogs::Answer::Yes), int(Dialogs::Answer::Yes)}
                                    << QStringList{blank, unpaid, "票据核销处理完成！"} << 1;
}

void tst_WriteOffWindows::writeOffMessages()
{
    QFETCH(bool, voidBlank);
    QFETCH(bool, voidUnpaid);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, messages);
    QFETCH(int, records);
    frm票据核销 window;
    chooseD1(window);
    control<QCheckBox>(&window, "Check5")->click();
    control<QCheckBox>(&window, "Check1")->setChecked(voidBlank);
    control<QCheckBox>(&window, "Check2")->setChecked(voidUnpaid);
    // Queued before the button is clicked, because the questions come up and are answered during
    // the click.
    for (int a : answers)
        m_responder->answers.enqueue(Dialogs::Answer(a));
    control<QPushButton>(&window, "Command2")->click();
    QCOMPARE(m_responder->texts(), messages);
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [票据核销记录] WHERE [核销人] = '1001' "
                                                  "AND [核销部门代号] = 'D1' AND [管理人ID] = 1")).toInt(),
             records + 1); // R1 of the fixture
    // After a write-off only the heading is left, the books being gone from the list; a write-off
    // that was stopped leaves both books, so 3 rows.
    QCOMPARE(control<FlexGrid>(&window, "MSFlexGrid1")->rows(), records ? 1 : 3);
}

// A write-off checks the books against the database as it is now, not as it was when listed. One
// changed book refuses the whole write-off: B1 is still good, but no record is saved for it
// either, and the window keeps its ticks, totals and number.
void tst_WriteOffWindows::staleListIsRefused()
{
    frm票据核销 window;
    chooseD1(window);
    // Another desk writes B2 off and returns it to stock after this window listed it.
    m_db->exec(QStringLiteral("UPDATE [票据入库单] SET [状态] = '在库' WHERE [入库单编号] = 'B2';"
                              "UPDATE [票据领用清单] SET [归还日期] = '2026-03-01 00:00:00', "
                              "[核销日期] = '2026-03-01 00:00:00' WHERE [ID] = 12;"));
    control<QCheckBox>(&window, "Check5")->click();
    // Only the unpaid box is ticked, so one question comes up and one answer is enough.
    control<QCheckBox>(&window, "Check2")->setChecked(true);
    // Kept to show further down that a refused write-off does not change the number on the window.
    const QString number = control<QLineEdit>(&window, "Text8")->text();
    m_responder->answers.enqueue(Dialogs::Answer::Yes);
    control<QPushButton>(&window, "Command2")->click();
    QCOMPARE(m_responder->texts(),
             (QStringList{"是否确认未收款票据做作废处理？",
                          "下列票据簿已被其他用户处理，本次核销没有保存，请刷新后重新选择：B2"}));
    QCOMPARE(control<FlexGrid>(&window, "MSFlexGrid1")->rows(), 3);
    QCOMPARE(control<FlexGrid>(&window, "MSFlexGrid1")->textMatrix(1, 1), QStringLiteral("√"));
    QCOMPARE(control<QLineEdit>(&window, "Text1")->text(), QStringLiteral("2"));
    QCOMPARE(control<QLineEdit>(&window, "Text8")->text(), number);
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [票据核销记录]")).toInt(), 2); // the fixture's
}

// The printed list takes the marked books, the department, the number and the totals from the
// window's list, not the rows it does not mark.
void tst_WriteOffWindows::printedListShowsTheMarkedBooks()
{
    // The settings folder and the PDF both go into a temporary directory, which is removed when
    // the test ends, so the run leaves nothing in the user's own settings.
    QTemporaryDir dir;
    Settings::useFolder(dir.path());
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    Printer::setPdfOutput(pdf);
    frm票据核销 window;
    chooseD1(window);
    // Ticks the second book, B2, and leaves B1 unticked; column 3 is an ordinary cell, so the
    // click marks the row.
    clickCell(control<FlexGrid>(&window, "MSFlexGrid1"), 2, 3);
    control<QPushButton>(&window, "Command1")->click();
    Printer::setPdfOutput({});
    const QString text = pdfPages(pdf).join(u'\n');
    for (const QString &shown : QStringList{"D1 一部", "00001", "票据本（箱）编号", "未收款金额合计", "物业收据"})
        QVERIFY2(text.contains(shown), qPrintable(shown));
    // The word boundaries keep a longer word that merely contains B1 or B2 from deciding the
    // result.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\bB2\\b"))));
    QVERIFY(!text.contains(QRegularExpression(QStringLiteral("\\bB1\\b"))));
    // The figures of B2's row, in order. Text taken from a PDF may have a varying number of spaces
    // between columns, hence the " +" between them.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\b5 +0 +0 +25\\.00 +0 +0\\.00"))));
}

// The department is the one handed over when the window opens. An empty one leaves the department
// filter off and lists the whole group; a given one ticks the filter, even D9, which lists nothing
// and brings up a message.
void tst_WriteOffWindows::recordsDefaults_data()
{
    QTest::addColumn<QString>("department");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("message");
    QTest::newRow("no department: the group's year") << "" << false << QStringList{"R1", "R2"} << "";
    QTest::newRow("handed-over department") << "D2" << true << QStringList{"R2"} << "";
    QTest::newRow("department the group does not serve") << "D9" << true << QStringList{} << "请选择部门";
}

// Checks what the window shows straight after open(), before a button is pressed: the range from 1
// January to 31 December, the filter, the records and any message.
void tst_WriteOffWindows::recordsDefaults()
{
    QFETCH(QString, department);
    QFETCH(bool, ticked);
    QFETCH(QStringList, listed);
    QFETCH(QString, message);
    frm票据核销记录 *window = frm票据核销记录::open(1, department);
    const QString year = QString::number(QDate::currentDate().year());
    QCOMPARE(control<QLineEdit>(window, "Text1", 0)->text(), year + QStringLiteral("/01/01"));
    QCOMPARE(control<QLineEdit>(window, "Text1", 1)->text(), year + QStringLiteral("/12/31"));
    QCOMPARE(control<QCheckBox>(window, "Check1")->isChecked(), ticked);
    // The department list can be used only while the filter box is ticked, so both follow the same
    // expected value.
    QCOMPARE(control<QComboBox>(window, "Combo1")->isEnabled(), ticked);
    QStringList numbers;
    for (const WriteOffRecord &r : window->document().records())
        numbers << r.number;
    QCOMPARE(numbers, listed);
    QCOMPARE(m_responder->texts().join(u'|'), message);
    // The condition also keeps last() away from the empty list of the D9 row.
    if (listed.contains(QStringLiteral("R2"))) // by the super-user: listed under the operator code
        QCOMPARE(window->document().records().last().operatorName, QStringLiteral("超级用户"));
    // No record is picked yet, so there is nothing to preview; previewPrintsTheRecordItShows picks
    // one before it clicks this button.
    QVERIFY(!control<QPushButton>(window, "Command2")->isEnabled());
    delete window;
}

// Each column must be at least as wide as its heading asks for, and all of them together must fit
// the grid. Widening one column can meet the first rule and break the second, so both are checked.
void tst_WriteOffWindows::recordListShowsItsColumnsWhole()
{
    frm票据核销记录 *window = frm票据核销记录::open(1, {});
    // Widths and scroll ranges are settled only once the window is laid out on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *list = control<FlexGrid>(window, "MSFlexGrid1");
    QCOMPARE(window->document().records().size(), 2);
    for (int c = 0; c < list->cols(); ++c) {
        const int heading = list->horizontalHeader()->sectionSizeHint(c);
        QVERIFY2(list->columnWidth(c) >= heading, qPrintable(list->textMatrix(0, c)));
    }
    // A scroll bar whose maximum is 0 has nowhere to go, which means that no column lies outside
    // the view.
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    delete window;
}

// The preview keeps the record it was opened for. It is opened on R1, the window moves on to R2,
// and the print must still hold R1 and no trace of R2.
void tst_WriteOffWindows::previewPrintsTheRecordItShows()
{
    QTemporaryDir dir;
    Settings::useFolder(dir.path());
    const QString pdf = dir.filePath(QStringLiteral("record.pdf"));
    Printer::setPdfOutput(pdf);
    frm票据核销记录 *window = frm票据核销记录::open(1, {});
    window->pick(0);
    // R1's two books; having them loaded is what makes the preview worth drawing.
    QCOMPARE(window->picked().lines.size(), 2);
    control<QPushButton>(window, "Command2")->click();
    frm打印预览 *preview = frm打印预览::existing();
    QVERIFY(preview);
    window->pick(1); // another record picked after the preview was drawn
    control<QAction>(preview, "打印")->trigger();
    const QStringList pages = pdfPages(pdf);
    QVERIFY(!pages.isEmpty());
    QVERIFY(pages.join(u'\n').contains(QStringLiteral("R1")));
    QVERIFY(!pages.join(u'\n').contains(QStringLiteral("R2")));
    // The preview outlives the records window. Once that window is gone its print action must be
    // off, which is why the window is deleted before the last check.
    delete window;
    QVERIFY(!control<QAction>(preview, "打印")->isEnabled());
    Printer::setPdfOutput({});
}

// The clicked row is always another than the one the keys should reach, so the click alone cannot
// pass the test. For instance, row 2 is R2 and Up leads to R1, whose books are B1 and B2.
void tst_WriteOffWindows::keysChooseTheRecord_data()
{
    QTest::addColumn<bool>("cancellations"); // the tax cancellation records, else the write-off records
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("books");
    QTest::newRow("write-off records, up") << false << 2 << QKeyCombination(Qt::Key_Up) << "R1" << QStringList{"B1", "B2"};
    QTest::newRow("write-off records, ctrl+end")
        << false << 1 << QKeyCombination(Qt::ControlModifier, Qt::Key_End) << "R2" << QStringList{"B2"};
    QTest::newRow("tax cancellations, down") << true << 1 << QKeyCombination(Qt::Key_Down) << "X2" << QStringList{"B2"};
    QTest::newRow("tax cancellations, ctrl+home")
        << true << 2 << QKeyCombination(Qt::ControlModifier, Qt::Key_Home) << "X1" << QStringList{"B1"};
}

// The record the keys move to is the one whose books show and whose list prints.
void tst_WriteOffWindows::keysChooseTheRecord()
{
    QFETCH(bool, cancellations);
    QFETCH(int, clicked);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, record);
    QFETCH(QStringList, books);
    // The tax cancellation records are needed only here, so they are added to the fixture in this
    // test, dated in the current year like those of init. X1 holds B1 and X2 holds B2, so the
    // books listed tell the two apart.
    m_db->exec(QStringLiteral("INSERT INTO [票据税务注销记录] ([注销记录编号], [注销日期], [注销数量], [流水号]) VALUES "
                              "('X1', strftime('%Y', 'now', 'localtime') || '-02-01 00:00:00', 1, 1),"
                              "('X2', strftime('%Y', 'now', 'localtime') || '-04-01 00:00:00', 1, 2);"
                              "INSERT INTO [票据税务注销清单] ([注销记录编号], [入库单编号], [注销份数]) "
                              "VALUES ('X1', 'B1', 7), ('X2', 'B2', 5);"));
    QTemporaryDir dir;
    Settings::useFolder(dir.path());
    const QString pdf = dir.filePath(QStringLiteral("record.pdf"));
    // Only the write-off records are printed in this test. The output is put back by cleanup.
    if (!cancellations)
        Printer::setPdfOutput(pdf);
    // The two windows have no common type the conditional could find by itself, so both are cast
    // to QWidget. Its virtual destructor lets the one pointer delete either window.
    const std::unique_ptr<QWidget> owned(cancellations ? static_cast<QWidget *>(frm票据税务注销记录::open())
                                                       : static_cast<QWidget *>(frm票据核销记录::open(1, {})));
    QWidget *window = owned.get();
    FlexGrid *records = control<FlexGrid>(window, "MSFlexGrid1");
    clickCell(records, clicked, 1);
    QTest::keyClick(records, key.key(), key.keyboardModifiers());
    // Checks where the keys led before looking at the books, so a failure tells a key that did not
    // move from a list that did not follow.
    QCOMPARE(records->textMatrix(records->row(), 1), record);
    const FlexGrid *lines = control<FlexGrid>(window, "MSFlexGrid2");
    QStringList shown;
    // Starts at 1 to pass over the heading; column 2 holds the book number.
    for (int r = 1; r < lines->rows(); ++r)
        shown << lines->textMatrix(r, 2);
    QCOMPARE(shown, books);
    if (!cancellations) {
        control<QPushButton>(window, "Command4")->click();
        const QString text = pdfPages(pdf).join(u'\n');
        // Finding the chosen record is not enough: a print of both records would contain it too,
        // so the other number must be absent.
        const QString other = record == QStringLiteral("R1") ? QStringLiteral("R2") : QStringLiteral("R1");
        QVERIFY2(text.contains(record) && !text.contains(other), qPrintable(text));
    }
}

// The record list writes its days "YYYY/MM/DD": the books' stock-in days below it, which the
// printed record copies, too.
void tst_WriteOffWindows::recordDatesInOneForm_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("shown");
    const QString year = QString::number(QDate::currentDate().year());
    // The date is stored as "-03-01 00:00:00" after the year and must show as "/03/01", with
    // slashes and without the time.
    QTest::newRow("核销日期") << "MSFlexGrid1" << 2 << QStringList{year + "/03/01", year + "/12/31"};
    QTest::newRow("入库时间") << "MSFlexGrid2" << 3 << QStringList{"2026/01/02", "2026/01/02"};
}

void tst_WriteOffWindows::recordDatesInOneForm()
{
    QFETCH(QString, grid);
    QFETCH(int, column);
    QFETCH(QStringList, shown);
    frm票据核销记录 *window = frm票据核销记录::open(1, {});
    // The lower grid lists the books of the picked record, so without a pick there would be no
    // stock-in days to compare. Record 0 is R1, whose two books give two days.
    window->pick(0);
    const FlexGrid *list = control<FlexGrid>(window, grid);
    QStringList texts;
    for (int r = 1; r < list->rows(); ++r)
        texts << list->textMatrix(r, column);
    QCOMPARE(texts, shown);
    delete window;
}

namespace {

// Runs `click` and closes the bill detail window it opens modally. The book that window showed;
// empty when none opened.
QString bookOfDetailWindow(const std::function<void()> &click)
{
    QString book;
    // The number is copied out while the detail window is still open. If the window does not come
    // up, the function that fills it is not run and the string stays empty.
    seeModalWindow<frm票据详细>(click, [&](frm票据详细 &detail) { book = detail.bookNumber()->text(); });
    return book;
}

// The numbers of the books the window has ticked, in list order.
QStringList tickedBooks(const frm票据核销 &window)
{
    // Reads the document rather than the √ in the grid, so a caller compares what would be written
    // off and not how it is drawn.
    QStringList ticked;
    for (int row = 0; row < window.document().books().size(); ++row) {
        if (window.document().isMarked(row))
            ticked << window.document().books()[row].bookNumber;
    }
    return ticked;
}

} // namespace

// An empty book means that no detail window may open. The 查看 cell is in column 15 of the write-off
// list and column 12 of the records window's book list; columns 3 and 5 stand for the ordinary
// cells.
void tst_WriteOffWindows::detailCellOpensTheBook_data()
{
    QTest::addColumn<bool>("records"); // the records window's book list, else the write-off's
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("gesture"); // "click", or the keys pressed on the cell
    QTest::addColumn<QString>("book");
    QTest::newRow("write-off 查看") << false << 2 << 15 << "click" << "B2";
    QTest::newRow("write-off other cell marks") << false << 2 << 3 << "click" << "";
    QTest::newRow("records 查看") << true << 1 << 12 << "click" << "B1";
    QTest::newRow("records other cell") << true << 2 << 5 << "click" << "";
    QTest::newRow("write-off space on 查看") << false << 2 << 15 << "space" << "B2";
    QTest::newRow("write-off return on 查看") << false << 2 << 15 << "return" << "B2";
    QTest::newRow("write-off return on another cell marks") << false << 2 << 3 << "return" << "";
    QTest::newRow("records space on 查看") << true << 1 << 12 << "space" << "B1";
    QTest::newRow("records return on 查看") << true << 1 << 12 << "return" << "B1";
    QTest::newRow("records return on another cell") << true << 2 << 5 << "return" << "";
}

// A click on a book's 查看 cell opens its bills, and Space or Return there do the same; on another
// cell of the write-off list they tick the book as the click does.
void tst_WriteOffWindows::detailCellOpensTheBook()
{
    QFETCH(bool, records);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, gesture);
    QFETCH(QString, book);
    // One way to act on a cell for both windows. For keys the cell is first made current, since a
    // key acts on the current cell; a click brings its own position.
    const auto press = [&](FlexGrid *grid) {
        if (gesture == QStringLiteral("click")) {
            clickCell(grid, row, col);
            return;
        }
        grid->setRow(row);
        grid->setCol(col);
        QVERIFY(pressKeys(grid, gesture));
    };
    if (records) {
        const std::unique_ptr<frm票据核销记录> window(frm票据核销记录::open(1, {}));
        // Picks R1, so that row 1 of the lower grid is B1 and row 2 is B2.
        window->pick(0);
        QCOMPARE(bookOfDetailWindow([&] { press(control<FlexGrid>(window.get(), "MSFlexGrid2")); }), book);
        return;
    }
    frm票据核销 window;
    chooseD1(window);
    QCOMPARE(bookOfDetailWindow([&] { press(control<FlexGrid>(&window, "MSFlexGrid1")); }), book);
    // Separates the two effects of a gesture. On an ordinary cell one book is ticked and the box
    // shows 1; on 查看 the box stays empty, as opening a book's bills must not tick it.
    QCOMPARE(control<QLineEdit>(&window, "Text1")->text(), book.isEmpty() ? QStringLiteral("1") : QString());
}

void tst_WriteOffWindows::calendarTakesTheDayOnKeys_data()
{
    // The rows are shared with other tests; they have to supply the opening, gesture and taken
    // columns fetched below.
    addCalendarRows();
}

// The calendar a date box's button opens has the keys: the arrows walk its days and Return takes
// the day as a click on it does, while Escape, Tab or a click elsewhere close it taking none; the box
// then has the keys again.
void tst_WriteOffWindows::calendarTakesTheDayOnKeys()
{
    QFETCH(QString, opening);
    QFETCH(QString, gesture);
    QFETCH(bool, taken);
    const std::unique_ptr<frm票据核销记录> window(frm票据核销记录::open(1, {}));
    window->show();
    // Keyboard focus works only in an active window, and the test ends by asking which widget has
    // the focus.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *box = control<QLineEdit>(window.get(), "Text1(0)");
    // A fixed start makes the result exact: a gesture that takes a day must give 5 March, the day
    // after, and one that does not must leave 4 March.
    box->setText(QStringLiteral("2026/03/04"));
    // The calendar opens in two ways: by its button, pressed with Space, or by keys in the date
    // box itself, in which case the row's text is the keys to press.
    if (opening == QStringLiteral("button")) {
        QVERIFY(pressKeys(control<QPushButton>(window.get(), "Command5(0)"), QStringLiteral("space")));
    } else {
        box->setFocus();
        QVERIFY(pressKeys(box, opening));
    }
    auto *calendar = control<QCalendarWidget>(window.get(), "MonthView1");
    QVERIFY(calendar->isVisible());

    // The click on a day is given as the calendar's own signal, with the date; the other gestures
    // go through real input, because closing the calendar is part of what they check.
    if (gesture == QStringLiteral("click"))
        emit calendar->clicked(QDate(2026, 3, 5));
    else if (gesture == QStringLiteral("click elsewhere"))
        clickPastPopup(calendar, control<QWidget>(window.get(), "Label1(0)"));
    else
        QVERIFY(pressKeys(nullptr, gesture));

    QCOMPARE(box->text(), QString::fromLatin1(taken ? "2026/03/05" : "2026/03/04"));
    QVERIFY(!calendar->isVisible());
    QCOMPARE(QApplication::focusWidget(), box);
}

// The box number picks both the date box, Text1(n), and its button, Command5(n); the one calendar
// serves both.
void tst_WriteOffWindows::calendarOpensOverTheLeftPanel_data()
{
    QTest::addColumn<int>("box");
    QTest::newRow("from") << 0;
    QTest::newRow("to") << 1;
}

// Each calendar opens above its box, over the left panel: "from" on the box's left edge, "to" on
// its right edge, so that neither covers the records' grid.
void tst_WriteOffWindows::calendarOpensOverTheLeftPanel()
{
    QFETCH(int, box);
    const std::unique_ptr<frm票据核销记录> window(frm票据核销记录::open(1, {}));
    // A fixed size, so the panel and the boxes lie alike on every run.
    window->resize(900, 600);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QVERIFY(pressKeys(control<QPushButton>(window.get(), QStringLiteral("Command5(%1)").arg(box)), QStringLiteral("space")));
    auto *calendar = control<QCalendarWidget>(window.get(), "MonthView1");
    QVERIFY(calendar->isVisible());
    auto *dateBox = control<QLineEdit>(window.get(), QStringLiteral("Text1(%1)").arg(box));
    // All three rectangles are taken in screen coordinates, since the calendar, the box and the
    // panel need not share a parent.
    const QRect shown(calendar->mapToGlobal(QPoint(0, 0)), calendar->size());
    const QRect boxAt(dateBox->mapToGlobal(QPoint(0, 0)), dateBox->size());
    auto *panel = control<QWidget>(window.get(), "Picture1(0)");
    const QRect panelAt(panel->mapToGlobal(QPoint(0, 0)), panel->size());
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row below it.
    // A calendar 200 high at top 100 has its bottom at 299 and must meet a box whose top is 300,
    // with no gap and no overlap.
    QCOMPARE(shown.bottom() + 1, boxAt.top());
    if (box == 0)
        QCOMPARE(shown.left(), boxAt.left());
    else
        QCOMPARE(shown.right(), boxAt.right());
    QVERIFY2(shown.right() <= panelAt.right(), qPrintable(QStringLiteral("%1 past %2").arg(shown.right()).arg(panelAt.right())));
}

void tst_WriteOffWindows::currentRowShowsItsTick_data()
{
    // Shared rows that give the number of clicks and whether the book should be ticked after them.
    tickClicksData();
}

// The colour is read from the very cell that is current, so the tick must not be hidden by the way
// the current cell is drawn.
void tst_WriteOffWindows::currentRowShowsItsTick()
{
    QFETCH(int, clicks);
    QFETCH(bool, ticked);
    frm票据核销 window;
    chooseD1(window);
    FlexGrid *grid = control<FlexGrid>(&window, "MSFlexGrid1");
    for (int i = 0; i < clicks; ++i)
        clickCell(grid, 1, 3);
    QCOMPARE(grid->row(), 1);
    // The clicks fall on column 3, but the current cell must end up in column 1, the one with the
    // tick.
    QCOMPARE(grid->col(), 1);
    QCOMPARE(paintedColor(grid, 1, 1), ticked ? kTickTint : grid->palette().color(QPalette::Base));
}

// Ticked lists what is expected per book, B1 first. With "all" and then "1", both books are ticked
// and the click on row 1 takes B1's tick away, giving false, true.
void tst_WriteOffWindows::ticksShowOnTheBooksTicked_data()
{
    QTest::addColumn<QStringList>("steps"); // "all" ticks every book; a number clicks that grid row
    QTest::addColumn<QList<bool>>("ticked");
    QTest::newRow("one book") << QStringList{"2"} << QList<bool>{false, true};
    QTest::newRow("one book twice") << QStringList{"2", "2"} << QList<bool>{false, false};
    QTest::newRow("every book") << QStringList{"all"} << QList<bool>{true, true};
    QTest::newRow("every book, then one unticked") << QStringList{"all", "1"} << QList<bool>{false, true};
}

// What the grid shows ticked is what the document ticked, row by row.
void tst_WriteOffWindows::ticksShowOnTheBooksTicked()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, ticked);
    frm票据核销 window;
    chooseD1(window);
    FlexGrid *grid = control<FlexGrid>(&window, "MSFlexGrid1");
    for (const QString &step : steps) {
        if (step == QStringLiteral("all"))
            control<QCheckBox>(&window, "Check5")->click();
        else
            clickCell(grid, step.toInt(), 2);
    }
    // Three things must agree for each book: the document's mark, the √ in column 1 and the colour
    // painted there. The grid row is i + 1 because of the heading.
    for (int i = 0; i < ticked.size(); ++i) {
        QCOMPARE(window.document().isMarked(i), ticked[i]);
        QCOMPARE(grid->textMatrix(i + 1, 1), ticked[i] ? QStringLiteral("√") : QString());
        QCOMPARE(paintedColor(grid, i + 1, 1), ticked[i] ? kTickTint : grid->palette().color(QPalette::Base));
    }
}

// A gesture is a word for the action, then the place it starts, and for a drag also the place it
// ends; "off" is a point below the last row.
void tst_WriteOffWindows::tickFollowsAShiftGestureThatMadeNoClick_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("click under the rows") << "click off";
    QTest::newRow("right click") << "right-click 1";
    QTest::newRow("drag") << "drag 1 2";
}

// A Shift release that made no click leaves the next click to tick its row.
void tst_WriteOffWindows::tickFollowsAShiftGestureThatMadeNoClick()
{
    QFETCH(QString, gesture);
    frm票据核销 window;
    chooseD1(window);
    window.show();
    // Real mouse events go to points worked out from the layout, which needs the window on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    FlexGrid *grid = control<FlexGrid>(&window, "MSFlexGrid1");
    QWidget *viewport = grid->viewport();
    // Turns a place into a point of the viewport: "off" lies two pixels above the bottom edge,
    // under the short list, and a number gives the middle of column 2 in that row.
    const auto at = [&](const QString &row) {
        return row == "off" ? QPoint(10, viewport->height() - 2)
                            : grid->visualRect(grid->gridModel()->cellIndex(row.toInt(), 2)).center();
    };
    const QStringList words = gesture.split(u' ');
    if (words[0] == "drag") {
        // The drag is pressed and released with Shift but on different rows, so it ends in a
        // release that is no click on either.
        QTest::mousePress(viewport, Qt::LeftButton, Qt::ShiftModifier, at(words[1]));
        QTest::mouseMove(viewport, at(words[2]));
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ShiftModifier, at(words[2]));
    } else {
        const Qt::MouseButton button = words[0] == "click" ? Qt::LeftButton : Qt::RightButton;
        QTest::mouseClick(viewport, button, Qt::ShiftModifier, at(words[1]));
    }
    // Read after the gesture, so the test does not depend on whether the gesture itself changed
    // the mark. What counts is that the plain click on row 2, which is index 1, turns it over.
    const bool marked = window.document().isMarked(1);

    QTest::mouseClick(viewport, Qt::LeftButton, {}, at(QStringLiteral("2")));

    QCOMPARE(window.document().isMarked(1), !marked);
}

// Ctrl+Home goes to the first book, B1. After "ctrl+home space shift+down" both books are ticked;
// without the Space, B1 is only where the range starts and stays unticked, so B2 alone is written
// off.
void tst_WriteOffWindows::keysTickTheBooksWrittenOff_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("books"); // ticked, and written off
    QTest::newRow("space") << "ctrl+home down space" << QStringList{"B2"};
    QTest::newRow("space twice") << "ctrl+home space space down space" << QStringList{"B2"};
    QTest::newRow("shift and an arrow") << "ctrl+home space shift+down" << QStringList{"B1", "B2"};
    QTest::newRow("shift and an arrow from a book not ticked") << "ctrl+home shift+down" << QStringList{"B2"};
    // From the last book's first cell: Ctrl+End would end on its 查看, where Space opens the book.
    QTest::newRow("shift and an arrow up") << "ctrl+home down space shift+up" << QStringList{"B1", "B2"};
    QTest::newRow("shift and an arrow up from a book not ticked") << "ctrl+home down shift+up" << QStringList{"B1"};
}

// With the keys alone: Space ticks the book the arrows are on as a click does, Shift with an arrow
// ticks a range as a Shift+click does, and 核销处理确认 writes off the books ticked.
void tst_WriteOffWindows::keysTickTheBooksWrittenOff()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, books);
    frm票据核销 window;
    chooseD1(window);
    FlexGrid *grid = control<FlexGrid>(&window, "MSFlexGrid1");

    QVERIFY(pressKeys(grid, keys));

    // Checked before writing off, so a failure shows whether the keys or the saving went wrong.
    QCOMPARE(tickedBooks(window), books);
    QCOMPARE(control<QLineEdit>(&window, "Text1")->text(), QString::number(books.size()));
    // The number is read while the ticked books are still listed, and the saved lines are then
    // looked up under it.
    const QString number = control<QLineEdit>(&window, "Text8")->text();
    control<QCheckBox>(&window, "Check1")->setChecked(true);
    control<QCheckBox>(&window, "Check2")->setChecked(true);
    // Both voiding boxes are ticked and both questions may come up, so two answers are ready. The
    // texts are not compared here; writeOffMessages does that.
    m_responder->answers << Dialogs::Answer::Yes << Dialogs::Answer::Yes;
    control<QPushButton>(&window, "Command2")->click();
    QStringList writtenOff;
    // Reads what was saved and not what the window claims. The order by book number matches the
    // order of the expected list, B1 before B2.
    Recordset rs = DBConnection().query(
        QStringLiteral("SELECT [入库单编号] FROM [票据核销] WHERE [核销记录编号] = ? ORDER BY [入库单编号]"), {number});
    while (rs.next())
        writtenOff << rs.text(0);
    QCOMPARE(writtenOff, books);
}

// The gestures are played from left to right. In the last row the second click on row 3 unticks B3
// again, so it only marks where the range starts: the Shift+click on row 1 ticks B1 and B2 and
// leaves B3 alone.
void tst_WriteOffWindows::shiftClickTicksUpAsDown_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QStringList>("books"); // ticked
    QTest::newRow("down") << "click 1, shift-click 3" << QStringList{"B1", "B2", "B3"};
    QTest::newRow("up") << "click 3, shift-click 1" << QStringList{"B1", "B2", "B3"};
    QTest::newRow("up a row") << "click 3, shift-click 2" << QStringList{"B2", "B3"};
    QTest::newRow("up from a book not ticked") << "click 3, click 3, shift-click 1" << QStringList{"B1", "B2"};
}

// A Shift+click ticks the books from the one clicked before to the one clicked, upward as downward.
void tst_WriteOffWindows::shiftClickTicksUpAsDown()
{
    QFETCH(QString, gesture);
    QFETCH(QStringList, books);
    // Two books would not show whether the one in the middle of a range is ticked. The third must
    // be in the database before the window lists D1.
    m_db->exec(heldBookSql(QStringLiteral("B3"), QStringLiteral("Z1"), 5, QStringLiteral("D1"), 13)); // listed after B2
    frm票据核销 window;
    chooseD1(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    FlexGrid *grid = control<FlexGrid>(&window, "MSFlexGrid1");
    QCOMPARE(grid->rows(), 4);
    // Column 2 is an ordinary cell, so a click there ticks the row and opens no bills.
    const auto at = [grid](int row) { return grid->visualRect(grid->gridModel()->cellIndex(row, 2)).center(); };

    QVERIFY(playGesture(grid, gesture, at));

    QCOMPARE(tickedBooks(window), books);
    QCOMPARE(control<QLineEdit>(&window, "Text1")->text(), QString::number(books.size()));
}

// Opened before a group is chosen, the records window has no group to list.
void tst_WriteOffWindows::recordsWithoutGroupSaySo()
{
    // chooseD1 is left out on purpose, as it would choose the group.
    frm票据核销 window;
    control<QPushButton>(&window, "Command3")->click();
    QCOMPARE(m_responder->texts(), QStringList{"请选择票据管理组"});
    frm票据核销记录 *records = nullptr;
    // The button hands back no pointer to the window it opened, so it is looked for among all
    // widgets of the application.
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *found = dynamic_cast<frm票据核销记录 *>(w))
            records = found;
    }
    QVERIFY(records);
    QVERIFY(records->document().records().isEmpty());
    control<QPushButton>(records, "Command1")->click();
    // The responder keeps its texts, so the second message adds to the first: once on opening,
    // once on refreshing.
    QCOMPARE(m_responder->texts(), (QStringList{"请选择票据管理组", "请选择票据管理组"}));
    delete records;
}

// A range that ends before it begins is told, and what was listed stays.
void tst_WriteOffWindows::reversedRangeIsSaid()
{
    frm票据核销记录 *window = frm票据核销记录::open(1, QString());
    const QString year = QString::number(QDate::currentDate().year());
    // Both days exist, so the only thing left to refuse is their order.
    control<QLineEdit>(window, "Text1", 0)->setText(year + QStringLiteral("/12/31"));
    control<QLineEdit>(window, "Text1", 1)->setText(year + QStringLiteral("/01/01"));
    control<QPushButton>(window, "Command1")->click();
    QCOMPARE(m_responder->texts(), QStringList{"核销日期的起始日期不能晚于终止日期"});
    // The two records listed on opening are still in the document, and the grid still has them
    // under its heading.
    QCOMPARE(window->document().records().size(), 2);
    QCOMPARE(control<FlexGrid>(window, "MSFlexGrid1")->rows(), 3);
    delete window;
}

// Shows the window with its group chosen and drops the department tree down.
QTreeWidget *tst_WriteOffWindows::dropDepartments(frm票据核销 &window)
{
    window.show();
    // The check macros return without a value and so cannot stand in a function that returns a
    // pointer. A null result reports the failure instead, and the callers check it.
    if (!QTest::qWaitForWindowExposed(&window))
        return nullptr;
    auto *groups = control<QComboBox>(&window, "Combo3");
    groups->setCurrentIndex(0);
    emit groups->activated(0);
    control<QPushButton>(&window, "Command6")->click();
    auto *departments = control<QTreeWidget>(&window, "TreeView1");
    return departments->isVisible() ? departments : nullptr;
}

void tst_WriteOffWindows::departmentTakesOneClick()
{
    frm票据核销 window;
    QTreeWidget *departments = dropDepartments(window);
    QVERIFY(departments);
    // The second department, D2; the click must change something, and a window with no department
    // yet cannot pass by chance.
    QTreeWidgetItem *d2 = departments->topLevelItem(1);
    // A real click in the viewport, not an emitted signal, so the tree's own handling of the mouse
    // is tested. visualItemRect() gives viewport coordinates, which is why the click goes there.
    QTest::mouseClick(departments->viewport(), Qt::LeftButton, {}, departments->visualItemRect(d2).center());
    QCOMPARE(control<QLineEdit>(&window, "Text10")->text(), QStringLiteral("D2 二部"));
    QVERIFY(!departments->isVisible());
    QCOMPARE(window.document().departmentCode(), QStringLiteral("D2"));
}

void tst_WriteOffWindows::departmentTakesTheKeys_data()
{
    // The shared rows are built around "down", the key that leads from the first department to the
    // second.
    addDropDownKeyRows(QStringLiteral("down"));
}

// Return takes the department highlighted and lists it; Escape leaves the box and the list.
void tst_WriteOffWindows::departmentTakesTheKeys()
{
    QFETCH(QString, keys);
    QFETCH(bool, taken);
    frm票据核销 window;
    QTreeWidget *departments = dropDepartments(window);
    QVERIFY(departments);
    // Noted before the keys, for the rows that take nothing: box and document must then be as they
    // were.
    const QString box = control<QLineEdit>(&window, "Text10")->text();
    const QString code = window.document().departmentCode();
    // Starts from D1, so that reaching D2 shows the key was followed.
    departments->setCurrentItem(departments->topLevelItem(0));
    QVERIFY(pressKeys(departments, keys));
    QVERIFY(!departments->isVisible());
    QCOMPARE(control<QLineEdit>(&window, "Text10")->text(), taken ? QStringLiteral("D2 二部") : box);
    QCOMPARE(window.document().departmentCode(), taken ? QStringLiteral("D2") : code);
}

void tst_WriteOffWindows::departmentDropsDownOnKeys_data()
{
    // These rows supply the keys and whether they are pressed on the button or in the department
    // box.
    addDropDownOpeningRows();
}

void tst_WriteOffWindows::departmentDropsDownOnKeys()
{
    QFETCH(QString, keys);
    QFETCH(bool, onButton);
    frm票据核销 window;
    auto *groups = control<QComboBox>(&window, "Combo3");
    groups->setCurrentIndex(0);
    emit groups->activated(0);
    QWidget *at = onButton ? static_cast<QWidget *>(control<QPushButton>(&window, "Command6")) : control<QLineEdit>(&window, "Text10");
    QVERIFY(pressKeys(at, keys));
    // The test does not show the window, and a child of a hidden window does not count as visible.
    // isVisibleTo() asks instead whether the tree would show along with the window.
    QVERIFY(control<QTreeWidget>(&window, "TreeView1")->isVisibleTo(&window));
}

// The department's books are read before the record number: when that read fails, the grid shows the
// books the document now holds, not the last department's, so a click marks the book it shows.
void tst_WriteOffWindows::booksReadShowEvenWhenTheNumberFails()
{
    frm票据核销 window;
    chooseD1(window);
    // Renamed only after D1 was listed, so the first listing succeeds and the next reading of the
    // record number fails on the missing column.
    m_db->exec(QStringLiteral("ALTER TABLE [票据核销记录] RENAME COLUMN [流水号] TO [旧流水号]"));
    // Leaves only the texts of the second choice to be counted below.
    m_responder->clear();
    auto *departments = control<QTreeWidget>(&window, "TreeView1");
    departments->setCurrentItem(departments->topLevelItem(1));
    emit departments->itemClicked(departments->currentItem(), 0);
    QCOMPARE(m_responder->texts().size(), 1);
    auto *grid = control<FlexGrid>(&window, "MSFlexGrid1");
    const QList<HeldBook> &books = window.document().books();
    // Compared with the document and not with fixed numbers: grid and document must agree in
    // length and, below, in book number row by row.
    QCOMPARE(grid->rows(), int(books.size()) + 1);
    for (int i = 0; i < books.size(); ++i)
        QCOMPARE(grid->textMatrix(i + 1, 2), books[i].bookNumber);
}

// Each text names a day that does not exist: February 2026 has 28 days, there is no month 13, and
// 2025 is not a leap year. Dashes, slashes and a month of one digit are mixed on purpose to cover
// the ways a date is typed.
void tst_WriteOffWindows::impossibleDateRefusedOnLeaving_data()
{
    QTest::addColumn<bool>("cancellations"); // the tax cancellation records, else the write-off records
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::newRow("write-off records, from") << false << 0 << "2026-02-30";
    QTest::newRow("write-off records, to") << false << 1 << "2026/13/01";
    QTest::newRow("tax cancellations, from") << true << 0 << "2026-02-30";
    QTest::newRow("tax cancellations, to") << true << 1 << "2025-2-29";
}

// Leaving a date box with a day the calendar lacks says so at once and puts back the date it
// held, so the list is refreshed for days that exist.
void tst_WriteOffWindows::impossibleDateRefusedOnLeaving()
{
    QFETCH(bool, cancellations);
    QFETCH(int, box);
    QFETCH(QString, typed);
    const std::unique_ptr<QWidget> window(cancellations ? static_cast<QWidget *>(frm票据税务注销记录::open())
                                                        : static_cast<QWidget *>(frm票据核销记录::open(1, {})));
    auto *edit = control<QLineEdit>(window.get(), "Text1", box);
    // The date the window opened with, which must come back once the typed one is refused.
    const QString held = edit->text();
    enterAndLeave(edit, typed);
    QCOMPARE(m_responder->texts(), QStringList{QStringLiteral("“%1”不是有效的日期，请重新输入。").arg(typed)});
    QCOMPARE(edit->text(), held);
    control<QPushButton>(window.get(), "Command1")->click();
    // Still the one message: refreshing works with the date put back and has nothing more to
    // refuse.
    QCOMPARE(m_responder->texts().size(), 1);
}

// The three choices that make the window list its books again.
void tst_WriteOffWindows::booksListUnderTheHourglass_data()
{
    QTest::addColumn<QString>("choice");
    QTest::newRow("department") << "department";
    QTest::newRow("bill type") << "type";
    QTest::newRow("used up only") << "used up";
}

// Reading and listing a department's books takes a while: the hourglass is up throughout.
void tst_WriteOffWindows::booksListUnderTheHourglass()
{
    QFETCH(QString, choice);
    frm票据核销 window;
    chooseD1(window);
    QCoreApplication::processEvents(); // the hourglass of the first listing goes
    // Made after the first listing, so that it notes only the work of the choice below.
    HourglassWatch watch(*m_db);
    if (choice == "department") {
        auto *departments = control<QTreeWidget>(&window, "TreeView1");
        departments->setCurrentItem(departments->topLevelItem(1));
        emit departments->itemClicked(departments->currentItem(), 0);
    } else if (choice == "type") {
        auto *types = control<QComboBox>(&window, "Combo1");
        types->setCurrentIndex(1);
        emit types->activated(1);
    } else {
        // chooseD1 clicked this box once to list every book; the second click goes back to the
        // used-up ones and lists again.
        control<QCheckBox>(&window, "Check4")->click();
    }
    // Without this the next check could pass for nothing: if no work was noted at all, none of it
    // was without the hourglass either.
    QVERIFY(watch.noted() > 0);
    QVERIFY2(watch.withoutHourglass() == 0, qPrintable(watch.summary()));
}

// Supplies main() with an application object and runs the class above. The class is declared in
// this source file and not in a header, so its generated moc code has to be included at the end.
QTEST_MAIN(tst_WriteOffWindows)
#include "tst_writeoffwindows.moc"
