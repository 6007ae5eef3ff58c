#include "frm票据详细.h"

#include "platform/DateText.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/NamedWidgets.h"
#include "platform/Twips.h"
#include "reporting/frmToExcel.h"
#include "session/DbConnection.h"
#include "session/LoginRecord.h"
#include "session/Presenter.h"
#include "common/LoginStatusBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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
const FlexGrid::Alignment kItemAlignment[] = {FlexGrid::CenterCenter, FlexGrid::LeftCenter, FlexGrid::LeftCenter,
                                              FlexGrid::LeftCenter,   FlexGrid::CenterCenter, FlexGrid::RightCenter,
                                              FlexGrid::RightCenter,  FlexGrid::RightCenter};

QLabel *legendLabel(QWidget *parent, int index, const QString &text, const QColor &colour)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("Label1(%1)").arg(index));
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
    return label;
}

std::optional<QDate> typedDate(const QString &text)
{
    for (const QString &format : {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"), QStringLiteral("yyyyMMdd"),
                                  QStringLiteral("yyyy.M.d")}) {
        const QDate day = QDate::fromString(text.trimmed(), format);
        if (day.isValid())
            return day;
    }
    return std::nullopt;
}

} // namespace

frm票据详细::frm票据详细()
{
    setObjectName(QStringLiteral("frm票据详细"));
    setWindowTitle(QStringLiteral("票据详细"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setModal(true);
    buildControls();
    resize(twipsToPixels(17400), twipsToPixels(9600)); // room for the detail list's eleven columns
}

QLabel *frm票据详细::legend(Mark mark) const
{
    switch (mark) {
    case Mark::WrittenOff: return m_legend[0];
    case Mark::VoucherAudited: return m_legend[1];
    case Mark::Void: return m_legend[2];
    case Mark::None: break;
    }
    return nullptr;
}

QWidget *frm票据详细::buildOrdinaryPreview()
{
    m_ordinary = new QWidget(this);
    m_ordinary->setObjectName(QStringLiteral("Picture1"));
    auto *grid = new QGridLayout(m_ordinary);
    const QStringList captions = {QStringLiteral("付款人（单位）"), QStringLiteral("开票日期"), QStringLiteral("合计金额"),
                                  QStringLiteral("开票部门"), QStringLiteral("开票人")};
    for (int i = 0; i < 5; ++i) {
        m_boxes[i] = new QLineEdit(m_ordinary);
        m_boxes[i]->setObjectName(QStringLiteral("Text3(%1)").arg(i));
        m_boxes[i]->setReadOnly(true);
    }
    grid->addWidget(new QLabel(captions[0], m_ordinary), 0, 0);
    grid->addWidget(m_boxes[0], 0, 1);
    grid->addWidget(new QLabel(captions[1], m_ordinary), 0, 2);
    grid->addWidget(m_boxes[1], 0, 3);
    m_items = new FlexGrid(m_ordinary);
    m_items->setObjectName(QStringLiteral("MSFlexGrid1"));
    grid->addWidget(m_items, 1, 0, 1, 4);
    grid->setRowStretch(1, 1);
    grid->addWidget(new QLabel(captions[2], m_ordinary), 2, 0);
    grid->addWidget(m_boxes[2], 2, 1);
    grid->addWidget(new QLabel(captions[3], m_ordinary), 3, 0);
    grid->addWidget(m_boxes[3], 3, 1);
    grid->addWidget(new QLabel(captions[4], m_ordinary), 3, 2);
    grid->addWidget(m_boxes[4], 3, 3);
    return m_ordinary;
}

QWidget *frm票据详细::buildFixedPreview()
{
    m_fixed = new QWidget(this);
    m_fixed->setObjectName(QStringLiteral("Picture2"));
    const auto label = [this](int index) {
        auto *l = new QLabel(QStringLiteral("定额"), m_fixed);
        l->setObjectName(QStringLiteral("Label1(%1)").arg(index));
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    m_fixedCaption = label(10);
    m_fixedCaption->setFont(QFont(font().family(), 16, QFont::Bold));
    auto *area = new QLabel(m_fixed);
    area->setObjectName(QStringLiteral("Label1(11)"));
    area->setFrameShape(QFrame::Box);
    m_faceValue = label(12);
    m_faceValue->setFont(QFont(font().family(), 20, QFont::Bold));
    m_fixedNumber = label(13);
    auto *column = new QVBoxLayout(m_fixed);
    column->addWidget(m_fixedCaption);
    column->addWidget(area, 1);
    column->addWidget(m_faceValue);
    column->addWidget(m_fixedNumber);
    return m_fixed;
}

QWidget *frm票据详细::buildDetailPanel()
{
    m_detailPanel = new QWidget(this);
    m_detailPanel->setObjectName(QStringLiteral("Picture3"));
    m_detailPanel->setAutoFillBackground(true); // it lies over the preview, which must not show through
    m_detail = new FlexGrid(m_detailPanel);
    m_detail->setObjectName(QStringLiteral("MSFlexGrid2"));
    setFormatString(m_detail, QStringLiteral("<序|<票据号码|<付款人|>付款金额|<开票日期|<收款日期|<收款部门|<收款人|"
                                             "<退票日期|<作废日期|<票据状态"));
    m_detail->setRows(1);
    auto *exportButton = namedButton(m_detailPanel, QStringLiteral("Command6"), QStringLiteral("输出EXCEL"));
    auto *close = namedButton(m_detailPanel, QStringLiteral("Command4"), QStringLiteral("关闭"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(close);
    auto *column = new QVBoxLayout(m_detailPanel);
    column->addWidget(m_detail, 1);
    column->addLayout(buttons);
    connect(exportButton, &QPushButton::clicked, this, [this] { exportDetail(); });
    connect(close, &QPushButton::clicked, this, [this] { m_detailPanel->hide(); });
    return m_detailPanel;
}

QWidget *frm票据详细::buildRangeFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("查询范围设置"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(frame);
    const QStringList captions = {QStringLiteral("全部"), QStringLiteral("全部已开"), QStringLiteral("全部未开"),
                                  QStringLiteral("全部作废"), QStringLiteral("全部预开"), QStringLiteral("按开票日期")};
    for (int i = 0; i < 6; ++i) {
        m_options[i] = new QRadioButton(captions[i], frame);
        m_options[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        grid->addWidget(m_options[i], i / 3, i % 3);
    }
    m_options[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        m_dates[i] = new QLineEdit(frame);
        m_dates[i]->setObjectName(QStringLiteral("Text2(%1)").arg(i));
    }
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("从"), frame));
    dates->addWidget(m_dates[0]);
    dates->addWidget(new QLabel(QStringLiteral("至"), frame));
    dates->addWidget(m_dates[1]);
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
    m_book = new QLineEdit(this);
    m_book->setObjectName(QStringLiteral("Text1"));
    m_bills = new FlexGrid(this);
    m_bills->setObjectName(QStringLiteral("MSFlexGrid3"));
    setFormatString(m_bills, QStringLiteral("<序  |<票据编号                     "));
    m_bills->setRows(1);
    m_bills->setSelectionMode(FlexGrid::SelectionByRow);
    auto *legendRow = new QHBoxLayout;
    auto *legendCaption = new QLabel(QStringLiteral("图例："), this);
    legendCaption->setObjectName(QStringLiteral("Label1(14)"));
    legendRow->addWidget(legendCaption);
    m_legend[0] = legendLabel(this, 15, QStringLiteral("已核销"), QColor(255, 224, 192));
    m_legend[1] = legendLabel(this, 16, QStringLiteral("凭证已获取"), QColor(192, 255, 192));
    m_legend[2] = legendLabel(this, 17, QStringLiteral("票据已作废"), QColor(255, 255, 0));
    for (QLabel *l : m_legend)
        legendRow->addWidget(l);
    auto *left = new QVBoxLayout;
    auto *bookRow = new QHBoxLayout;
    bookRow->addWidget(new QLabel(QStringLiteral("票据本编号"), this));
    bookRow->addWidget(m_book);
    left->addLayout(bookRow);
    left->addWidget(new QLabel(QStringLiteral("票据列表"), this));
    left->addWidget(m_bills, 1);
    left->addLayout(legendRow);
    auto *place = new QStackedLayout;
    place->setStackingMode(QStackedLayout::StackAll);
    place->addWidget(buildOrdinaryPreview());
    place->addWidget(buildFixedPreview());
    place->addWidget(buildDetailPanel());
    m_detailPanel->hide();
    m_fixed->hide();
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
    connect(m_bills, &FlexGrid::clicked, this, [this] { previewCurrent(); });
    connect(exit, &QPushButton::clicked, this, [this] { close(); });
}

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
    m_skipActivation = isActiveWindow();
    Presenter::show(Outcome::refused(text), this);
}

Filter frm票据详细::filter() const
{
    for (int i = 0; i < 6; ++i) {
        if (m_options[i]->isChecked())
            return static_cast<Filter>(i);
    }
    return Filter::All;
}

bool frm票据详细::readBills(QList<Bill> &bills, std::optional<BookType> *type)
{
    QDate from;
    QDate to;
    if (filter() == Filter::ByIssueDate) {
        const std::optional<QDate> first = typedDate(m_dates[0]->text());
        const std::optional<QDate> last = typedDate(m_dates[1]->text());
        if (!first || !last) {
            tell(QStringLiteral("你输入了非法日期"));
            return false;
        }
        from = *first;
        to = *last;
        if (from > to) {
            tell(QStringLiteral("开票日期的起始日期不能晚于终止日期"));
            return false;
        }
    }
    // A failure's box hands the activation back, as a refusal's does.
    m_skipActivation = isActiveWindow();
    const bool read = Presenter::run([&] {
        // The refresh reads the book's type first; without one there is no book to list.
        if (type) {
            *type = typeOf(DBConnection(), m_book->text());
            if (!*type)
                return Outcome::done();
        }
        bills = BookDetail::bills(DBConnection(), m_book->text(), filter(), from, to);
        return Outcome::done();
    }, this, kFailure);
    if (read)
        m_skipActivation = false;
    return read;
}

void frm票据详细::layItemColumns(const QStringList &columns)
{
    m_items->setRows(1);
    m_items->setFixedCols(0);
    m_items->setCols(columns.size());
    m_items->setFixedRows(1);
    const QFontMetrics metrics(font());
    m_summaryCol = 0;
    for (int c = 0; c < columns.size(); ++c) {
        const int k = kItemColumns.indexOf(columns[c]);
        const QString heading = columns[c] + QString(kHeadingBlanks[k], u' ');
        m_items->setTextMatrix(0, c, columns[c]);
        m_items->setFixedAlignment(c, FlexGrid::CenterCenter);
        m_items->setColAlignment(c, kItemAlignment[k]);
        m_items->setColWidth(c, pixelsToTwips(metrics.horizontalAdvance(heading)));
        if (columns[c] == QStringLiteral("摘要"))
            m_summaryCol = c;
    }
    fitSummaryColumn();
}

void frm票据详细::fitSummaryColumn()
{
    const int col = m_summaryCol;
    if (m_items->cols() == 0 || m_items->textMatrix(0, col) != QStringLiteral("摘要"))
        return;
    int others = 0;
    for (int c = 0; c < m_items->cols(); ++c) {
        if (c != col)
            others += m_items->colWidth(c);
    }
    // Never narrower than a pixel: the line count divides by this width.
    m_items->setColWidth(col, qMax(kTwipsPerPixel, pixelsToTwips(m_items->width()) - others - 300));
}

void frm票据详细::showType(const BookType &type)
{
    m_fixedType = type.fixedValue;
    if (type.fixedValue) {
        m_fixedCaption->setText(QStringLiteral("定额") + type.category);
        m_faceValue->setText(type.faceValue.toPlainString() + QStringLiteral("元"));
    } else {
        layItemColumns(type.itemColumns);
    }
    QWidget *shown = type.fixedValue ? m_fixed : m_ordinary;
    (type.fixedValue ? m_ordinary : m_fixed)->hide();
    shown->show();
    shown->raise();
    // An open detail list stays in front until it is closed, also over a refresh.
    if (m_detailPanel->isVisibleTo(this))
        m_detailPanel->raise();
}

void frm票据详细::fillList(const QList<Bill> &bills)
{
    m_bills->setRedraw(false);
    m_bills->setRows(1);
    m_bills->setRows(1 + bills.size());
    for (int i = 0; i < bills.size(); ++i) {
        const ListLine line = listLine(bills[i]);
        const int row = i + 1;
        m_bills->setTextMatrix(row, 0, QString::number(row));
        m_bills->setTextMatrix(row, 1, line.text);
        if (QLabel *mark = legend(line.mark))
            m_bills->setCellBackColor(row, 1, mark->palette().color(QPalette::Window));
    }
    // Lines annotated with their voucher state are read in full.
    widenToTexts(m_bills, 1, m_bills->fontMetrics());
    m_bills->setRedraw(true);
}

void frm票据详细::Command2_Click()
{
    std::optional<BookType> type;
    QList<Bill> bills;
    if (!readBills(bills, &type))
        return;
    if (!type) {
        m_bills->setRows(1);
        tell(QStringLiteral("未找到对应票据入库单"));
        return;
    }
    showType(*type);
    m_billIds.clear();
    m_billIds.reserve(bills.size());
    for (const Bill &bill : bills)
        m_billIds << bill.id;
    fillList(bills);
}

void frm票据详细::previewCurrent()
{
    const int row = m_bills->row();
    if (m_bills->rows() <= 1 || row < 1 || row > m_billIds.size())
        return;
    const QString number = m_bills->textMatrix(row, 1).section(u' ', 0, 0);
    if (m_fixedType) {
        m_fixedNumber->setText(number);
        return;
    }
    for (QLineEdit *box : m_boxes)
        box->clear();
    m_items->setRows(1);
    m_items->hide();
    Preview shown;
    Presenter::run([&] {
        shown = preview(DBConnection(), m_billIds[row - 1]);
        return Outcome::done();
    }, this, kFailure);
    const QStringList values = {shown.payer, shown.issued, shown.total, shown.department, shown.issuer};
    for (int i = 0; i < 5; ++i)
        m_boxes[i]->setText(values[i]);
    const QFontMetrics metrics(font());
    for (const QStringList &cells : shown.items) {
        const int line = m_items->rows();
        m_items->setRows(line + 1);
        for (int c = 0; c < m_items->cols(); ++c) {
            const QString text = cells.value(kItemColumns.indexOf(m_items->textMatrix(0, c)));
            m_items->setTextMatrix(line, c, text);
            if (m_items->textMatrix(0, c) != QStringLiteral("摘要"))
                widenToText(m_items, line, c, metrics);
        }
    }
    fitSummaryColumn();
    wrapSummaries();
    m_items->show();
    if (m_items->rows() == 1)
        m_items->setRows(2);
}

void frm票据详细::wrapSummaries()
{
    const int col = m_summaryCol;
    if (m_items->cols() == 0 || m_items->textMatrix(0, col) != QStringLiteral("摘要"))
        return;
    const QFontMetrics metrics(font());
    const int width = qMax(1, m_items->colWidth(col));
    const int lineHeight = pixelsToTwips(metrics.boundingRect(QStringLiteral("涛")).height());
    for (int row = 1; row < m_items->rows(); ++row) {
        QString text = m_items->textMatrix(row, col);
        const int textWidth = pixelsToTwips(metrics.horizontalAdvance(text));
        if (textWidth <= width - 90)
            continue;
        text.replace(u',', QStringLiteral("，"));
        m_items->setTextMatrix(row, col, text);
        const int lines = int(std::ceil(double(textWidth) / width));
        if (lines > 1)
            m_items->setRowHeight(row, lineHeight * lines + lineHeight / 2);
    }
}

void frm票据详细::showDetailList()
{
    QList<Bill> bills;
    if (!readBills(bills, nullptr))
        return;
    m_detail->setRedraw(false);
    m_detail->setRows(1);
    int line = 0;
    for (const Bill &bill : bills) {
        const QStringList cells = {QString::number(++line), bill.number, bill.payer, bill.amount,
                                   shortDateText(bill.use.issued.date()), shortDateText(bill.use.paid.date()),
                                   bill.department, bill.receiver, shortDateText(bill.refunded.date()),
                                   shortDateText(bill.use.voided.date()), statusText(bill)};
        m_detail->addItem(cells.join(u'\t'));
    }
    for (int c = 0; c < m_detail->cols(); ++c)
        widenToTexts(m_detail, c, m_detail->fontMetrics());
    m_detail->setRedraw(true);
    m_detailPanel->show();
    m_detailPanel->raise();
}

void frm票据详细::exportDetail()
{
    frmToExcel *excel = frmToExcel::instance();
    excel->Config(m_detail, kDetailTitle, kDetailTitle);
    excel->setTag(QStringLiteral("票据本编号") + m_book->text());
    excel->setWindowModality(Qt::ApplicationModal);
    excel->show();
    excel->raise();
}
