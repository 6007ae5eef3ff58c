#include "session/Utilities.h"
#include "session/WheelHook.h"
#include "session/WindowHost.h"
#include "ui/FlexGrid.h"
#include "support/TestResponder.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QWheelEvent>

namespace {

void turnWheel(FlexGrid *grid, int delta)
{
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &event);
}

// A shown grid of `rows` rows (one heading row) whose viewport holds exactly `visible` body rows.
std::unique_ptr<FlexGrid> shownGrid(int rows, int visible)
{
    auto grid = std::make_unique<FlexGrid>();
    grid->setRows(rows);
    grid->setCols(2);
    for (int r = 1; r < rows; ++r)
        grid->setTextMatrix(r, 1, QString::number(r));
    grid->show();
    const int rowPixels = grid->rowHeight(1) / 15;
    const int chrome = grid->height() - grid->viewport()->height();
    grid->resize(300, chrome + rowPixels * visible);
    QTest::qWait(1);
    return grid;
}

} // namespace

class tst_Utilities : public QObject
{
    Q_OBJECT
private slots:
    void maximisedOnEachActivation();
    void centredPosition_data();
    void centredPosition();
    void autoSizeColumns_data();
    void autoSizeColumns();
    void numericKeyFilter_data();
    void numericKeyFilter();
    void wheelScroll_data();
    void wheelScroll();
    void unhookedGridIgnoresTheWheel();
};

void tst_Utilities::centredPosition_data()
{
    QTest::addColumn<QSizeF>("client");
    QTest::addColumn<QSizeF>("window");
    QTest::addColumn<QPointF>("corner");
    QTest::newRow("fits") << QSizeF(12000, 8000) << QSizeF(6000, 4000) << QPointF(3000, 2000);
    QTest::newRow("larger than the client") << QSizeF(5000, 3000) << QSizeF(6000, 4000) << QPointF(-500, -500);
    QTest::newRow("odd difference is not rounded") << QSizeF(6001, 4001) << QSizeF(6000, 4000) << QPointF(0.5, 0.5);
}

void tst_Utilities::centredPosition()
{
    QFETCH(QSizeF, client);
    QFETCH(QSizeF, window);
    QFETCH(QPointF, corner);
    QCOMPARE(::centredPosition(client, window), corner);
}

void tst_Utilities::autoSizeColumns_data()
{
    QTest::addColumn<QString>("widest");
    QTest::addColumn<int>("startWidth");
    QTest::addColumn<bool>("generalHeading");
    QTest::addColumn<bool>("expectFitted");
    QTest::newRow("wide column is narrowed") << "报销单编号" << 6000 << false << true;
    QTest::newRow("narrow column is widened") << "一段很长很长的说明文字用来测量" << 300 << false << true;
    QTest::newRow("general heading keeps its width") << "一段很长很长的说明文字用来测量" << 300 << true << false;
}

void tst_Utilities::autoSizeColumns()
{
    QFETCH(QString, widest);
    QFETCH(int, startWidth);
    QFETCH(bool, generalHeading);
    QFETCH(bool, expectFitted);
    FlexGrid grid;
    grid.setRows(3);
    grid.setCols(2);
    grid.setFixedAlignment(1, generalHeading ? FlexGrid::General : FlexGrid::LeftCenter);
    grid.setTextMatrix(0, 1, QStringLiteral("列"));
    grid.setTextMatrix(2, 1, widest);
    grid.setColWidth(1, startWidth);
    QWidget window;
    window.setFont(QFont(QStringLiteral("微软雅黑"), 12)); // the window's font measures, not the grid's
    AutoSizeColumns(&grid, &window);
    const int fitted = QFontMetrics(window.font()).horizontalAdvance(widest) * 15 + 90;
    QVERIFY(qAbs(grid.colWidth(1) - (expectFitted ? fitted : startWidth)) < 15);
}

void tst_Utilities::numericKeyFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("message");
    QTest::newRow("digit") << "12" << int('7') << int('7') << "";
    QTest::newRow("first point") << "125" << int('.') << int('.') << "";
    QTest::newRow("second point") << "12.5" << int('.') << 0 << "小数点已经存在";
    QTest::newRow("minus anywhere") << "12" << int('-') << int('-') << "";
    QTest::newRow("backspace") << "12" << 8 << 8 << "";
    QTest::newRow("enter") << "12" << 13 << 13 << "";
    QTest::newRow("letter") << "12" << int('a') << 0 << "只能输入数字和小数点";
    QTest::newRow("blank") << "12" << int(' ') << 0 << "只能输入数字和小数点";
    QTest::newRow("ctrl+v") << "12" << 22 << 0 << "只能输入数字和小数点";
}

void tst_Utilities::numericKeyFilter()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, kept);
    QFETCH(QString, message);
    TestResponder responder;
    QLineEdit box(text);
    QCOMPARE(NumericKeyFilter(key, &box), kept);
    QCOMPARE(box.text(), text);
    QCOMPARE(responder.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(responder.messages[0].icon, Dialogs::Icon::None);
        QCOMPARE(responder.messages[0].buttons, Dialogs::Buttons::Ok);
    }
}

void tst_Utilities::wheelScroll_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("visible");
    QTest::addColumn<int>("startTop");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("endTop");
    QTest::newRow("towards the user") << 50 << 20 << 1 << -120 << 2;
    QTest::newRow("away from the user") << 50 << 20 << 2 << 120 << 1;
    QTest::newRow("a large notch is one row") << 50 << 20 << 2 << -960 << 3;
    // Two raises, the second stopped at the end of the list.
    QTest::newRow("first hidden row is the last") << 22 << 20 << 1 << -120 << 2;
}

void tst_Utilities::wheelScroll()
{
    QFETCH(int, rows);
    QFETCH(int, visible);
    QFETCH(int, startTop);
    QFETCH(int, delta);
    QFETCH(int, endTop);
    auto grid = shownGrid(rows, visible);
    grid->setTopRow(startTop);
    QCOMPARE(grid->topRow(), startTop);
    HookWheel(grid.get());
    WheelGrid = grid.get();
    turnWheel(grid.get(), delta);
    UnhookWheel(grid.get());
    WheelGrid = nullptr;
    QCOMPARE(grid->topRow(), endTop);
}

void tst_Utilities::unhookedGridIgnoresTheWheel()
{
    auto grid = shownGrid(50, 20);
    auto other = shownGrid(50, 20);
    // The second grid is hooked: wheel messages of the first one change nothing.
    HookWheel(other.get());
    WheelGrid = other.get();
    turnWheel(grid.get(), -120);
    QCOMPARE(grid->topRow(), 1);
    QCOMPARE(other->topRow(), 1);
    turnWheel(other.get(), -120);
    QCOMPARE(other->topRow(), 2);
    UnhookWheel(other.get());
    turnWheel(other.get(), -120);
    QCOMPARE(other->topRow(), 2);
    WheelGrid = nullptr;
}

void tst_Utilities::maximisedOnEachActivation()
{
    QMdiArea area;
    area.resize(800, 600);
    auto *window = new QWidget;
    QMdiSubWindow *frame = area.addSubWindow(window);
    QMdiSubWindow *other = area.addSubWindow(new QWidget);
    area.show();
    maximiseOnActivation(window);
    maximiseOnActivation(window); // a second show follows the frame once only
    QVERIFY(frame->isMaximized());
    frame->showNormal();
    area.setActiveSubWindow(other);
    area.setActiveSubWindow(frame);
    QVERIFY(frame->isMaximized());
    QWidget alone;
    maximiseOnActivation(&alone); // outside the main window: nothing to do
}

QTEST_MAIN(tst_Utilities)
#include "tst_utilities.moc"
