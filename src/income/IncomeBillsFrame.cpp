/*
 * Shows a voucher's bills in a grid on the left and the chosen bill's details and item lines in a
 * panel on the right, with a movable splitter between them. The plain list needs formatBills()
 * before showBills(), while showItemisedBills() lays out its own columns. highlightChosenRow()
 * turns the grid's current row into the list index that showInvoice() takes. Places are reckoned
 * in twips and turned into pixels when applied, and layoutInside() records the split that
 * restoreSplit() returns to.
 */
#include "IncomeBillsFrame.h"

#include "AuditControls.h"
#include "income/core/CompactMonths.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/Twips.h"
#include "ui/TypedList.h"

#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace AuditControls;

namespace {

const QFont kUiFont(QStringLiteral("微软雅黑"), 9);
// The headings stand in the order of BillColumn and billColumns(), and all three must change
// together. The bar at the end opens a thirteenth, untitled column, which layBillsOut() gives no
// width.
const QString kBillsFormat = QStringLiteral(
    "<序|<票据簿  |<票据    |<付款人|<摘要|<开票日期   |>金额       |>税额      |>收入       |<开票人|<收款人|<收款日期   |");
// The bills with their items: the same fields, the item and its summary after the payer.
const QString kItemisedFormat = QStringLiteral(
    "<序|<票据簿  |<票据    |<付款人|<项目|<摘要|<开票日期   |>金额       |>税额      |>收入       |<开票人|<收款人|<收款日期   |");
// The double bar makes the untitled column that ItemColumn calls Gap, which puts the account in
// column 8.
const QString kItemsFormat = QStringLiteral(
    "项  目        |摘  要          |单位|数量 |单价   |金额     |税额     ||对应科目         ");
const QColor kHighlight(208, 255, 253);
const QColor kBillTint(240, 240, 200);
const QColor kAccountTint(230, 210, 240);
constexpr int kExtraTwips = 90;
constexpr int kSplitterStepTwips = 150; // an arrow's move of the splitter

QString dayText(const QDateTime &value)
{
    return value.isValid() ? value.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

using AttachedBill = IncomeVouchers::AttachedBill;
using ItemisedBill = IncomeAuditDocument::ItemisedBill;
using InvoiceItem = IncomeVouchers::InvoiceItem;

// The attached bills, one a row, the bill number tinted; the last column stays hidden.
namespace BillColumn {
// Amount is 6 here, followed directly by Tax at 7 and Income at 8, the order billTotals() counts
// on.
enum { Number, Book, Bill, Payer, Summary, Issued, Amount, Tax, Income, Issuer, Receiver, Received, Hidden };
}

QList<ListColumn<AttachedBill>> billColumns()
{
    using Column = ListColumn<AttachedBill>;
    const auto text = [](std::function<QString(const AttachedBill &)> text) { return Column{{}, std::move(text)}; };
    const auto tint = [](const AttachedBill &, int) { return kBillTint; };
    return {Column::numbering({}),
            text([](const AttachedBill &b) { return b.book; }),
            Column{{}, [](const AttachedBill &b) { return b.billText; }, {}, tint},
            text([](const AttachedBill &b) { return b.payer; }),
            text([](const AttachedBill &b) { return b.voucherSummary; }),
            text([](const AttachedBill &b) { return dayText(b.issued); }),
            text([](const AttachedBill &b) { return b.amount.toString(2); }),
            text([](const AttachedBill &b) { return b.tax.toString(2); }),
            text([](const AttachedBill &b) { return IncomeAuditDocument::shownIncome(b.amount, b.tax).toString(2); }),
            text([](const AttachedBill &b) { return b.issuer; }),
            text([](const AttachedBill &b) { return b.receiver; }),
            text([](const AttachedBill &b) { return dayText(b.received); }),
            Column::blank()};
}

// The bills with their items, one item a row; the last column stays hidden.
namespace ItemisedColumn {
// The item column moves the amounts one place to the right, to 7, 8 and 9, so the totals of this
// list must start from this enum's Amount and not from BillColumn's.
enum { Number, Book, Bill, Payer, Item, Summary, Issued, Amount, Tax, Income, Issuer, Receiver, Received, Hidden };
}

QList<ListColumn<ItemisedBill>> itemisedColumns()
{
    using Column = ListColumn<ItemisedBill>;
    const auto text = [](std::function<QString(const ItemisedBill &)> text) { return Column{{}, std::move(text)}; };
    // Amount and tax come from the row, not from its bill: the row's are signed by the bill's
    // state, and a run's go with its first item only. The bill's own amounts would be repeated on
    // each of its item rows.
    return {Column::numbering({}),
            text([](const ItemisedBill &r) { return r.bill.book; }),
            text([](const ItemisedBill &r) { return r.bill.billText; }),
            text([](const ItemisedBill &r) { return r.bill.payer; }),
            text([](const ItemisedBill &r) { return r.item; }),
            text([](const ItemisedBill &r) { return r.summary; }),
            text([](const ItemisedBill &r) { return dayText(r.bill.issued); }),
            text([](const ItemisedBill &r) { return r.amount.toString(2); }),
            text([](const ItemisedBill &r) { return r.tax.toString(2); }),
            text([](const ItemisedBill &r) { return IncomeAuditDocument::shownIncome(r.amount, r.tax).toString(2); }),
            text([](const ItemisedBill &r) { return r.bill.issuer; }),
            text([](const ItemisedBill &r) { return r.bill.receiver; }),
            text([](const ItemisedBill &r) { return r.showsReceipt ? dayText(r.bill.received) : QString(); }),
            Column::blank()};
}

// A bill's item lines; the untitled column stays empty, the account is tinted.
namespace ItemColumn {
enum { Item, Summary, Unit, Quantity, UnitPrice, Amount, Tax, Gap, Account };
}

QList<ListColumn<InvoiceItem>> itemColumns()
{
    using Column = ListColumn<InvoiceItem>;
    const auto text = [](std::function<QString(const InvoiceItem &)> text) { return Column{{}, std::move(text)}; };
    const auto tint = [](const InvoiceItem &, int) { return kAccountTint; };
    // The entries follow the headings in kItemsFormat. An item without a quantity reads "0" rather
    // than staying blank.
    return {text([](const InvoiceItem &i) { return i.item; }),
            text([](const InvoiceItem &i) { return joinSummaryMonths(i.summary); }),
            text([](const InvoiceItem &i) { return i.unit; }),
            text([](const InvoiceItem &i) { return i.quantity ? i.quantity->toPlainString() : QStringLiteral("0"); }),
            text([](const InvoiceItem &i) { return VoucherPages::amountText(i.unitPrice); }),
            text([](const InvoiceItem &i) { return VoucherPages::amountText(i.amount); }),
            text([](const InvoiceItem &i) { return VoucherPages::amountText(i.tax); }),
            Column::blank(),
            Column{{}, [](const InvoiceItem &i) { return i.account; }, {}, tint}};
}

// The totals row's amount, tax and income sums from `amountColumn` on; none when they could not be added up.
QList<TotalCell> billTotals(int amountColumn, const std::optional<IncomeAuditDocument::BillSums> &sums)
{
    if (!sums)
        return {};
    // The three sums go into neighbouring columns: from 6 on they fill 6, 7 and 8 in the plain
    // list, from 7 on they fill 7, 8 and 9 in the itemised one.
    return {{amountColumn, sums->amount}, {amountColumn + 1, sums->tax}, {amountColumn + 2, sums->income}};
}

} // namespace

IncomeBillsFrame::IncomeBillsFrame(QWidget *parent)
    : QGroupBox(QStringLiteral("附件信息（开票信息）"), parent)
{
    setObjectName(QStringLiteral("Frame1"));
    setGeometry(twipsRect(30, 7000, 13500, 3795));
    billsGrid = new FlexGrid(this);
    billsGrid->setObjectName(QStringLiteral("MSFlexGrid1"));
    billsGrid->setFont(kUiFont);
    billsGrid->setGeometry(twipsRect(90, 300, 4800, 3345));
    splitter = new QFrame(this);
    splitter->setObjectName(QStringLiteral("Picture5"));
    splitter->setCursor(Qt::SplitHCursor);
    splitter->setFocusPolicy(Qt::TabFocus); // the keys move it too; a click leaves the focus where it was
    splitter->setGeometry(twipsRect(4890, 180, 30, 3165));
    setBackground(splitter, palette().color(QPalette::Button));
    // The splitter is a plain QFrame with no handlers of its own for dragging or keys, so its
    // events are handled in eventFilter().
    splitter->installEventFilter(this);
    buildInvoicePanel();
    // The callback is looked up when a row is chosen, so it may be set after construction or left
    // empty.
    connect(billsGrid, &FlexGrid::rowChosen, this, [this] {
        if (onBillChosen)
            onBillChosen();
    });
}

void IncomeBillsFrame::buildInvoicePanel()
{
    invoicePanel = new QWidget(this);
    invoicePanel->setObjectName(QStringLiteral("Picture2"));
    invoicePanel->setGeometry(twipsRect(4920, 300, 8355, 3345));
    const char *captions[6] = {"付款人：", "开票日期：", "收款人：", "收款日期：", "开票人：", "票据编号 :"};
    QLabel **values[6] = {&payerLabel, &issuedLabel, &receiverLabel, &receivedLabel, &issuerLabel, &billNumberLabel};
    // Three captions to a row, each with its value 900 twips to its right. For i = 4 the left is
    // 30 + 1 * 2760 = 2790 and the top 60 + 1 * 300 = 360. The two arrays are paired by index, so
    // a caption moves together with its label.
    for (int i = 0; i < 6; ++i) {
        const int left = 30 + (i % 3) * 2760;
        const int top = 60 + (i / 3) * 300;
        label(invoicePanel, QStringLiteral("Label7(%1)").arg(i), QString::fromUtf8(captions[i]),
              twipsRect(left, top, 900, 255));
        *values[i] = label(invoicePanel, QStringLiteral("Label8(%1)").arg(i), {}, twipsRect(left + 900, top, 1830, 255));
    }
    itemsGrid = new FlexGrid(invoicePanel);
    itemsGrid->setObjectName(QStringLiteral("MSFlexGrid3"));
    itemsGrid->setFont(kUiFont);
    itemsGrid->setGeometry(twipsRect(30, 690, 8265, 2175));
    setFormatString(itemsGrid, kItemsFormat);
    // The blanks size the columns; centred with the heading they would push it out of a narrow column.
    for (int c = 0; c < itemsGrid->cols(); ++c)
        itemsGrid->setTextMatrix(0, c, itemsGrid->textMatrix(0, c).trimmed());
    itemsGrid->setColAlignment(0, FlexGrid::LeftCenter);
    itemsGrid->setColAlignment(1, FlexGrid::LeftCenter);
    itemsGrid->setColAlignment(2, FlexGrid::CenterCenter);
    itemsGrid->setColAlignment(8, FlexGrid::LeftCenter);
}

void IncomeBillsFrame::clear()
{
    // Row 0 holds the headings, so one row is an empty list.
    billsGrid->setRows(1);
    itemsGrid->setRows(1);
    for (QLabel *l : {payerLabel, issuedLabel, receiverLabel, receivedLabel, issuerLabel, billNumberLabel})
        l->clear();
}

void IncomeBillsFrame::layBillsOut(const QString &format)
{
    FlexGrid *grid = billsGrid;
    // Going down to one row and one column first keeps the new format from building on the layout
    // before it: the itemised list has 14 columns, the plain one 13.
    grid->setRows(1);
    grid->setCols(1);
    setFormatString(grid, format);
    centreHeadings(grid);
    grid->setColWidth(grid->cols() - 1, 0);
}

void IncomeBillsFrame::formatBills()
{
    layBillsOut(kBillsFormat);
    billsGrid->setMergeCells(FlexGrid::MergeRestrictColumns);
    // Columns 1 and 2 are the book and the bill. showBills() applies the merges once the rows are
    // filled.
    billsGrid->setMergeCol(1, true);
    billsGrid->setMergeCol(2, true);
}

void IncomeBillsFrame::formatItems()
{
    itemsGrid->setRows(1);
    centreHeadings(itemsGrid);
}

void IncomeBillsFrame::showBills(const QList<AttachedBill> &bills,
                                 const std::optional<IncomeAuditDocument::BillSums> &sums)
{
    billsGrid->setRedraw(false);
    // A row number from the former list means nothing in the new one; zero tells
    // highlightChosenRow() that there is no tint to take off.
    m_highlightedRow = 0;
    const auto list = makeTypedList(bills, billColumns());
    if (!bills.isEmpty())
        list->addTotalsRow(1, billTotals(BillColumn::Amount, sums));
    list->show(billsGrid, kExtraTwips);
    // The bills start below the headings, so with 3 bills this makes row 3, the last bill, the
    // current one.
    if (!bills.isEmpty())
        billsGrid->setRow(int(bills.size()));
    // Merging depends on the cells' texts, so it comes after the rows are in the grid.
    billsGrid->applyMerges();
    billsGrid->setRedraw(true);
}

// Replaces the columns as well as the rows. Going back to the plain list therefore takes
// formatBills() first, as showBills() fills whatever columns the grid has.
void IncomeBillsFrame::showItemisedBills(const QList<ItemisedBill> &rows,
                                         const std::optional<IncomeAuditDocument::BillSums> &sums)
{
    m_highlightedRow = 0;
    billsGrid->setRedraw(false);
    layBillsOut(kItemisedFormat);
    const auto list = makeTypedList(rows, itemisedColumns());
    if (!rows.isEmpty())
        list->addTotalsRow(1, billTotals(ItemisedColumn::Amount, sums));
    list->show(billsGrid, kExtraTwips);
    billsGrid->setRedraw(true);
}

// `listedCount` is the number of bills, without the totals row. With 3 bills, row 2 gives index 1,
// while the headings in row 0 and the totals in row 4 give nothing and leave the former highlight
// in place.
std::optional<int> IncomeBillsFrame::highlightChosenRow(int listedCount)
{
    FlexGrid *grid = billsGrid;
    const int row = grid->row();
    if (row < 1 || row > listedCount)
        return std::nullopt;
    const int last = grid->cols() - 1;
    grid->setRedraw(false);
    // The grid may have been emptied or shortened since the row was tinted, so the row number is
    // checked against the present rows.
    if (m_highlightedRow > 0 && m_highlightedRow < grid->rows())
        grid->tintRow(m_highlightedRow, 1, last, palette().color(QPalette::Base));
    m_highlightedRow = row;
    grid->tintRow(row, 1, last, kHighlight);
    grid->setRedraw(true);
    return row - 1;
}

void IncomeBillsFrame::showInvoice(int row, const IncomeVouchers::AttachedBill &bill, bool showsReceipt)
{
    FlexGrid *grid = billsGrid;
    // `row` is an index into the list, and the headings take up grid row 0.
    const int gridRow = row + 1;
    grid->setRow(gridRow);
    grid->setCol(0);
    grid->setRowSel(gridRow);
    // The selection runs from column 0 to the last visible column; the one after it is the hidden
    // column.
    grid->setColSel(grid->cols() - 2);
    payerLabel->setText(bill.payer);
    issuedLabel->setText(dayText(bill.issued));
    receiverLabel->setText(bill.receiver);
    receivedLabel->setText(showsReceipt ? dayText(bill.received) : QString());
    issuerLabel->setText(bill.issuer);
    billNumberLabel->setText(bill.billText);
}

void IncomeBillsFrame::showItems(const QList<InvoiceItem> &items,
                                 const std::optional<IncomeAuditDocument::ItemSums> &sums)
{
    FlexGrid *grid = itemsGrid;
    const QFontMetrics metrics(font());
    grid->setRows(1);
    // Narrow again for every bill, never narrower than its heading.
    grid->setColWidth(ItemColumn::Summary,
                      qMax(700, twips(metrics.horizontalAdvance(grid->textMatrix(0, ItemColumn::Summary))) + kExtraTwips));
    const auto list = makeTypedList(items, itemColumns());
    QList<TotalCell> amounts;
    // Without sums the totals row still appears, with no amounts in it. Unlike the bill lists,
    // this grid gets the row even when there are no items.
    if (sums)
        amounts = {{ItemColumn::Amount, sums->amount}, {ItemColumn::Tax, sums->tax}};
    list->addTotalsRow(ItemColumn::Item, amounts);
    list->show(grid, kExtraTwips);
}

void IncomeBillsFrame::layoutInside()
{
    // The panel keeps its width and goes to the right edge, and the grid takes what is left. In a
    // frame 13500 wide with a panel of 8355, the panel starts at 5105, the grid is 13500 - 90 -
    // 8355 - 75 = 4980 wide and the splitter stands at 5070, give or take the rounding to pixels.
    setLeft(invoicePanel, twips(width()) - twips(invoicePanel->width()) - 40);
    setWidth(billsGrid, twips(width()) - twips(billsGrid->x()) - twips(invoicePanel->width()) - 75);
    // These widths are what restoreSplit() goes back to. As the panel's present width is used, a
    // call after a drag makes the dragged split the one restored.
    m_savedBillsGridWidth = twips(billsGrid->width());
    m_savedInvoicePanelWidth = twips(invoicePanel->width());
    setLeft(splitter, twips(billsGrid->x()) + twips(billsGrid->width()));
}

bool IncomeBillsFrame::eventFilter(QObject *watched, QEvent *event)
{
    // True swallows the event, which happens for the keys that splitterKey() uses. Mouse and focus
    // events give false and go on to the splitter's own handling.
    if (watched == splitter && splitterEvent(event))
        return true;
    return QGroupBox::eventFilter(watched, event);
}

// The mouse drags the splitter and a double-click restores the split; Tab reaches it, where the
// arrows move it and Return or Space restore the split.
bool IncomeBillsFrame::splitterEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_splitterDragging = true;
        // Remembers where within the splitter it was gripped, so that it does not jump to put its
        // left edge under the mouse.
        m_splitterStartX = twips(int(static_cast<QMouseEvent *>(event)->position().x()));
        showSplitterHeld();
        break;
    case QEvent::MouseMove:
        // The mouse position is relative to the splitter, which itself moves during the drag, so
        // the splitter's place is added and the grip taken off. At 4890, gripped at 15 with the
        // mouse now at 165, it goes to 4890 + 165 - 15 = 5040.
        if (m_splitterDragging)
            moveSplitterTo(twips(splitter->x()) + twips(int(static_cast<QMouseEvent *>(event)->position().x()))
                           - m_splitterStartX);
        break;
    case QEvent::MouseButtonRelease:
        m_splitterDragging = false;
        showSplitterHeld();
        break;
    // Qt sends this in place of the second press, so no drag is under way and a small move before
    // the release leaves the restored split alone.
    case QEvent::MouseButtonDblClick:
        restoreSplit();
        break;
    case QEvent::KeyPress:
        return splitterKey(static_cast<const QKeyEvent *>(event));
    // Qt has moved the focus by the time these arrive, so hasFocus() already gives the new state.
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        showSplitterHeld();
        break;
    default:
        break;
    }
    return false;
}

// Dark while the mouse drags the splitter or the keys are on it.
void IncomeBillsFrame::showSplitterHeld()
{
    setBackground(splitter, palette().color(m_splitterDragging || splitter->hasFocus() ? QPalette::Dark : QPalette::Button));
}

bool IncomeBillsFrame::splitterKey(const QKeyEvent *key)
{
    // Keys on the number pad carry KeypadModifier, so its arrows and Enter work too. With Shift,
    // Ctrl or Alt held the key is left to others.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Left:
        moveSplitterTo(twips(splitter->x()) - kSplitterStepTwips);
        return true;
    case Qt::Key_Right:
        moveSplitterTo(twips(splitter->x()) + kSplitterStepTwips);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        restoreSplit();
        return true;
    default:
        return false;
    }
}

void IncomeBillsFrame::moveSplitterTo(int left)
{
    // Keeps some of both sides in view: in a frame 13500 wide, 100 becomes 500 and 13200 becomes
    // 12500. The right limit is applied last, so it wins in a frame narrower than 1500, where the
    // result falls below 500.
    left = qMax(left, 500);
    left = qMin(left, twips(width()) - 1000);
    splitter->move(twipsToPixels(left), splitter->y());
    billsGrid->resize(twipsToPixels(left - twips(billsGrid->x())), billsGrid->height());
    invoicePanel->move(twipsToPixels(left + twips(splitter->width())), invoicePanel->y());
    // The panel's width is worked out from its new place, so the move must come first. It then
    // ends 45 twips short of the frame's right edge.
    invoicePanel->resize(twipsToPixels(twips(width()) - twips(invoicePanel->x()) - 45), invoicePanel->height());
}

void IncomeBillsFrame::restoreSplit()
{
    // Needs the widths layoutInside() saved. Grid, splitter and panel are set in this order
    // because the splitter is placed by the grid's width and the panel by where the splitter has
    // just gone.
    billsGrid->resize(twipsToPixels(m_savedBillsGridWidth), billsGrid->height());
    splitter->move(billsGrid->x() + twipsToPixels(m_savedBillsGridWidth), splitter->y());
    invoicePanel->move(splitter->x() + splitter->width(), invoicePanel->y());
    invoicePanel->resize(twipsToPixels(m_savedInvoicePanelWidth), invoicePanel->height());
}
