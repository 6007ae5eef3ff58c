#include "frm报销支付确认单.h"

#include "ListWindowParts.h"
#include "PaymentFileActions.h"
#include "common/LoginStatusBar.h"
#include "common/core/AmountText.h"
#include "ui/DateBox.h"
#include "base/DateText.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/Twips.h"
#include "ui/TypedList.h"
#include "ui/WindowFrame.h"
#include "reporting/frmToExcel.h"
#include "session/core/LoginRecord.h"
#include "session/Presenter.h"
#include "voucherprint/frm财务凭证打印.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

namespace {

frm报销支付确认单 *g_instance = nullptr;

const QFont kUiFont(QStringLiteral("微软雅黑"), 9);
const QString kExportTitle = QStringLiteral("支付凭证列表");

constexpr int kStatusBarTwips = 315;

int twips(int pixels)
{
    return pixelsToTwips(pixels);
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
}

using Line = PaymentSlips::Line;
using LineColumn = ListColumn<Line>;
using LineGrid = SlipBrowserDocument::LineGrid;

LineColumn lineColumn(const QString &heading, std::function<QString(const Line &)> text)
{
    return {heading, std::move(text)};
}

LineColumn amountColumn(const QString &heading)
{
    return lineColumn(heading, [](const Line &l) { return amountText(l.amount); });
}

// Each kind's lines, as its grid shows them.
QList<LineColumn> lineColumns(LineGrid kind)
{
    const LineColumn number = LineColumn::numbering(QStringLiteral("序 "));
    const LineColumn voucher = lineColumn(QStringLiteral("凭证编号"), [](const Line &l) { return l.voucherNumber; });
    const auto department = [](const QString &heading) {
        return lineColumn(heading, [](const Line &l) { return l.departmentName; });
    };
    switch (kind) {
    case LineGrid::Cash:
        return {number, voucher,
                lineColumn(QStringLiteral("银行              "), [](const Line &l) { return l.bank; }),
                lineColumn(QStringLiteral("卡号                  "), [](const Line &l) { return l.cardNumber; }),
                lineColumn(QStringLiteral("姓名          "), [](const Line &l) { return l.payeeName; }),
                amountColumn(QStringLiteral(">金额          ")), department(QStringLiteral("支付部门"))};
    case LineGrid::OnlineBank:
        return {number, voucher,
                lineColumn(QStringLiteral("对方单位            "), [](const Line &l) { return l.unit; }),
                lineColumn(QStringLiteral("账号            "), [](const Line &l) { return l.cardNumber; }),
                lineColumn(QStringLiteral("银行       "), [](const Line &l) { return l.bank; }),
                amountColumn(QStringLiteral(">金额        ")), department(QStringLiteral("支付部门"))};
    case LineGrid::Cheque:
        return {number,
                lineColumn(QStringLiteral("<凭证编号    "), [](const Line &l) { return l.voucherNumber; }),
                lineColumn(QStringLiteral("<单位              "), [](const Line &l) { return l.unit; }),
                lineColumn(QStringLiteral("<用途                  "), [](const Line &l) { return l.purpose; }),
                amountColumn(QStringLiteral(">金额          ")), department(QStringLiteral("<支付部门"))};
    }
    return {};
}

std::shared_ptr<TypedList<Line>> lineList(LineGrid kind, const QList<Line> &lines)
{
    return makeTypedList(lines, lineColumns(kind));
}

} // namespace

frm报销支付确认单 *frm报销支付确认单::instance()
{
    if (!g_instance)
        g_instance = new frm报销支付确认单;
    return g_instance;
}

frm报销支付确认单 *frm报销支付确认单::existing()
{
    return g_instance;
}

frm报销支付确认单::frm报销支付确认单()
{
    setObjectName(QStringLiteral("frm报销支付确认单"));
    setWindowTitle(QStringLiteral("报销支付确认单"));
    setFont(kUiFont);
    buildControls();
    buildStatusBar();
    resize(twipsToPixels(14475), twipsToPixels(8940));
    load();
}

frm报销支付确认单::~frm报销支付确认单()
{
    if (g_instance == this)
        g_instance = nullptr;
}

void frm报销支付确认单::buildControls()
{
    slipListCaption = new QLabel(QStringLiteral("支付确认单"), this);
    slipListCaption->setGeometry(twipsRect(120, 60, 900, 255));
    slipList = new QListView(this);
    slipList->setObjectName(QStringLiteral("List1"));
    slipList->setModel(&m_slipRows);
    slipList->setGeometry(twipsRect(60, 300, 4215, 6690));
    // Every item is one line of the same font: measured once, not once for each of thousands of slips.
    slipList->setUniformItemSizes(true);

    headerFrame = new QFrame(this);
    headerFrame->setObjectName(QStringLiteral("Frame2"));
    headerFrame->setFrameShape(QFrame::StyledPanel);
    headerFrame->setGeometry(twipsRect(4320, 300, 7785, 945));
    const QStringList captions = {QStringLiteral("支付确认单编号"), QStringLiteral("支付日期"), QStringLiteral("支付方式"),
                                  QStringLiteral("支付确认人"), QStringLiteral("支付金额")};
    const QPoint captionAt[5] = {{120, 180}, {3900, 180}, {120, 560}, {2900, 560}, {5400, 560}};
    QFont bold = kUiFont;
    bold.setBold(true);
    for (int i = 0; i < 5; ++i) {
        headerCaptions[i] = new QLabel(captions[i], headerFrame);
        headerCaptions[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i + 1));
        headerCaptions[i]->setFont(bold);
        headerCaptions[i]->adjustSize();
        headerCaptions[i]->move(twipsToPixels(captionAt[i].x()), twipsToPixels(captionAt[i].y()));
        headerValues[i] = new QLabel(headerFrame);
        headerValues[i]->setObjectName(QStringLiteral("Label2(%1)").arg(i));
        headerValues[i]->move(headerCaptions[i]->geometry().right() + 8, headerCaptions[i]->y());
        headerValues[i]->resize(0, headerCaptions[i]->height());
    }

    for (LineGrid kind : {LineGrid::Cash, LineGrid::OnlineBank, LineGrid::Cheque}) {
        const int i = int(kind);
        FlexGrid *grid = lineGrids[i] = new FlexGrid(this);
        grid->setObjectName(QStringLiteral("MSFlexGrid%1").arg(i + 1));
        grid->setFont(kUiFont);
        setFormatString(grid, lineList(kind, m_document.lines(kind))->formatString());
        grid->setRows(4);
        grid->setGeometry(twipsRect(4320, 1320, 7785, 5865));
    }
    gridOf(LineGrid::Cash)->raise();
    for (LineGrid kind : {LineGrid::Cash, LineGrid::OnlineBank}) {
        FlexGrid *grid = gridOf(kind);
        connect(grid, &FlexGrid::clicked, this, [this, grid] { selectWholeRow(grid); });
    }
    for (LineGrid kind : {LineGrid::Cash, LineGrid::OnlineBank, LineGrid::Cheque}) {
        FlexGrid *grid = gridOf(kind);
        connect(grid, &FlexGrid::rowChosen, this, [this, kind, grid] {
            m_document.chooseLine(kind, grid->row() - grid->fixedRows());
        });
    }

    filterBox = new QGroupBox(QStringLiteral("查询条件"), this);
    filterBox->setObjectName(QStringLiteral("Frame1"));
    filterBox->setGeometry(twipsRect(60, 7020, 7470, 1575));
    const struct {
        const char *caption;
        QRect geometry;
    } checks[3] = {{"日期范围", twipsRect(105, 345, 1020, 255)},
                   {"部门", twipsRect(105, 1155, 660, 255)},
                   {"支付确认单编号", twipsRect(105, 735, 1575, 255)}};
    QCheckBox **conditions[3] = {&dateRangeCheck, &departmentCheck, &slipNumberCheck};
    for (int i = 0; i < 3; ++i) {
        QCheckBox *check = *conditions[i] = new QCheckBox(QString::fromUtf8(checks[i].caption), filterBox);
        check->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        check->setGeometry(checks[i].geometry);
    }
    dateRangeCheck->setChecked(true);
    const QRect pickers[2] = {twipsRect(1185, 285, 1425, 375), twipsRect(2625, 285, 1470, 375)};
    for (int i = 0; i < 2; ++i) {
        rangePickers[i] = new DateBox(filterBox);
        rangePickers[i]->setObjectName(QStringLiteral("DTPicker1(%1)").arg(i));
        rangePickers[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        rangePickers[i]->setCalendarPopup(true);
        rangePickers[i]->setGeometry(pickers[i]);
    }
    slipNumberEdit = new QLineEdit(filterBox);
    slipNumberEdit->setObjectName(QStringLiteral("Text1"));
    slipNumberEdit->setGeometry(twipsRect(1665, 690, 2415, 375));
    departmentCombo = new QComboBox(filterBox);
    departmentCombo->setObjectName(QStringLiteral("Combo1"));
    departmentCombo->setEditable(true);
    departmentCombo->setInsertPolicy(QComboBox::NoInsert);
    departmentCombo->setGeometry(twipsRect(780, 1095, 3315, 375));
    const char *options[4] = {"现金", "支票", "贷记凭证", "全部"};
    for (int i = 0; i < 4; ++i) {
        kindOptions[i] = new QRadioButton(QString::fromUtf8(options[i]), filterBox);
        kindOptions[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        kindOptions[i]->setGeometry(twipsRect(4500, 225 + 335 * i, 1155, 255));
    }
    kindOptions[3]->setChecked(true);
    refreshButton = button(filterBox, "Command2", QStringLiteral("刷新"), twipsRect(6000, 540, 1155, 435));

    actionFrame = new QFrame(this);
    actionFrame->setObjectName(QStringLiteral("Frame3"));
    actionFrame->setFrameShape(QFrame::StyledPanel);
    actionFrame->setGeometry(twipsRect(8115, 7020, 3885, 1575));
    printVoucherButton = button(actionFrame, "Command4", QStringLiteral("打印支付凭证"), twipsRect(150, 390, 1785, 375));
    exportButton = button(actionFrame, "Command5", QStringLiteral("导出支付凭证"), twipsRect(1980, 390, 1785, 375));
    reissueButton = button(actionFrame, "Command1", QStringLiteral("打印支付确认单"), twipsRect(150, 930, 1785, 375));
    exitButton = button(actionFrame, "Command3", QStringLiteral("退出"), twipsRect(1980, 930, 1785, 375));

    // The chosen item is the selected one: the list's focus may move its current row without choosing.
    connect(slipList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { showChosenSlip(); });
    connect(reissueButton, &QPushButton::clicked, this, [this] { reissueFile(); });
    connect(refreshButton, &QPushButton::clicked, this, [this] { ShouNotesToList(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
    connect(printVoucherButton, &QPushButton::clicked, this, [this] { printLineVoucher(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportLines(); });
}

void frm报销支付确认单::buildStatusBar()
{
    loginStatusBar = makeLoginStatusBar(this);
}

void frm报销支付确认单::load()
{
    fillDepartments();
    for (QDateEdit *picker : rangePickers)
        picker->setDate(QDate::currentDate());
}

void frm报销支付确认单::fillDepartments()
{
    departmentCombo->clear();
    Presenter::run([this] {
        m_document.loadDepartments();
        return Outcome::done();
    }, this);
    for (const PaymentSlips::Department &department : m_document.departments())
        departmentCombo->addItem(department.code + u' ' + department.name);
    departmentCombo->setCurrentIndex(-1);
}

bool frm报销支付确认单::event(QEvent *event)
{
    m_activation.windowEvent(event);
    return QWidget::event(event);
}

void frm报销支付确认单::activate()
{
    ShouNotesToList();
    if (m_tag == QStringLiteral("现金"))
        gridOf(LineGrid::Cash)->raise();
    else if (m_tag == QStringLiteral("转账"))
        gridOf(LineGrid::OnlineBank)->raise();
}

// The options stand in the filter's order: cash, cheque, online bank, all.
void frm报销支付确认单::chooseKinds(PaymentSlips::KindFilter kinds)
{
    kindOptions[int(kinds)]->setChecked(true);
}

// A department counts only when one of the list's items is chosen, not a typed text.
PaymentSlips::Filter frm报销支付确认单::chosenFilter() const
{
    PaymentSlips::Filter filter;
    if (kindOptions[0]->isChecked())
        filter.kinds = PaymentSlips::KindFilter::Cash;
    else if (kindOptions[1]->isChecked())
        filter.kinds = PaymentSlips::KindFilter::Cheque;
    else if (kindOptions[2]->isChecked())
        filter.kinds = PaymentSlips::KindFilter::OnlineBank;
    if (dateRangeCheck->isChecked()) {
        filter.from = rangePickers[0]->date();
        filter.to = rangePickers[1]->date();
    }
    const int department = departmentCombo->currentIndex();
    if (departmentCheck->isChecked() && department >= 0 && department < m_document.departments().size()
        && departmentCombo->itemText(department) == departmentCombo->currentText())
        filter.departmentCode = m_document.departments()[department].code;
    if (slipNumberCheck->isChecked())
        filter.slipNumber = slipNumberEdit->text().trimmed();
    return filter;
}

// The list follows the document's slips, which go before the query, so that a long list is
// never held twice; a failed query leaves the list empty.
void frm报销支付确认单::ShouNotesToList()
{
    const PaymentSlips::Filter filter = chosenFilter();
    const bool found = Presenter::run([&] {
        m_document.findSlips(filter);
        return Outcome::done();
    }, this);
    showDocument();
    if (!found)
        return;
    // The query's hourglass stays up until the list is laid out: left to the event loop, the
    // layout of thousands of slips would come once the arrow is back.
    const WaitCursor wait;
    slipList->doItemsLayout();
}

FlexGrid *frm报销支付确认单::gridOf(LineGrid grid) const
{
    return lineGrids[int(grid)];
}

int frm报销支付确认单::chosenRow() const
{
    const QModelIndexList chosen = slipList->selectionModel()->selectedIndexes();
    return chosen.isEmpty() ? -1 : chosen.first().row();
}

// Without a slip chosen, no slip is shown.
void frm报销支付确认单::showChosenSlip()
{
    const int row = chosenRow();
    Presenter::run([&] {
        m_document.chooseSlip(row);
        return Outcome::done();
    }, this);
    showDocument();
}

void frm报销支付确认单::showDocument()
{
    const auto &header = m_document.shownHeader();
    const QStringList values = header ? QStringList{header->number, shortDateTime(header->paidAt), header->method,
                                                    header->confirmedBy, amountText(header->amount)}
                                      : QStringList(5);
    for (int i = 0; i < 5; ++i) {
        headerValues[i]->setText(values[i]);
        headerValues[i]->adjustSize();
    }
    if (const auto visible = m_document.visibleGrid()) {
        for (LineGrid grid : {LineGrid::Cash, LineGrid::OnlineBank, LineGrid::Cheque})
            gridOf(grid)->setVisible(grid == *visible);
    }
    for (LineGrid grid : {LineGrid::Cash, LineGrid::OnlineBank, LineGrid::Cheque}) {
        if (m_shownRevisions[int(grid)] != m_document.revision(grid))
            showLines(grid);
    }
}

// New lines have none chosen, and the grid highlights none: the title row is current.
void frm报销支付确认单::showLines(LineGrid kind)
{
    ListWindowParts::showList(gridOf(kind), *lineList(kind, m_document.lines(kind)), 90);
    gridOf(kind)->setRow(0);
    m_shownRevisions[int(kind)] = m_document.revision(kind);
}

void frm报销支付确认单::selectWholeRow(FlexGrid *grid)
{
    grid->setCol(0);
    grid->setColSel(grid->cols() - 1);
}

int frm报销支付确认单::chosenLineClaim()
{
    return m_document.claimOfChosenLine().value_or(0);
}

void frm报销支付确认单::printLineVoucher()
{
    if (!Presenter::show(m_document.canPrintVoucher(), this))
        return;
    int claim = 0;
    if (!Presenter::run([&] {
            claim = chosenLineClaim();
            return Outcome::done();
        }, this))
        return;
    if (claim != 0)
        frm财务凭证打印::showForClaim(claim, this);
}

FlexGrid *frm报销支付确认单::exportGrid() const
{
    return gridOf(m_document.exportGrid());
}

void frm报销支付确认单::exportLines()
{
    frmToExcel *window = frmToExcel::instance();
    window->Config(exportGrid(), kExportTitle, kExportTitle);
    window->exec();
}

void frm报销支付确认单::reissueFile()
{
    const PaymentFiles::Written written = m_document.reissueFile(PaymentFiles::desktop());
    Presenter::show(written.outcome, this, Presenter::FailureForm::NumberAndDescription);
}

void frm报销支付确认单::resizeEvent(QResizeEvent *)
{
    layoutControls();
}

// Each step is skipped when the window is too small for it; the others still run.
void frm报销支付确认单::layoutControls()
{
    const int w = twips(width());
    const int h = twips(height());
    const int statusHeight = twipsToPixels(kStatusBarTwips);
    loginStatusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);

    const auto setHeight = [](QWidget *widget, int heightTwips) {
        if (heightTwips >= 0)
            widget->resize(widget->width(), twipsToPixels(heightTwips));
    };
    const auto setWidth = [](QWidget *widget, int widthTwips) {
        if (widthTwips >= 0)
            widget->resize(twipsToPixels(widthTwips), widget->height());
    };

    setHeight(slipList, h - twips(slipList->y()) - kStatusBarTwips - twips(filterBox->height()) - 120);
    filterBox->move(filterBox->x(), slipList->y() + twipsToPixels(twips(slipList->height()) + 60));
    headerFrame->move(headerFrame->x(), slipList->y());
    setWidth(headerFrame, w - twips(headerFrame->x()) - 45);
    FlexGrid *bankGrid = gridOf(LineGrid::OnlineBank);
    bankGrid->move(headerFrame->x(), bankGrid->y());
    setHeight(bankGrid, twips(filterBox->y()) - twips(bankGrid->y()) - 60);
    setWidth(bankGrid, w - twips(bankGrid->x()) - 45);
    for (FlexGrid *grid : {gridOf(LineGrid::Cash), gridOf(LineGrid::Cheque)})
        grid->resize(bankGrid->size());
    actionFrame->move(bankGrid->x() + bankGrid->width() - actionFrame->width() - twipsToPixels(120), filterBox->y());
}
