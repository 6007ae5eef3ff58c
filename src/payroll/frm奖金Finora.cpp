/*
 * Runs the window in which bonus sheets are ticked, turned into a payment list, corrected and paid
 * out, and in which earlier payouts are looked up. The data lives in m_document; the handlers call
 * it through presenter() and then refill a grid from it. Grid row 0 is the heading, so grid row r
 * stands for list entry r - 1 throughout. A change of ticks discards the built list, which keeps
 * the list in step with the ticked sheets that payOut passes on. The history panels lie over the
 * payment controls and are shown and hidden as a group.
 */
#include "frm奖金Finora.h"

#include "payroll/core/BonusWorkbooks.h"
#include "SheetTree.h"
#include "ui/CalendarPopup.h"
#include "ui/Canvas.h"
#include "ui/DateBox.h"
#include "base/DateText.h"
#include "ui/Dialogs.h"
#include "ui/DropDown.h"
#include "files/ExportFileName.h"
#include "ui/FlexGrid.h"
#include "ui/FlexGridModel.h"
#include "ui/Twips.h"
#include "ui/TypedList.h"
#include "ui/WindowFrame.h"
#include "reporting/PrintGrid.h"
#include "session/core/LoginRecord.h"
#include "session/WindowHost.h"
#include "ui/TextLimit.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QFont kUiFont(QStringLiteral("微软雅黑"), 9);
const QColor kPanelColor(242, 226, 189);
const QString kDateForm = QStringLiteral("yyyy-MM-dd");
const QString kWorkbookFilter = QStringLiteral("Excel文件 (*.xlsx)");

// Must match detailColumns in number and order: detailTexts takes as many columns as there are
// headings here.
const QStringList kDetailHeaders = {QStringLiteral("序"),   QStringLiteral("所在部门"), QStringLiteral("岗位"),
                                    QStringLiteral("员工类别"), QStringLiteral("工号"), QStringLiteral("姓名"),
                                    QStringLiteral("金额"), QStringLiteral("身份证")};
// Positions counted from 0 in the column lists below: the bank and card columns in paymentColumns,
// the view column in paidSheetColumns. Inserting a column before one of them means changing its
// number here.
constexpr int kBankCol = 4;
constexpr int kCardCol = 5;
constexpr int kViewCol = 14;

// Sizes in twips, like the numbers handed to twipsRect and place. The date range is 1065 high
// against 555 for the bottom bar, so it also reaches 510 into the area above that bar.
constexpr int kTopHeight = 555;
constexpr int kLeftWidth = 5055;
constexpr int kBottomHeight = 555;
constexpr int kRangeWidth = 4905;
constexpr int kRangeHeight = 1065;
constexpr int kNamesWidth = 10665;
constexpr int kNamesHeight = 7785;

// An invalid date becomes an empty cell or box.
QString dayText(const QDate &date)
{
    return date.isValid() ? date.toString(kDateForm) : QString();
}

QWidget *panel(QWidget *parent, const QString &name, bool shown = true)
{
    auto *p = new QWidget(parent);
    p->setObjectName(name);
    // Without this the palette colour would not be painted, and the widgets under an overlaid
    // panel would show through.
    p->setAutoFillBackground(true);
    QPalette palette = p->palette();
    palette.setColor(QPalette::Window, kPanelColor);
    p->setPalette(palette);
    p->setVisible(shown);
    return p;
}

// The place of a button of the standard height.
QRect buttonPlace(int left, int top, int width)
{
    return twipsRect(left, top, width, 405);
}

QLabel *label(QWidget *parent, const QString &text, int left, int top, int width)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(twipsRect(left, top, width, 285));
    return l;
}

QToolButton *closePicture(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QStringLiteral("×"));
    b->setAutoRaise(true);
    b->resize(twipsToPixels(300), twipsToPixels(300));
    return b;
}

void place(QWidget *widget, int left, int top, int width, int height)
{
    // In a small window the subtractions in the layout code go below zero; such a width or height
    // becomes 0.
    widget->setGeometry(twipsRect(left, top, std::max(0, width), std::max(0, height)));
}

// A key that types into a cell: printable text without Ctrl or Alt. A blank stays the grid's own.
bool typesText(const QKeyEvent *event)
{
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace()
           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

QList<ListColumn<BonusPayLine>> paymentColumns()
{
    using Column = ListColumn<BonusPayLine>;
    // The order is relied on elsewhere: column 4 is the bank, column 5 the card number, and column
    // 6 is given zero width in the constructor.
    return {Column::numbering(QStringLiteral("^序  ")),
            {QStringLiteral("<员工编号    "), [](const BonusPayLine &l) { return l.employee; }},
            {QStringLiteral("<姓名      "), [](const BonusPayLine &l) { return l.name; }},
            {QStringLiteral(">金额          "), [](const BonusPayLine &l) { return l.amount.toString(2); }},
            {QStringLiteral("<银行                "), [](const BonusPayLine &l) { return l.bank; }},
            {QStringLiteral("<卡号                      "), [](const BonusPayLine &l) { return l.cardNumber; }},
            // The remembered card's id, in a hidden column.
            {{}, [](const BonusPayLine &l) { return l.cardId ? QString::number(*l.cardId) : QString(); }, {}, {}, false}};
}

QList<ListColumn<BonusSheets::Payout>> payoutColumns()
{
    using Column = ListColumn<BonusSheets::Payout>;
    return {Column::numbering(QStringLiteral("^序  ")),
            {QStringLiteral("<发放编号          "), [](const BonusSheets::Payout &p) { return p.number; }},
            {QStringLiteral("<发放日期    "), [](const BonusSheets::Payout &p) { return dayText(p.date); }},
            {QStringLiteral("<经办人    "), [](const BonusSheets::Payout &p) { return p.handler; }},
            {QStringLiteral("<支付方式  "), [](const BonusSheets::Payout &p) { return p.method; }}};
}

QList<ListColumn<BonusSheets::PaidSheet>> paidSheetColumns()
{
    using Sheet = BonusSheets::PaidSheet;
    using Column = ListColumn<Sheet>;
    // The last column holds the same word in each row and acts as a button; pressSheetCell
    // recognises it by kViewCol.
    return {Column::numbering(QStringLiteral("^序  ")),
            {QStringLiteral("<编号        "), [](const Sheet &s) { return s.number; }},
            {QStringLiteral("<标题              "), [](const Sheet &s) { return s.title; }},
            {QStringLiteral("<制单部门      "), [](const Sheet &s) { return s.department; }},
            {QStringLiteral("<日期        "), [](const Sheet &s) { return dayText(s.date); }},
            {QStringLiteral(">总金额      "), [](const Sheet &s) { return s.total.toString(2); }},
            {QStringLiteral(">总人数 "), [](const Sheet &s) { return QString::number(s.headcount); }},
            {QStringLiteral("<奖金项目    "), [](const Sheet &s) { return s.payItem; }},
            {QStringLiteral("<经费渠道          "), [](const Sheet &s) { return s.budgetSource; }},
            {QStringLiteral(">额度        "), [](const Sheet &s) { return s.quota.toString(2); }},
            {QStringLiteral(">基数        "), [](const Sheet &s) { return s.base.toString(2); }},
            {QStringLiteral("<计税方式      "), [](const Sheet &s) { return s.taxMethod; }},
            {QStringLiteral("<审批日期    "), [](const Sheet &s) { return dayText(s.approved); }},
            {QStringLiteral("<科目名称      "), [](const Sheet &s) { return s.accountName; }},
            {QStringLiteral("^查看  "), [](const Sheet &) { return QStringLiteral("查看"); }}};
}

using EmployeeColumn = ListColumn<BonusSheets::EmployeeLine>;

// Takes a pointer to a text field of the line, so one function serves the plain text columns. The
// amount is not a text field and needs amountColumn.
EmployeeColumn employeeColumn(const QString &heading, QString BonusSheets::EmployeeLine::*field)
{
    return {heading, [field](const BonusSheets::EmployeeLine &l) { return l.*field; }};
}

EmployeeColumn amountColumn(const QString &heading)
{
    return {heading, [](const BonusSheets::EmployeeLine &l) { return l.amount.toString(2); }};
}

// The employees of one sheet.
QList<EmployeeColumn> employeeColumns()
{
    using Line = BonusSheets::EmployeeLine;
    return {EmployeeColumn::numbering(QStringLiteral("<序  ")),
            employeeColumn(QStringLiteral("<所在部门              "), &Line::department),
            employeeColumn(QStringLiteral("<岗位              "), &Line::post),
            employeeColumn(QStringLiteral("<工号      "), &Line::employee),
            employeeColumn(QStringLiteral("<姓名      "), &Line::name), amountColumn(QStringLiteral(">金额        "))};
}

// Every employee of a payout, as the detailed list shows and exports them.
QList<EmployeeColumn> detailColumns()
{
    using Line = BonusSheets::EmployeeLine;
    // Feeds both the grid and the workbook, so a column added or moved here needs the same change
    // in kDetailHeaders.
    return {EmployeeColumn::numbering(QStringLiteral("^序 ")),
            employeeColumn(QStringLiteral("<所在部门                "), &Line::department),
            employeeColumn(QStringLiteral("<岗位                "), &Line::post),
            employeeColumn(QStringLiteral("<员工类别  "), &Line::staffCategory),
            employeeColumn(QStringLiteral("<工号      "), &Line::employee),
            employeeColumn(QStringLiteral("<姓名      "), &Line::name), amountColumn(QStringLiteral(">金额        ")),
            employeeColumn(QStringLiteral("<身份证                "), &Line::identityNumber)};
}

// Each line's texts as the detailed list shows them.
QList<QStringList> detailTexts(const QList<BonusSheets::EmployeeLine> &lines)
{
    // Built from the grid's own columns but shown in no grid, so the exported texts, the running
    // number included, are formed just as on the screen.
    const auto list = makeTypedList(lines, detailColumns());
    QList<QStringList> rows;
    for (int r = 0; r < list->count(); ++r) {
        QStringList texts;
        for (int c = 0; c < kDetailHeaders.size(); ++c)
            texts << list->text(r, c);
        rows << texts;
    }
    return rows;
}

} // namespace

frm奖金Finora::frm奖金Finora()
    : PayrollWindow(QStringLiteral("frm奖金Finora"), QStringLiteral("奖金Finora"), {QStringLiteral("状态")})
{
    setFont(kUiFont);
    // The order of the builders matters: buildBottomPanel needs the bar made in buildPanels,
    // buildSheetPanel names captions made by the three before it, and connectControls needs the
    // widgets of them all. The resize comes last because resizeEvent places these widgets.
    buildPanels();
    buildBottomPanel();
    buildHistory();
    buildSheetPanel();
    connectControls();
    resize(twipsToPixels(16725), twipsToPixels(10665));

    // Column 6 carries the remembered card's id, which the user does not need to see.
    m_paymentGrid->setColWidth(6, 0);
    m_payDatePicker->setDate(QDate::currentDate());
    // The box is disabled, so the name of the logged-in user is the handler that payOut stores.
    m_handlerEdit->setText(LoginRecord.LoginUserName);
    m_methodCombo->setCurrentIndex(0);
    listUnpaidSheets();
    for (QLineEdit *box : m_dateRangeEdits)
        box->setText(dayText(QDate::currentDate()));
}

void frm奖金Finora::buildPanels()
{
    m_titleBar = panel(this, QStringLiteral("Picture1(0)"));
    m_sheetPanel = panel(this, QStringLiteral("Picture1(1)"));
    m_payoutBar = panel(this, QStringLiteral("Picture1(2)"));
    // The captions are created by four different builders; the loop at the end of buildSheetPanel
    // uses all ten, so each index must have been filled by then.
    for (int i = 0; i < 10; ++i)
        m_captions[i] = nullptr;

    m_captions[1] = label(m_titleBar, QStringLiteral("奖金支付处理"), 120, 60, 3000);
    m_captions[1]->setFont(QFont(QStringLiteral("微软雅黑"), 15));
    m_captions[1]->setStyleSheet(QStringLiteral("color: rgb(255, 128, 0);"));
    // The 15 point text does not fit the 285 twips that label gives, so the height is raised to
    // 450.
    m_captions[1]->resize(m_captions[1]->width(), twipsToPixels(450));
    m_totalLabel = label(m_titleBar, QString(), 3300, 150, 4000);
    m_totalLabel->setObjectName(QStringLiteral("Label2"));
    QFont bold(QStringLiteral("微软雅黑"), 10);
    bold.setPointSizeF(10.5);
    bold.setBold(true);
    m_totalLabel->setFont(bold);
    m_totalLabel->setStyleSheet(QStringLiteral("color: red;"));
    m_printButton = button(m_titleBar, "Command5", QStringLiteral("打印清单"), buttonPlace(7500, 75, 1200));
    m_exportListButton = button(m_titleBar, "Command6", QStringLiteral("导出清单"), buttonPlace(8800, 75, 1200));

    m_captions[0] = label(m_sheetPanel, QStringLiteral("未支付奖金单"), 120, 90, 1800);
    buildSheetTree(m_sheetPanel, QStringLiteral("全选"), twipsRect(3900, 60, 900, 315),
                   twipsRect(45, 420, kLeftWidth - 90, 5000));

    // A child of the sheet panel, so showing and raising it covers the tree of unpaid sheets.
    m_payoutsPanel = panel(m_sheetPanel, QStringLiteral("Picture2"), false);
    m_captions[5] = label(m_payoutsPanel, QStringLiteral("已支付列表"), 120, 90, 1800);
    // The document's list supplies just the headings here; the rows come with listPayouts.
    m_payoutGrid = listGrid(m_payoutsPanel, "MSFlexGrid2",
                            makeTypedList(m_document.payouts(), payoutColumns())->formatString());
    m_payoutGrid->setGeometry(twipsRect(45, 420, kLeftWidth - 90, 5000));

    m_paymentGrid = listGrid(this, "MSFlexGrid1", makeTypedList(m_document.lines(), paymentColumns())->formatString());
    // A child of the window and not of the grid, which is why openEditor translates the cell's
    // position.
    m_cardEditor = new QLineEdit(this);
    m_cardEditor->setObjectName(QStringLiteral("Text2"));
    m_cardEditor->setStyleSheet(QStringLiteral("background-color: rgb(232, 251, 255);"));
    // Keeps the editor out of the Tab order; openEditor can still give it the focus.
    m_cardEditor->setFocusPolicy(Qt::ClickFocus);
    m_cardEditor->hide();
    m_cardEditor->installEventFilter(this);
    // Lets typedOnCell see keys and input method text before the grid does.
    m_paymentGrid->installEventFilter(this);
    m_paymentGrid->setAttribute(Qt::WA_InputMethodEnabled); // a bank's name comes through the input method
}

void frm奖金Finora::buildBottomPanel()
{
    QWidget *bottom = m_payoutBar;
    m_historyButton = button(bottom, "Command2", QStringLiteral("已支付情况"), buttonPlace(120, 75, 1300));
    m_buildButton = button(bottom, "Command1", QStringLiteral("支付清单列表"), buttonPlace(1500, 75, 1500));
    m_captions[2] = label(bottom, QStringLiteral("经办人"), 5200, 135, 700);
    m_handlerEdit = new QLineEdit(bottom);
    m_handlerEdit->setObjectName(QStringLiteral("Text1"));
    m_handlerEdit->setGeometry(twipsRect(5900, 90, 1300, 345));
    m_handlerEdit->setEnabled(false);
    // Ties the box to the stored column's length under the name used for that field.
    limitText(m_handlerEdit, u"奖金出纳记录", u"经办人", QStringLiteral("经办人"));
    m_captions[3] = label(bottom, QStringLiteral("支付方式"), 7400, 135, 900);
    m_methodCombo = new QComboBox(bottom);
    m_methodCombo->setObjectName(QStringLiteral("Combo1"));
    // The order counts: payOut takes index 0 as payment by card and the other entry as cash.
    m_methodCombo->addItems({QStringLiteral("银行卡"), QStringLiteral("现金")});
    m_methodCombo->setGeometry(twipsRect(8300, 90, 1300, 345));
    m_captions[4] = label(bottom, QStringLiteral("支付日期"), 9800, 135, 900);
    m_payDatePicker = new DateBox(bottom);
    m_payDatePicker->setObjectName(QStringLiteral("DTPicker1"));
    m_payDatePicker->setDisplayFormat(kDateForm);
    m_payDatePicker->setCalendarPopup(true);
    m_payDatePicker->setGeometry(twipsRect(10700, 90, 1600, 345));
    m_payButton = button(bottom, "Command3", QStringLiteral("支付确认"), buttonPlace(12500, 75, 1200));
    m_exitButton = button(bottom, "Command4", QStringLiteral("退出"), buttonPlace(13800, 75, 1000));
}

void frm奖金Finora::buildHistory()
{
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("MonthView1"));
    m_calendarPopup = new CalendarPopup(m_calendar);

    m_dateRangePanel = panel(this, QStringLiteral("Picture3"), false);
    m_dateRangePanel->resize(twipsToPixels(kRangeWidth), twipsToPixels(kRangeHeight));
    m_captions[6] = label(m_dateRangePanel, QStringLiteral("支付日期 从"), 60, 150, 1000);
    label(m_dateRangePanel, QStringLiteral("至"), 2700, 150, 250);
    // Index 0 is the start of the range and 1 its end; the same index later tells pickDate which
    // box to fill.
    for (int i = 0; i < 2; ++i) {
        m_dateRangeEdits[i] = new QLineEdit(m_dateRangePanel);
        m_dateRangeEdits[i]->setObjectName(QStringLiteral("Text3(%1)").arg(i));
        m_dateRangeEdits[i]->setGeometry(twipsRect(i == 0 ? 1080 : 2970, 90, 1600, 345));
        refuseImpossibleDates(m_dateRangeEdits[i]);
        m_calendarButtons[i] = new QToolButton(m_dateRangePanel);
        m_calendarButtons[i]->setObjectName(QStringLiteral("Command7(%1)").arg(i));
        m_calendarButtons[i]->setText(QStringLiteral("▾"));
        // The button lies inside the right end of its box: the first box spans 1080 to 2680, and
        // its button starts at 2380 and ends at 2665.
        m_calendarButtons[i]->setGeometry(twipsRect((i == 0 ? 1080 : 2970) + 1600 - 300, 105, 285, 315));
        connect(m_calendarButtons[i], &QToolButton::clicked, this, [this, i] { openCalendar(i); });
        openDropDownByKeys(m_calendarButtons[i], m_dateRangeEdits[i]);
    }
    m_listPayoutsButton = button(m_dateRangePanel, "Command8", QStringLiteral("确定"), buttonPlace(1080, 555, 1200));
    m_backButton = button(m_dateRangePanel, "Command9", QStringLiteral("返回"), buttonPlace(2970, 555, 1200));
}

void frm奖金Finora::buildSheetPanel()
{
    m_paidSheetsPanel = panel(this, QStringLiteral("Picture4"), false);
    // The panel's size changes with the window, and eventFilter answers that with
    // layoutSheetPanel.
    m_paidSheetsPanel->installEventFilter(this);
    m_captions[7] = label(m_paidSheetsPanel, QStringLiteral("奖金单列表"), 120, 90, 1800);
    m_showDetailButton =
        button(m_paidSheetsPanel, "Command12", QStringLiteral("查看详细"), buttonPlace(4000, 45, 1200));
    m_paidSheetGrid = listGrid(m_paidSheetsPanel, "MSFlexGrid3",
                               makeTypedList(m_document.paidSheets(), paidSheetColumns())->formatString());
    // Gets a position but no size here; layoutSheetPanel sets both.
    m_paidSheetGrid->move(twipsToPixels(45), twipsToPixels(480));

    m_employeesPanel = panel(m_paidSheetsPanel, QStringLiteral("Picture5"), false);
    m_employeesPanel->resize(twipsToPixels(kNamesWidth), twipsToPixels(kNamesHeight));
    m_captions[8] = label(m_employeesPanel, QStringLiteral("奖金名单列表"), 120, 90, 1800);
    m_employeeGrid = listGrid(m_employeesPanel, "MSFlexGrid4",
                              makeTypedList(m_document.sheetEmployees(), employeeColumns())->formatString());
    // The grid ends at 420 + 6765 = 7185, which leaves 100 twips above the buttons at 7285.
    m_employeeGrid->setGeometry(twipsRect(45, 420, kNamesWidth - 90, kNamesHeight - 1020));
    const int namesButtonTop = kNamesHeight - 500;
    m_exportEmployeesButton = button(m_employeesPanel, "Command10", QStringLiteral("导出"),
                                     buttonPlace(kNamesWidth - 3765, namesButtonTop, 1300));
    m_closeEmployeesButton = button(m_employeesPanel, "Command11", QStringLiteral("关闭"),
                                    buttonPlace(kNamesWidth - 2325, namesButtonTop, 1300));
    m_closeEmployeesPicture = closePicture(m_employeesPanel, "Image1");
    m_closeEmployeesPicture->move(twipsToPixels(kNamesWidth - 315), 0);

    m_detailPanel = panel(m_paidSheetsPanel, QStringLiteral("Picture6"), false);
    m_detailPanel->installEventFilter(this);
    m_captions[9] = label(m_detailPanel, QStringLiteral("奖金名单列表"), 120, 90, 1800);
    m_detailGrid = listGrid(m_detailPanel, "MSFlexGrid5",
                            makeTypedList(m_document.detail(), detailColumns())->formatString());
    m_detailGrid->move(twipsToPixels(45), twipsToPixels(420));
    // Both buttons start at the corner and are put in place by layoutDetailPanel.
    m_exportDetailButton = button(m_detailPanel, "Command14", QStringLiteral("导出"), buttonPlace(0, 0, 1300));
    m_closeDetailButton = button(m_detailPanel, "Command13", QStringLiteral("关闭"), buttonPlace(0, 0, 1300));
    m_closeDetailPicture = closePicture(m_detailPanel, "Image2");

    for (int i = 0; i < 10; ++i)
        m_captions[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
}

void frm奖金Finora::connectControls()
{
    // The clicked signal comes from the user and not from code that sets the box, so a programmed
    // change does not run tickAll.
    connect(tickAllBox(), &QCheckBox::clicked, this, [this](bool ticked) { tickAll(ticked); });
    // The lines were built from the earlier ticks. Keeping them would let payOut combine old lines
    // with the new selection of sheets. The print and export buttons are left as they are.
    connect(sheetTree(), &QTreeWidget::itemChanged, this, [this] {
        m_document.clearList();
        showPaymentList();
        resetPayoutControls(false);
    });
    connect(m_buildButton, &QPushButton::clicked, this, [this] { buildPaymentList(); });
    connect(m_historyButton, &QPushButton::clicked, this, [this] { enterHistory(); });
    connect(m_payButton, &QPushButton::clicked, this, [this] { payOut(); });
    connect(m_exitButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { printRoll(); });
    connect(m_exportListButton, &QPushButton::clicked, this, [this] { exportPaymentList(); });
    connect(m_listPayoutsButton, &QPushButton::clicked, this, [this] { listPayouts(); });
    connect(m_backButton, &QPushButton::clicked, this, [this] { leaveHistory(); });
    connect(m_closeEmployeesButton, &QPushButton::clicked, m_employeesPanel, &QWidget::hide);
    connect(m_closeEmployeesPicture, &QToolButton::clicked, m_employeesPanel, &QWidget::hide);
    connect(m_showDetailButton, &QPushButton::clicked, this, [this] { showDetailList(); });
    connect(m_closeDetailButton, &QPushButton::clicked, m_detailPanel, &QWidget::hide);
    connect(m_closeDetailPicture, &QToolButton::clicked, m_detailPanel, &QWidget::hide);
    connect(m_exportDetailButton, &QPushButton::clicked, this, [this] { exportDetailList(); });
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &date) { pickDate(date); });
    connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &date) { pickDate(date); }); // Return
    // A click on any cell arrives here; openEditor itself turns away cells outside the bank and
    // card columns.
    connect(m_paymentGrid, &FlexGrid::clicked, this, [this] { openEditor(m_paymentGrid->row(), m_paymentGrid->col()); });
    connect(m_payoutGrid, &FlexGrid::rowChosen, this, [this] { listSheetsOfPayout(); });
    connect(m_paidSheetGrid, &FlexGrid::clicked, this, [this] { sheetClicked(); });
    connect(m_paidSheetGrid, &FlexGrid::doubleClicked, this, [this] { listEmployeesOfSheet(); });
    connect(m_paidSheetGrid, &FlexGrid::tickKeyPressed, this, [this] { pressSheetCell(); });
    connect(m_paidSheetGrid, &FlexGrid::returnPressed, this, [this] { listEmployeesOfSheet(); });
    // textEdited does not fire for setText, so filling the editor in openEditor does not come
    // through here.
    connect(m_cardEditor, &QLineEdit::textEdited, this, [this](const QString &text) { editCard(text); });
    for (FlexGrid *grid : {m_paymentGrid, m_payoutGrid, m_paidSheetGrid, m_employeeGrid, m_detailGrid})
        followWheel(grid);
}

void frm奖金Finora::listUnpaidSheets()
{
    presenter().read([this] { m_document.listUnpaidSheets(); });
    QList<SheetTree::Node> nodes;
    // Pairs the caption with the sheet's number, so that a ticked node can be traced back to its
    // sheet.
    for (const BonusSheets::Sheet &sheet : m_document.sheets())
        nodes << SheetTree::Node{BonusSheets::nodeText(sheet), sheet.number};
    fillSheetTree(nodes);
    // A list built before the reload may contain sheets that are no longer unpaid.
    m_document.clearList();
    showPaymentList();
    resetPayoutControls(true);
}

// Disables the payout fields and clears the total; the exports too unless only a tick changed.
void frm奖金Finora::resetPayoutControls(bool withExports)
{
    // The casts give the list one element type; with labels, a combo box and a button mixed, the
    // loop could not deduce it.
    for (QWidget *w : {static_cast<QWidget *>(m_captions[2]), static_cast<QWidget *>(m_captions[3]),
                       static_cast<QWidget *>(m_captions[4]), static_cast<QWidget *>(m_methodCombo),
                       static_cast<QWidget *>(m_payDatePicker), static_cast<QWidget *>(m_payButton)})
        w->setEnabled(false);
    if (withExports) {
        m_printButton->setEnabled(false);
        m_exportListButton->setEnabled(false);
    }
    m_totalLabel->clear();
    // The editor writes to a line by its row number, which has no meaning once the lines are gone.
    m_cardEditor->hide();
    statusBar()->clearMessage();
}

void frm奖金Finora::tickAll(bool ticked)
{
    SheetTree::tickAll(sheetTree(), ticked);
    // Clears the list here as well, and unlike a single tick also disables printing and export.
    m_document.clearList();
    showPaymentList();
    resetPayoutControls(true);
}

void frm奖金Finora::showPaymentList()
{
    // Must run after each change of the document's lines, or the grid would keep showing the
    // earlier ones.
    m_paymentList = makeTypedList(m_document.lines(), paymentColumns());
    m_paymentList->show(m_paymentGrid);
}

void frm奖金Finora::buildPaymentList()
{
    // The history panels share the space of the tree and the payment grid and would hide the new
    // list.
    m_payoutsPanel->hide();
    m_paidSheetsPanel->hide();
    m_cardEditor->hide();
    const QStringList sheets = tickedSheets();
    if (!presenter().run([&] { return m_document.build(sheets); }))
        return;
    showPaymentList();
    // Comes before the test for an empty list, so that a selection without lines leaves nothing to
    // pay.
    m_payButton->setEnabled(false);
    if (m_document.lines().isEmpty())
        return;
    for (QWidget *w : {static_cast<QWidget *>(m_payButton), static_cast<QWidget *>(m_printButton),
                       static_cast<QWidget *>(m_exportListButton), static_cast<QWidget *>(m_captions[2]),
                       static_cast<QWidget *>(m_captions[3]), static_cast<QWidget *>(m_captions[4]),
                       static_cast<QWidget *>(m_methodCombo), static_cast<QWidget *>(m_payDatePicker)})
        w->setEnabled(true);
    m_totalLabel->setText(QStringLiteral("支付合计：") + m_document.total().toString(2));
}

void frm奖金Finora::payOut()
{
    // Loses no input: editCard has already written each change into the document while the user
    // typed.
    m_cardEditor->hide();
    const bool byCard = m_methodCombo->currentIndex() == 0;
    bool saveCards = false;
    // Cash needs neither card numbers nor the question about saving them, so saveCards stays false
    // there.
    if (byCard) {
        // A refusal ends the payout before the user is asked anything and before anything is
        // stored.
        if (!presenter().show(m_document.checkCards()))
            return;
        if (m_document.hasUnsavedCards())
            saveCards = Dialogs::message(kSaveCardsQuestion, Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes;
    }
    const QStringList sheets = tickedSheets();
    const bool paid = presenter().run([&] {
        return m_document.payOut(sheets, byCard ? BonusDocument::Method::Card : BonusDocument::Method::Cash,
                                 m_payDatePicker->date(), m_handlerEdit->text(), saveCards, QDate::currentDate());
    });
    // Lists the sheets again after a payment, and also after a failed one that left the document
    // without lines. If it fails with lines still there, the list stays on the screen for another
    // try.
    if (paid || m_document.lines().isEmpty())
        listUnpaidSheets();
    // Told after listUnpaidSheets, which clears the status bar's message.
    if (paid)
        sayStored(QStringLiteral("奖金发放"), m_document.lastPayoutNumber());
}

void frm奖金Finora::openEditor(int row, int col)
{
    m_cardEditor->hide();
    // Row 0 is the heading, and an empty document has no valid row, so the access to row - 1 below
    // stays within the list.
    if (row < 1 || row > m_document.lines().size() || col < kBankCol || col > kCardCol)
        return;
    // Set before editCard is called, since these two decide which line and which field the text
    // goes to.
    m_editorRow = row;
    m_editorCol = col;
    const BonusPayLine &line = m_document.lines().at(row - 1);
    const QString text = col == kBankCol ? line.bank : line.cardNumber;
    // One editor serves both columns, so its limit is set anew at each opening, and the field's
    // name includes the person's.
    if (col == kBankCol)
        limitText(m_cardEditor, u"奖金出纳记录清单", u"银行", line.name + QStringLiteral("的银行"));
    else
        limitText(m_cardEditor, u"奖金出纳记录清单", u"卡号", line.name + QStringLiteral("的卡号"));
    m_cardEditor->setText(text);
    editCard(text); // opening the editor counts as a change of the card
    const QModelIndex index = m_paymentGrid->gridModel()->cellIndex(row, col);
    QRect cell = m_paymentGrid->visualRect(index);
    // visualRect counts from the grid's viewport, while the editor is placed in the window's
    // coordinates.
    cell.moveTopLeft(m_paymentGrid->viewport()->mapTo(this, cell.topLeft()));
    m_cardEditor->setGeometry(cell);
    m_cardEditor->show();
    m_cardEditor->raise();
    // With the old text selected, the first character typed replaces it; typedOnCell relies on
    // this.
    m_cardEditor->selectAll();
    m_cardEditor->setFocus();
}

// Writes the editor's text into the line's bank or card number; its cell follows.
void frm奖金Finora::editCard(const QString &text)
{
    // The editor's row counts the heading, the document's lines start at 0.
    if (m_editorCol == kBankCol)
        m_document.setBank(m_editorRow - 1, text);
    else
        m_document.setCardNumber(m_editorRow - 1, text);
}

void frm奖金Finora::editorKey()
{
    // Return in the bank cell moves on to the card number of the same row; Return in the card cell
    // ends the editing.
    if (m_editorCol == kBankCol) {
        m_paymentGrid->setCol(kCardCol);
        openEditor(m_editorRow, kCardCol);
        return;
    }
    // The keys go on in the list.
    m_paymentGrid->setFocus();
    // Hidden after the grid has the focus; hiding a focused widget first would let Qt pass the
    // focus to some other one.
    m_cardEditor->hide();
}

bool frm奖金Finora::onCardCell() const
{
    const int row = m_paymentGrid->row();
    const int col = m_paymentGrid->col();
    // The same bounds as in openEditor, tested beforehand so that keys on other cells still reach
    // the grid.
    return row >= 1 && row <= m_document.lines().size() && col >= kBankCol && col <= kCardCol;
}

// F2, Return or typing on a bank or card cell opens its editor, as a view opens its own; what
// was typed, by keys or through the input method, goes into the editor.
bool frm奖金Finora::typedOnCell(QEvent *event)
{
    bool typing = false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        typing = typesText(key);
        // F2 and Return open the editor too, but typing stays false, so they are not sent on. A
        // forwarded Return would at once move the editor along.
        if (!typing && key->key() != Qt::Key_F2 && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
    } else if (event->type() == QEvent::InputMethod) {
        // While a word is still being composed there is no commit text, and the event is left to
        // the grid.
        typing = !static_cast<const QInputMethodEvent *>(event)->commitString().isEmpty();
        if (!typing)
            return false;
    } else {
        return false;
    }
    if (!onCardCell())
        return false;
    openEditor(m_paymentGrid->row(), m_paymentGrid->col());
    // Typing 6 on a card cell opens the editor with the old number selected, and the forwarded key
    // then replaces that number with 6.
    if (typing)
        QCoreApplication::sendEvent(m_cardEditor, event);
    return true;
}

void frm奖金Finora::enterHistory()
{
    // Each panel is raised because it overlaps widgets that stay visible beneath it.
    for (QWidget *p : {m_payoutsPanel, m_paidSheetsPanel, m_dateRangePanel}) {
        p->show();
        p->raise();
    }
    // The date range covers just the left 4905 twips of the bottom bar, while this button stands
    // at 12500 and would remain clickable.
    m_payButton->hide();
    m_cardEditor->hide();
}

void frm奖金Finora::leaveHistory()
{
    for (QWidget *p : {m_payoutsPanel, m_paidSheetsPanel, m_dateRangePanel})
        p->hide();
    // Restores visibility only; whether the button is enabled still depends on the list built
    // before.
    m_payButton->show();
}

void frm奖金Finora::printRoll()
{
    PrintGrid(m_paymentGrid, Canvas::Twips, QStringLiteral("名册"), QString(), true, 1);
}

// Empty when cancelled, or when the name is refused, which is said.
QString frm奖金Finora::chooseWorkbook()
{
    const QString typed = Dialogs::saveFileName(QString(), kWorkbookFilter, m_lastWorkbook, this);
    if (typed.isEmpty())
        return {};
    const ExportFileName::Choice name = ExportFileName::workbook(typed);
    // An empty path means the name was refused, and the reason is then in the refusal text.
    if (name.path.isEmpty()) {
        presenter().show(Outcome::refused(name.refusal));
        return {};
    }
    // Remembered after the check, so a refused name is not offered the next time.
    m_lastWorkbook = name.path;
    return name.path;
}

void frm奖金Finora::exportPaymentList()
{
    const QString path = chooseWorkbook();
    if (!path.isEmpty())
        exportPaymentListTo(path);
}

void frm奖金Finora::exportDetailList()
{
    const QString path = chooseWorkbook();
    if (!path.isEmpty())
        exportDetailListTo(path);
}

void frm奖金Finora::exportPaymentListTo(const QString &path)
{
    QList<QStringList> lines;
    // Takes the lines from the document, so edited card numbers are included even though nothing
    // has been paid. The bank's name is not written.
    for (const BonusPayLine &line : m_document.lines())
        lines << QStringList{line.name, line.cardNumber, line.amount.toString(2)};
    if (presenter().run([&] { return BonusWorkbooks::writePaymentList(path, lines); }))
        Dialogs::message(QStringLiteral("清单已导出到 %1").arg(path), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

void frm奖金Finora::exportDetailListTo(const QString &path)
{
    // Uses the detail last read by showDetailList and does not query again.
    const QList<QStringList> detail = detailTexts(m_document.detail());
    if (presenter().run([&] { return BonusWorkbooks::writeDetailList(path, kDetailHeaders, detail); }))
        Dialogs::message(QStringLiteral("详细清单已导出到 %1").arg(path), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Information);
}

void frm奖金Finora::openCalendar(int box)
{
    // One calendar serves both boxes; pickDate reads this index to know where the date goes.
    m_calendarBox = box;
    // If the box holds no readable date, the calendar keeps the day it had selected.
    if (const std::optional<QDate> typed = typedDate(m_dateRangeEdits[box]->text()))
        m_calendar->setSelectedDate(*typed);
    // Above its button, which ends the box, the calendar's right edge on the button's.
    m_calendarPopup->showBy(m_dateRangeEdits[box], m_calendarButtons[box], this, Qt::RightEdge,
                            m_calendarButtons[box]);
}

void frm奖金Finora::pickDate(const QDate &date)
{
    m_dateRangeEdits[m_calendarBox]->setText(dayText(date));
    // Hidden before the box gets the focus, so the user can go on typing there.
    m_calendar->hide();
    m_dateRangeEdits[m_calendarBox]->setFocus();
}

void frm奖金Finora::listPayouts()
{
    const std::optional<QDate> from = typedDate(m_dateRangeEdits[0]->text());
    const std::optional<QDate> to = typedDate(m_dateRangeEdits[1]->text());
    // One unreadable date is enough to stop; the message shows today's date as a sample, and the
    // grid keeps its earlier rows.
    if (!from || !to) {
        Dialogs::message(QStringLiteral("请输入正确的支付日期，格式如 %1").arg(dayText(QDate::currentDate())));
        return;
    }
    if (!presenter().read([&] { m_document.listPayouts(*from, *to); }))
        return;
    makeTypedList(m_document.payouts(), payoutColumns())->show(m_payoutGrid);
}

void frm奖金Finora::listSheetsOfPayout()
{
    const int row = m_payoutGrid->row();
    // The heading and blank rows stand for no payout.
    if (row < 1 || row > m_document.payouts().size())
        return;
    const QString payout = m_document.payouts().at(row - 1).number;
    if (!presenter().read([&] { m_document.listSheetsOf(payout); }))
        return;
    // Extends the selection to the last column, so the whole row of the chosen payout is marked.
    m_payoutGrid->setColSel(m_payoutGrid->cols() - 1);
    makeTypedList(m_document.paidSheets(), paidSheetColumns())->show(m_paidSheetGrid);
    // Colours the view cells blue like links. It follows show because the number of rows depends
    // on the list just filled in.
    for (int r = 1; r < m_paidSheetGrid->rows(); ++r)
        m_paidSheetGrid->setCellForeColor(r, kViewCol, QColor(0, 0, 255));
}

void frm奖金Finora::sheetClicked()
{
    if (m_document.paidSheets().isEmpty())
        return;
    // Checks the clicked column before the selection is widened to the whole row.
    pressSheetCell();
    m_paidSheetGrid->setColSel(m_paidSheetGrid->cols() - 1);
}

// A click or Space on the 查看 cell lists the sheet's names.
void frm奖金Finora::pressSheetCell()
{
    if (m_paidSheetGrid->col() == kViewCol)
        listEmployeesOfSheet();
}

void frm奖金Finora::listEmployeesOfSheet()
{
    const int row = m_paidSheetGrid->row();
    // Double click and Return lead here from any cell, so the row is checked here and not by the
    // callers.
    if (row < 1 || row > m_document.paidSheets().size())
        return;
    const QString sheet = m_document.paidSheets().at(row - 1).number;
    if (!presenter().read([&] { m_document.listEmployeesOf(sheet); }))
        return;
    // Filled before the panel appears, so the names of the sheet viewed earlier do not flash up.
    makeTypedList(m_document.sheetEmployees(), employeeColumns())->show(m_employeeGrid);
    m_employeesPanel->show();
    m_employeesPanel->raise();
}

void frm奖金Finora::showDetailList()
{
    // Without a chosen payout there are no sheets whose employees could be listed.
    if (m_document.paidSheets().isEmpty())
        return;
    if (!presenter().read([&] { m_document.listDetail(); }))
        return;
    makeTypedList(m_document.detail(), detailColumns())->show(m_detailGrid);
    m_detailPanel->show();
    m_detailPanel->raise();
}

void frm奖金Finora::showEvent(QShowEvent *)
{
    maximiseOnActivation(this);
}

bool frm奖金Finora::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_paymentGrid) {
        // An event that typedOnCell has dealt with stops here, otherwise the grid would react to
        // the same key as well.
        if (typedOnCell(event))
            return true;
    } else if (watched == m_cardEditor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editorKey();
            // Return is used up by the move to the next cell; other keys pass on to the editor as
            // usual.
            return true;
        }
    } else if (event->type() == QEvent::Resize) {
        if (watched == m_paidSheetsPanel)
            layoutSheetPanel();
        else if (watched == m_detailPanel)
            layoutDetailPanel();
    }
    return QWidget::eventFilter(watched, event);
}

void frm奖金Finora::resizeEvent(QResizeEvent *)
{
    const int statusHeight = placeStatusBar();
    // The layout is worked out in twips. At 16725 by 10665 without a status bar, the middle is
    // 10665 - 555 - 555 = 9555 high and the paid-sheets panel 16725 - 5055 = 11670 wide.
    const int w = pixelsToTwips(width());
    const int h = pixelsToTwips(height() - statusHeight);
    const int middle = std::max(0, h - kTopHeight - kBottomHeight);
    place(m_titleBar, 0, 0, w, kTopHeight);
    place(m_sheetPanel, 0, kTopHeight, kLeftWidth, middle);
    place(m_payoutBar, 0, h - kBottomHeight, w, kBottomHeight);
    place(m_paymentGrid, kLeftWidth + 45, kTopHeight + 45, w - kLeftWidth - 90, middle - 90);
    place(m_paidSheetsPanel, kLeftWidth, kTopHeight, w - kLeftWidth, middle);
    place(sheetTree(), 45, 420, kLeftWidth - 90, middle - 420);
    place(m_dateRangePanel, 0, h - kRangeHeight, kRangeWidth, kRangeHeight);
    // The payout list ends where the date range begins, but its panel covers the whole left panel:
    // the date range is narrower, and the sheet tree would show through beside it.
    place(m_payoutsPanel, 0, 0, kLeftWidth, middle);
    // With a middle of 9555 the height is 8580, so the grid ends at 9000 in the panel, 45 above
    // the date range that begins at 9045.
    place(m_payoutGrid, 45, 420, kLeftWidth - 90, middle + kBottomHeight - kRangeHeight - 420 - 45);
}

void frm奖金Finora::layoutSheetPanel()
{
    const int w = pixelsToTwips(m_paidSheetsPanel->width());
    const int h = pixelsToTwips(m_paidSheetsPanel->height());
    place(m_paidSheetGrid, 45, 480, w - 90, h - 480 - 45);
    // At a width of 11670 the button stands at 10370, 100 from the right edge. The lower limit of
    // 2000 keeps it clear of the caption, which ends at 1920.
    m_showDetailButton->move(twipsToPixels(std::max(2000, w - 1300)), m_showDetailButton->y());
    // The names panel has a fixed size and sits somewhat left of and above the centre: in a panel
    // of 11670 by 9555 it goes to 402 and 590. In a smaller one the offsets turn negative and its
    // edges are cut off.
    m_employeesPanel->move(twipsToPixels(int((w - kNamesWidth) / 2.5)), twipsToPixels((h - kNamesHeight) / 3));
    // A new size here sends the detail panel its own resize event, which leads to
    // layoutDetailPanel.
    place(m_detailPanel, -10, -10, w, h);
}

void frm奖金Finora::layoutDetailPanel()
{
    const int w = pixelsToTwips(m_detailPanel->width());
    const int h = pixelsToTwips(m_detailPanel->height());
    // The button's height of 405 plus a margin of 45; the grid below is given what remains above,
    // with the same margin. At a height of 9555 the buttons start at 9105 and the grid ends at
    // 9060.
    const int buttonTop = h - 405 - 45;
    place(m_exportDetailButton, w - 3765, buttonTop, 1300, 405);
    place(m_closeDetailButton, w - 2325, buttonTop, 1300, 405);
    place(m_detailGrid, 45, 420, w - 90, buttonTop - 420 - 45);
    // Reckoned in pixels because both widths are already pixels; one pixel stays free at the right
    // edge.
    m_closeDetailPicture->move(m_detailPanel->width() - m_closeDetailPicture->width() - 1, 0);
}
