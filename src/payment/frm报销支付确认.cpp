#include "frm报销支付确认.h"

#include "CashierReturn.h"
#include "ClaimDetailPanel.h"
#include "ClaimLists.h"
#include "CounterAccountPanel.h"
#include "MarkPictures.h"
#include "PaymentConfirmation.h"
#include "PaymentFiles.h"
#include "VoucherNumbering.h"
#include "frm报销支付确认单.h"
#include "common/DepartmentTree.h"
#include "common/LoginStatusBar.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "reporting/frmToExcel.h"
#include "session/DbConnection.h"
#include "session/LoginRecord.h"
#include "session/WindowHost.h"
#include "session/WheelHook.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeWidget>

namespace {

const QFont kUiFont(QStringLiteral("微软雅黑"), 9);

struct PageText
{
    const char *tab;
    const char *exportTitle;
    const char *fileButton;
    const char *category; // the counter-accounts it offers
};

const PageText kPageTexts[3] = {
    {"现金支付", "现金支付明细列表", "生成支付清单", "现金"},
    {"支票支付", "支票支付明细列表", "打印支票开票单", "银行存款"},
    {"网上银行", "网上银行支付明细列表", "打印转帐清单", "银行存款"},
};

// Control names of each page, in page order: cash, cheque, online bank.
const char *const kGridNames[3] = {"MSFlexGrid1", "MSFlexGrid2", "MSFlexGrid3"};
const char *const kTotalNames[3] = {"Text1", "Text2", "Text3"};
const char *const kDateNames[3] = {"DTPicker1", "DTPicker2", "DTPicker3"};
const char *const kLabelNames[3] = {"Label2", "Label4", "Label3"};
const char *const kPrintNames[3] = {"Command7", "Command23", "Command8"};
const char *const kConfirmNames[3] = {"Command2", "Command4", "Command6"};
const char *const kBrowserNames[3] = {"Command9", "Command17", "Command10"};
const char *const kFileNames[3] = {"Command1", "Command3", "Command5"};
const char *const kReturnNames[3] = {"Command14", "Command15", "Command16"};
const char *const kExcelNames[3] = {"Command20", "Command21", "Command22"};
const int kHeadingLabels[3] = {8, 10, 11};

constexpr int kMoreColumn[3] = {15, 12, 14}; // "查看"

int pageIndex(PaymentPage kind)
{
    return int(kind);
}

QPushButton *pageButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QDateTimeEdit *datePicker(QWidget *parent, const char *name)
{
    auto *picker = new QDateTimeEdit(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}

QLabel *captionLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(kUiFont);
    return label;
}

void showDatabaseError(const DbError &e)
{
    Dialogs::message(e.description());
}

} // namespace

frm报销支付确认::frm报销支付确认()
{
    setObjectName(QStringLiteral("frm报销支付确认"));
    setWindowTitle(QStringLiteral("报销支付确认"));
    setFont(kUiFont);
    resize(twipsToPixels(21135), twipsToPixels(10950));
    buildTopBar();
    buildPages();
    buildReturnPanel();
    buildStatusBar();
    Picture5 = new ClaimDetailPanel(this);
    Picture6 = new CounterAccountPanel(this);
    Picture6->onClosed = [this] { closeCounterAccounts(); };
    Picture7 = new QLabel(QStringLiteral("正在处理,请稍等......"), this);
    Picture7->setObjectName(QStringLiteral("Picture7"));
    Picture7->setAlignment(Qt::AlignCenter);
    Picture7->setStyleSheet(QStringLiteral("background: rgb(255,192,192); font: bold 12pt;"));
    Picture7->resize(twipsToPixels(4500), twipsToPixels(900));
    Picture7->hide();
    load();
}

frm报销支付确认::~frm报销支付确认()
{
    // A grid that still holds the wheel gives it back before it goes.
    for (const Page &p : m_pages) {
        if (WheelGrid == p.grid) {
            UnhookWheel(p.grid);
            WheelGrid = nullptr;
        }
    }
}

void frm报销支付确认::buildTopBar()
{
    m_topBar = new QWidget(this);
    m_topBar->setObjectName(QStringLiteral("Picture2(0)"));
    auto *row = new QHBoxLayout(m_topBar);
    row->setContentsMargins(6, 3, 6, 3);
    row->addWidget(captionLabel(m_topBar, QStringLiteral("Label1(6)"), QStringLiteral("部门选择")));
    Text10 = new QLineEdit(m_topBar);
    Text10->setObjectName(QStringLiteral("Text10"));
    Text10->setReadOnly(true);
    Text10->setFixedWidth(twipsToPixels(3390));
    row->addWidget(Text10);
    Command11 = new QPushButton(QStringLiteral("▼"), m_topBar);
    Command11->setObjectName(QStringLiteral("Command11"));
    Command11->setFixedWidth(22);
    row->addWidget(Command11);
    Check1 = new QCheckBox(QStringLiteral("全部部门"), m_topBar);
    Check1->setObjectName(QStringLiteral("Check1"));
    row->addWidget(Check1);
    row->addSpacing(12);
    row->addWidget(captionLabel(m_topBar, QStringLiteral("Label1(7)"), QStringLiteral("截止日期")));
    DTPicker4 = datePicker(m_topBar, "DTPicker4");
    row->addWidget(DTPicker4);
    Command12 = pageButton(m_topBar, "Command12", QStringLiteral("刷新"));
    row->addWidget(Command12);
    row->addSpacing(12);
    row->addWidget(captionLabel(m_topBar, QStringLiteral("Label7"), QStringLiteral("选择用友对应科目")));
    Combo1 = new QComboBox(m_topBar);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(twipsToPixels(3000));
    row->addWidget(Combo1);
    Label8 = captionLabel(m_topBar, QStringLiteral("Label8"), QStringLiteral("编辑"));
    Label8->setStyleSheet(QStringLiteral("background: rgb(192,192,255); color: rgb(128,0,0); padding: 2px 6px;"));
    Label8->setCursor(Qt::PointingHandCursor);
    Label8->installEventFilter(this);
    row->addWidget(Label8);
    row->addStretch();
    Command13 = pageButton(m_topBar, "Command13", QStringLiteral("退出"));
    row->addWidget(Command13);
    row->addSpacing(twipsToPixels(300) - 6);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->resize(twipsToPixels(4680), twipsToPixels(8010));
    TreeView1->hide();

    connect(Command11, &QPushButton::clicked, this, [this] {
        TreeView1->setVisible(!TreeView1->isVisible());
        if (TreeView1->isVisible()) {
            TreeView1->move(Text10->mapTo(this, QPoint(0, Text10->height())));
            TreeView1->raise();
        }
    });
    connect(Check1, &QCheckBox::clicked, this, [this] {
        Command11->setEnabled(!Check1->isChecked());
        TreeView1->hide();
    });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        Text10->setText(item->text(0));
        Text10->setProperty("tag", DepartmentTree::codeOf(item));
    });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] {
        Command12_Click();
        TreeView1->hide();
    });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void frm报销支付确认::buildPages()
{
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    for (const PageText &t : kPageTexts)
        TabStrip1->addTab(QString::fromUtf8(t.tab));
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    for (int i = 0; i < 3; ++i) {
        m_pages[i].kind = PaymentPage(i);
        buildPage(m_pages[i], i);
        connectPage(m_pages[i]);
    }
    MSFlexGrid1 = m_pages[0].grid;
    MSFlexGrid2 = m_pages[1].grid;
    MSFlexGrid3 = m_pages[2].grid;
    m_bottomStrip = new QWidget(this);
    m_bottomStrip->setObjectName(QStringLiteral("Picture2(1)"));
    m_bottomStrip->setAutoFillBackground(true);
    m_bottomStrip->setPalette(QPalette(QColor(210, 224, 230)));
}

void frm报销支付确认::buildPage(Page &page, int i)
{
    const PageText &text = kPageTexts[i];
    page.heading = new QWidget(this);
    page.heading->setObjectName(QStringLiteral("Picture4(%1)").arg(i));
    page.heading->setAutoFillBackground(true); // the page in front hides the other headings
    auto *headingRow = new QHBoxLayout(page.heading);
    headingRow->setContentsMargins(4, 0, 4, 0);
    QLabel *name = captionLabel(page.heading, QStringLiteral("Label1(%1)").arg(kHeadingLabels[i]), QString::fromUtf8(text.tab));
    name->setStyleSheet(QStringLiteral("color: rgb(0,128,128); font-size: 12pt;"));
    headingRow->addWidget(name);
    page.totalLabel = captionLabel(page.heading, QLatin1String(kLabelNames[i]), QStringLiteral("合计未支付金额："));
    page.totalLabel->setStyleSheet(QStringLiteral("color: red;"));
    headingRow->addWidget(page.totalLabel);

    page.panel = new QWidget(this);
    page.panel->setObjectName(QStringLiteral("Picture3(%1)").arg(i));
    page.grid = new FlexGrid(page.panel);
    page.grid->setObjectName(QLatin1String(kGridNames[i]));
    page.grid->setFont(kUiFont);
    setFormatString(page.grid, ClaimLists::formatString(page.kind));

    page.frame = new QFrame(page.panel);
    page.frame->setObjectName(QStringLiteral("Frame1(%1)").arg(i));
    page.frame->setFixedHeight(twipsToPixels(600));
    auto *row = new QHBoxLayout(page.frame);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(captionLabel(page.frame, QStringLiteral("Label1(%1)").arg(2 * i), QStringLiteral("所选凭证金额合计")));
    page.runningTotal = new QLineEdit(QStringLiteral("0"), page.frame);
    page.runningTotal->setObjectName(QLatin1String(kTotalNames[i]));
    page.runningTotal->setFixedWidth(twipsToPixels(1500));
    page.runningTotal->setAlignment(Qt::AlignRight);
    page.runningTotal->setReadOnly(true); // the sum of the marked claims, kept by the marks alone
    row->addWidget(page.runningTotal);
    row->addWidget(captionLabel(page.frame, QStringLiteral("Label1(%1)").arg(2 * i + 1), QStringLiteral("支付日期")));
    page.paymentDate = datePicker(page.frame, kDateNames[i]);
    row->addWidget(page.paymentDate);
    row->addStretch();
    page.printVouchers = pageButton(page.frame, kPrintNames[i], QStringLiteral("财务凭证打印"));
    page.confirm = pageButton(page.frame, kConfirmNames[i], QStringLiteral("支付确认"));
    page.slipBrowser = pageButton(page.frame, kBrowserNames[i], QString());
    page.slipBrowser->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    page.paymentFile = pageButton(page.frame, kFileNames[i], QString::fromUtf8(text.fileButton));
    page.cashierReturn = pageButton(page.frame, kReturnNames[i], QStringLiteral("出纳退单"));
    page.excel = pageButton(page.frame, kExcelNames[i], QStringLiteral("输出EXCEL"));
    for (QPushButton *b : {page.printVouchers, page.confirm, page.slipBrowser, page.paymentFile, page.cashierReturn,
                           page.excel})
        row->addWidget(b);
    page.paymentFile->setEnabled(false);
    page.cashierReturn->setEnabled(false);
}

void frm报销支付确认::connectPage(Page &page)
{
    const PaymentPage kind = page.kind;
    connect(page.grid, &FlexGrid::clicked, this, [this, kind] { gridClick(kind); });
    connect(page.grid, &FlexGrid::doubleClicked, this, [this, kind] { gridDblClick(kind); });
    connect(page.grid, &FlexGrid::lostFocus, this, [this, grid = page.grid] {
        UnhookWheel(grid);
        m_wheelHooked = false;
    });
    connect(page.cashierReturn, &QPushButton::clicked, this, [this, kind] { openCashierReturn(kind); });
    connect(page.excel, &QPushButton::clicked, this, [this, kind] { exportPage(kind); });
    connect(page.confirm, &QPushButton::clicked, this, [this, kind] { confirmPayment(kind); });
    connect(page.printVouchers, &QPushButton::clicked, this, [this, kind] { printVouchers(kind); });
    connect(page.slipBrowser, &QPushButton::clicked, this, [this, kind] { openSlipBrowser(kind); });
    // The confirming button keeps the slip number its last confirmation wrote.
    connect(page.paymentFile, &QPushButton::clicked, this,
            [kind, confirm = page.confirm] { PaymentFiles::writeLatestSlip(kind, confirm->property("tag").toString()); });
}

void frm报销支付确认::buildReturnPanel()
{
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setAutoFillBackground(true);
    Picture1->resize(twipsToPixels(6000), twipsToPixels(3000));
    auto *prompt = captionLabel(Picture1, QStringLiteral("Label1(9)"), QStringLiteral("请输入退回原因"));
    prompt->move(8, 6);
    Text4 = new QPlainTextEdit(Picture1);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setGeometry(8, 28, Picture1->width() - 16, Picture1->height() - 72);
    Command18 = pageButton(Picture1, "Command18", QStringLiteral("确定"));
    Command19 = pageButton(Picture1, "Command19", QStringLiteral("关闭"));
    Command18->setGeometry(Picture1->width() - 180, Picture1->height() - 36, 80, 28);
    Command19->setGeometry(Picture1->width() - 90, Picture1->height() - 36, 80, 28);
    connect(Command18, &QPushButton::clicked, this, [this] { Command18_Click(); });
    connect(Command19, &QPushButton::clicked, Picture1, &QWidget::hide);
    Picture1->hide();
}

void frm报销支付确认::buildStatusBar()
{
    StatusBar1 = makeLoginStatusBar(this);
}

void frm报销支付确认::load()
{
    ReopenConnection();
    FillDepartmentTree();
    const QDateTime now = QDateTime::currentDateTime();
    for (QDateTimeEdit *picker : {m_pages[0].paymentDate, m_pages[1].paymentDate, m_pages[2].paymentDate, DTPicker4})
        picker->setDateTime(now);
    for (Page &p : m_pages) {
        FlexGrid *grid = p.grid;
        for (int c = grid->cols() - 3; c < grid->cols(); ++c)
            grid->setColWidth(c, 0);
        for (int c = 0; c < grid->cols(); ++c)
            grid->setFixedAlignment(c, FlexGrid::CenterCenter);
        grid->setColAlignment(0, FlexGrid::CenterCenter);
        grid->setRows(1);
    }
    selectPage(PaymentPage::Cash);
    showPage(0); // the cash tab is current already, so no switch shows it
}

void frm报销支付确认::FillDepartmentTree()
{
    TreeView1->clear();
    const QIcon nodeIcon = style()->standardIcon(QStyle::SP_DirIcon);
    DepartmentTree::fill(TreeView1, DepartmentTree::readCurrent(DBConnection(), DepartmentTree::Order::ByDisplayPosition),
                         [&nodeIcon](QTreeWidgetItem *item, int) { item->setIcon(0, nodeIcon); });
}

frm报销支付确认::Page &frm报销支付确认::page(PaymentPage kind)
{
    return m_pages[pageIndex(kind)];
}

PaymentPage frm报销支付确认::currentPage() const
{
    return PaymentPage(qBound(0, TabStrip1->currentIndex(), 2));
}

void frm报销支付确认::selectPage(PaymentPage kind)
{
    TabStrip1->setCurrentIndex(pageIndex(kind));
}

bool frm报销支付确认::departmentChosen() const
{
    return Check1->isChecked() || !Text10->property("tag").toString().isEmpty();
}

void frm报销支付确认::现金()
{
    listPage(PaymentPage::Cash);
}

void frm报销支付确认::支票()
{
    listPage(PaymentPage::Cheque);
}

void frm报销支付确认::转账()
{
    listPage(PaymentPage::OnlineBank);
}

void frm报销支付确认::listPage(PaymentPage kind)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!departmentChosen()) {
        QApplication::restoreOverrideCursor();
        Dialogs::message(QStringLiteral("请选择部门"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }
    Page &p = page(kind);
    try {
        const Money total = ClaimLists::fill(
            p.grid, {kind, Check1->isChecked(), Text10->property("tag").toString(), DTPicker4->date()}, font());
        p.totalLabel->setText(QStringLiteral("合计未支付金额：") + total.toString(2));
        p.chosenClaim = 0;
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        showDatabaseError(e);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void frm报销支付确认::Command12_Click()
{
    if (!departmentChosen()) {
        Dialogs::message(QStringLiteral("请选择部门！"), Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                         QStringLiteral("系统提示"));
        return;
    }
    现金();
    支票();
    转账();
    for (Page &p : m_pages)
        p.runningTotal->setText(QStringLiteral("0.00"));
    FillCounterAccounts(QString::fromUtf8(kPageTexts[pageIndex(currentPage())].category));
}

void frm报销支付确认::FillCounterAccounts(const QString &category)
{
    Combo1->clear();
    try {
        for (const CounterAccounts::Account &a : CounterAccounts::ofCategory(category))
            Combo1->addItem(a.itemText());
    } catch (const DbError &e) {
        showDatabaseError(e);
    }
    Combo1->setCurrentIndex(-1);
}

void frm报销支付确认::TabStrip1_Click()
{
    const int index = TabStrip1->currentIndex();
    showPage(index);
    if (index >= 0 && index <= 2)
        FillCounterAccounts(QString::fromUtf8(kPageTexts[index].category));
}

// Each page shows with its own heading, so a page's total is never read beside another page's list.
void frm报销支付确认::showPage(int index)
{
    for (int i = 0; i < 3; ++i) {
        m_pages[i].panel->setVisible(i == index);
        m_pages[i].heading->setVisible(i == index);
    }
}

void frm报销支付确认::hookWheel(FlexGrid *grid)
{
    if (!m_wheelHooked) {
        HookWheel(grid);
        m_wheelHooked = true;
    }
    WheelGrid = grid;
}

void frm报销支付确认::addToRunningTotal(Page &page, const Money &amount)
{
    const Money total = Money::parse(page.runningTotal->text()).value_or(Money()) + amount;
    page.runningTotal->setText(total.toPlainString());
}

void frm报销支付确认::toggleMark(Page &p, int row)
{
    FlexGrid *grid = p.grid;
    const Money amount = Money::parse(grid->textMatrix(row, ClaimColumn::Amount)).value_or(Money());
    const bool chequeMarked = grid->textMatrix(row, ClaimColumn::PayMark) == kChequePayMark;
    // Slip lines find their claims by voucher number, so every page pays only numbered claims.
    if (grid->textMatrix(row, ClaimColumn::VoucherNumber).isEmpty() && !chequeMarked) {
        Dialogs::message(QStringLiteral("凭证未打印，不能做支付处理"));
        return;
    }
    if (p.kind == PaymentPage::Cheque) {
        grid->setTextMatrix(row, ClaimColumn::PayMark, chequeMarked ? QString() : kChequePayMark);
        addToRunningTotal(p, chequeMarked ? -amount : amount);
        return;
    }
    const bool marked = grid->cellPictureKey(row, ClaimColumn::PayMark) == MarkPictures::payOn().cacheKey();
    grid->setCellPicture(row, ClaimColumn::PayMark, marked ? MarkPictures::payOff() : MarkPictures::payOn());
    addToRunningTotal(p, marked ? -amount : amount);
}

void frm报销支付确认::gridClick(PaymentPage kind)
{
    Page &p = page(kind);
    FlexGrid *grid = p.grid;
    if (grid->rows() <= 1)
        return;
    p.cashierReturn->setEnabled(true);
    const int row = grid->row();
    const int col = grid->col();
    if (row >= 1)
        p.chosenClaim = grid->textMatrix(row, grid->cols() - 1).toInt();
    if (row >= 1 && col == ClaimColumn::PayMark) {
        toggleMark(p, row);
    } else if (row >= 1 && col == ClaimColumn::PrintMark) {
        const bool off = grid->cellPictureKey(row, col) == MarkPictures::printOff().cacheKey();
        grid->setCellPicture(row, col, off ? MarkPictures::printOn() : MarkPictures::printOff());
    } else if (row >= 1 && col == kMoreColumn[pageIndex(kind)]) {
        gridDblClick(kind);
    }
    if (kind != PaymentPage::Cheque && row >= 1) {
        grid->setRow(row);
        grid->setCol(ClaimColumn::PrintMark);
        grid->setRowSel(row);
        grid->setColSel(grid->cols() - 3);
    }
    hookWheel(grid);
}

void frm报销支付确认::gridDblClick(PaymentPage kind)
{
    FlexGrid *grid = page(kind).grid;
    if (grid->rows() <= 1 || grid->row() < 1)
        return;
    const int row = grid->row();
    try {
        Picture5->LoadClaimDetail(grid->textMatrix(row, grid->cols() - 1).toInt(),
                                  grid->textMatrix(row, grid->cols() - 2), grid);
    } catch (const DbError &e) {
        showDatabaseError(e);
        return;
    }
    centre(Picture5);
    Picture5->show();
    Picture5->raise();
}

void frm报销支付确认::centre(QWidget *panel)
{
    panel->move((width() - panel->width()) / 2, (height() - panel->height()) / 2);
}

void frm报销支付确认::openCashierReturn(PaymentPage kind)
{
    Page &p = page(kind);
    if (p.grid->rows() <= 1)
        return;
    if (p.chosenClaim == 0) {
        // Only a claim the user chose is returned, never the row a listing left current.
        Dialogs::message(QStringLiteral("请先在列表中选择要退回的报销单"), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        return;
    }
    m_returnPage = kind;
    Command18->setProperty("tag", QString::number(pageIndex(kind) + 1));
    Picture1->show();
    Picture1->raise();
    Text4->clear();
    Text4->setFocus();
}

void frm报销支付确认::Command18_Click()
{
    const QString reason = Text4->toPlainText();
    if (reason.trimmed().isEmpty()) {
        Dialogs::message(QStringLiteral("请输入退回原因"));
        return;
    }
    Page &p = page(m_returnPage);
    FlexGrid *grid = p.grid;
    int row = 0;
    for (int r = 1; r < grid->rows() && row == 0; ++r) {
        if (grid->textMatrix(r, grid->cols() - 1).toInt() == p.chosenClaim)
            row = r;
    }
    if (row == 0) {
        Dialogs::message(QStringLiteral("要退回的报销单已不在列表中，请刷新后重新选择"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Information);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (!CashierReturn::stamp(p.chosenClaim, reason, LoginRecord.LoginUserName)) {
            QApplication::restoreOverrideCursor();
            Dialogs::message(QStringLiteral("该报销单已经支付或已被退回，不能退回。请刷新列表。"), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Information);
            return;
        }
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        showDatabaseError(e);
        return;
    }
    // A returned claim no longer counts in the page's totals.
    const Money amount = Money::parse(grid->textMatrix(row, ClaimColumn::Amount)).value_or(Money());
    const bool marked = p.kind == PaymentPage::Cheque
                            ? grid->textMatrix(row, ClaimColumn::PayMark) == kChequePayMark
                            : grid->cellPictureKey(row, ClaimColumn::PayMark) == MarkPictures::payOn().cacheKey();
    if (marked)
        addToRunningTotal(p, -amount);
    const QString label = p.totalLabel->text();
    const QString prefix = QStringLiteral("合计未支付金额：");
    if (label.startsWith(prefix)) {
        const Money unpaid = Money::parse(label.mid(prefix.size())).value_or(Money()) - amount;
        p.totalLabel->setText(prefix + unpaid.toString(2));
    }
    CashierReturn::removeRow(grid, row);
    p.chosenClaim = 0;
    QApplication::restoreOverrideCursor();
    Picture1->hide();
}

void frm报销支付确认::Label8_Click()
{
    TabStrip1->setEnabled(false);
    for (Page &p : m_pages)
        p.frame->setEnabled(false);
    TreeView1->hide();
    centre(Picture6);
    try {
        Picture6->open();
    } catch (const DbError &e) {
        showDatabaseError(e);
    }
}

void frm报销支付确认::closeCounterAccounts()
{
    TabStrip1->setEnabled(true);
    for (Page &p : m_pages)
        p.frame->setEnabled(true);
    Command12_Click();
}

void frm报销支付确认::exportPage(PaymentPage kind)
{
    const QString title = QString::fromUtf8(kPageTexts[pageIndex(kind)].exportTitle);
    frmToExcel *window = frmToExcel::instance();
    window->Config(page(kind).grid, title, title);
    window->show();
    window->raise();
}

void frm报销支付确认::resizeEvent(QResizeEvent *)
{
    layoutWindow();
}

void frm报销支付确认::layoutWindow()
{
    const int statusHeight = StatusBar1->sizeHint().height();
    m_topBar->setGeometry(0, 0, width(), twipsToPixels(495));
    StatusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);
    m_bottomStrip->setGeometry(0, StatusBar1->y() - 2, width(), 2);
    const int left = twipsToPixels(45);
    const int tabTop = m_topBar->height() + 2;
    TabStrip1->move(left, tabTop);
    TabStrip1->resize(TabStrip1->sizeHint().width(), TabStrip1->sizeHint().height());
    const QRect area(left, tabTop, width() - 2 * left, m_bottomStrip->y() - tabTop);
    const QRect pageRect(left + 3, tabTop + TabStrip1->height(), area.width() - 6,
                         m_bottomStrip->y() - (tabTop + TabStrip1->height()) - 3);
    for (Page &p : m_pages) {
        p.panel->setGeometry(pageRect);
        p.heading->setGeometry(TabStrip1->geometry().right() + 30, tabTop, qMax(0, area.width() - TabStrip1->width() - 40),
                               TabStrip1->height());
        layoutPage(p);
    }
    Picture1->move(area.x() + (area.width() - Picture1->width()) / 2, area.y() + (area.height() - Picture1->height()) / 2);
    Picture7->move((width() - Picture7->width()) / 2, (height() - Picture7->height()) / 2);
}

void frm报销支付确认::layoutPage(Page &p)
{
    const QSize inner = p.panel->size();
    p.frame->setGeometry(0, inner.height() - p.frame->height(), inner.width(), p.frame->height());
    p.grid->setGeometry(0, 0, inner.width(), p.frame->y());
}

bool frm报销支付确认::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label8 && event->type() == QEvent::MouseButtonRelease) {
        Label8_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frm报销支付确认::confirmPayment(PaymentPage kind)
{
    Page &p = page(kind);
    const auto showWaitPanel = [this] {
        centre(Picture7);
        Picture7->show();
        Picture7->raise();
        QCoreApplication::processEvents();
    };
    const QString slip = ConfirmPayment(
        {kind, p.grid, Combo1->currentText(), p.paymentDate->dateTime(), LoginRecord.LoginUserName, showWaitPanel, this});
    if (slip.isEmpty()) {
        Picture7->hide();
        if (Combo1->currentText().isEmpty())
            Combo1->setFocus();
        return; // marks and running total stay as they were
    }
    p.confirm->setProperty("tag", slip);
    p.paymentFile->setEnabled(true);
    listPage(kind);
    p.runningTotal->setText(kind == PaymentPage::Cash ? QStringLiteral("0") : QStringLiteral("0.00"));
    Picture7->hide();
}

void frm报销支付确认::printVouchers(PaymentPage kind)
{
    // Numbers the claims marked for printing; the voucher print window reads the marks afterwards.
    NumberMarkedVouchers(page(kind).grid, this);
}

void frm报销支付确认::openSlipBrowser(PaymentPage kind)
{
    if (kind == PaymentPage::Cheque)
        return; // the cheque page's button has no action
    frm报销支付确认单 *browser = frm报销支付确认单::instance();
    browser->setTag(kind == PaymentPage::Cash ? QStringLiteral("现金") : QStringLiteral("转账"));
    browser->Option1[kind == PaymentPage::Cash ? 0 : 2]->setChecked(true);
    showInHost(browser);
}
