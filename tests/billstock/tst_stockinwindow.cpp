#include "billstock/frm批量生成票据.h"
#include "billstock/frm票据入库.h"
#include "common/frm票据详细.h"
#include "ui/FlexGrid.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "support/PatientWaits.h"
#include "support/Controls.h"
#include "support/Gestures.h"
#include "support/HourglassWatch.h"
#include "support/LockHolder.h"
#include "support/ModalWindow.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

// The stock-in window on the demo rows: a manager of one group stocks in a tax-invoice book
// and issues it directly; the batch window writes a series.
class tst_StockInWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stocksInAndIssuesTaxBook();
    void batchWindowWritesSeries();
    void batchStoppedMidwayNamesStoredBooks_data();
    void batchStoppedMidwayNamesStoredBooks();
    void numberBoxesAndDelete();
    void pastedStart_data();
    void pastedStart();
    void proposedStartReplacedAndStatusAfterSave();
    void endProposedFromCopies_data();
    void endProposedFromCopies();
    void typeClickAfterRegisterQueryEmptiesGrid();
    void gridFollowsTheBooksListed();
    void registerQueryWaitsUnderTheHourglass();
    void datePickersShowYearFirst();
    void proposalReplacedOnClick_data();
    void proposalReplacedOnClick();
    void batchEndFollowsEveryBox_data();
    void batchEndFollowsEveryBox();
    void batchWindowHoldsItsControlsWhole_data();
    void batchWindowHoldsItsControlsWhole();
    void keysChooseTheBook();
    void registerBookOpensOnKeys_data();
    void registerBookOpensOnKeys();
    void keysChooseTheType();

private:
    std::unique_ptr<TestDatabase> m_db;
};

namespace {

// Clicks the demo's receipt type SJ01 in the type tree, as the user does before 新增.
QTreeWidget *clickReceiptType(frm票据入库 &window)
{
    auto *types = control<QTreeWidget>(&window, QStringLiteral("TreeView1"));
    QTreeWidgetItem *receipt = types->findItems(QStringLiteral("SJ01 收款收据"), Qt::MatchExactly)[0];
    types->setCurrentItem(receipt);
    emit types->itemClicked(receipt, 0);
    return types;
}

// The register of the receipt type, listed by 票据查询 and its 查询.
FlexGrid *listReceiptRegister(frm票据入库 &window)
{
    clickReceiptType(window);
    control<QPushButton>(&window, QStringLiteral("Command7"))->click();
    control<QPushButton>(&window, QStringLiteral("Command6"))->click();
    return control<FlexGrid>(&window, QStringLiteral("MSFlexGrid1"));
}

// The demo's receipt type chosen in the batch window, its copies 50 proposed.
void chooseReceipt(frm批量生成票据 &window)
{
    auto *type = control<QComboBox>(&window, QStringLiteral("Combo1"));
    const int receipt = type->findText(QStringLiteral("收款收据"));
    type->setCurrentIndex(receipt);
    emit type->activated(receipt);
}

// A series of two books of receipts PJ5001 and PJ5051, numbered by their first bills.
void fillSeries(frm批量生成票据 &window)
{
    chooseReceipt(window);
    control<QLineEdit>(&window, QStringLiteral("Text6"))->setText(QStringLiteral("PJ"));
    control<QRadioButton>(&window, QStringLiteral("Option1(1)"))->click();
    control<QLineEdit>(&window, QStringLiteral("Text4"))->setText(QStringLiteral("5001"));
    control<QLineEdit>(&window, QStringLiteral("Text5"))->setText(QStringLiteral("2"));
}

} // namespace

void tst_StockInWindow::init()
{
    m_db = std::make_unique<TestDatabase>(true);
    QVERIFY(m_db->connect());
    LoginRecord = {};
    LoginRecord.LoginPostCode = QStringLiteral("P900");
}

void tst_StockInWindow::cleanup()
{
    m_db.reset();
}

void tst_StockInWindow::stocksInAndIssuesTaxBook()
{
    TestResponder responder;
    frm票据入库 window;
    auto *groups = control<QComboBox>(&window, QStringLiteral("Combo4"));
    QCOMPARE(groups->currentText(), QStringLiteral("财务部票据组")); // the only group is chosen at once
    for (const char *name : {"Command1", "Command5", "Command7", "Command9"}) // 新增 批量生成 票据查询 输出EXCEL
        QVERIFY2(control<QPushButton>(&window, QLatin1String(name))->isEnabled(), name);
    control<QPushButton>(&window, QStringLiteral("Command7"))->click();
    QVERIFY(control<QWidget>(&window, QStringLiteral("Picture1"))->isVisibleTo(&window));
    auto *types = control<QTreeWidget>(&window, QStringLiteral("TreeView1"));
    QCOMPARE(types->currentItem()->text(0), QStringLiteral("FP02 增值税专用发票")); // the last tax type
    QTreeWidgetItem *fp01 = types->topLevelItem(1);
    QCOMPARE(fp01->text(0), QStringLiteral("FP01 增值税普通发票"));
    types->setCurrentItem(fp01);
    emit types->itemClicked(fp01, 0);
    auto *machines = control<QComboBox>(&window, QStringLiteral("Combo2"));
    QCOMPARE(machines->count(), 2); // "[无]" and the machine in use; the stopped one is not offered
    machines->setCurrentIndex(1);
    control<QPushButton>(&window, QStringLiteral("Command1"))->click();
    control<QLineEdit>(&window, QStringLiteral("Text3"))->setText(QStringLiteral("00020001"));
    control<QLineEdit>(&window, QStringLiteral("Text4"))->setText(QStringLiteral("00020025"));
    responder.answers.enqueue(Dialogs::Answer::Yes);
    control<QPushButton>(&window, QStringLiteral("Command2"))->click();
    QCOMPARE(responder.texts(), (QStringList{"税控发票是否要立即做领用处理", "直接领用处理完成"}));
    const QString number = QStringLiteral("%1-00000006").arg(QDate::currentDate().year());
    QCOMPARE(control<QLineEdit>(&window, QStringLiteral("Text1"))->text(), number);
    auto *grid = control<FlexGrid>(&window, QStringLiteral("MSFlexGrid1"));
    QCOMPARE(grid->textMatrix(1, 2), number);
    QCOMPARE(grid->textMatrix(1, 12), QStringLiteral("领用"));
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [票据] WHERE [入库单编号] = ?"), {number}).toInt(), 25);
    QCOMPARE(DBConnection()
                 .scalar(QStringLiteral("SELECT [领用记录编号] FROM [票据领用清单] WHERE [入库单编号] = ?"), {number})
                 .toString(),
             QStringLiteral("PL-00000004"));
    // The register lists the new book with its stock-in day year first, with dashes as its other days.
    control<QPushButton>(&window, QStringLiteral("Command7"))->click();
    control<QPushButton>(&window, QStringLiteral("Command6"))->click();
    QStringList days;
    for (int row = 1; row < grid->rows(); ++row) {
        if (grid->textMatrix(row, 2) == number)
            days << grid->textMatrix(row, 6);
    }
    QCOMPARE(days, QStringList{QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
}

// 查询确定 shows the hourglass from its query's first statement to the last row listed.
void tst_StockInWindow::registerQueryWaitsUnderTheHourglass()
{
    frm票据入库 window;
    clickReceiptType(window);
    control<QPushButton>(&window, QStringLiteral("Command7"))->click();
    auto *grid = control<FlexGrid>(&window, QStringLiteral("MSFlexGrid1"));
    QTRY_VERIFY(!QApplication::overrideCursor()); // the arrow, as the user clicks
    HourglassWatch watch(*m_db);
    connect(grid->model(), &QAbstractItemModel::modelReset, this, [&] { watch.note(); });
    control<QPushButton>(&window, QStringLiteral("Command6"))->click();
    QVERIFY(grid->rows() > 1);
    QVERIFY(watch.noted() > 0);
    QVERIFY2(watch.withoutHourglass() == 0, qPrintable(watch.summary()));
    QTRY_VERIFY(!QApplication::overrideCursor());
}

// Whatever the desktop's language: no English month in the pickers.
void tst_StockInWindow::datePickersShowYearFirst()
{
    frm票据入库 window;
    frm批量生成票据 batch(1);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (const QWidget *w : {static_cast<QWidget *>(&window), static_cast<QWidget *>(&batch)}) {
        for (const char *name : {"dtDate", "DTPicker1", "DTPicker2"}) {
            if (const auto *picker = w->findChild<QDateEdit *>(QLatin1String(name)))
                QCOMPARE(picker->text(), today);
        }
    }
    QVERIFY(window.findChild<QDateEdit *>(QStringLiteral("dtDate")));
    QVERIFY(batch.findChild<QDateEdit *>(QStringLiteral("dtDate")));
}

void tst_StockInWindow::batchWindowWritesSeries()
{
    TestResponder responder;
    frm批量生成票据 window(1);
    fillSeries(window);
    QCOMPARE(control<QLineEdit>(&window, QStringLiteral("Text3"))->text(), QStringLiteral("5100"));
    control<QPushButton>(&window, QStringLiteral("Command2"))->click();
    QCOMPARE(responder.texts(), QStringList{"票据生成完毕！"});
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [票据] WHERE [入库单编号] LIKE 'PJ%'")).toInt(), 100);
    control<QPushButton>(&window, QStringLiteral("Command2"))->click();
    QCOMPARE(responder.texts().last(), QStringLiteral("下列编号已经存在，请核对！\nPJ5001\nPJ5051"));
}

void tst_StockInWindow::batchStoppedMidwayNamesStoredBooks_data()
{
    QTest::addColumn<QString>("other"); // the book another desk stores meanwhile: number, start, end
    QTest::addColumn<QString>("refusal");
    QTest::newRow("bills of the second book")
        << "X-9 5060 5070" << "票据号码5051 - 5100中有票据已在票据本X-9中入库，不能重复入库";
    QTest::newRow("the second book's number") << "PJ5051 9001 9010" << "下列编号已经存在，请核对！\nPJ5051";
}

// Another desk stores a book while the run waits to write its first: the run stops at the second
// book, and the clerk learns that the first one is stored.
void tst_StockInWindow::batchStoppedMidwayNamesStoredBooks()
{
    QFETCH(QString, other);
    QFETCH(QString, refusal);
    TestResponder responder;
    frm批量生成票据 window(1);
    fillSeries(window);
    const QStringList book = other.split(u' ');
    const PatientWaits patience; // the other desk lets go in a moment, however long that is here
    LockHolder desk(m_db->file(), LockHolder::Lock::Write,
                    QStringLiteral("INSERT INTO [票据入库单] ([入库单编号], [管理人ID], [票据类型编号], [起始编号], [终止编号], "
                                   "[状态]) VALUES ('%1', 1, 'SJ01', '%2', '%3', '在库');")
                        .arg(book[0], book[1], book[2]));
    QVERIFY(desk.holds());
    desk.commitAfter(300);
    control<QPushButton>(&window, QStringLiteral("Command2"))->click();
    QCOMPARE(responder.texts(), (QStringList{refusal, "已生成下列票据本：\nPJ5001"}));
    QCOMPARE(control<QLabel>(&window, QStringLiteral("Label2"))->text(), QStringLiteral("共2本票据：已生成1本票据，生成已停止！"));
    QCOMPARE(control<QProgressBar>(&window, QStringLiteral("ProgressBar1"))->value(), 1);
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [票据] WHERE [入库单编号] LIKE 'PJ%'")).toInt(), 50);
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT [管理人ID] FROM [票据入库单] WHERE [入库单编号] = 'PJ5001'")).toInt(),
             1);
}

void tst_StockInWindow::numberBoxesAndDelete()
{
    TestResponder responder;
    frm票据入库 window;
    clickReceiptType(window);
    control<QPushButton>(&window, QStringLiteral("Command1"))->click();
    auto *start = control<QLineEdit>(&window, QStringLiteral("Text3"));
    auto *end = control<QLineEdit>(&window, QStringLiteral("Text4"));
    start->clear();
    QTest::keyClicks(start, QStringLiteral("0a301")); // the demo books hold SJ01 0001-0100
    QCoreApplication::processEvents(); // the refusal shows once the box holds its text again
    QCOMPARE(responder.texts(), QStringList{"票据起始号码只能输入数字"});
    QCOMPARE(start->text(), QStringLiteral("0301"));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(start, &out); // copies 50 from the type
    QCOMPARE(end->text(), QStringLiteral("0350"));
    control<QPushButton>(&window, QStringLiteral("Command2"))->click();
    auto *grid = control<FlexGrid>(&window, QStringLiteral("MSFlexGrid1"));
    const QString number = grid->textMatrix(1, 2);
    responder.clear();
    responder.answers.enqueue(Dialogs::Answer::Yes);
    control<QPushButton>(&window, QStringLiteral("Command3"))->click();
    QCOMPARE(responder.texts(), QStringList{QStringLiteral("确认是否要删除") + number + QStringLiteral("票据本?")});
    QVERIFY(!DBConnection().exists(QStringLiteral("SELECT [ID] FROM [票据入库单] WHERE [入库单编号] = ?"), {number}));
    QCOMPARE(grid->rows(), 1);
    QCOMPARE(control<QPushButton>(&window, QStringLiteral("Command1"))->text(), QStringLiteral("取消新增"));
}

void tst_StockInWindow::pastedStart_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("blank copied out of a sheet") << "0301 " << "0301" << QStringList();
    QTest::newRow("letter") << "03a1" << "" << QStringList{"票据起始号码只能输入数字"};
}

void tst_StockInWindow::pastedStart()
{
    QFETCH(QString, pasted);
    TestResponder responder;
    frm票据入库 window;
    clickReceiptType(window);
    control<QPushButton>(&window, QStringLiteral("Command1"))->click();
    auto *start = control<QLineEdit>(&window, QStringLiteral("Text3"));
    start->clear();
    QApplication::clipboard()->setText(pasted);
    // The box refusing a text takes the focus from the number box: by then the number box holds
    // its own text again, which what reads it as the focus leaves (the proposed end) reads.
    QStringList heldWhileShown;
    responder.whileShown = [&](const Dialogs::Message &) { heldWhileShown << start->text(); };
    QTest::keyClick(start, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QTEST(start->text(), "text");
    QTEST(responder.texts(), "messages");
    for (const QString &held : std::as_const(heldWhileShown))
        QCOMPARE(held, start->text());
}

void tst_StockInWindow::proposedStartReplacedAndStatusAfterSave()
{
    TestResponder responder;
    frm票据入库 window;
    clickReceiptType(window);
    control<QPushButton>(&window, QStringLiteral("Command1"))->click();
    auto *start = control<QLineEdit>(&window, QStringLiteral("Text3"));
    QCOMPARE(start->text(), QStringLiteral("00000001"));
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(start, &in);
    QCoreApplication::processEvents();
    QTest::keyClicks(start, QStringLiteral("0401"));
    QCOMPARE(start->text(), QStringLiteral("0401"));
    control<QLineEdit>(&window, QStringLiteral("Text4"))->setText(QStringLiteral("0450"));
    control<QPushButton>(&window, QStringLiteral("Command2"))->click();
    QVERIFY(responder.texts().isEmpty());
    QStringList panels;
    for (QLabel *panel : control<QStatusBar>(&window, QStringLiteral("StatusBar2"))->findChildren<QLabel *>())
        panels << panel->text();
    QVERIFY2(!panels.contains(QStringLiteral("正在生成票据...")), qPrintable(panels.join(u'|')));
    QVERIFY(panels.contains(QStringLiteral("在库")));
}

void tst_StockInWindow::endProposedFromCopies_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QString>("end");
    QTest::newRow("padded") << "0101" << "50" << "0150";
    // Counted exactly however many copies are typed; the save refuses what no book holds.
    QTest::newRow("copies at qint64's end") << "9" << "9223372036854775807" << "9223372036854775815";
}

void tst_StockInWindow::endProposedFromCopies()
{
    QFETCH(QString, start);
    QFETCH(QString, copies);
    TestResponder responder;
    frm票据入库 window;
    clickReceiptType(window);
    control<QPushButton>(&window, QStringLiteral("Command1"))->click();
    control<QLineEdit>(&window, QStringLiteral("Text3"))->setText(start);
    auto *copiesBox = control<QLineEdit>(&window, QStringLiteral("Text2"));
    copiesBox->setText(copies);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(copiesBox, &out);
    QTEST(control<QLineEdit>(&window, QStringLiteral("Text4"))->text(), "end");
}

void tst_StockInWindow::typeClickAfterRegisterQueryEmptiesGrid()
{
    TestResponder responder;
    frm票据入库 window;
    QTreeWidget *types = clickReceiptType(window);
    control<QPushButton>(&window, QStringLiteral("Command7"))->click();
    control<QPushButton>(&window, QStringLiteral("Command6"))->click();
    auto *grid = control<FlexGrid>(&window, QStringLiteral("MSFlexGrid1"));
    QVERIFY(grid->rows() > 1);
    auto *newBook = control<QPushButton>(&window, QStringLiteral("Command1"));
    QVERIFY(!newBook->isEnabled());
    QTreeWidgetItem *other = types->topLevelItem(0);
    types->setCurrentItem(other);
    emit types->itemClicked(other, 0);
    QCOMPARE(grid->rows(), 1);
    QVERIFY(newBook->isEnabled());
    // A new book saved now is the grid's only row.
    newBook->click();
    control<QLineEdit>(&window, QStringLiteral("Text3"))->setText(QStringLiteral("88880001"));
    control<QLineEdit>(&window, QStringLiteral("Text4"))->setText(QStringLiteral("88880002"));
    responder.answers.enqueue(Dialogs::Answer::No);
    control<QPushButton>(&window, QStringLiteral("Command2"))->click();
    QCOMPARE(grid->rows(), 2);
}

// The grid shows the document's books, those a register query found too: what becomes of one
// there shows without the window handing the rows over again.
void tst_StockInWindow::gridFollowsTheBooksListed()
{
    TestResponder responder;
    frm票据入库 window;
    clickReceiptType(window);
    control<QPushButton>(&window, QStringLiteral("Command1"))->click();
    control<QLineEdit>(&window, QStringLiteral("Text3"))->setText(QStringLiteral("88880001"));
    control<QLineEdit>(&window, QStringLiteral("Text4"))->setText(QStringLiteral("88880002"));
    control<QPushButton>(&window, QStringLiteral("Command2"))->click();
    const QString number = control<QLineEdit>(&window, QStringLiteral("Text1"))->text();
    control<QPushButton>(&window, QStringLiteral("Command7"))->click();
    control<QPushButton>(&window, QStringLiteral("Command6"))->click();
    auto *grid = control<FlexGrid>(&window, QStringLiteral("MSFlexGrid1"));
    const auto numbers = [grid] {
        QStringList listed;
        for (int row = 1; row < grid->rows(); ++row)
            listed << grid->textMatrix(row, 2);
        return listed;
    };
    const QStringList found = numbers();
    QVERIFY(found.size() > 1);
    const int row = int(found.indexOf(number));
    QVERIFY(row >= 0);
    QVERIFY(window.document().remove(row).isDone());
    QStringList left = found;
    left.removeAt(row);
    QCOMPARE(numbers(), left);
    QCOMPARE(grid->textMatrix(grid->rows() - 1, 0), QString::number(left.size()));
}

void tst_StockInWindow::proposalReplacedOnClick_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<QString>("typed");
    QTest::newRow("end number") << false << "Text4" << "0050" << "0050";
    QTest::newRow("copies") << false << "Text2" << "50" << "25";
    QTest::newRow("batch copies") << true << "Text2" << "50" << "50";
    QTest::newRow("batch end number") << true << "Text3" << "0100" << "0100";
    QTest::newRow("batch number pattern") << true << "Text1(1)" << "00000000" << "0000";
}

// A click into a box that holds a proposal selects it, as tabbing in does: typing replaces it.
void tst_StockInWindow::proposalReplacedOnClick()
{
    QFETCH(bool, batch);
    QFETCH(QString, box);
    QFETCH(QString, proposal);
    QFETCH(QString, typed);
    TestResponder responder;
    std::unique_ptr<QWidget> window;
    if (batch) {
        auto *w = new frm批量生成票据(1);
        window.reset(w);
        chooseReceipt(*w);
    } else {
        auto *w = new frm票据入库;
        window.reset(w);
        clickReceiptType(*w);
        control<QPushButton>(w, QStringLiteral("Command1"))->click(); // 新增
    }
    window->show();
    QApplication::setActiveWindow(window.get());
    auto *start = control<QLineEdit>(window.get(), batch ? QStringLiteral("Text4") : QStringLiteral("Text3"));
    start->setFocus(); // the stock-in proposes its end number when the start box is left
    start->setText(QStringLiteral("0001"));
    if (batch)
        control<QLineEdit>(window.get(), QStringLiteral("Text5"))->setText(QStringLiteral("2"));
    auto *target = control<QLineEdit>(window.get(), box);
    QTest::mouseClick(target, Qt::LeftButton);
    QCOMPARE(target->text(), proposal);
    QTest::keyClicks(target, typed);
    QCOMPARE(target->text(), typed);
    QVERIFY(responder.texts().isEmpty());
}

void tst_StockInWindow::batchEndFollowsEveryBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("end");
    QTest::newRow("start") << "Text4" << "0201" << "0300";
    QTest::newRow("copies") << "Text2" << "25" << "0050";
    QTest::newRow("start emptied") << "Text4" << "" << "";
}

void tst_StockInWindow::batchEndFollowsEveryBox()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, end);
    frm批量生成票据 window(1);
    chooseReceipt(window);
    control<QLineEdit>(&window, QStringLiteral("Text4"))->setText(QStringLiteral("0001"));
    control<QLineEdit>(&window, QStringLiteral("Text5"))->setText(QStringLiteral("2"));
    auto *endBox = control<QLineEdit>(&window, QStringLiteral("Text3"));
    QCOMPARE(endBox->text(), QStringLiteral("0100"));
    control<QLineEdit>(&window, box)->setText(text);
    QCOMPARE(endBox->text(), end);
}

void tst_StockInWindow::batchWindowHoldsItsControlsWhole_data()
{
    QTest::addColumn<int>("points");
    QTest::newRow("the window's font") << 0;
    QTest::newRow("a larger font, the notes' first line wider than the window was") << 12;
}

// The window is as large as its controls need, every one of them whole inside its frame.
void tst_StockInWindow::batchWindowHoldsItsControlsWhole()
{
    QFETCH(int, points);
    frm批量生成票据 window(1);
    if (points)
        window.setFont(QFont(window.font().family(), points));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::sendPostedEvents();
    // Not to be dragged smaller than its controls, nor larger for nothing.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    for (QWidget *control : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!control->isVisible())
            continue;
        QVERIFY2(window.rect().contains(control->geometry()), qPrintable(control->objectName()));
        const int needed = control->hasHeightForWidth() ? control->heightForWidth(control->width())
                                                        : control->minimumSizeHint().height();
        QVERIFY2(control->height() >= needed, qPrintable(control->objectName()));
    }
}

// The book the keys move to in the register's list fills the boxes, and it is the one 删除 asks about.
void tst_StockInWindow::keysChooseTheBook()
{
    TestResponder responder;
    frm票据入库 window;
    FlexGrid *grid = listReceiptRegister(window);
    QVERIFY(grid->rows() > 2);
    // The demo's one SJ01 book still in stock, reached from the row beside it.
    const QString number = QStringLiteral("2026-00000001");
    int target = 0;
    while (target < window.document().rows().size() && window.document().rows().at(target).stock.book.number != number)
        ++target;
    QVERIFY(target < window.document().rows().size());
    grid->setRow(target > 0 ? target : target + 2);
    emit grid->clicked();
    QTest::keyClick(grid, target > 0 ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(grid->row(), target + 1);
    QCOMPARE(control<QLineEdit>(&window, QStringLiteral("Text1"))->text(), number);
    responder.answers.enqueue(Dialogs::Answer::No);
    control<QPushButton>(&window, QStringLiteral("Command3"))->click();
    QCOMPARE(responder.texts(), QStringList{QStringLiteral("确认是否要删除") + number + QStringLiteral("票据本?")});
}

void tst_StockInWindow::registerBookOpensOnKeys_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("gesture"); // "click", or the keys pressed on the cell
    QTest::addColumn<bool>("opens");
    QTest::newRow("click on 查看") << 10 << "click" << true;
    QTest::newRow("space on 查看") << 10 << "space" << true;
    QTest::newRow("return on 查看") << 10 << "return" << true;
    QTest::newRow("space on another cell") << 2 << "space" << false;
    QTest::newRow("return on another cell") << 2 << "return" << false;
}

// The register's 查看 cell shows the book bill by bill on Space or Return, as on a click.
void tst_StockInWindow::registerBookOpensOnKeys()
{
    QFETCH(int, col);
    QFETCH(QString, gesture);
    QFETCH(bool, opens);
    TestResponder responder;
    frm票据入库 window;
    FlexGrid *grid = listReceiptRegister(window);
    QVERIFY(grid->rows() > 2);
    grid->setRow(2);
    grid->setCol(col);
    QString book;
    const bool opened = seeModalWindow<frm票据详细>(
        [&] {
            if (gesture == QStringLiteral("click"))
                emit grid->clicked();
            else
                QVERIFY(pressKeys(grid, gesture));
        },
        [&](frm票据详细 &detail) { book = detail.bookNumber()->text(); });
    QCOMPARE(opened, opens);
    QCOMPARE(book, opens ? window.document().rows().at(1).stock.book.number : QString());
}

// A type reached with the keys is the type a new book is stocked in under, as a clicked one.
void tst_StockInWindow::keysChooseTheType()
{
    frm票据入库 window;
    QTreeWidget *types = clickReceiptType(window);
    auto *machines = control<QComboBox>(&window, QStringLiteral("Combo2"));
    QVERIFY(!machines->isEnabled());
    QTreeWidgetItem *fp01 = types->findItems(QStringLiteral("FP01 增值税普通发票"), Qt::MatchExactly)[0];
    const int key = types->indexOfTopLevelItem(fp01) > types->indexOfTopLevelItem(types->currentItem()) ? Qt::Key_Down : Qt::Key_Up;
    types->setFocus();
    for (int i = 0; i < types->topLevelItemCount() && types->currentItem() != fp01; ++i)
        QTest::keyClick(types, Qt::Key(key));
    QCOMPARE(types->currentItem(), fp01);
    QVERIFY(machines->isEnabled()); // a tax type offers its machines
}

QTEST_MAIN(tst_StockInWindow)
#include "tst_stockinwindow.moc"
