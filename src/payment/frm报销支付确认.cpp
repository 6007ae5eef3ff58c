/*
 * Runs the payment window, where three pages of claims (cash, cheque, online bank) share one top
 * bar, one document and one set of floating panels. Widget signals end in handlers that mostly
 * take a page's kind, ask m_document to do the work and give the Outcome to Presenter, whose
 * answer tells them whether to go on. Marks, totals and the chosen claim live in the document;
 * showClaims redraws a page from it. Paying, returning and numbering set m_working and hold an
 * InputBlock while they run, so none of them starts inside another.
 */
#include "frm报销支付确认.h"

#include "AttachmentPicturePanel.h"
#include "ClaimDetailPanel.h"
#include "ClaimPageGrid.h"
#include "CounterAccountPanel.h"
#include "PaymentFileActions.h"
#include "payment/core/VoucherNumbering.h"
#include "VoucherNumberingQuestion.h"
#include "frm报销支付确认单.h"
#include "common/DepartmentTreeWidget.h"
#include "common/LoginStatusBar.h"
#include "documents/frm报销单附件.h"
#include "ui/DateBox.h"
#include "ui/Dialogs.h"
#include "ui/DropDown.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/PanelFocus.h"
#include "ui/TextLimit.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "reporting/frmToExcel.h"
#include "session/core/LoginRecord.h"
#include "session/Presenter.h"
#include "session/WheelHook.h"
#include "session/WindowHost.h"
#include "voucherprint/frm财务凭证打印.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>

namespace {

const QFont kUiFont(QStringLiteral("微软雅黑"), 9);

// The strings are UTF-8 bytes, not QStrings, so each use has to go through QString::fromUtf8;
// QLatin1String, which serves for the control names below, would garble the Chinese.
struct PageText
{
    const char *tab;
    const char *exportTitle;
    const char *fileButton;
};

// Rows are looked up by pageIndex and also give the tabs their order, so a row's position must
// equal both the tab index and the PaymentPage value.
const PageText kPageTexts[3] = {
    {"现金支付", "现金支付明细列表", "生成支付清单"},
    {"支票支付", "支票支付明细列表", "打印支票开票单"},
    {"网上银行", "网上银行支付明细列表", "打印转帐清单"},
};

// Control names of each page, in page order: cash, cheque, online bank.
const char *const kGridNames[3] = {"MSFlexGrid1", "MSFlexGrid2", "MSFlexGrid3"};
// The numbers in these names don't follow the page order: the second page's label is Label4 and
// the third's Label3. They therefore have to be listed and can't be worked out from the index.
const char *const kTotalNames[3] = {"Text1", "Text2", "Text3"};
const char *const kDateNames[3] = {"DTPicker1", "DTPicker2", "DTPicker3"};
const char *const kLabelNames[3] = {"Label2", "Label4", "Label3"};
const char *const kPrintNames[3] = {"Command7", "Command23", "Command8"};
const char *const kConfirmNames[3] = {"Command2", "Command4", "Command6"};
const char *const kBrowserNames[3] = {"Command9", "Command17", "Command10"};
const char *const kFileNames[3] = {"Command1", "Command3", "Command5"};
const char *const kReturnNames[3] = {"Command14", "Command15", "Command16"};
const char *const kExcelNames[3] = {"Command20", "Command21", "Command22"};
// These are the indexes left over in the shared Label1(n) series. The captions in the page frames
// take 2 * i and 2 * i + 1, which is 0 to 5, the top bar has 6 and 7, and the return panel has 9,
// so the headings get 8, 10 and 11.
const int kHeadingLabels[3] = {8, 10, 11};

// pressCurrentCell compares the current column with this to tell opening a claim from ticking it.
// The numbers must agree with the columns that ClaimPageGrid::formatString lays out for the page,
// so a column added before 查看 moves them too.
constexpr int kMoreColumn[3] = {15, 12, 14}; // "查看"

int pageIndex(PaymentPage kind)
{
    // The enum value is the array index, and buildPages and currentPage cast the other way. The
    // three kinds must therefore stay 0, 1 and 2 in the order of the tables above.
    return int(kind);
}

QPushButton *pageButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *picker = new DateBox(parent);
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

// The heading shows this caption alone until a total is known; showClaims writes the caption again
// in full with the amount after it, so amounts never pile up in the label.
const QString kUnpaidCaption = QStringLiteral("合计未支付金额：");

// Swallows the user's mouse and keys aimed at a window while it lives, so that
// nothing clicked during long work reaches the window.
class InputBlock : public QObject
{
public:
    // The filter goes on the application, because one on the window would not see events sent
    // straight to its children. Blocking lasts exactly as long as the object, so it is meant to be
    // a local in the scope of the work.
    explicit InputBlock(QWidget *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~InputBlock() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Painting, timers and other events pass, which lets the wait panel appear while clicks
        // are dropped. Objects that aren't widgets pass as well, and this test is what makes the
        // cast below valid.
        if (!isUserInput(event->type()) || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // isAncestorOf stops at a window boundary, so a dialog opened over the window still gets
        // its input; just the window itself and the widgets inside it are deaf.
        return widget == m_window || m_window->isAncestorOf(widget);
    }

private:
    static bool isUserInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }

    QWidget *m_window;
};

} // namespace

frm报销支付确认::frm报销支付确认()
{
    setObjectName(QStringLiteral("frm报销支付确认"));
    setWindowTitle(QStringLiteral("报销支付确认"));
    setFont(kUiFont);
    // A hidden widget gets its resize event just before it is first shown, not here. layoutWindow
    // uses panels that are created further down, so it must not run until the constructor is
    // through.
    resize(twipsToPixels(21135), twipsToPixels(10950));
    buildTopBar();
    // Narrower than its top bar, the bar's boxes and buttons would be drawn over each other.
    setMinimumWidth(m_topBar->minimumSizeHint().width());
    buildPages();
    buildReturnPanel();
    buildStatusBar();
    // The floating panels are made after the pages and have no layout to place them: a new child
    // stacks above its older siblings, and their positions are set by hand when they open or when
    // the window is laid out.
    claimDetailPanel = new ClaimDetailPanel(this);
    claimDetailPanel->onPressed = [this] { detailGridPressed(); };
    picturePanel = new AttachmentPicturePanel(this);
    counterAccountPanel = new CounterAccountPanel(this);
    counterAccountPanel->onClosed = [this] { closeCounterAccounts(); };
    waitPanel = new QLabel(QStringLiteral("正在处理,请稍等......"), this);
    waitPanel->setObjectName(QStringLiteral("Picture7"));
    waitPanel->setAlignment(Qt::AlignCenter);
    waitPanel->setStyleSheet(QStringLiteral("background: rgb(255,192,192); font: bold 12pt;"));
    waitPanel->resize(twipsToPixels(4500), twipsToPixels(900));
    waitPanel->hide();
    // Must come last: it sets dates whose signals reach the document, fills the tree and shows the
    // first page, so the widgets and their connections have to exist.
    load();
}

frm报销支付确认::~frm报销支付确认()
{
    // A grid that still holds the wheel gives it back before it goes.
    for (const Page &p : m_pages) {
        // WheelGrid is shared beyond this window and would be left pointing at a deleted grid. The
        // grids are still alive here, since Qt deletes child widgets after this destructor's body
        // has run.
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
    departmentEdit = new QLineEdit(m_topBar);
    departmentEdit->setObjectName(QStringLiteral("Text10"));
    departmentEdit->setReadOnly(true);
    departmentEdit->setFixedWidth(twipsToPixels(3390));
    row->addWidget(departmentEdit);
    departmentDropButton = new QPushButton(QStringLiteral("▼"), m_topBar);
    departmentDropButton->setObjectName(QStringLiteral("Command11"));
    departmentDropButton->setFixedWidth(22);
    row->addWidget(departmentDropButton);
    allDepartmentsBox = new QCheckBox(QStringLiteral("全部部门"), m_topBar);
    allDepartmentsBox->setObjectName(QStringLiteral("Check1"));
    row->addWidget(allDepartmentsBox);
    row->addSpacing(12);
    row->addWidget(captionLabel(m_topBar, QStringLiteral("Label1(7)"), QStringLiteral("截止日期")));
    cutOffPicker = datePicker(m_topBar, "DTPicker4");
    row->addWidget(cutOffPicker);
    refreshButton = pageButton(m_topBar, "Command12", QStringLiteral("刷新"));
    row->addWidget(refreshButton);
    row->addSpacing(12);
    row->addWidget(captionLabel(m_topBar, QStringLiteral("Label7"), QStringLiteral("选择用友对应科目")));
    counterAccountCombo = new QComboBox(m_topBar);
    counterAccountCombo->setObjectName(QStringLiteral("Combo1"));
    counterAccountCombo->setMinimumWidth(twipsToPixels(3000));
    row->addWidget(counterAccountCombo);
    // Drawn as the label it was, a button so that Tab reaches it and Space presses it.
    counterAccountEditButton = pageButton(m_topBar, "Label8", QStringLiteral("编辑"));
    counterAccountEditButton->setFont(kUiFont);
    counterAccountEditButton->setFlat(true);
    counterAccountEditButton->setStyleSheet(
        QStringLiteral("QPushButton { background: rgb(192,192,255); color: rgb(128,0,0); padding: 2px 6px; border: none; }"
                       "QPushButton:focus { border: 1px dotted rgb(128,0,0); }"));
    counterAccountEditButton->setCursor(Qt::PointingHandCursor);
    row->addWidget(counterAccountEditButton);
    row->addStretch();
    exitButton = pageButton(m_topBar, "Command13", QStringLiteral("退出"));
    row->addWidget(exitButton);
    // The row already has a right margin of 6 pixels, so that much is taken off the gap wanted
    // between the exit button and the window's edge.
    row->addSpacing(twipsToPixels(300) - 6);

    // The tree is a child of the window and not of the top bar, because a child is clipped to its
    // parent and the list drops down far below the bar.
    departmentTree = new QTreeWidget(this);
    departmentTree->setObjectName(QStringLiteral("TreeView1"));
    departmentTree->setHeaderHidden(true);
    departmentTree->resize(twipsToPixels(4680), twipsToPixels(8010));
    departmentTree->hide();

    // The position is worked out at each opening, as the box can move with the bar's layout. mapTo
    // turns the box's lower left corner into window coordinates, and raise() puts the tree over
    // the page it covers.
    connect(departmentDropButton, &QPushButton::clicked, this, [this] {
        departmentTree->setVisible(!departmentTree->isVisible());
        if (departmentTree->isVisible()) {
            departmentTree->move(departmentEdit->mapTo(this, QPoint(0, departmentEdit->height())));
            departmentTree->raise();
        }
    });
    // clicked comes from a press of the box, while toggled below also follows a change made by
    // code. The document is tied to toggled so that its choice can't differ from the tick.
    connect(allDepartmentsBox, &QCheckBox::clicked, this, [this] {
        departmentDropButton->setEnabled(!allDepartmentsBox->isChecked());
        departmentTree->hide();
    });
    connect(allDepartmentsBox, &QCheckBox::toggled, this, [this](bool all) { m_document.chooseAllDepartments(all); });
    connect(cutOffPicker, &QDateEdit::dateChanged, this, [this](const QDate &day) { m_document.setCutOff(day); });
    connect(departmentTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { takeDepartment(item); });
    takeKeysAsDropDown(departmentTree, [this] { takeDepartment(departmentTree->currentItem()); });
    openDropDownByKeys(departmentDropButton, departmentEdit);
    // The department needs no handling here: the first click of the pair has already sent
    // itemClicked, and takeDepartment has passed it to the document before this refresh reads the
    // lists.
    connect(departmentTree, &QTreeWidget::itemDoubleClicked, this, [this] {
        refreshAllPages();
        departmentTree->hide();
    });
    connect(refreshButton, &QPushButton::clicked, this, [this] { refreshAllPages(); });
    connect(counterAccountEditButton, &QPushButton::clicked, this, [this] { openCounterAccounts(); });
    connect(counterAccountCombo, &QComboBox::currentTextChanged, this, [this](const QString &text) { m_document.chooseCounterAccount(text); });
    connect(exitButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void frm报销支付确认::buildPages()
{
    pageTabs = new QTabBar(this);
    pageTabs->setObjectName(QStringLiteral("TabStrip1"));
    pageTabs->setExpanding(false);
    for (const PageText &t : kPageTexts)
        pageTabs->addTab(QString::fromUtf8(t.tab));
    // Connected after the tabs are added on purpose. The first tab added becomes current and emits
    // currentChanged, which would run switchPage while the pages still have no panels.
    connect(pageTabs, &QTabBar::currentChanged, this, [this] { switchPage(); });
    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages from anywhere in the window, as in a tab widget.
    const auto turnOn = [this](const QKeySequence &keys, int step) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] { turnPage(step); });
    };
    turnOn(Qt::CTRL | Qt::Key_Tab, 1);
    turnOn(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1);
    for (int i = 0; i < 3; ++i) {
        // The kind is set before the two calls that follow: buildPage takes the grid's columns
        // from it and connectPage copies it into the handlers.
        m_pages[i].kind = PaymentPage(i);
        buildPage(m_pages[i], i);
        connectPage(m_pages[i]);
    }
    m_bottomStrip = new QWidget(this);
    m_bottomStrip->setObjectName(QStringLiteral("Picture2(1)"));
    m_bottomStrip->setAutoFillBackground(true);
    m_bottomStrip->setPalette(QPalette(QColor(210, 224, 230)));
}

// The heading belongs to the window and the rest to page.panel, since the heading sits beside the
// tabs, outside the panel's rectangle. Both must be shown and hidden together, which showPage
// does. Positions are left to layoutWindow and layoutPage.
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
    page.totalLabel = captionLabel(page.heading, QLatin1String(kLabelNames[i]), kUnpaidCaption);
    page.totalLabel->setStyleSheet(QStringLiteral("color: red;"));
    headingRow->addWidget(page.totalLabel);

    page.panel = new QWidget(this);
    page.panel->setObjectName(QStringLiteral("Picture3(%1)").arg(i));
    page.grid = new FlexGrid(page.panel);
    page.grid->setObjectName(QLatin1String(kGridNames[i]));
    page.grid->setFont(kUiFont);
    setFormatString(page.grid, ClaimPageGrid::formatString(page.kind));

    page.frame = new QFrame(page.panel);
    page.frame->setObjectName(QStringLiteral("Frame1(%1)").arg(i));
    page.frame->setFixedHeight(twipsToPixels(600));
    auto *row = new QHBoxLayout(page.frame);
    row->setContentsMargins(6, 4, 6, 4);
    // Two caption indexes are used for each page: i = 0 gives 0 and 1, i = 1 gives 2 and 3, i = 2
    // gives 4 and 5.
    row->addWidget(captionLabel(page.frame, QStringLiteral("Label1(%1)").arg(2 * i), QStringLiteral("所选凭证金额合计")));
    page.runningTotal = new QLineEdit(Money().toString(2), page.frame);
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
    // Both start disabled because they need something to act on: confirmPayment enables the file
    // button once a slip number comes back, and chooseRow enables the return once a row with a
    // claim is current.
    page.paymentFile->setEnabled(false);
    page.cashierReturn->setEnabled(false);
}

void frm报销支付确认::connectPage(Page &page)
{
    // The handlers keep the kind by value, not the reference to the page, which they look up again
    // when they run. Click and Space meet in pressCurrentCell; double click and Return both go to
    // gridDblClick.
    const PaymentPage kind = page.kind;
    connect(page.grid, &FlexGrid::rowChosen, this, [this, kind] { chooseRow(kind); });
    connect(page.grid, &FlexGrid::clicked, this, [this, kind] { gridClick(kind); });
    connect(page.grid, &FlexGrid::tickKeyPressed, this, [this, kind] { pressCurrentCell(kind); });
    connect(page.grid, &FlexGrid::doubleClicked, this, [this, kind] { gridDblClick(kind); });
    connect(page.grid, &FlexGrid::returnPressed, this, [this, kind] { gridDblClick(kind); });
    // Clearing the flag with the hook lets the next chooseRow, on this grid or on another page's,
    // hook the wheel anew. With the flag left set, hookWheel would skip the hooking.
    connect(page.grid, &FlexGrid::lostFocus, this, [this, grid = page.grid] {
        UnhookWheel(grid);
        m_wheelHooked = false;
    });
    connect(page.cashierReturn, &QPushButton::clicked, this, [this, kind] { openCashierReturn(kind); });
    connect(page.excel, &QPushButton::clicked, this, [this, kind] { exportPage(kind); });
    connect(page.confirm, &QPushButton::clicked, this, [this, kind] { confirmPayment(kind); });
    connect(page.printVouchers, &QPushButton::clicked, this, [this, kind] { printVouchers(kind); });
    connect(page.slipBrowser, &QPushButton::clicked, this, [this, kind] { openSlipBrowser(kind); });
    connect(page.paymentFile, &QPushButton::clicked, this, [this, kind] { writePaymentFile(kind); });
}

void frm报销支付确认::buildReturnPanel()
{
    returnPanel = new QFrame(this);
    returnPanel->setObjectName(QStringLiteral("Picture1"));
    returnPanel->setFrameShape(QFrame::Box);
    returnPanel->setAutoFillBackground(true);
    returnPanel->resize(twipsToPixels(6000), twipsToPixels(3000));
    auto *column = new QVBoxLayout(returnPanel);
    column->setContentsMargins(8, 6, 8, 8);
    returnClaimLabel = captionLabel(returnPanel, QStringLiteral("returnClaim"), QString());
    column->addWidget(returnClaimLabel);
    column->addWidget(captionLabel(returnPanel, QStringLiteral("Label1(9)"), QStringLiteral("请输入退回原因")));
    returnReasonEdit = new QPlainTextEdit(returnPanel);
    returnReasonEdit->setObjectName(QStringLiteral("Text4"));
    returnReasonEdit->setTabChangesFocus(true); // Tab goes on to 确定, and no tab is stored in a reason
    limitText(returnReasonEdit, u"报销单表", u"出纳退回原因", QStringLiteral("退回原因"));
    column->addWidget(returnReasonEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    returnOkButton = pageButton(returnPanel, "Command18", QStringLiteral("确定"));
    returnCloseButton = pageButton(returnPanel, "Command19", QStringLiteral("关闭"));
    buttons->addWidget(returnOkButton);
    buttons->addWidget(returnCloseButton);
    column->addLayout(buttons);
    connect(returnOkButton, &QPushButton::clicked, this, [this] { returnChosenClaim(); });
    connect(returnCloseButton, &QPushButton::clicked, this, [this] { closeReturnPanel(); });
    returnPanel->hide();
    takeFocusWhileShown(returnPanel, returnReasonEdit, returnCloseButton);
}

void frm报销支付确认::buildStatusBar()
{
    loginStatusBar = makeLoginStatusBar(this);
}

void frm报销支付确认::load()
{
    // The connection is renewed before the tree is filled, because the departments come from the
    // document.
    m_document.reopenConnection();
    FillDepartmentTree();
    const QDateTime now = QDateTime::currentDateTime();
    // One reading of the clock serves both the opening time and the four dates, so they agree even
    // when the window opens around midnight. paymentMoment later relies on this opening time.
    m_document.setOpenedAt(now);
    for (QDateEdit *picker : {m_pages[0].paymentDate, m_pages[1].paymentDate, m_pages[2].paymentDate, cutOffPicker})
        picker->setDate(now.date());
    // Passed on explicitly because dateChanged is silent when the picker already holds that day;
    // the document would then have no cut-off from this window.
    m_document.setCutOff(cutOffPicker->date());
    for (Page &p : m_pages) {
        FlexGrid *grid = p.grid;
        // The last three columns stay in the grid at width 0, so they hold their data unseen. In a
        // grid of 20 columns these are 17, 18 and 19.
        for (int c = grid->cols() - 3; c < grid->cols(); ++c)
            grid->setColWidth(c, 0);
        centreHeadings(grid);
        grid->setColAlignment(0, FlexGrid::CenterCenter);
        // One row is the heading alone. The grid handlers take rows() <= 1 to mean an empty list
        // and do nothing.
        grid->setRows(1);
    }
    selectPage(PaymentPage::Cash);
    showPage(0); // the cash tab is current already, so no switch shows it
}

void frm报销支付确认::takeDepartment(const QTreeWidgetItem *item)
{
    // The box shows the name for the user, while the document gets the code that the tree keeps
    // with the item; the two must be set together.
    departmentEdit->setText(item->text(0));
    m_document.chooseDepartment(DepartmentTree::codeOf(item));
}

void frm报销支付确认::FillDepartmentTree()
{
    departmentTree->clear();
    const QIcon nodeIcon = style()->standardIcon(QStyle::SP_DirIcon);
    DepartmentTree::fill(departmentTree, m_document.departments(),
                         [&nodeIcon](QTreeWidgetItem *item, int) { item->setIcon(0, nodeIcon); });
}

frm报销支付确认::Page &frm报销支付确认::page(PaymentPage kind)
{
    return m_pages[pageIndex(kind)];
}

PaymentPage frm报销支付确认::currentPage() const
{
    // A tab bar without a current tab answers -1, which becomes the cash page here, so the result
    // can always index m_pages.
    return PaymentPage(qBound(0, pageTabs->currentIndex(), 2));
}

void frm报销支付确认::selectPage(PaymentPage kind)
{
    pageTabs->setCurrentIndex(pageIndex(kind));
}

void frm报销支付确认::listCashPage()
{
    listPage(PaymentPage::Cash);
}

void frm报销支付确认::listChequePage()
{
    listPage(PaymentPage::Cheque);
}

void frm报销支付确认::listTransferPage()
{
    listPage(PaymentPage::OnlineBank);
}

void frm报销支付确认::listPage(PaymentPage kind)
{
    // The lambda limits the wait cursor to the reading, so it is gone before Presenter may put up
    // a message that waits for the user.
    const Outcome listed = [&] {
        WaitCursor wait;
        // The grid shares the page's old claims: they go before the new ones are read beside them.
        page(kind).claims = ClaimPageGrid::show(page(kind).grid, kind, {});
        return m_document.listPage(kind);
    }();
    // A page that could not be read shows empty behind the message, not the list before it.
    showClaims(kind);
    Presenter::show(listed, this);
}

// The page's grid, unpaid total and running total, written from the document.
void frm报销支付确认::showClaims(PaymentPage kind)
{
    Page &p = page(kind);
    const PaymentDocument::Page &listed = m_document.page(kind);
    p.claims = ClaimPageGrid::show(p.grid, kind, listed.claims);
    // unpaidTotal may hold no value, which is not the same as zero: without one the caption stands
    // alone, and a total of zero is still printed as an amount.
    p.totalLabel->setText(kUnpaidCaption + (listed.unpaidTotal ? listed.unpaidTotal->toString(2) : QString()));
    showRunningTotal(kind);
}

void frm报销支付确认::showRunningTotal(PaymentPage kind)
{
    page(kind).runningTotal->setText(m_document.page(kind).runningTotal.toString(2));
}

void frm报销支付确认::refreshAllPages(bool keepCounterAccount)
{
    // A refusal here leaves the lists, the running totals and the counter accounts as they were.
    // Past this point each page reports its own failure and the next one is still read.
    if (!Presenter::show(m_document.canRefresh(), this))
        return;
    listCashPage();
    listChequePage();
    listTransferPage();
    // listPage has already written the running totals as the document held them, so after the
    // clearing the boxes have to be written a second time.
    m_document.clearRunningTotals();
    for (Page &p : m_pages)
        showRunningTotal(p.kind);
    FillCounterAccounts(PaymentDocument::counterAccountCategory(currentPage()), keepCounterAccount);
}

void frm报销支付确认::FillCounterAccounts(const QString &category, bool keepChoice)
{
    Presenter::show(m_document.listCounterAccounts(category, keepChoice), this);
    // Without the blocker, clear() and the first addItem would emit currentTextChanged, and the
    // handler would replace the document's account with an empty text and then with the first in
    // the list.
    const QSignalBlocker quiet(counterAccountCombo); // the document keeps its choice while it is listed
    counterAccountCombo->clear();
    for (const CounterAccounts::Account &a : m_document.counterAccounts())
        counterAccountCombo->addItem(a.itemText());
    // findText answers -1 when the document's account is not in the new list, and that leaves the
    // box with nothing selected rather than with the first account.
    counterAccountCombo->setCurrentIndex(counterAccountCombo->findText(m_document.counterAccount()));
}

// The next or the previous page, round from the last to the first; none while the tabs are off.
void frm报销支付确认::turnPage(int step)
{
    // The shortcuts belong to the window and work even when the tab bar is disabled, so the lock
    // set while the counter accounts are being edited has to be checked here too.
    if (!pageTabs->isEnabled())
        return;
    const int count = pageTabs->count();
    // Adding count keeps the left side from going negative, where % would give a negative result:
    // from page 0 with step -1 it is (0 - 1 + 3) % 3 = 2, and from page 2 with step 1 it is 6 % 3
    // = 0.
    pageTabs->setCurrentIndex((pageTabs->currentIndex() + step + count) % count);
}

void frm报销支付确认::switchPage()
{
    const int index = pageTabs->currentIndex();
    showPage(index);
    // The account category depends on the page, so the list is read again at each turn. The range
    // test keeps an index of -1 from being cast to a page.
    if (index >= 0 && index <= 2)
        FillCounterAccounts(PaymentDocument::counterAccountCategory(PaymentPage(index)));
}

// Each page shows with its own heading, so a page's total is never read beside another page's list.
// The focus in the page turned away from goes to the list of the one turned to, not to the top.
void frm报销支付确认::showPage(int index)
{
    QWidget *focus = QApplication::focusWidget();
    const bool inAPage = focus && std::any_of(std::begin(m_pages), std::end(m_pages),
                                              [focus](const Page &p) { return p.panel->isAncestorOf(focus); });
    // The new panel is shown and its grid focused before the loop hides the old one. A hidden
    // widget can't take the focus, and hiding the one that has it makes Qt hand it to another
    // widget of its own choice.
    if (inAPage && index >= 0 && index <= 2) {
        m_pages[index].panel->show();
        m_pages[index].grid->setFocus(Qt::OtherFocusReason);
    }
    for (int i = 0; i < 3; ++i) {
        m_pages[i].panel->setVisible(i == index);
        m_pages[i].heading->setVisible(i == index);
    }
}

void frm报销支付确认::hookWheel(FlexGrid *grid)
{
    // The flag keeps a grid from being hooked again at each row change; WheelGrid is set each
    // time, so the wheel follows the grid last used.
    if (!m_wheelHooked) {
        HookWheel(grid);
        m_wheelHooked = true;
    }
    WheelGrid = grid;
}

// The claim of the current row, however the user reached it, is the one a return sends back.
void frm报销支付确认::chooseRow(PaymentPage kind)
{
    Page &p = page(kind);
    FlexGrid *grid = p.grid;
    if (grid->rows() <= 1)
        return;
    // Rows exist, so there is something to return; whether this claim may be returned is decided
    // later by canReturnClaim, when the button is pressed.
    p.cashierReturn->setEnabled(true);
    if (grid->row() >= 1)
        m_document.chooseClaim(kind, grid->row() - 1); // the grid's heading row comes first
    // The return panel doesn't block the list, and returnChosenClaim reads the chosen claim when
    // 确定 is pressed. The name on the panel must follow the row, or it would show one claim and
    // send back another.
    if (returnPanel->isVisible() && kind == m_returnPage)
        nameReturnedClaim();
    hookWheel(grid);
}

void frm报销支付确认::gridClick(PaymentPage kind)
{
    Page &p = page(kind);
    FlexGrid *grid = p.grid;
    if (grid->rows() <= 1)
        return;
    const int row = grid->row();
    // This must come before the selection below, because it acts on the column that was clicked
    // and setCol then replaces that column. The row is kept from before the call for the same
    // selection.
    pressCurrentCell(kind);
    if (kind != PaymentPage::Cheque && row >= 1) {
        grid->setRow(row);
        grid->setCol(ClaimColumn::PrintMark);
        grid->setRowSel(row);
        // The selection runs from the print mark to the first of the three zero-width columns, so
        // the visible part of the row from there on is highlighted. The cheque page keeps the
        // clicked cell instead.
        grid->setColSel(grid->cols() - 3);
    }
}

// Space on a cell does what a click on it does: 选择 and 打印 tick, 查看 opens the claim's lines;
// the cell stays current for the next key.
void frm报销支付确认::pressCurrentCell(PaymentPage kind)
{
    const FlexGrid *grid = page(kind).grid;
    if (grid->rows() <= 1)
        return;
    chooseRow(kind);
    // The same column can mean different things: 12 opens the claim on the cheque page, while on
    // the other two it goes to toggleCurrentMark, which ignores columns other than the two marks.
    if (grid->col() == kMoreColumn[pageIndex(kind)])
        gridDblClick(kind);
    else
        toggleCurrentMark(kind);
}

void frm报销支付确认::toggleCurrentMark(PaymentPage kind)
{
    const FlexGrid *grid = page(kind).grid;
    const int index = grid->row() - 1; // the grid's heading row comes first
    if (index < 0)
        return;
    // Pay marks make up the running total, so the box is rewritten after each toggle, even a
    // refused one. Print marks don't count towards it.
    if (grid->col() == ClaimColumn::PayMark) {
        Presenter::show(m_document.toggleMark(kind, index), this);
        showRunningTotal(kind);
    } else if (grid->col() == ClaimColumn::PrintMark) {
        m_document.togglePrintMark(kind, index);
    }
}

void frm报销支付确认::gridDblClick(PaymentPage kind)
{
    FlexGrid *grid = page(kind).grid;
    if (grid->rows() <= 1 || grid->row() < 1)
        return;
    // The lines are loaded into the document first and the panel is filled from there. If either
    // step fails its message is shown and the panel isn't opened with half its content.
    if (!Presenter::show(m_document.loadClaimDetail(kind, grid->row() - 1), this))
        return;
    if (!Presenter::fillSums([&] { claimDetailPanel->LoadClaimDetail(m_document.claimDetail()); }, this))
        return;
    centre(claimDetailPanel);
    claimDetailPanel->show();
    claimDetailPanel->raise();
}

void frm报销支付确认::detailGridPressed()
{
    picturePanel->hide();
    claimDetailPanel->followPress([this](const ClaimDetailLine &line) {
        // A claim of type 分摊 opens its cost sharing by claim, whichever line was pressed; for
        // other types the line's own id chooses the documents.
        if (m_document.claimDetail().claim.type == QStringLiteral("分摊"))
            ShowCostSharing();
        else
            OpenLineDocuments(QString::number(line.id));
    });
}

void frm报销支付确认::OpenLineDocuments(const QString &lineId)
{
    frm报销单附件 window(this);
    // Both tags are set before exec(), which doesn't return until the window is closed.
    window.setTag(QStringLiteral("审核"));
    window.setLineTag(lineId);
    window.exec();
}

void frm报销支付确认::ShowCostSharing()
{
    if (!Presenter::run([this] {
            m_document.reopenConnection();
            return Outcome::done();
        }, this))
        return;
    frm报销单附件 window(this);
    // Without its cost-sharing the window would show its documents panel for editing.
    if (window.showCostSharing(m_document.claimDetail().claim.id))
        window.exec();
}

void frm报销支付确认::centre(QWidget *panel)
{
    panel->move((width() - panel->width()) / 2, (height() - panel->height()) / 2);
}

void frm报销支付确认::openCashierReturn(PaymentPage kind)
{
    if (page(kind).grid->rows() <= 1)
        return;
    if (!Presenter::show(m_document.canReturnClaim(kind), this))
        return;
    // Set before nameReturnedClaim, which reads it. It also stays as the page of this return if
    // the user turns to another tab while the panel is open.
    m_returnPage = kind;
    nameReturnedClaim();
    returnPanel->show();
    returnPanel->raise();
    returnReasonEdit->clear();
    returnReasonEdit->setFocus();
}

// The panel stays open while the user chooses another row: it names the claim 确定 sends back.
void frm报销支付确认::nameReturnedClaim()
{
    returnClaimLabel->setText(QStringLiteral("退回报销单：") + m_document.chosenClaimNumber(m_returnPage));
}

void frm报销支付确认::returnChosenClaim()
{
    if (m_working)
        return;
    const PaymentPage kind = m_returnPage;
    // The claim and the reason are read before the work starts, so the call gets the values that
    // stood on the panel when 确定 was pressed.
    const qint64 claimId = m_document.page(kind).chosenClaim;
    const QString reason = returnReasonEdit->toPlainText();
    Outcome outcome = Outcome::done();
    {
        // The rollback, the block and the cursor end with these braces, even when an exception
        // leaves them, and before the message below needs an answer. A refusal returns with the
        // panel open and the reason still in it.
        const QScopedValueRollback working(m_working, true);
        const InputBlock block(this);
        const WaitCursor wait;
        outcome = m_document.returnClaim(kind, claimId, reason, LoginRecord.LoginUserName);
    }
    if (!Presenter::show(outcome, this))
        return;
    showClaims(kind);
    closeReturnPanel();
}

void frm报销支付确认::closeReturnPanel()
{
    page(m_returnPage).grid->setFocus(Qt::OtherFocusReason); // the work goes on in the list, not at the top
    returnPanel->hide();
}

void frm报销支付确认::openCounterAccounts()
{
    // Turning pages and the page buttons are locked while the accounts are edited.
    // closeCounterAccounts has to undo each of these, so the panel must report its closing through
    // onClosed.
    pageTabs->setEnabled(false);
    for (Page &p : m_pages)
        p.frame->setEnabled(false);
    departmentTree->hide();
    centre(counterAccountPanel);
    counterAccountPanel->open();
}

void frm报销支付确认::closeCounterAccounts()
{
    pageTabs->setEnabled(true);
    for (Page &p : m_pages)
        p.frame->setEnabled(true);
    // The account just chosen or kept there, on the same page, stays chosen.
    refreshAllPages(true);
}

void frm报销支付确认::exportPage(PaymentPage kind)
{
    const QString title = QString::fromUtf8(kPageTexts[pageIndex(kind)].exportTitle);
    // There is one export window for the three pages, so it is given the grid and the title anew
    // at each call, and raised in case it is already open behind this one.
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
    // No layout manages the window, so a widget added to it needs its place here. The order
    // counts: the strip is put above the status bar, and the page area is measured from the strip.
    const int statusHeight = loginStatusBar->sizeHint().height();
    m_topBar->setGeometry(0, 0, width(), twipsToPixels(495));
    loginStatusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
    m_bottomStrip->setGeometry(0, loginStatusBar->y() - 2, width(), 2);
    const int left = twipsToPixels(45);
    const int tabTop = m_topBar->height() + 2;
    pageTabs->move(left, tabTop);
    pageTabs->resize(pageTabs->sizeHint().width(), pageTabs->sizeHint().height());
    const QRect area(left, tabTop, width() - 2 * left, m_bottomStrip->y() - tabTop);
    const QRect pageRect(left + 3, tabTop + pageTabs->height(), area.width() - 6,
                         m_bottomStrip->y() - (tabTop + pageTabs->height()) - 3);
    for (Page &p : m_pages) {
        p.panel->setGeometry(pageRect);
        // The heading begins to the right of the tabs and takes the width they leave: with an area
        // of 1000 and tabs of 240 it is 1000 - 240 - 40 = 720. In a narrow window qMax stops it at
        // 0.
        p.heading->setGeometry(pageTabs->geometry().right() + 30, tabTop, qMax(0, area.width() - pageTabs->width() - 40),
                               pageTabs->height());
        layoutPage(p);
    }
    returnPanel->move(area.x() + (area.width() - returnPanel->width()) / 2, area.y() + (area.height() - returnPanel->height()) / 2);
    waitPanel->move((width() - waitPanel->width()) / 2, (height() - waitPanel->height()) / 2);
}

void frm报销支付确认::layoutPage(Page &p)
{
    const QSize inner = p.panel->size();
    // The frame has a fixed height and goes to the bottom first, because the grid takes its height
    // from the frame's top: in a panel 600 high with a frame of 40, the frame sits at 560 and the
    // grid is 560 high.
    p.frame->setGeometry(0, inner.height() - p.frame->height(), inner.width(), p.frame->height());
    p.grid->setGeometry(0, 0, inner.width(), p.frame->y());
}

void frm报销支付确认::showWaitPanel()
{
    centre(waitPanel);
    waitPanel->show();
    waitPanel->raise();
    // It also runs whatever else is waiting in the event queue, so the caller must already hold
    // m_working and an InputBlock, as confirmPayment does.
    QCoreApplication::processEvents(); // paints the panel
}

void frm报销支付确认::confirmPayment(PaymentPage kind)
{
    if (m_working)
        return;
    Page &p = page(kind);
    // The marks as they are now: whatever runs while the wait panel paints cannot change what is paid.
    const PaymentOrder order = m_document.paymentOrder(kind, paymentMoment(kind), LoginRecord.LoginUserName);
    PaymentDocument::Confirmation confirmed;
    {
        const QScopedValueRollback working(m_working, true);
        const InputBlock block(this);
        // The wait panel is handed over as a callback, so the document decides when it appears; if
        // it is never called, the hide() below has no effect.
        confirmed = m_document.confirmPayment(order, [this] { showWaitPanel(); });
    }
    // The slip number is tested apart from the outcome, so the file button and the list are
    // brought up to date even when a slip came back together with a message to show.
    if (!confirmed.slipNumber.isEmpty()) {
        p.paymentFile->setEnabled(true);
        showClaims(kind);
    }
    waitPanel->hide();
    // The lines below run when Presenter answers false. They read the order taken before the work,
    // not the document, so the focus goes to what was lacking in that attempt, the account before
    // the claims.
    if (Presenter::show(confirmed.outcome, this))
        return;
    if (!confirmed.fileNote.isEmpty())
        Dialogs::message(confirmed.fileNote, Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                         QStringLiteral("系统提示"), this);
    // A refusal leaves the focus on what it names; marks and running total stay as they were.
    if (order.counterAccount.isEmpty())
        counterAccountCombo->setFocus();
    else if (order.claims.isEmpty())
        p.grid->setFocus();
}

QDateTime frm报销支付确认::paymentMoment(PaymentPage kind)
{
    return m_document.atOpeningTime(page(kind).paymentDate->date());
}

// Every page's file is named by the cash page's day, whichever page writes it.
void frm报销支付确认::writePaymentFile(PaymentPage kind)
{
    const PaymentFiles::Written written =
        m_document.writePaymentFile(kind, paymentMoment(PaymentPage::Cash), PaymentFiles::desktop());
    Presenter::show(written.outcome, nullptr, Presenter::FailureForm::NumberAndDescription);
}

void frm报销支付确认::printVouchers(PaymentPage kind)
{
    if (m_working)
        return;
    const QList<qint64> claimIds = m_document.claimsToNumber(kind);
    // With nothing left to number the question is skipped and printing goes straight on. A user
    // who declines, or a refused numbering, ends it here without opening the voucher window.
    if (!claimIds.isEmpty() && !numberVouchers(kind, claimIds))
        return;
    // The voucher window shows the marks as they stand now, in grid order.
    QList<qint64> marked;
    // claimIds can't be used for this, as it holds just the claims that lacked a number: with five
    // marked and two of them unnumbered, it has two ids and the voucher window needs five.
    for (const ClaimRow &claim : m_document.markedForPrinting(kind))
        marked.append(claim.id);
    // Indexed by the enum value like the tables at the top, but not taken from them: cash is 现金
    // here and 现金支付 on its tab.
    static const QString pageNames[] = {QStringLiteral("现金"), QStringLiteral("支票支付"), QStringLiteral("网上银行")};
    frm财务凭证打印::showForPage(pageNames[int(kind)], marked, this);
}

bool frm报销支付确认::numberVouchers(PaymentPage kind, const QList<qint64> &claimIds)
{
    // Asked before the InputBlock exists and before m_working is set, so declining leaves nothing
    // to undo.
    if (!VoucherNumbering::askToNumber(this))
        return false;
    Outcome outcome = Outcome::done();
    {
        const QScopedValueRollback working(m_working, true);
        const InputBlock block(this);
        const WaitCursor wait;
        // The month inside the number comes from today and not from the page's payment date: a
        // claim numbered in May for payment in June carries May.
        outcome = m_document.numberVouchers(kind, claimIds, QDate::currentDate());
    }
    Page &p = page(kind);
    // p.claims is empty while the grid has no list, and then there is no row to widen. The indexes
    // are positions in the page's claims, not grid rows, so the heading row isn't counted. This
    // runs before the message and also after a refusal.
    for (int i : p.claims ? m_document.indexesOf(kind, claimIds) : QList<int>())
        ClaimPageGrid::widenToVoucherNumber(p.grid, i);
    return Presenter::show(outcome, this);
}

void frm报销支付确认::openSlipBrowser(PaymentPage kind)
{
    if (kind == PaymentPage::Cheque)
        return; // the cheque page's button has no action
    frm报销支付确认单 *browser = frm报销支付确认单::instance();
    // The browser is a shared instance that may still be set for the other page, so both the tag
    // and the kinds are given again before it is shown.
    browser->setTag(kind == PaymentPage::Cash ? QStringLiteral("现金") : QStringLiteral("转账"));
    browser->chooseKinds(kind == PaymentPage::Cash ? PaymentSlips::KindFilter::Cash : PaymentSlips::KindFilter::OnlineBank);
    showInHost(browser);
}
