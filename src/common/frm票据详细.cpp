/*
 * A modal window on one bill book: its bills at the left, a preview of the chosen one at the
 * right, and a detail list that can be laid over the preview. Command2_Click reads the book into
 * m_document, lets the book's type pick the ordinary or the fixed-value preview, fills the list
 * and leaves no bill chosen; a chosen row then goes to previewCurrent. Both lists are read through
 * readBills. Activation of the window reads the book again, so m_skipActivation marks the
 * activations that its own boxes cause.
 */
#include "frm票据详细.h"


#include "common/LoginStatusBar.h"
#include "base/DateText.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/NamedWidgets.h"
#include "ui/PlainColumns.h"
#include "ui/Twips.h"
#include "reporting/frmToExcel.h"
#include "session/core/LoginRecord.h"
#include "session/Presenter.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedLayout>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cmath>

using namespace BookDetail;

namespace {

constexpr auto kFailure = Presenter::FailureForm::NumberAndDescription;
const QString kDetailTitle = QStringLiteral("票据开票明细");

// Blanks after each item heading, and its alignment, in the order of kItemColumns.
const int kHeadingBlanks[] = {23, 5, 5, 5, 0, 2, 2, 6};
// Indexed by a column's position in kItemColumns, not by its place in the grid. A column added to
// kItemColumns needs an entry here and in kHeadingBlanks.
const FlexGrid::Alignment kItemAlignment[] = {FlexGrid::CenterCenter, FlexGrid::LeftCenter, FlexGrid::LeftCenter,
                                              FlexGrid::LeftCenter,   FlexGrid::CenterCenter, FlexGrid::RightCenter,
                                              FlexGrid::RightCenter,  FlexGrid::RightCenter};

// The list's tint and the legend labels both take these constants, so the two cannot drift apart.
const QColor kWrittenOffColour(255, 224, 192);
const QColor kAuditedColour(192, 255, 192);
const QColor kVoidColour(255, 255, 0);
const QString kSummary = QStringLiteral("摘要");

// The tint of a bill list line, as the legend shows it.
QColor markColour(Mark mark)
{
    switch (mark) {
    case Mark::WrittenOff: return kWrittenOffColour;
    case Mark::VoucherAudited: return kAuditedColour;
    case Mark::Void: return kVoidColour;
    case Mark::None: break;
    }
    // A default QColor is invalid and carries no colour, which is what an unmarked bill gets.
    return {};
}

ListColumn<Bill> textColumn(std::function<QString(const Bill &)> text)
{
    return PlainColumns::text<Bill>(std::move(text));
}

ListColumn<Bill> numberColumn()
{
    return PlainColumns::numbering<Bill>();
}

QList<ListColumn<ListedBill>> billColumns()
{
    ListColumn<ListedBill> line = PlainColumns::text<ListedBill>([](const ListedBill &b) { return listLine(b).text; });
    line.tint = [](const ListedBill &b, int) { return markColour(b.mark); };
    return {PlainColumns::numbering<ListedBill>(), line};
}

QList<ListColumn<Bill>> detailColumns()
{
    // The order must follow the headings set in buildDetailPanel: eleven columns here, eleven
    // headings there.
    return {numberColumn(),
            textColumn([](const Bill &b) { return b.number; }),
            textColumn([](const Bill &b) { return b.payer; }),
            textColumn([](const Bill &b) { return amountText(b); }),
            textColumn([](const Bill &b) { return shortDateText(b.use.issued.date()); }),
            textColumn([](const Bill &b) { return shortDateText(b.use.paid.date()); }),
            textColumn([](const Bill &b) { return b.department; }),
            textColumn([](const Bill &b) { return b.receiver; }),
            textColumn([](const Bill &b) { return shortDateText(b.refunded.date()); }),
            textColumn([](const Bill &b) { return shortDateText(b.use.voided.date()); }),
            textColumn([](const Bill &b) { return statusText(b); })};
}

// Every column as wide as its widest text: the detail list's numbers, names and states are read in
// full.
void widenToAllTexts(FlexGrid *grid)
{
    for (int c = 0; c < grid->cols(); ++c)
        widenToTexts(grid, c, grid->fontMetrics());
}

QLabel *legendLabel(QWidget *parent, int index, const QString &text, const QColor &colour)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("Label1(%1)").arg(index));
    // A label does not fill its own background by default; without this the legend colour would
    // not show.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

frm票据详细::frm票据详细()
{
    setObjectName(QStringLiteral("frm票据详细"));
    setWindowTitle(QStringLiteral("票据详细"));
    // Set before the controls are built, because buildFixedPreview takes its font family from the
    // window's font.
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setModal(true);
    buildControls();
    resize(twipsToPixels(17400), twipsToPixels(9600)); // room for the detail list's eleven columns
}

QWidget *frm票据详细::buildOrdinaryPreview()
{
    m_ordinaryPreview = new QWidget(this);
    m_ordinaryPreview->setObjectName(QStringLiteral("Picture1"));
    auto *grid = new QGridLayout(m_ordinaryPreview);
    // The position of a caption is also the index of its box in m_previewEdits. previewCurrent
    // fills the boxes by the same order (payer, date, total, department, issuer), so a change here
    // has to be made there too.
    const QStringList captions = {QStringLiteral("付款人（单位）"), QStringLiteral("开票日期"), QStringLiteral("合计金额"),
                                  QStringLiteral("开票部门"), QStringLiteral("开票人")};
    for (int i = 0; i < 5; ++i) {
        m_previewEdits[i] = new QLineEdit(m_ordinaryPreview);
        m_previewEdits[i]->setObjectName(QStringLiteral("Text3(%1)").arg(i));
        m_previewEdits[i]->setReadOnly(true);
    }
    grid->addWidget(new QLabel(captions[0], m_ordinaryPreview), 0, 0);
    grid->addWidget(m_previewEdits[0], 0, 1);
    grid->addWidget(new QLabel(captions[1], m_ordinaryPreview), 0, 2);
    grid->addWidget(m_previewEdits[1], 0, 3);
    m_itemGrid = new FlexGrid(m_ordinaryPreview);
    m_itemGrid->setObjectName(QStringLiteral("MSFlexGrid1"));
    grid->addWidget(m_itemGrid, 1, 0, 1, 4);
    grid->setRowStretch(1, 1);
    grid->addWidget(new QLabel(captions[2], m_ordinaryPreview), 2, 0);
    grid->addWidget(m_previewEdits[2], 2, 1);
    grid->addWidget(new QLabel(captions[3], m_ordinaryPreview), 3, 0);
    grid->addWidget(m_previewEdits[3], 3, 1);
    grid->addWidget(new QLabel(captions[4], m_ordinaryPreview), 3, 2);
    grid->addWidget(m_previewEdits[4], 3, 3);
    return m_ordinaryPreview;
}

QWidget *frm票据详细::buildFixedPreview()
{
    m_fixedPreview = new QWidget(this);
    m_fixedPreview->setObjectName(QStringLiteral("Picture2"));
    // Makes a centred label whose text is only a start value: showType sets the caption and the
    // face value for the book, and previewCurrent sets the number for the chosen bill.
    const auto label = [this](int index) {
        auto *l = new QLabel(QStringLiteral("定额"), m_fixedPreview);
        l->setObjectName(QStringLiteral("Label1(%1)").arg(index));
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    m_fixedCaption = label(10);
    m_fixedCaption->setFont(QFont(font().family(), 16, QFont::Bold));
    auto *area = new QLabel(m_fixedPreview);
    area->setObjectName(QStringLiteral("Label1(11)"));
    area->setFrameShape(QFrame::Box);
    m_faceValue = label(12);
    m_faceValue->setFont(QFont(font().family(), 20, QFont::Bold));
    m_fixedNumber = label(13);
    auto *column = new QVBoxLayout(m_fixedPreview);
    column->addWidget(m_fixedCaption);
    column->addWidget(area, 1);
    column->addWidget(m_faceValue);
    column->addWidget(m_fixedNumber);
    return m_fixedPreview;
}

QWidget *frm票据详细::buildDetailPanel()
{
    m_detailPanel = new QWidget(this);
    m_detailPanel->setObjectName(QStringLiteral("Picture3"));
    m_detailPanel->setAutoFillBackground(true); // it lies over the preview, which must not show through
    m_detailGrid = new FlexGrid(m_detailPanel);
    m_detailGrid->setObjectName(QStringLiteral("MSFlexGrid2"));
    setFormatString(m_detailGrid, QStringLiteral("<序|<票据号码|<付款人|>付款金额|<开票日期|<收款日期|<收款部门|<收款人|"
                                             "<退票日期|<作废日期|<票据状态"));
    m_detailGrid->setRows(1);
    auto *exportButton = namedButton(m_detailPanel, QStringLiteral("Command6"), QStringLiteral("输出EXCEL"));
    auto *close = namedButton(m_detailPanel, QStringLiteral("Command4"), QStringLiteral("关闭"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(close);
    auto *column = new QVBoxLayout(m_detailPanel);
    column->addWidget(m_detailGrid, 1);
    column->addLayout(buttons);
    connect(exportButton, &QPushButton::clicked, this, [this] { exportDetail(); });
    // Only the panel is hidden. The preview beneath it was never taken away and comes back to view
    // as it was.
    connect(close, &QPushButton::clicked, this, [this] { m_detailPanel->hide(); });
    return m_detailPanel;
}

QWidget *frm票据详细::buildRangeFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("查询范围设置"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(frame);
    // filter() casts a button's position straight to a Filter, so these captions have to stay in
    // the order of that enum.
    const QStringList captions = {QStringLiteral("全部"), QStringLiteral("全部已开"), QStringLiteral("全部未开"),
                                  QStringLiteral("全部作废"), QStringLiteral("全部预开"), QStringLiteral("按开票日期")};
    for (int i = 0; i < 6; ++i) {
        m_filterOptions[i] = new QRadioButton(captions[i], frame);
        m_filterOptions[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        // Three buttons to a row: button 4 lands in row 1, column 1.
        grid->addWidget(m_filterOptions[i], i / 3, i % 3);
    }
    m_filterOptions[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        m_dateEdits[i] = new QLineEdit(frame);
        m_dateEdits[i]->setObjectName(QStringLiteral("Text2(%1)").arg(i));
    }
    // The two dates are read only while the last option, by issue date, is chosen; otherwise their
    // text is not even checked.
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("从"), frame));
    dates->addWidget(m_dateEdits[0]);
    dates->addWidget(new QLabel(QStringLiteral("至"), frame));
    dates->addWidget(m_dateEdits[1]);
    grid->addLayout(dates, 2, 0, 1, 3);
    auto *refresh = namedButton(frame, QStringLiteral("Command2"), QStringLiteral("刷新"));
    auto *detail = namedButton(frame, QStringLiteral("Command3"), QStringLiteral("显示票据明细"));
    grid->addWidget(refresh, 0, 3);
    grid->addWidget(detail, 1, 3);
    connect(refresh, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(detail, &QPushButton::clicked, this, [this] { showDetailList(); });
    return frame;
}

void frm票据详细::buildControls()
{
    m_bookEdit = new QLineEdit(this);
    m_bookEdit->setObjectName(QStringLiteral("Text1"));
    m_billGrid = new FlexGrid(this);
    m_billGrid->setObjectName(QStringLiteral("MSFlexGrid3"));
    setFormatString(m_billGrid, QStringLiteral("<序  |<票据编号                     "));
    m_billGrid->setRows(1);
    m_billGrid->setSelectionMode(FlexGrid::SelectionByRow);
    auto *legendRow = new QHBoxLayout;
    auto *legendCaption = new QLabel(QStringLiteral("图例："), this);
    legendCaption->setObjectName(QStringLiteral("Label1(14)"));
    legendRow->addWidget(legendCaption);
    m_legendLabels[0] = legendLabel(this, 15, QStringLiteral("已核销"), kWrittenOffColour);
    m_legendLabels[1] = legendLabel(this, 16, QStringLiteral("凭证已获取"), kAuditedColour);
    m_legendLabels[2] = legendLabel(this, 17, QStringLiteral("票据已作废"), kVoidColour);
    for (QLabel *l : m_legendLabels)
        legendRow->addWidget(l);
    auto *left = new QVBoxLayout;
    auto *bookRow = new QHBoxLayout;
    bookRow->addWidget(new QLabel(QStringLiteral("票据本编号"), this));
    bookRow->addWidget(m_bookEdit);
    left->addLayout(bookRow);
    left->addWidget(new QLabel(QStringLiteral("票据列表"), this));
    left->addWidget(m_billGrid, 1);
    left->addLayout(legendRow);
    auto *place = new QStackedLayout;
    // All the stacked widgets may be visible at once in this mode, which lets the detail panel lie
    // over a preview. Which one is seen is therefore decided by hide, show and raise in this
    // class, not by the layout's current index.
    place->setStackingMode(QStackedLayout::StackAll);
    place->addWidget(buildOrdinaryPreview());
    place->addWidget(buildFixedPreview());
    place->addWidget(buildDetailPanel());
    // With these two hidden, the window starts on the ordinary preview until showType picks one by
    // the book's type.
    m_detailPanel->hide();
    m_fixedPreview->hide();
    auto *exit = namedButton(this, QStringLiteral("Command1"), QStringLiteral("退出"));
    auto *foot = new QHBoxLayout;
    foot->addWidget(buildRangeFrame(), 1);
    foot->addWidget(exit, 0, Qt::AlignBottom);
    auto *right = new QVBoxLayout;
    right->addLayout(place, 1);
    right->addLayout(foot);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(makePanelStatusBar(this, {QStringLiteral("部门"), LoginRecord.LoginDeptName,
                                                QStringLiteral("岗位"), LoginRecord.LoginPostName}));
    connect(m_billGrid, &FlexGrid::rowChosen, this, [this] { previewCurrent(); });
    connect(exit, &QPushButton::clicked, this, [this] { close(); });
}

// The base class handles the event first. After that an activation counts as the user coming to
// the window, on opening or from elsewhere, and the book is read again so that changes made
// meanwhile appear.
bool frm票据详细::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate) {
        // A box of our own closing gives the activation back: that is no return from elsewhere.
        if (m_skipActivation)
            m_skipActivation = false;
        else
            Command2_Click();
    }
    return handled;
}

void frm票据详细::tell(const QString &text)
{
    // Set before the box is shown, as closing the box is what activates this window again. If the
    // window is not active now, there is no activation to give back, and a flag left set would
    // swallow a real one later.
    m_skipActivation = isActiveWindow();
    Presenter::show(Outcome::refused(text), this);
}

Filter frm票据详细::filter() const
{
    for (int i = 0; i < 6; ++i) {
        if (m_filterOptions[i]->isChecked())
            return static_cast<Filter>(i);
    }
    return Filter::All;
}

// Reads the book for the bill list or for the detail list, by the same filter and date checks.
// False means that nothing usable was read and the user has been told, so callers stop there. For
// filters other than the issue date, both dates are passed on as invalid QDates.
bool frm票据详细::readBills(bool forBillList)
{
    QDate from;
    QDate to;
    if (filter() == Filter::ByIssueDate) {
        const std::optional<QDate> first = typedDate(m_dateEdits[0]->text());
        const std::optional<QDate> last = typedDate(m_dateEdits[1]->text());
        if (!first || !last) {
            tell(QStringLiteral("你输入了非法日期"));
            return false;
        }
        from = *first;
        to = *last;
        // Equal dates pass and make a range of one day.
        if (from > to) {
            tell(reversedRangeText(QStringLiteral("开票日期")));
            return false;
        }
    }
    // A failure's box hands the activation back, as a refusal's does.
    m_skipActivation = isActiveWindow();
    FlexGrid *list = forBillList ? m_billGrid : m_detailGrid;
    const bool read = Presenter::run([&] {
        // The list waits for the rows read, so that the old rows going first do not lay it out
        // empty and then full again; it shows them before any box.
        list->setRedraw(false);
        // The guard turns drawing on again on each way out of this function, an exception
        // included; otherwise a failed read would leave the list frozen.
        const auto shown = qScopeGuard([list] { list->setRedraw(true); });
        return forBillList ? m_document.refresh(m_bookEdit->text(), filter(), from, to)
                           : m_document.readDetail(m_bookEdit->text(), filter(), from, to);
    }, this, kFailure);
    // No failure box appeared, so no activation of our own is coming. The flag must go, or the
    // next real return to the window would not refresh it.
    if (read)
        m_skipActivation = false;
    return read;
}

void frm票据详细::layItemColumns(const QStringList &columns)
{
    // A refresh of a book of the same type keeps the grid as laid, so that it is not drawn anew:
    // only the last bill's lines go, with the rest of the preview (leaveNoBillChosen). A heightened
    // line is held by the grid, not followed.
    if (m_itemList && columns == m_itemColumns) {
        // The columns are the same but the grid may have been resized since, so the summary's
        // share is worked out again.
        fitSummaryColumn();
        return;
    }
    m_itemColumns = columns;
    m_itemLines.clear();
    // Builds a new typed list from m_itemColumns, so it has to come after the columns are
    // assigned. The lines are emptied first because they belong to the former book.
    showItemLines();
    m_itemGrid->setFixedCols(0);
    m_itemGrid->setCols(columns.size());
    m_itemGrid->setFixedRows(1);
    const QFontMetrics metrics(font());
    // Is -1 when the type has no summary column; fitSummaryColumn and wrapSummaries then do
    // nothing.
    m_summaryCol = columns.indexOf(kSummary);
    for (int c = 0; c < columns.size(); ++c) {
        // Each column name of a type has to occur in kItemColumns, since k is the index into both
        // fixed tables.
        const int k = kItemColumns.indexOf(columns[c]);
        // The blanks serve only the measuring: the column gets the width of the name plus its
        // blanks, while the cell shows the bare name.
        const QString heading = columns[c] + QString(kHeadingBlanks[k], u' ');
        m_itemGrid->setTextMatrix(0, c, columns[c]);
        m_itemGrid->setFixedAlignment(c, FlexGrid::CenterCenter);
        m_itemGrid->setColAlignment(c, kItemAlignment[k]);
        m_itemGrid->setColWidth(c, pixelsToTwips(metrics.horizontalAdvance(heading)));
    }
    fitSummaryColumn();
}

// Shows the item lines, each column but the summary widened to its texts.
void frm票据详细::showItemLines()
{
    QList<ListColumn<QStringList>> columns;
    for (const QString &column : std::as_const(m_itemColumns)) {
        const int k = kItemColumns.indexOf(column);
        ListColumn<QStringList> shown;
        // value(k) gives an empty text for a line with fewer cells, where at(k) would not allow
        // it. A line's cells lie in the order of kItemColumns, so k is looked up there and not
        // taken from the grid column.
        shown.text = [k](const QStringList &cells) { return cells.value(k); };
        // The summary is left out of the widening because it takes the width the others leave and
        // wraps its text.
        shown.widened = column != kSummary;
        columns.append(shown);
    }
    m_itemList = makeTypedList(m_itemLines, columns);
    m_itemList->show(m_itemGrid);
}

void frm票据详细::fitSummaryColumn()
{
    const int col = m_summaryCol;
    if (col < 0 || col >= m_itemGrid->cols())
        return;
    // Widths are in twips. In a grid 9000 wide whose other columns take 5000, the summary gets
    // 9000 - 5000 - 300 = 3700; if the others take 9000, the result is negative and the minimum
    // applies.
    int others = 0;
    for (int c = 0; c < m_itemGrid->cols(); ++c) {
        if (c != col)
            others += m_itemGrid->colWidth(c);
    }
    // Never narrower than a pixel: the line count divides by this width.
    m_itemGrid->setColWidth(col, qMax(kTwipsPerPixel, pixelsToTwips(m_itemGrid->width()) - others - 300));
}

void frm票据详细::showType(const BookType &type)
{
    // Kept for previewCurrent, which has to know which of the two previews to fill. The caption
    // and face value belong to the whole book, so they are set here and not for each bill.
    m_fixedType = type.fixedValue;
    if (type.fixedValue) {
        m_fixedCaption->setText(QStringLiteral("定额") + type.category);
        m_faceValue->setText(type.faceValue.toPlainString() + QStringLiteral("元"));
    } else {
        layItemColumns(type.itemColumns);
    }
    QWidget *shown = type.fixedValue ? m_fixedPreview : m_ordinaryPreview;
    (type.fixedValue ? m_ordinaryPreview : m_fixedPreview)->hide();
    shown->show();
    // This brings the preview in front of its siblings, the detail panel among them, so the panel
    // has to be raised after it and not before.
    shown->raise();
    // An open detail list stays in front until it is closed, also over a refresh.
    if (m_detailPanel->isVisibleTo(this))
        m_detailPanel->raise();
}

void frm票据详细::fillList()
{
    // Drawing is held back until the rows and both widths are set, so that the list is painted
    // once in its final form.
    m_billGrid->setRedraw(false);
    makeTypedList(m_document.bills(), billColumns())->show(m_billGrid);
    // A book's lines are read in full without each one measured: the last number and the longest
    // lines are as wide as any.
    const QFontMetrics metrics = m_billGrid->fontMetrics();
    // For a book of 120 bills, only the text 120 is measured for this column.
    widenToLongestTexts(m_billGrid, 0, {QString::number(m_document.bills().size())}, metrics);
    widenToLongestTexts(m_billGrid, 1, longestLines(m_document.bills()), metrics);
    m_billGrid->setRedraw(true);
}

void frm票据详细::Command2_Click()
{
    if (!readBills(true))
        return;
    // No type means that the book was not found. The list and preview are still brought up to date
    // before the message, so the former book's preview does not stand behind the box.
    if (!m_document.type()) {
        fillList();
        leaveNoBillChosen();
        tell(QStringLiteral("未找到对应票据入库单"));
        return;
    }
    // The type goes first: it lays the item columns and sets m_fixedType, both of which the
    // preview of a bill depends on.
    showType(*m_document.type());
    fillList();
    leaveNoBillChosen();
}

// The list is read anew, as after its emptying to the headings: no bill of it is chosen, so none
// stays highlighted or previewed until the user chooses one.
void frm票据详细::leaveNoBillChosen()
{
    // Row 0 is the heading row. previewCurrent ignores rows below 1, so this cannot start a
    // preview.
    m_billGrid->setRow(0);
    clearPreview();
    m_fixedNumber->clear();
}

// The ordinary preview's boxes and item lines emptied; the item grid keeps its columns.
void frm票据详细::clearPreview()
{
    for (QLineEdit *box : m_previewEdits)
        box->clear();
    // An already empty grid is left alone, which spares building and showing its list again.
    if (!m_itemLines.isEmpty()) {
        m_itemLines.clear();
        showItemLines();
    }
}

void frm票据详细::previewCurrent()
{
    // Row 1 is the first bill, at index 0. The heading row, and rows beyond the bills read, are
    // passed over.
    const int row = m_billGrid->row();
    if (row < 1 || row > m_document.bills().size())
        return;
    const ListedBill &bill = m_document.bills().at(row - 1);
    if (m_fixedType) {
        m_fixedNumber->setText(bill.number);
        return;
    }
    clearPreview();
    // Hidden while lines, widths and row heights change in several steps, so that the steps
    // between are not seen.
    m_itemGrid->hide();
    Presenter::run([&] { return m_document.readPreview(bill.id); }, this, kFailure);
    const Preview &shown = m_document.preview();
    const QStringList values = {shown.payer, shown.issued, shown.total, shown.department, shown.issuer};
    for (int i = 0; i < 5; ++i)
        m_previewEdits[i]->setText(values[i]);
    m_itemLines.assign(shown.items);
    // The order matters: showing the lines widens the other columns to their texts,
    // fitSummaryColumn then gives the summary what is left, and wrapSummaries measures the texts
    // against that width.
    showItemLines();
    fitSummaryColumn();
    wrapSummaries();
    m_itemGrid->show();
    if (m_itemLines.isEmpty()) {
        // The grid keeps one empty line below its headings.
        m_itemLines.append(QStringList());
        // The added line has no cells and so shows as blanks. It still counts as a line, so the
        // next clearPreview removes it.
        showItemLines();
    }
}

// A summary wider than its column has its commas widened, so that it breaks, and its row heightened.
void frm票据详细::wrapSummaries()
{
    const int col = m_summaryCol;
    if (col < 0 || col >= m_itemGrid->cols())
        return;
    // Two positions for one column: col is its place in the grid, k its place in a line's cells.
    const int k = kItemColumns.indexOf(kSummary);
    const QFontMetrics metrics(font());
    const int width = qMax(1, m_itemGrid->colWidth(col));
    const int lineHeight = pixelsToTwips(metrics.boundingRect(QStringLiteral("涛")).height());
    QList<std::pair<int, int>> heights; // line, twips
    int line = 0;
    // The texts change before a row's height turns the grid's rows into texts.
    m_itemLines.editEach([&](QStringList &cells) {
        // Counted before the early returns, so that the number keeps in step with the line even
        // when a line is skipped.
        const int at = line++;
        if (cells.size() <= k)
            return false;
        QString &text = cells[k];
        // Measured before the commas change. At a column width of 3000 twips, a text of 2900 is
        // left alone. One of 2950 gets wide commas, but ceil(2950 / 3000) is one line and the
        // height stays. One of 7000 needs three lines, and its row becomes three and a half line
        // heights.
        const int textWidth = pixelsToTwips(metrics.horizontalAdvance(text));
        if (textWidth <= width - 90)
            return false;
        text.replace(u',', QStringLiteral("，"));
        const int lines = int(std::ceil(double(textWidth) / width));
        if (lines > 1)
            heights.append({at, lineHeight * lines + lineHeight / 2});
        return true;
    });
    // Lines count from 0, but row 0 of the grid holds the headings, hence the one added.
    for (const auto &[line, height] : std::as_const(heights))
        m_itemGrid->setRowHeight(line + 1, height);
    m_itemGrid->viewport()->update();
}

void frm票据详细::showDetailList()
{
    // Reads into the document's detail bills only, so the bill list and the chosen bill's preview
    // stay as they are.
    if (!readBills(false))
        return;
    m_detailGrid->setRedraw(false);
    makeTypedList(m_document.detailBills(), detailColumns())->show(m_detailGrid);
    // Has to follow the filling, since it measures the texts now in the grid.
    widenToAllTexts(m_detailGrid);
    m_detailGrid->setRedraw(true);
    m_detailPanel->show();
    m_detailPanel->raise();
}

void frm票据详细::exportDetail()
{
    frmToExcel *excel = frmToExcel::instance();
    // The export window is a shared instance, so grid, titles and tag are set afresh each time;
    // what an earlier export left there would otherwise remain.
    excel->Config(m_detailGrid, kDetailTitle, kDetailTitle);
    excel->setTag(QStringLiteral("票据本编号") + m_bookEdit->text());
    // This dialog is modal and would block an ordinary window opened beside it. The modality is
    // set before show() because Qt does not apply a change to a window already visible.
    excel->setWindowModality(Qt::ApplicationModal);
    excel->show();
    excel->raise();
}
