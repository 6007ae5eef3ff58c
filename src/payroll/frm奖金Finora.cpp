#include "frm奖金Finora.h"

#include "BonusWorkbooks.h"
#include "PayrollGrids.h"
#include "SheetTree.h"
#include "platform/Canvas.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/FlexGridModel.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "reporting/PrintGrid.h"
#include "session/DbConnection.h"
#include "session/LoginRecord.h"
#include "session/Presenter.h"
#include "session/WindowHost.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QFont kUiFont(QStringLiteral("微软雅黑"), 9);
const QColor kPanelColor(242, 226, 189);
const QString kDateForm = QStringLiteral("yyyy-MM-dd");
const QString kWorkbookFilter = QStringLiteral("Excel文件 (*.xlsx)");

const QString kPayFormat = QStringLiteral("^序  |<员工编号    |<姓名      |>金额          |<银行                |<卡号                      |");
const QString kPayoutFormat = QStringLiteral("^序  |<发放编号          |<发放日期    |<经办人    |<支付方式  ");
const QString kSheetFormat = QStringLiteral(
    "^序  |<编号        |<标题              |<制单部门      |<日期        |>总金额      |>总人数 |<奖金项目    |"
    "<经费渠道          |>额度        |>基数        |<计税方式      |<审批日期    |<科目名称      |^查看  ");
const QString kEmployeeFormat =
    QStringLiteral("<序  |<所在部门              |<岗位              |<工号      |<姓名      |>金额        ");
const QString kDetailFormat = QStringLiteral(
    "^序 |<所在部门                |<岗位                |<员工类别  |<工号      |<姓名      |>金额        |<身份证                ");
const QStringList kDetailHeaders = {QStringLiteral("序"),   QStringLiteral("所在部门"), QStringLiteral("岗位"),
                                    QStringLiteral("员工类别"), QStringLiteral("工号"), QStringLiteral("姓名"),
                                    QStringLiteral("金额"), QStringLiteral("身份证")};
constexpr int kBankCol = 4;
constexpr int kCardCol = 5;
constexpr int kViewCol = 14;

constexpr int kTopHeight = 555;
constexpr int kLeftWidth = 5055;
constexpr int kBottomHeight = 555;
constexpr int kRangeWidth = 4905;
constexpr int kRangeHeight = 1065;
constexpr int kNamesWidth = 10665;
constexpr int kNamesHeight = 7785;

QString dayText(const QDate &date)
{
    return date.isValid() ? date.toString(kDateForm) : QString();
}

QWidget *panel(QWidget *parent, const QString &name, bool shown = true)
{
    auto *p = new QWidget(parent);
    p->setObjectName(name);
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
    widget->setGeometry(twipsRect(left, top, std::max(0, width), std::max(0, height)));
}

QList<QStringList> employeeRows(const QList<BonusSheets::EmployeeLine> &lines, bool detailed)
{
    QList<QStringList> rows;
    for (const BonusSheets::EmployeeLine &line : lines) {
        QStringList row{QString::number(rows.size() + 1), line.department, line.post};
        if (detailed)
            row << line.staffCategory;
        row << line.employee << line.name << line.amount.toString(2);
        if (detailed)
            row << line.identityNumber;
        rows << row;
    }
    return rows;
}

} // namespace

frm奖金Finora::frm奖金Finora()
    : PayrollWindow(QStringLiteral("frm奖金Finora"), QStringLiteral("奖金Finora"), {QStringLiteral("状态")}),
      m_document(DBConnection())
{
    setFont(kUiFont);
    buildPanels();
    buildBottomPanel();
    buildHistory();
    buildSheetPanel();
    connectControls();
    resize(twipsToPixels(16725), twipsToPixels(10665));

    MSFlexGrid1->setColWidth(6, 0);
    DTPicker1->setDate(QDate::currentDate());
    Text1->setText(LoginRecord.LoginUserName);
    Combo1->setCurrentIndex(0);
    获取未支付奖金单();
    for (QLineEdit *box : Text3)
        box->setText(dayText(QDate::currentDate()));
}

void frm奖金Finora::buildPanels()
{
    for (int i = 0; i < 3; ++i)
        Picture1[i] = panel(this, QStringLiteral("Picture1(%1)").arg(i));
    for (int i = 0; i < 10; ++i)
        Label1[i] = nullptr;

    Label1[1] = label(Picture1[0], QStringLiteral("奖金支付处理"), 120, 60, 3000);
    Label1[1]->setFont(QFont(QStringLiteral("微软雅黑"), 15));
    Label1[1]->setStyleSheet(QStringLiteral("color: rgb(255, 128, 0);"));
    Label1[1]->resize(Label1[1]->width(), twipsToPixels(450));
    Label2 = label(Picture1[0], QString(), 3300, 150, 4000);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont bold(QStringLiteral("微软雅黑"), 10);
    bold.setPointSizeF(10.5);
    bold.setBold(true);
    Label2->setFont(bold);
    Label2->setStyleSheet(QStringLiteral("color: red;"));
    Command5 = button(Picture1[0], "Command5", QStringLiteral("打印清单"), buttonPlace(7500, 75, 1200));
    Command6 = button(Picture1[0], "Command6", QStringLiteral("导出清单"), buttonPlace(8800, 75, 1200));

    Label1[0] = label(Picture1[1], QStringLiteral("未支付奖金单"), 120, 90, 1800);
    buildSheetTree(Picture1[1], QStringLiteral("全选"), twipsRect(3900, 60, 900, 315),
                   twipsRect(45, 420, kLeftWidth - 90, 5000));

    Picture2 = panel(Picture1[1], QStringLiteral("Picture2"), false);
    Label1[5] = label(Picture2, QStringLiteral("已支付列表"), 120, 90, 1800);
    MSFlexGrid2 = PayrollGrids::listGrid(Picture2, "MSFlexGrid2", kPayoutFormat);
    MSFlexGrid2->setGeometry(twipsRect(45, 420, kLeftWidth - 90, 5000));

    MSFlexGrid1 = PayrollGrids::listGrid(this, "MSFlexGrid1", kPayFormat);
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setStyleSheet(QStringLiteral("background-color: rgb(232, 251, 255);"));
    Text2->setFocusPolicy(Qt::ClickFocus);
    Text2->hide();
    Text2->installEventFilter(this);
}

void frm奖金Finora::buildBottomPanel()
{
    QWidget *bottom = Picture1[2];
    Command2 = button(bottom, "Command2", QStringLiteral("已支付情况"), buttonPlace(120, 75, 1300));
    Command1 = button(bottom, "Command1", QStringLiteral("支付清单列表"), buttonPlace(1500, 75, 1500));
    Label1[2] = label(bottom, QStringLiteral("经办人"), 5200, 135, 700);
    Text1 = new QLineEdit(bottom);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(5900, 90, 1300, 345));
    Text1->setEnabled(false);
    Label1[3] = label(bottom, QStringLiteral("支付方式"), 7400, 135, 900);
    Combo1 = new QComboBox(bottom);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("银行卡"), QStringLiteral("现金")});
    Combo1->setGeometry(twipsRect(8300, 90, 1300, 345));
    Label1[4] = label(bottom, QStringLiteral("支付日期"), 9800, 135, 900);
    DTPicker1 = new QDateEdit(bottom);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setDisplayFormat(kDateForm);
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setGeometry(twipsRect(10700, 90, 1600, 345));
    Command3 = button(bottom, "Command3", QStringLiteral("支付确认"), buttonPlace(12500, 75, 1200));
    Command4 = button(bottom, "Command4", QStringLiteral("退出"), buttonPlace(13800, 75, 1000));
}

void frm奖金Finora::buildHistory()
{
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->resize(twipsToPixels(3600), twipsToPixels(2800));
    MonthView1->hide();

    Picture3 = panel(this, QStringLiteral("Picture3"), false);
    Picture3->resize(twipsToPixels(kRangeWidth), twipsToPixels(kRangeHeight));
    Label1[6] = label(Picture3, QStringLiteral("支付日期 从"), 60, 150, 1000);
    label(Picture3, QStringLiteral("至"), 2700, 150, 250);
    for (int i = 0; i < 2; ++i) {
        Text3[i] = new QLineEdit(Picture3);
        Text3[i]->setObjectName(QStringLiteral("Text3(%1)").arg(i));
        Text3[i]->setGeometry(twipsRect(i == 0 ? 1080 : 2970, 90, 1600, 345));
        Command7[i] = new QToolButton(Picture3);
        Command7[i]->setObjectName(QStringLiteral("Command7(%1)").arg(i));
        Command7[i]->setText(QStringLiteral("▾"));
        Command7[i]->setGeometry(twipsRect((i == 0 ? 1080 : 2970) + 1600 - 300, 105, 285, 315));
        connect(Command7[i], &QToolButton::clicked, this, [this, i] { openCalendar(i); });
    }
    Command8 = button(Picture3, "Command8", QStringLiteral("确定"), buttonPlace(1080, 555, 1200));
    Command9 = button(Picture3, "Command9", QStringLiteral("返回"), buttonPlace(2970, 555, 1200));
}

void frm奖金Finora::buildSheetPanel()
{
    Picture4 = panel(this, QStringLiteral("Picture4"), false);
    Picture4->installEventFilter(this);
    Label1[7] = label(Picture4, QStringLiteral("奖金单列表"), 120, 90, 1800);
    Command12 = button(Picture4, "Command12", QStringLiteral("查看详细"), buttonPlace(4000, 45, 1200));
    MSFlexGrid3 = PayrollGrids::listGrid(Picture4, "MSFlexGrid3", kSheetFormat);
    MSFlexGrid3->move(twipsToPixels(45), twipsToPixels(480));

    Picture5 = panel(Picture4, QStringLiteral("Picture5"), false);
    Picture5->resize(twipsToPixels(kNamesWidth), twipsToPixels(kNamesHeight));
    Label1[8] = label(Picture5, QStringLiteral("奖金名单列表"), 120, 90, 1800);
    MSFlexGrid4 = PayrollGrids::listGrid(Picture5, "MSFlexGrid4", kEmployeeFormat);
    MSFlexGrid4->setGeometry(twipsRect(45, 420, kNamesWidth - 90, kNamesHeight - 1020));
    const int namesButtonTop = kNamesHeight - 500;
    Command10 = button(Picture5, "Command10", QStringLiteral("导出"), buttonPlace(kNamesWidth - 3765, namesButtonTop, 1300));
    Command11 = button(Picture5, "Command11", QStringLiteral("关闭"), buttonPlace(kNamesWidth - 2325, namesButtonTop, 1300));
    Image1 = closePicture(Picture5, "Image1");
    Image1->move(twipsToPixels(kNamesWidth - 315), 0);

    Picture6 = panel(Picture4, QStringLiteral("Picture6"), false);
    Picture6->installEventFilter(this);
    Label1[9] = label(Picture6, QStringLiteral("奖金名单列表"), 120, 90, 1800);
    MSFlexGrid5 = PayrollGrids::listGrid(Picture6, "MSFlexGrid5", kDetailFormat);
    MSFlexGrid5->move(twipsToPixels(45), twipsToPixels(420));
    Command14 = button(Picture6, "Command14", QStringLiteral("导出"), buttonPlace(0, 0, 1300));
    Command13 = button(Picture6, "Command13", QStringLiteral("关闭"), buttonPlace(0, 0, 1300));
    Image2 = closePicture(Picture6, "Image2");

    for (int i = 0; i < 10; ++i)
        Label1[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
}

void frm奖金Finora::connectControls()
{
    connect(Check1, &QCheckBox::clicked, this, [this](bool ticked) { tickAll(ticked); });
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this] {
        m_document.clearList();
        showPaymentList();
        resetPayoutControls(false);
    });
    connect(Command1, &QPushButton::clicked, this, [this] { buildPaymentList(); });
    connect(Command2, &QPushButton::clicked, this, [this] { enterHistory(); });
    connect(Command3, &QPushButton::clicked, this, [this] { payOut(); });
    connect(Command4, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
    connect(Command5, &QPushButton::clicked, this, [this] { printRoll(); });
    connect(Command6, &QPushButton::clicked, this, [this] { exportPaymentList(); });
    connect(Command8, &QPushButton::clicked, this, [this] { listPayouts(); });
    connect(Command9, &QPushButton::clicked, this, [this] { leaveHistory(); });
    connect(Command11, &QPushButton::clicked, Picture5, &QWidget::hide);
    connect(Image1, &QToolButton::clicked, Picture5, &QWidget::hide);
    connect(Command12, &QPushButton::clicked, this, [this] { showDetailList(); });
    connect(Command13, &QPushButton::clicked, Picture6, &QWidget::hide);
    connect(Image2, &QToolButton::clicked, Picture6, &QWidget::hide);
    connect(Command14, &QPushButton::clicked, this, [this] { exportDetailList(); });
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](const QDate &date) { pickDate(date); });
    connect(MSFlexGrid1, &FlexGrid::clicked, this, [this] { openEditor(MSFlexGrid1->row(), MSFlexGrid1->col()); });
    connect(MSFlexGrid2, &FlexGrid::clicked, this, [this] { listSheetsOfPayout(); });
    connect(MSFlexGrid3, &FlexGrid::clicked, this, [this] { sheetClicked(); });
    connect(MSFlexGrid3, &FlexGrid::doubleClicked, this, [this] { listEmployeesOfSheet(); });
    connect(Text2, &QLineEdit::textEdited, this, [this](const QString &text) {
        MSFlexGrid1->setTextMatrix(m_editorRow, m_editorCol, text);
        if (m_editorCol == kBankCol)
            m_document.setBank(m_editorRow - 1, text);
        else
            m_document.setCardNumber(m_editorRow - 1, text);
    });
    for (FlexGrid *grid : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, MSFlexGrid4, MSFlexGrid5})
        followWheel(grid);
}

void frm奖金Finora::获取未支付奖金单()
{
    fetch([this] { m_document.listUnpaidSheets(); });
    QList<SheetTree::Node> nodes;
    for (const BonusSheets::Sheet &sheet : m_document.sheets())
        nodes << SheetTree::Node{BonusSheets::nodeText(sheet), sheet.number};
    fillSheetTree(nodes);
    m_document.clearList();
    showPaymentList();
    resetPayoutControls(true);
}

// Disables the payout fields and clears the total; the exports too unless only a tick changed.
void frm奖金Finora::resetPayoutControls(bool withExports)
{
    for (QWidget *w : {static_cast<QWidget *>(Label1[2]), static_cast<QWidget *>(Label1[3]),
                       static_cast<QWidget *>(Label1[4]), static_cast<QWidget *>(Combo1),
                       static_cast<QWidget *>(DTPicker1), static_cast<QWidget *>(Command3)})
        w->setEnabled(false);
    if (withExports) {
        Command5->setEnabled(false);
        Command6->setEnabled(false);
    }
    Label2->clear();
    Text2->hide();
}

void frm奖金Finora::tickAll(bool ticked)
{
    SheetTree::tickAll(TreeView1, ticked);
    m_document.clearList();
    showPaymentList();
    resetPayoutControls(true);
}

void frm奖金Finora::showPaymentList()
{
    QList<QStringList> rows;
    for (const BonusPayLine &line : m_document.lines()) {
        rows << QStringList{QString::number(rows.size() + 1), line.employee, line.name, line.amount.toString(2),
                            line.bank, line.cardNumber, line.cardId ? QString::number(*line.cardId) : QString()};
    }
    PayrollGrids::fill(MSFlexGrid1, rows);
}

void frm奖金Finora::buildPaymentList()
{
    Picture2->hide();
    Picture4->hide();
    Text2->hide();
    const QStringList sheets = SheetTree::ticked(TreeView1);
    if (!perform([&] { return m_document.build(sheets); }))
        return;
    showPaymentList();
    Command3->setEnabled(false);
    if (m_document.lines().isEmpty())
        return;
    for (QWidget *w : {static_cast<QWidget *>(Command3), static_cast<QWidget *>(Command5),
                       static_cast<QWidget *>(Command6), static_cast<QWidget *>(Label1[2]),
                       static_cast<QWidget *>(Label1[3]), static_cast<QWidget *>(Label1[4]),
                       static_cast<QWidget *>(Combo1), static_cast<QWidget *>(DTPicker1)})
        w->setEnabled(true);
    Label2->setText(QStringLiteral("支付合计：") + m_document.total().toString(2));
}

void frm奖金Finora::payOut()
{
    Text2->hide();
    const bool byCard = Combo1->currentIndex() == 0;
    bool saveCards = false;
    if (byCard) {
        if (!Presenter::show(m_document.checkCards(), this))
            return;
        if (m_document.hasUnsavedCards())
            saveCards = Dialogs::message(kSaveCardsQuestion, Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes;
    }
    const QStringList sheets = SheetTree::ticked(TreeView1);
    const bool paid = perform([&] {
        return m_document.payOut(sheets, byCard ? BonusDesk::Method::Card : BonusDesk::Method::Cash,
                                 DTPicker1->date(), Text1->text(), saveCards, QDate::currentDate());
    });
    if (paid || m_document.lines().isEmpty())
        获取未支付奖金单();
}

void frm奖金Finora::openEditor(int row, int col)
{
    Text2->hide();
    if (MSFlexGrid1->rows() <= 1 || row < 1 || col < kBankCol || col > kCardCol)
        return;
    m_editorRow = row;
    m_editorCol = col;
    const QString text = MSFlexGrid1->textMatrix(row, col);
    Text2->setText(text);
    // Opening the editor counts as a change of the card.
    if (col == kBankCol)
        m_document.setBank(row - 1, text);
    else
        m_document.setCardNumber(row - 1, text);
    const QModelIndex index = MSFlexGrid1->gridModel()->cellIndex(row, col);
    QRect cell = MSFlexGrid1->visualRect(index);
    cell.moveTopLeft(MSFlexGrid1->viewport()->mapTo(this, cell.topLeft()));
    Text2->setGeometry(cell);
    Text2->show();
    Text2->raise();
    Text2->selectAll();
    Text2->setFocus();
}

void frm奖金Finora::editorKey()
{
    if (m_editorCol == kBankCol)
        openEditor(m_editorRow, kCardCol);
    else
        Text2->hide();
}

void frm奖金Finora::enterHistory()
{
    for (QWidget *p : {Picture2, Picture4, Picture3}) {
        p->show();
        p->raise();
    }
    Command3->hide();
    Text2->hide();
}

void frm奖金Finora::leaveHistory()
{
    for (QWidget *p : {Picture2, Picture4, Picture3})
        p->hide();
    Command3->show();
}

void frm奖金Finora::printRoll()
{
    PrintGrid(MSFlexGrid1, Canvas::Twips, QStringLiteral("名册"), QString(), true, 1);
}

QString frm奖金Finora::chooseWorkbook()
{
    const QString path = Dialogs::saveFileName(QString(), kWorkbookFilter, m_lastWorkbook, this);
    if (!path.isEmpty())
        m_lastWorkbook = path;
    return path;
}

void frm奖金Finora::exportPaymentList()
{
    const QString path = chooseWorkbook();
    if (!path.isEmpty())
        导出清单(path);
}

void frm奖金Finora::exportDetailList()
{
    const QString path = chooseWorkbook();
    if (!path.isEmpty())
        导出详细清单(path);
}

void frm奖金Finora::导出清单(const QString &path)
{
    QList<QStringList> lines;
    for (const BonusPayLine &line : m_document.lines())
        lines << QStringList{line.name, line.cardNumber, line.amount.toString(2)};
    if (Presenter::show(BonusWorkbooks::writePaymentList(path, lines), this))
        Dialogs::message(QStringLiteral("清单已导出到 %1").arg(path), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

void frm奖金Finora::导出详细清单(const QString &path)
{
    if (Presenter::show(
            BonusWorkbooks::writeDetailList(path, kDetailHeaders, employeeRows(m_document.detail(), true)), this))
        Dialogs::message(QStringLiteral("详细清单已导出到 %1").arg(path), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Information);
}

void frm奖金Finora::openCalendar(int box)
{
    m_calendarBox = box;
    const QDate typed = QDate::fromString(Text3[box]->text(), kDateForm);
    if (typed.isValid())
        MonthView1->setSelectedDate(typed);
    const QRect button = Command7[box]->geometry();
    MonthView1->move(button.x() + Picture3->x() + button.width() - MonthView1->width(),
                     button.y() + Picture3->y() - MonthView1->height());
    MonthView1->setVisible(!MonthView1->isVisible());
    MonthView1->raise();
}

void frm奖金Finora::pickDate(const QDate &date)
{
    Text3[m_calendarBox]->setText(dayText(date));
    MonthView1->hide();
}

void frm奖金Finora::listPayouts()
{
    const QDate from = QDate::fromString(Text3[0]->text().trimmed(), kDateForm);
    const QDate to = QDate::fromString(Text3[1]->text().trimmed(), kDateForm);
    if (!from.isValid() || !to.isValid()) {
        Dialogs::message(QStringLiteral("请输入正确的支付日期，格式如 %1").arg(dayText(QDate::currentDate())));
        return;
    }
    if (!fetch([&] { m_document.listPayouts(from, to); }))
        return;
    QList<QStringList> rows;
    for (const BonusSheets::Payout &payout : m_document.payouts())
        rows << QStringList{QString::number(rows.size() + 1), payout.number, dayText(payout.date), payout.handler,
                            payout.method};
    PayrollGrids::fill(MSFlexGrid2, rows);
}

void frm奖金Finora::listSheetsOfPayout()
{
    if (MSFlexGrid2->rows() <= 1 || MSFlexGrid2->row() < 1)
        return;
    const QString payout = MSFlexGrid2->textMatrix(MSFlexGrid2->row(), 1);
    if (!fetch([&] { m_document.listSheetsOf(payout); }))
        return;
    MSFlexGrid2->setColSel(MSFlexGrid2->cols() - 1);
    QList<QStringList> rows;
    for (const BonusSheets::PaidSheet &s : m_document.paidSheets()) {
        rows << QStringList{QString::number(rows.size() + 1), s.number, s.title, s.department, dayText(s.date),
                            s.total.toString(2), QString::number(s.headcount), s.payItem, s.budgetSource,
                            s.quota.toString(2), s.base.toString(2), s.taxMethod, dayText(s.approved),
                            s.accountName, QStringLiteral("查看")};
    }
    PayrollGrids::fill(MSFlexGrid3, rows);
    for (int r = 1; r < MSFlexGrid3->rows(); ++r)
        MSFlexGrid3->setCellForeColor(r, kViewCol, QColor(0, 0, 255));
}

void frm奖金Finora::sheetClicked()
{
    if (MSFlexGrid3->rows() <= 1)
        return;
    if (MSFlexGrid3->col() == kViewCol)
        listEmployeesOfSheet();
    MSFlexGrid3->setColSel(MSFlexGrid3->cols() - 1);
}

void frm奖金Finora::listEmployeesOfSheet()
{
    if (MSFlexGrid3->rows() <= 1 || MSFlexGrid3->row() < 1)
        return;
    const QString sheet = MSFlexGrid3->textMatrix(MSFlexGrid3->row(), 1);
    if (!fetch([&] { m_document.listEmployeesOf(sheet); }))
        return;
    PayrollGrids::fill(MSFlexGrid4, employeeRows(m_document.sheetEmployees(), false));
    Picture5->show();
    Picture5->raise();
}

void frm奖金Finora::showDetailList()
{
    if (MSFlexGrid3->rows() <= 1)
        return;
    if (!fetch([&] { m_document.listDetail(); }))
        return;
    PayrollGrids::fill(MSFlexGrid5, employeeRows(m_document.detail(), true));
    Picture6->show();
    Picture6->raise();
}

void frm奖金Finora::showEvent(QShowEvent *)
{
    maximiseOnActivation(this);
}

bool frm奖金Finora::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editorKey();
            return true;
        }
    } else if (event->type() == QEvent::Resize) {
        if (watched == Picture4)
            layoutSheetPanel();
        else if (watched == Picture6)
            layoutDetailPanel();
    }
    return QWidget::eventFilter(watched, event);
}

void frm奖金Finora::resizeEvent(QResizeEvent *)
{
    const int statusHeight = placeStatusBar();
    const int w = pixelsToTwips(width());
    const int h = pixelsToTwips(height() - statusHeight);
    const int middle = std::max(0, h - kTopHeight - kBottomHeight);
    place(Picture1[0], 0, 0, w, kTopHeight);
    place(Picture1[1], 0, kTopHeight, kLeftWidth, middle);
    place(Picture1[2], 0, h - kBottomHeight, w, kBottomHeight);
    place(MSFlexGrid1, kLeftWidth + 45, kTopHeight + 45, w - kLeftWidth - 90, middle - 90);
    place(Picture4, kLeftWidth, kTopHeight, w - kLeftWidth, middle);
    place(TreeView1, 45, 420, kLeftWidth - 90, middle - 420);
    place(Picture3, 0, h - kRangeHeight, kRangeWidth, kRangeHeight);
    // The payout list ends where the date range begins, but its panel covers the whole left panel:
    // the date range is narrower, and the sheet tree would show through beside it.
    place(Picture2, 0, 0, kLeftWidth, middle);
    place(MSFlexGrid2, 45, 420, kLeftWidth - 90, middle + kBottomHeight - kRangeHeight - 420 - 45);
}

void frm奖金Finora::layoutSheetPanel()
{
    const int w = pixelsToTwips(Picture4->width());
    const int h = pixelsToTwips(Picture4->height());
    place(MSFlexGrid3, 45, 480, w - 90, h - 480 - 45);
    Command12->move(twipsToPixels(std::max(2000, w - 1300)), Command12->y());
    Picture5->move(twipsToPixels(int((w - kNamesWidth) / 2.5)), twipsToPixels((h - kNamesHeight) / 3));
    place(Picture6, -10, -10, w, h);
}

void frm奖金Finora::layoutDetailPanel()
{
    const int w = pixelsToTwips(Picture6->width());
    const int h = pixelsToTwips(Picture6->height());
    const int buttonTop = h - 405 - 45;
    place(Command14, w - 3765, buttonTop, 1300, 405);
    place(Command13, w - 2325, buttonTop, 1300, 405);
    place(MSFlexGrid5, 45, 420, w - 90, buttonTop - 420 - 45);
    Image2->move(Picture6->width() - Image2->width() - 1, 0);
}
