/*
 * Runs a two-page window that lists paid cash claims and paid bank claims. A refresh sends the
 * page's choices through the presenter to the document, and when that succeeds the document's
 * claims and their total are written into the page's grid. Printing and exporting then work from
 * that grid, not from the document. Layout is computed in twips and runs in a chain: the window
 * sizes the page panels, a panel's resize places its tree, grid and bar, and the bar's resize
 * places the exit button.
 */
#include "frm报销清单.h"

#include "ListWindowParts.h"
#include "common/DepartmentTreeWidget.h"
#include "common/LoginStatusBar.h"
#include "common/core/AmountText.h"
#include "ui/Canvas.h"
#include "ui/ColumnWidths.h"
#include "ui/DateBox.h"
#include "base/DateText.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/Twips.h"
#include "ui/TypedList.h"
#include "ui/WindowFrame.h"
#include "reporting/PrintGrid.h"
#include "reporting/frmToExcel.h"
#include "session/Presenter.h"
#include "ui/RowChoice.h"

#include <QDateEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>

namespace {

const QFont kUiFont(QStringLiteral("微软雅黑"), 9);
const QString kCashTitle = QStringLiteral("现金报销清单");
const QString kBankTitle = QStringLiteral("银行报销清单");

// Layout measures in twips. They depend on each other: the tree's 3000 plus a gap of 45 gives the
// grid's left edge 3045, and on the cash page a tree of 4000, the same gap and the list's 2505 add
// up to 6550, the starting height of the bank page's tree. Change one and the others must follow.
constexpr int kStatusBarTwips = 315;
constexpr int kTabLeft = 30;
constexpr int kTabTop = 60;
constexpr int kPageLeft = 90;
constexpr int kPageTop = 540;
constexpr int kTreeWidth = 3000;
constexpr int kListHeight = 2505;
constexpr int kGridLeft = 3045;
constexpr int kBarHeight = 615;
constexpr int kExitLeftMost = 7590;
constexpr int kRowExtraTwips = 90;
constexpr int kTotalExtraTwips = 120;
const QString kTotal = QStringLiteral("总计");

int twips(int pixels)
{
    return pixelsToTwips(pixels);
}

// A negative height leaves the widget at its present size, so callers can subtract margins without
// testing the result first; zero is still applied.
void setHeightTwips(QWidget *widget, int heightTwips)
{
    if (heightTwips >= 0)
        widget->resize(widget->width(), twipsToPixels(heightTwips));
}

// Same rule as setHeightTwips(), for the width: a negative value changes nothing.
void setWidthTwips(QWidget *widget, int widthTwips)
{
    if (widthTwips >= 0)
        widget->resize(twipsToPixels(widthTwips), widget->height());
}

QDateEdit *datePicker(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *picker = new DateBox(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    picker->setGeometry(geometry);
    return picker;
}

QTreeWidget *departmentTree(QWidget *parent, const char *name)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(QLatin1String(name));
    tree->setHeaderHidden(true);
    return tree;
}

// A page's list, right of its tree, above its bar.
FlexGrid *listGrid(QWidget *parent, const char *name, const QString &format)
{
    auto *grid = new FlexGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setFont(kUiFont);
    setFormatString(grid, format);
    grid->setRows(1); // nothing listed before the first refresh
    grid->setGeometry(twipsRect(kGridLeft, 0, 8000, 5000));
    return grid;
}

// With nothing selected, value(0) on the empty list yields a null pointer and the result is
// nullopt, which keeps "no department chosen" apart from a department whose code is empty.
std::optional<QString> chosenDepartment(const QTreeWidget *tree)
{
    const QTreeWidgetItem *node = tree->selectedItems().value(0);
    return node ? std::optional<QString>(DepartmentTree::codeOf(node)) : std::nullopt;
}

using CashClaim = PaidClaimLists::CashClaim;
using BankClaim = PaidClaimLists::BankClaim;

// The amount columns, where the total row shows the list's sum.
enum { CashAmount = 2, BankAmount = 3 };

// The cash list ends in an empty column, kept narrowed to nothing.
QList<ListColumn<CashClaim>> cashColumns()
{
    // The order is bound to CashAmount: numbering is column 0 and the voucher number 1, so the
    // amount is column 2. A column put in before it must move the enum value too, or the total
    // lands under another heading.
    return {
        ListColumn<CashClaim>::numbering(QStringLiteral("序  ")),
        {QStringLiteral("<凭证编号"), [](const CashClaim &c) { return c.voucherNumber; }},
        {QStringLiteral(">金额       "), [](const CashClaim &c) { return amountText(c.lineSum); }},
        {QStringLiteral("<制单人   "), [](const CashClaim &c) { return c.preparedBy; }},
        {QStringLiteral("<报销日期     "), [](const CashClaim &c) { return dashedDateText(c.claimDate); }},
        {QStringLiteral("<摘要             "), [](const CashClaim &c) { return c.firstSummary; }},
        {QStringLiteral("<财务支付日期"), [](const CashClaim &c) { return dashedDateText(c.paidDate); }},
        {QStringLiteral("<受款人     "), [](const CashClaim &c) { return c.claimant; }},
        {QStringLiteral("<卡号                    "), [](const CashClaim &c) { return c.cardNumber; }},
        ListColumn<CashClaim>::blank(),
    };
}

QList<ListColumn<BankClaim>> bankColumns()
{
    // Here the counterparty comes before the amount, which makes it column 3, the value of
    // BankAmount.
    return {
        ListColumn<BankClaim>::numbering(QStringLiteral("序  ")),
        {QStringLiteral("<凭证编号     "), [](const BankClaim &c) { return c.voucherNumber; }},
        {QStringLiteral("<对方单位名称          "), [](const BankClaim &c) { return c.counterparty; }},
        {QStringLiteral(">金额         "), [](const BankClaim &c) { return amountText(c.lineSum); }},
        {QStringLiteral("<制单人   "), [](const BankClaim &c) { return c.preparedBy; }},
        {QStringLiteral("<合同编号   "), [](const BankClaim &c) { return c.contractNumbers; }},
        {QStringLiteral("<财务支付日期"), [](const BankClaim &c) { return dashedDateText(c.paidDate); }},
    };
}

// Shows a page's claims closed by their total row, which widens its columns a little more.
template<class Claim>
void showClaims(FlexGrid *grid, const std::shared_ptr<TypedList<Claim>> &list, int amountColumn, const Money &total,
                const QFontMetrics &metrics)
{
    // Redrawing stays off until rows, total and widths are all in place, so the grid is painted
    // once and not in its half-filled states.
    grid->setRedraw(false);
    // The total joins the list before showList() so that it is written with the other rows. An
    // empty list gets no total row, and the widening below is skipped with it.
    if (list->size() > 0)
        list->addTotalsRow(1, {{amountColumn, total}}, kTotal);
    ListWindowParts::showList(grid, *list, kRowExtraTwips);
    // Must follow showList(): the total is found as the grid's last row, which exists only once
    // the list has been written.
    if (list->size() > 0)
        widenToRow(grid, grid->rows() - 1, 0, 6, metrics, kTotalExtraTwips);
    grid->setRedraw(true);
}

} // namespace

frm报销清单::frm报销清单()
{
    setObjectName(QStringLiteral("frm报销清单"));
    setWindowTitle(QStringLiteral("报销支付清单"));
    setFont(kUiFont);
    // Created before the tab strip and the pages: later siblings are stacked above earlier ones,
    // so this frame stays behind them.
    m_tabBody = new QFrame(this);
    m_tabBody->setFrameShape(QFrame::StyledPanel);
    pageTabs = new QTabBar(this);
    pageTabs->setObjectName(QStringLiteral("TabStrip1"));
    pageTabs->setExpanding(false);
    pageTabs->addTab(QStringLiteral("现金报销确定"));
    pageTabs->addTab(QStringLiteral("银行报销确定"));
    buildPages();
    buildStatusBar();
    // Connected after the tabs are added and the pages built. Adding the first tab to an empty
    // QTabBar makes it current and emits currentChanged, and showChosenPage() would then use
    // panels that do not exist yet.
    connect(pageTabs, &QTabBar::currentChanged, this, [this] { showChosenPage(); });
    resize(twipsToPixels(15000), twipsToPixels(9000));
    load();
}

// Creates both pages' controls with starting geometry. The heights and most widths are replaced by
// layoutPage(), but the left edges, the claimant list's height and the bar's height are read back
// from the widgets there, so the values set here stay in force.
void frm报销清单::buildPages()
{
    for (int i = 0; i < 2; ++i) {
        m_pages[i].panel = new QWidget(this);
        m_pages[i].panel->setObjectName(QStringLiteral("Picture1(%1)").arg(i));
        // Lets eventFilter() see the panel's own resize, so that a page is laid out from the size
        // it really got.
        m_pages[i].panel->installEventFilter(this);
    }
    Page &cash = m_pages[CashPage];
    cash.departmentTree = departmentTree(cash.panel, "TreeView1");
    cash.departmentTree->setGeometry(twipsRect(0, 0, kTreeWidth, 4000));
    claimantList = new QListWidget(cash.panel);
    claimantList->setObjectName(QStringLiteral("List1"));
    claimantList->setGeometry(twipsRect(0, 4045, kTreeWidth, kListHeight));
    // This typed list is made just for its format string, so the headings come from the same
    // column definitions that showCash() uses later.
    cash.grid = listGrid(cash.panel, "MSFlexGrid1", makeTypedList(m_document.cashClaims(), cashColumns())->formatString());
    buildBar(cash, CashPage);

    Page &bank = m_pages[BankPage];
    bank.departmentTree = departmentTree(bank.panel, "TreeView2");
    bank.departmentTree->setGeometry(twipsRect(0, 0, kTreeWidth, 6550));
    bank.grid = listGrid(bank.panel, "MSFlexGrid2", makeTypedList(m_document.bankClaims(), bankColumns())->formatString());
    buildBar(bank, BankPage);

    // The cash tree has a handler because its department decides which claimants are offered. The
    // bank tree needs none: listBank() reads its selection at refresh.
    connect(cash.departmentTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { listClaimants(node); });
    chooseRowsByGestures(cash.departmentTree, [this] { listClaimants(m_pages[CashPage].departmentTree->currentItem()); });
    connect(cash.refreshButton, &QPushButton::clicked, this, [this] { listCash(); });
    connect(bank.refreshButton, &QPushButton::clicked, this, [this] { listBank(); });
    connect(cash.printButton, &QPushButton::clicked, this, [this] { printList(m_pages[CashPage], kCashTitle); });
    connect(bank.printButton, &QPushButton::clicked, this, [this] { printList(m_pages[BankPage], kBankTitle); });
    connect(cash.exportButton, &QPushButton::clicked, this, [this] { exportList(m_pages[CashPage].grid, kCashTitle); });
    connect(bank.exportButton, &QPushButton::clicked, this, [this] { exportList(m_pages[BankPage].grid, kBankTitle); });
    for (const Page &page : m_pages)
        connect(page.exitButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

// A page's bottom bar: the claim date range, then 刷新, 打印, 导出EXCEL and 退出.
void frm报销清单::buildBar(Page &page, int index)
{
    // The index must belong to the page passed in, since it picks the object names of the label,
    // the date pickers and the buttons.
    auto *bar = new QWidget(page.panel);
    bar->setObjectName(QStringLiteral("Picture2(%1)").arg(index));
    bar->setGeometry(twipsRect(kGridLeft, 5000, 8000, kBarHeight));
    bar->installEventFilter(this);
    page.bar = bar;
    page.rangeLabel = new QLabel(QStringLiteral("日期范围"), bar);
    page.rangeLabel->setObjectName(index == CashPage ? QStringLiteral("Label1") : QStringLiteral("Label2"));
    page.rangeLabel->setGeometry(twipsRect(60, 180, 840, 255));
    page.fromPicker = datePicker(bar, index == CashPage ? "DTPicker1" : "DTPicker3", twipsRect(900, 120, 1500, 375));
    page.toPicker = datePicker(bar, index == CashPage ? "DTPicker2" : "DTPicker4", twipsRect(2460, 120, 1500, 375));
    const char *names[2][4] = {{"Command1", "Command2", "Command7", "Command5"},
                               {"Command4", "Command3", "Command8", "Command6"}};
    const QString captions[4] = {QStringLiteral("刷新"), QStringLiteral("打印"), QStringLiteral("导出EXCEL"),
                                 QStringLiteral("退出")};
    const QRect places[4] = {twipsRect(4080, 90, 1000, 435), twipsRect(5140, 90, 1000, 435),
                             twipsRect(6200, 90, 1300, 435), twipsRect(kExitLeftMost, 90, 1000, 435)};
    // Pointers to the page's button members, so the loop can fill them by position. Names,
    // captions, places and this array must keep one order: on the bank page i = 2 sets
    // exportButton, names it Command8, captions it 导出EXCEL and puts it at 6200.
    QPushButton **buttons[4] = {&page.refreshButton, &page.printButton, &page.exportButton, &page.exitButton};
    for (int i = 0; i < 4; ++i) {
        QPushButton *button = *buttons[i] = new QPushButton(captions[i], bar);
        button->setObjectName(QLatin1String(names[index][i]));
        button->setGeometry(places[i]);
    }
}

void frm报销清单::buildStatusBar()
{
    loginStatusBar = makeLoginStatusBar(this);
}

// Needs the finished pages, so the constructor calls it last. Both date ranges start as today to
// today.
void frm报销清单::load()
{
    for (const Page &page : m_pages) {
        page.fromPicker->setDate(QDate::currentDate());
        page.toPicker->setDate(QDate::currentDate());
    }
    fillTrees();
    pageTabs->setFocus();
    // The first tab is already current by now, so this emits no currentChanged; the cash page is
    // therefore shown and the bank page hidden explicitly below.
    pageTabs->setCurrentIndex(0);
    m_pages[CashPage].panel->show();
    m_pages[CashPage].panel->raise();
    m_pages[BankPage].panel->hide();
    FlexGrid *cashGrid = m_pages[CashPage].grid;
    cashGrid->setColWidth(cashGrid->cols() - 1, 0);
    for (const Page &page : m_pages)
        centreHeadings(page.grid);
}

// Both trees get the current departments under their latest parents, depth first.
void frm报销清单::fillTrees()
{
    for (const Page &page : m_pages)
        page.departmentTree->clear();
    // The departments are read once and serve both trees. The outcome of the read is not tested
    // here: the trees are filled with whatever departments the document holds afterwards.
    m_presenter.read([this] { m_document.loadDepartments(); });
    const QIcon nodeIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const auto decorate = [&nodeIcon](QTreeWidgetItem *item, int) { item->setIcon(0, nodeIcon); };
    for (const Page &page : m_pages)
        DepartmentTree::fill(page.departmentTree, m_document.departments(), decorate);
}

// Refills the list in the order of the document's claimants. listCash() identifies the chosen
// claimant by row number, so the entries must not be sorted or filtered here.
void frm报销清单::listClaimants(QTreeWidgetItem *node)
{
    m_presenter.read([&] { m_document.listClaimants(DepartmentTree::codeOf(node)); });
    claimantList->clear();
    for (const PaidClaimLists::Claimant &claimant : m_document.claimants())
        claimantList->addItem(claimant.staffNumber + u' ' + claimant.name);
    // No claimant is chosen after a change of department, so a row picked for the previous
    // department is not carried over to the new one.
    claimantList->setCurrentRow(-1);
}

void frm报销清单::showChosenPage()
{
    // CashPage is 0 and BankPage is 1, so 1 - shown below is the other page.
    const int shown = pageTabs->currentIndex() == 0 ? CashPage : BankPage;
    m_pages[shown].panel->show();
    m_pages[shown].panel->raise();
    m_pages[1 - shown].panel->hide();
}

// Passes on what is chosen, with nullopt for a missing department or claimant; the third claimant
// in the list goes as row 2. The grid is rewritten only if run() reports success, otherwise it
// keeps the rows it had.
void frm报销清单::listCash()
{
    const Page &page = m_pages[CashPage];
    const QListWidgetItem *claimant = claimantList->selectedItems().value(0);
    const std::optional<int> claimantRow = claimant ? std::optional<int>(claimantList->row(claimant)) : std::nullopt;
    if (m_presenter.run([&] {
            return m_document.listCash(chosenDepartment(page.departmentTree), claimantRow, page.fromPicker->date(),
                                       page.toPicker->date());
        }))
        showCash();
}

// Works like listCash(), but without a claimant: the department and the date range are the whole
// query.
void frm报销清单::listBank()
{
    const Page &page = m_pages[BankPage];
    if (m_presenter.run([&] {
            return m_document.listBank(chosenDepartment(page.departmentTree), page.fromPicker->date(), page.toPicker->date());
        }))
        showBank();
}

// The typed list is made anew at each call because showClaims() adds a total row to the list it is
// given.
void frm报销清单::showCash()
{
    showClaims(m_pages[CashPage].grid, makeTypedList(m_document.cashClaims(), cashColumns()), CashAmount,
               m_document.cashTotal(), QFontMetrics(font()));
}

void frm报销清单::showBank()
{
    showClaims(m_pages[BankPage].grid, makeTypedList(m_document.bankClaims(), bankColumns()), BankAmount,
               m_document.bankTotal(), QFontMetrics(font()));
}

// Prints the grid as it stands, the total row included, under a subtitle such as
// 日期范围：2024-03-01至2024-03-31.
void frm报销清单::printList(const Page &page, const QString &title)
{
    // The rows' days and the report's print date are written with dashes: the range too, so the sheet has one form.
    const QString subTitle = QStringLiteral("日期范围：") + dashedDateText(page.fromPicker->date()) + u'至'
                             + dashedDateText(page.toPicker->date());
    PrintGrid(page.grid, Canvas::Twips, title, subTitle, true, 0);
}

void frm报销清单::exportList(FlexGrid *grid, const QString &title)
{
    frmToExcel *window = frmToExcel::instance();
    // The export window is fetched through instance() and not created here, so it has to be given
    // this page's grid and title before each exec().
    window->Config(grid, title, title);
    window->exec();
}

void frm报销清单::resizeEvent(QResizeEvent *)
{
    layoutWindow();
}

// Carries the layout from a page to its bar: layoutPage() resizes the bar, whose own resize event
// comes back here and leads to layoutBar(). The event is passed on to the base class, so the
// watched widget still receives it.
bool frm报销清单::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        for (int i = 0; i < 2; ++i) {
            if (watched == m_pages[i].panel)
                layoutPage(i);
            else if (watched == m_pages[i].bar)
                layoutBar(i);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Each step is skipped when the window is too small for it; the others still run.
void frm报销清单::layoutWindow()
{
    const int statusHeight = twipsToPixels(kStatusBarTwips);
    loginStatusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
    // For a window of 15000 by 9000 twips, leaving pixel rounding aside, the tab area is 14910 by
    // 8580 and a page 14790 by 8040. The plain values may go negative and are clamped only for the
    // rectangle below; the page sizes keep their sign, by which the setters know to skip a step.
    const int tabWidth = twips(width()) - kTabLeft - 60;
    const int tabHeight = twips(height()) - kTabTop - kStatusBarTwips - 45;
    const QRect tabStrip = twipsRect(kTabLeft, kTabTop, qMax(0, tabWidth), qMax(0, tabHeight));
    pageTabs->move(tabStrip.topLeft());
    pageTabs->resize(qMin(pageTabs->sizeHint().width(), tabStrip.width()), pageTabs->sizeHint().height());
    // The body starts one pixel above the lower edge of the tabs, so its frame meets them without
    // a gap.
    m_tabBody->setGeometry(tabStrip.adjusted(0, pageTabs->height() - 1, 0, 0));
    const int pageWidth = tabWidth - 120;
    const int pageHeight = tabHeight - kPageTop;
    for (const Page &page : m_pages) {
        page.panel->move(twipsToPixels(kPageLeft), twipsToPixels(kPageTop));
        setWidthTwips(page.panel, pageWidth);
        setHeightTwips(page.panel, pageHeight);
    }
}

void frm报销清单::layoutPage(int i)
{
    const Page &page = m_pages[i];
    QWidget *bar = page.bar;
    FlexGrid *grid = page.grid;
    const int pageHeight = twips(page.panel->height());
    const int pageWidth = twips(page.panel->width());
    if (i == CashPage) {
        // The list goes to the bottom first because the tree's height is taken from the list's new
        // top. On a page 8040 high the list moves to 5535 and the tree becomes 5490 high, leaving
        // the gap of 45.
        claimantList->move(claimantList->x(), twipsToPixels(pageHeight - twips(claimantList->height())));
        setHeightTwips(page.departmentTree, twips(claimantList->y()) - 45);
    } else {
        setHeightTwips(page.departmentTree, pageHeight);
    }
    // The bar also moves before the grid is sized, since the grid ends where the bar begins. With
    // the page at 14790 by 8040 and the bar 615 high, the bar's top and the grid's height are
    // 7425, and both are 11745 wide.
    bar->move(bar->x(), twipsToPixels(pageHeight - twips(bar->height())));
    setWidthTwips(bar, pageWidth - twips(bar->x()));
    setWidthTwips(grid, pageWidth - twips(grid->x()));
    setHeightTwips(grid, twips(bar->y()));
}

// The exit button keeps 120 twips from the bar's right edge, but never goes left of 7590.
void frm报销清单::layoutBar(int i)
{
    QPushButton *exit = m_pages[i].exitButton;
    // A bar of 11745 and a button of 1000 give 10625. A bar of 8000 would give 6880, over the
    // export button that ends at 7500, so 7590 is used instead.
    const int x = twips(m_pages[i].bar->width()) - twips(exit->width()) - 120;
    exit->move(twipsToPixels(qMax(x, kExitLeftMost)), exit->y());
}
