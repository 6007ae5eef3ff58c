/*
 * Shows the purchase lines a claim paid in a grid and, in a panel inside the window, the payment
 * plan of the line chosen. Each activation of the window empties the list and fills it again from
 * the document. Choosing a row tints it and enables the plan button; that button passes the grid's
 * current row to the document, reads the plan and shows the panel. Row 0 of each grid holds the
 * headings. A resize lays the window out again and hides the panel.
 */
#include "Frm物资采购报销详细信息.h"

#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/PlainColumns.h"
#include "ui/Twips.h"
#include "session/Presenter.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {

const QColor kChosen(190, 222, 228);
constexpr int kMinRowHeight = 300;
// As many as the texts PlanRow::cells() returns; with 序 in front, the plan grid has seven columns.
constexpr int kPlanCells = 6;

// The new grid belongs to its parent and starts with the heading row alone.
FlexGrid *listGrid(QWidget *parent, const char *name, const QString &format)
{
    auto *grid = new FlexGrid(parent);
    grid->setObjectName(QLatin1String(name));
    setFormatString(grid, format);
    grid->setRows(1);
    centreHeadings(grid);
    grid->setRowHeight(0, kMinRowHeight);
    return grid;
}

// Shows a list with every body row at least the headings' height.
template<class Row>
void showList(FlexGrid *grid, const QList<Row> &rows, QList<ListColumn<Row>> columns)
{
    makeTypedList(rows, std::move(columns))->show(grid);
    for (int row = grid->fixedRows(); row < grid->rows(); ++row) {
        if (grid->rowHeight(row) < kMinRowHeight)
            grid->setRowHeight(row, kMinRowHeight);
    }
}

// The paid lines: 序, then the line's columns widened to their texts; the last two stay empty.
QList<ListColumn<PurchasePayments::PaidLine>> lineColumns()
{
    using Row = PurchasePayments::PaidLine;
    using PurchasePayments::amountText;
    // One entry for each of the fourteen headings set in the constructor, in the same order.
    // stretchLastColumn counts on the two blank ones being columns 12 and 13.
    return {PlainColumns::numbering<Row>(),
            {{}, [](const Row &line) { return line.orderNumber; }},
            {{}, [](const Row &line) { return line.itemCode + u' ' + line.itemName; }},
            {{}, [](const Row &line) { return line.unit; }},
            {{}, [](const Row &line) { return amountText(line.price); }},
            {{}, [](const Row &line) { return line.quantity ? line.quantity->toPlainString() : QString(); }},
            {{}, [](const Row &line) { return amountText(line.amount); }},
            {{}, [](const Row &line) { return amountText(line.planned); }},
            {{}, [](const Row &line) { return amountText(line.paid); }},
            {{}, [](const Row &line) { return line.paidOn.toString(QStringLiteral("yyyy-MM-dd")); }},
            {{}, [](const Row &line) { return line.invoiceNumber; }},
            {{}, [](const Row &line) { return line.supplier; }},
            ListColumn<Row>::blank(),
            ListColumn<Row>::blank()};
}

// The plan: 序, then the instalment's columns widened to their texts.
QList<ListColumn<PurchasePayments::PlanRow>> planColumns()
{
    using Row = PurchasePayments::PlanRow;
    QList<ListColumn<Row>> columns{PlainColumns::numbering<Row>()};
    // The index is captured by value because the column's function is called after the loop has
    // ended.
    for (int i = 0; i < kPlanCells; ++i)
        columns.append({{}, [i](const Row &row) { return row.cells().value(i); }});
    return columns;
}

} // namespace

Frm物资采购报销详细信息::Frm物资采购报销详细信息(QWidget *parent)
    : QDialog(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Frm物资采购报销详细信息"));
    setWindowTitle(QStringLiteral("物资采购报销/支付详细信息"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    resize(twipsToPixels(15000), twipsToPixels(7500));
    titleLabel = new QLabel(QStringLiteral("物资采购报销/支付详细信息"), this);
    titleLabel->setObjectName(QStringLiteral("Label1"));
    titleLabel->setGeometry(8, 6, 400, 24);
    titleLabel->setStyleSheet(QStringLiteral("font-size: 12pt;"));
    lineGrid = listGrid(this, "MSFlexGrid1",
                        QStringLiteral("^序  |<采购单编号    |<物品              |<单位  |>单价      |>数量    |>金额       "
                                       "|>计划金额   |>报支金额   |<报支日期    |<发票编号      |供应商          ||"));
    lineGrid->move(8, 34);
    planButton = new QPushButton(QStringLiteral("查看支付计划"), this);
    planButton->setObjectName(QStringLiteral("Command2"));
    // Off until chooseRow has been given a body row, since showPlan needs a line to ask for.
    planButton->setEnabled(false);
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("Command1"));

    planPanel = new QFrame(this);
    planPanel->setObjectName(QStringLiteral("Picture1"));
    // The member is declared as a QWidget, which has no frame shape, hence the cast back to the
    // QFrame made above.
    static_cast<QFrame *>(planPanel)->setFrameShape(QFrame::Box);
    // A child widget paints no background of its own by default, so the line grid would show
    // through the panel.
    planPanel->setAutoFillBackground(true);
    // Sized before its children are placed: the grid, the total and the close button take their
    // positions from the panel's width and height.
    planPanel->resize(twipsToPixels(9000), twipsToPixels(3300));
    auto *caption = new QLabel(QStringLiteral("付款计划"), planPanel);
    caption->setObjectName(QStringLiteral("Label2(0)"));
    caption->setGeometry(8, 4, 200, 22);
    planGrid = listGrid(planPanel, "MSFlexGrid2",
                        QStringLiteral("^序  |<计划付款日期|>计划金额    |<付款日期    |>已付金额    |<报销单编号          |>余额        "));
    planGrid->setGeometry(8, 28, planPanel->width() - 16, planPanel->height() - 64);
    totalLabel = new QLabel(planPanel);
    totalLabel->setObjectName(QStringLiteral("Label2(1)"));
    totalLabel->setGeometry(8, planPanel->height() - 30, 300, 24);
    panelCloseButton = new QPushButton(QStringLiteral("关闭"), planPanel);
    panelCloseButton->setObjectName(QStringLiteral("Command3"));
    panelCloseButton->setGeometry(planPanel->width() - 88, planPanel->height() - 32, 80, 26);
    planPanel->hide();

    connect(lineGrid, &FlexGrid::rowChosen, this, [this] { chooseRow(lineGrid->row()); });
    connect(planButton, &QPushButton::clicked, this, [this] { showPlan(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(panelCloseButton, &QPushButton::clicked, planPanel, &QWidget::hide);
    // Comes last because it measures and moves the grid, both buttons and the panel, which must
    // exist by then.
    layoutWindow();
}

void Frm物资采购报销详细信息::activate()
{
    // Emptied before canList is asked, so a claim that cannot be listed does not keep the rows of
    // an earlier one on screen.
    lineGrid->setRows(1);
    m_document.clearLines();
    // The tinted row is gone with the old list; 0 keeps chooseRow from clearing the tint of an
    // unrelated new row.
    m_highlighted = 0;
    if (!m_document.canList())
        return;
    // A failure is shown once; its box hands the activation back, which would ask again without end.
    Presenter::run([this] { return m_document.listLines(); }, this);
    lineGrid->setRedraw(false);
    showList(lineGrid, m_document.lines(), lineColumns());
    // Must follow showList, which widens the columns to their texts: the width left over is
    // counted from the result.
    stretchLastColumn();
    lineGrid->setRedraw(true);
}

void Frm物资采购报销详细信息::chooseRow(int row)
{
    // Ignores a list without body rows and a choice of the heading row.
    if (lineGrid->rows() <= 1 || row < 1)
        return;
    planButton->setEnabled(true);
    const int last = lineGrid->cols() - 1;
    // The old tint is cleared before the new one is set, so choosing the same row twice leaves it
    // tinted. Column 0, the numbering, is not tinted.
    if (m_highlighted >= 1 && m_highlighted < lineGrid->rows())
        lineGrid->tintRow(m_highlighted, 1, last, QColor());
    lineGrid->tintRow(row, 1, last, kChosen);
    m_highlighted = row;
    // showPlan takes the line from the grid's current row, so a call from code has to set it just
    // as a click does.
    lineGrid->setRow(row);
}

void Frm物资采购报销详细信息::showPlan()
{
    // The grid shows line i in row i + 1.
    if (!m_document.chooseLine(lineGrid->row() - 1))
        return;
    // After a failed read the panel stays as it was, whether hidden or showing the plan read
    // before.
    if (!Presenter::run([this] { return m_document.readPlan(); }, this))
        return;
    planGrid->setRedraw(false);
    showList(planGrid, m_document.plan(), planColumns());
    planGrid->setMergeCells(FlexGrid::MergeRestrictColumns);
    // Columns 1, 2 and 6 hold the planned date, planned amount and balance, which belong to the
    // instalment. An instalment paid twice has two rows repeating them, and merging shows them
    // once. Columns 3 to 5 differ by payment and stay apart.
    for (int c = 1; c <= 6; ++c)
        planGrid->setMergeCol(c, c == 1 || c == 2 || c == 6);
    planGrid->applyMerges();
    planGrid->setRedraw(true);
    totalLabel->setText(QStringLiteral("余额合计：") + m_document.planBalance().toString(2));
    planPanel->show();
    planPanel->raise();
}

bool Frm物资采购报销详细信息::event(QEvent *event)
{
    // The event goes on to QDialog afterwards, so the dialog's own handling of activation is kept.
    if (event->type() == QEvent::WindowActivate)
        activate();
    return QDialog::event(event);
}

void Frm物资采购报销详细信息::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutWindow();
}

// The empty column 12 takes the width the others leave; column 13 stays hidden.
void Frm物资采购报销详细信息::stretchLastColumn()
{
    int used = 0;
    for (int c = 0; c <= 11; ++c)
        used += lineGrid->colWidth(c);
    // In twips: a grid 14000 wide whose columns 0 to 11 use 11000 gives column 12 a width of 14000
    // - 45 - 11000 = 2955. Once the others need more than there is, it gets 0.
    lineGrid->setColWidth(12, qMax(0, pixelsToTwips(lineGrid->width()) - 45 - used));
    lineGrid->setColWidth(13, 0);
}

void Frm物资采购报销详细信息::layoutWindow()
{
    const int w = pixelsToTwips(width());
    const int h = pixelsToTwips(height());
    const QPoint at = lineGrid->pos();
    // The grid ends 550 twips above the window's bottom and the buttons start at 420, which leaves
    // 130 between them. In a very small window the size stops at 0 instead of turning negative.
    lineGrid->resize(qMax(0, twipsToPixels(w - pixelsToTwips(at.x()) - 60)),
                     qMax(0, twipsToPixels(h - pixelsToTwips(at.y()) - 550)));
    stretchLastColumn();
    const int top = twipsToPixels(h - 420);
    // Placed from the right edge inwards: the plan button's position is taken from where the close
    // button has just been put.
    closeButton->move(width() - closeButton->width() - twipsToPixels(120), top);
    planButton->move(closeButton->x() - planButton->width() - 8, top);
    // A resize therefore closes an open plan; the next showPlan brings the panel up at its new
    // place, just above the buttons.
    planPanel->hide();
    planPanel->move(twipsToPixels(120), top - planPanel->height() - twipsToPixels(30));
}
