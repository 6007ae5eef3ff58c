/*
 * Runs the audit of submitted income vouchers: a tree of departments and their vouchers, the
 * chosen voucher beside it, its bills below, and buttons to decide, print and export. The mode,
 * the date range and the chosen voucher are kept in m_document; handlers change it first and then
 * redraw the panel, the bills and the buttons from it. A click on a department reads its vouchers
 * while its node has none. A click on a voucher clears the display, chooses the voucher and then
 * reads its lines, its bills and its counter-accounts, in that order. Reads go through run(),
 * whose false tells the caller to stop. A decision that succeeds empties the display and takes the
 * voucher's node out of the tree.
 */
#include "frm收入凭证审核.h"

#include "AuditControls.h"
#include "IncomeBillsFrame.h"
#include "IncomeVoucherPanel.h"
#include "frm收款凭证打印Old.h"
#include "common/LoginStatusBar.h"
#include "ui/Canvas.h"
#include "ui/DateBox.h"
#include "ui/Dialogs.h"
#include "ui/DropDown.h"
#include "ui/FlexGrid.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "reporting/PrintGrid.h"
#include "reporting/frmToExcel.h"
#include "session/core/LoginRecord.h"
#include "session/Presenter.h"
#include "session/WindowHost.h"
#include "ui/RowChoice.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>

using namespace AuditControls;

namespace {

const QFont kUiFont(QStringLiteral("微软雅黑"), 9);
const QColor kVoucherNodeTint(0, 192, 192);

// A node's key: "L" and the department's name, or "X" and the voucher's id.
constexpr int kKeyRole = Qt::UserRole;
// A department node's name; a voucher node's number.
constexpr int kNameRole = Qt::UserRole + 1;
// Set on voucher nodes alone; a department node would answer 0 here, so the kind of node is
// settled by its key first.
constexpr int kVoucherIdRole = Qt::UserRole + 2;

QString nodeKey(const QTreeWidgetItem *node)
{
    return node->data(0, kKeyRole).toString();
}

bool isDepartment(const QTreeWidgetItem *node)
{
    // The prefix stands before the name, so a department whose own name begins with "X" is still
    // keyed "LX…" and not taken for a voucher.
    return nodeKey(node).startsWith(u'L');
}

QString nodeName(const QTreeWidgetItem *node)
{
    return node->data(0, kNameRole).toString();
}

} // namespace

frm收入凭证审核::frm收入凭证审核()
{
    setObjectName(QStringLiteral("frm收入凭证审核"));
    setWindowTitle(QStringLiteral("收入凭证审核"));
    setFont(kUiFont);
    buildTopRow();
    voucherPanel = new IncomeVoucherPanel(this);
    voucherPanel->onTurn = [this](IncomeAuditDocument::PageTurn turn) { turnPage(turn); };
    billsFrame = new IncomeBillsFrame(this);
    billsFrame->onBillChosen = [this] { billClicked(); };
    buildButtons();
    loginStatusBar = makeLoginStatusBar(this);
    loginStatusBar->setObjectName(QStringLiteral("StatusBar2"));
    // A change of size leads to layoutWindow(), which places the status bar, tree, panel, bills
    // frame and button strip; they must all have been created by now.
    resize(twipsToPixels(15200), twipsToPixels(11000));
    // No shorter than gives the voucher its panel: a smaller workspace scrolls instead.
    setMinimumHeight(departmentTree->y() + voucherPanel->minimumHeight() + twipsToPixels(20) + billsFrame->height()
                     + twipsToPixels(315 + 40) + 2);
    // Resets the controls and the connection only. The tree is filled when the window is first
    // shown, by activate().
    load();
}

void frm收入凭证审核::buildTopRow()
{
    label(this, QStringLiteral("Label1(0)"), QStringLiteral("待审核收入凭证"), twipsRect(150, 120, 1260, 255));
    label(this, QStringLiteral("Label1(6)"), QStringLiteral("部门关键字"), twipsRect(1860, 120, 900, 255));
    label(this, QStringLiteral("Label1(5)"), QStringLiteral("收入凭证提交日期范围"), twipsRect(7860, 135, 1800, 255));
    departmentSearchEdit = new QLineEdit(this);
    departmentSearchEdit->setObjectName(QStringLiteral("Text6"));
    departmentSearchEdit->setGeometry(twipsRect(2820, 75, 3000, 375));
    // Given a size but no place: searchDepartments() moves it under the search box and raises it
    // over the tree each time it has matches to show.
    departmentMatches = new QListWidget(this);
    departmentMatches->setObjectName(QStringLiteral("List1"));
    departmentMatches->setToolTip(QStringLiteral("双击选中部门"));
    departmentMatches->resize(twipsToPixels(3615), twipsToPixels(4365));
    departmentMatches->hide();
    queryModeBox = new QCheckBox(QStringLiteral("用于查询"), this);
    queryModeBox->setObjectName(QStringLiteral("Check1"));
    queryModeBox->setGeometry(twipsRect(6735, 120, 1035, 255));
    // Picker 0 is the first day of the range and picker 1 the last; takeRange() reads them by
    // these indexes.
    for (int i = 0; i < 2; ++i) {
        rangePickers[i] = new DateBox(this);
        rangePickers[i]->setObjectName(QStringLiteral("DTPicker1(%1)").arg(i));
        rangePickers[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        rangePickers[i]->setCalendarPopup(true);
        rangePickers[i]->setGeometry(twipsRect(i == 0 ? 9750 : 11250, 75, 1455, 375));
    }
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    queryButton->setObjectName(QStringLiteral("Command6"));
    queryButton->setGeometry(twipsRect(12765, 105, 1035, 345));
    queryButton->setEnabled(false);
    exitButton = new QPushButton(QStringLiteral("退出"), this);
    exitButton->setObjectName(QStringLiteral("Command4"));
    exitButton->resize(twipsToPixels(1035), twipsToPixels(345));
    departmentTree = new QTreeWidget(this);
    departmentTree->setObjectName(QStringLiteral("TreeView1"));
    departmentTree->setHeaderHidden(true);
    // A double-click must not close the department its first click opened.
    departmentTree->setExpandsOnDoubleClick(false);
    departmentTree->move(twipsToPixels(75), twipsToPixels(510));

    connect(departmentSearchEdit, &QLineEdit::textChanged, this, [this](const QString &text) { searchDepartments(text); });
    connect(departmentMatches, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { chooseListedDepartment(item); });
    takeKeysAsDropDown(departmentMatches, [this] { chooseListedDepartment(departmentMatches->currentItem()); },
                       departmentSearchEdit);
    connect(queryModeBox, &QCheckBox::toggled, this, [this](bool query) { modeChanged(query); });
    connect(queryButton, &QPushButton::clicked, this, [this] { LoadTreeByDateRange(); });
    // Clearing the flag before closing makes activate() read the pending tree afresh if this
    // window is shown again; a window merely hidden and shown keeps its tree.
    connect(exitButton, &QPushButton::clicked, this, [this] {
        m_treeLoaded = false;
        closeWithFrame(this);
    });
    connect(departmentTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { nodeClicked(node); });
    chooseRowsByGestures(departmentTree, [this] { nodeClicked(departmentTree->currentItem()); });
    // Opening a node by its arrow reads its vouchers without choosing the department.
    // departmentClicked() loads before it expands, so the child count is no longer 0 when this
    // runs and the vouchers are not added twice.
    connect(departmentTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        if (isDepartment(node) && node->childCount() == 0)
            loadVouchers(node);
    });
}

void frm收入凭证审核::buildButtons()
{
    buttonStrip = new QWidget(this);
    buttonStrip->setObjectName(QStringLiteral("Picture4"));
    buttonStrip->resize(twipsToPixels(1275), twipsToPixels(3465));
    const auto button = [this](const char *name, const QString &caption, int top, int height) {
        auto *b = new QPushButton(caption, buttonStrip);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(twipsRect(30, top, 1215, height));
        return b;
    };
    printVoucherButton = button("Command5", QStringLiteral("打印凭证"), 150, 375);
    exportBillsButton = button("Command8", QStringLiteral("导出附件"), 600, 375);
    printBillsButton = button("Command7", QStringLiteral("打印附件"), 1080, 375);
    approveButton = button("Command2", QStringLiteral("同意"), 1710, 675);
    rejectButton = button("Command3", QStringLiteral("不同意"), 2490, 675);
    approveButton->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    rejectButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // The export button is left out, as it works on the bills list as it stands. The print buttons
    // wait for a chosen voucher, the two decision buttons for a voucher that may still be decided.
    for (QPushButton *b : {printVoucherButton, printBillsButton, approveButton, rejectButton})
        b->setEnabled(false);
    connect(printVoucherButton, &QPushButton::clicked, this, [this] { printVoucher(); });
    connect(printBillsButton, &QPushButton::clicked, this, [this] { printBills(); });
    connect(exportBillsButton, &QPushButton::clicked, this, [this] { exportBills(); });
    connect(approveButton, &QPushButton::clicked, this, [this] { approve(); });
    connect(rejectButton, &QPushButton::clicked, this, [this] { reject(); });
}

bool frm收入凭证审核::run(const std::function<void()> &read)
{
    // Presenter::run wants an Outcome, so a read that reaches its end counts as done. Results
    // leave through variables the read captures; after a false they may be unfilled, and callers
    // return without using them.
    return Presenter::run([&] {
        read();
        return Outcome::done();
    }, this, Presenter::FailureForm::NumberedHint);
}

void frm收入凭证审核::load()
{
    // Both ends start at today, so a query run without touching the pickers covers the vouchers
    // submitted today.
    for (QDateEdit *picker : rangePickers)
        picker->setDate(QDate::currentDate());
    departmentSearchEdit->clear();
    billsFrame->formatBills();
    billsFrame->formatItems();
    ClearControl();
    // The connection is reopened first so that the departments are read over the new one; both
    // stand in one run, and a failure to reopen skips the read.
    run([this] {
        m_document.reopenConnection();
        m_document.loadManagedDepartments(LoginRecord.LoginPostCode);
    });
}

void frm收入凭证审核::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    activate();
}

void frm收入凭证审核::activate()
{
    maximiseOnActivation(this);
    if (m_treeLoaded)
        return;
    // Raised before the read, so a showing that arrives while the tree is still loading does not
    // start a second load.
    m_treeLoaded = true;
    WaitCursor wait;
    LoadPendingTree();
}

void frm收入凭证审核::fillTree(const QStringList &departments)
{
    // Hidden while it is refilled, so that the view is not repainted for each node added.
    departmentTree->hide();
    departmentTree->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const QString &name : departments) {
        auto *node = new QTreeWidgetItem(departmentTree, {name});
        // The key carries the kind of node and the other role the plain name, which
        // departmentNode() compares and loadVouchers() passes to the read.
        node->setData(0, kKeyRole, u'L' + name);
        node->setData(0, kNameRole, name);
        node->setIcon(0, icon);
        // Its vouchers are read when it is opened: the arrow shows before they are.
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    departmentTree->show();
}

void frm收入凭证审核::LoadPendingTree()
{
    // departments() takes no argument: the mode set here is what makes it answer for vouchers
    // awaiting audit, so it has to come first.
    m_document.setMode(IncomeAuditDocument::Mode::Pending);
    QStringList departments;
    // A failed read leaves the tree as it was, while an empty answer empties it.
    if (run([&] { departments = m_document.departments(); }))
        fillTree(departments);
}

void frm收入凭证审核::LoadTreeByDateRange()
{
    m_document.setMode(IncomeAuditDocument::Mode::Query);
    // A refused range ends here with the tree untouched. An accepted one is in the document before
    // departments() is asked, which is given no dates.
    if (!takeRange())
        return;
    QStringList departments;
    if (run([&] { departments = m_document.departments(); }))
        fillTree(departments);
}

void frm收入凭证审核::modeChanged(bool query)
{
    // Ticking the box empties the tree and waits for the query button, since the dates are still
    // to be chosen; unticking it needs no dates and reads the pending tree at once.
    if (query) {
        departmentTree->clear();
        queryButton->setEnabled(true);
        queryButton->setFocus();
        m_document.setMode(IncomeAuditDocument::Mode::Query);
        ClearControl();
        return;
    }
    queryButton->setEnabled(false);
    LoadPendingTree();
    // Only a voucher still on display that may be decided is offered for a decision.
    setDecisionEnabled(m_document.canDecide());
}

void frm收入凭证审核::searchDepartments(const QString &text)
{
    // An empty text is contained in every name and would list all the departments, so it closes
    // the list instead.
    if (text.isEmpty()) {
        departmentMatches->hide();
        return;
    }
    QStringList names;
    // On a failed read the earlier matches stay as they are; the list is cleared only once the new
    // names are there.
    if (!run([&] { names = m_document.departmentNamesContaining(text); }))
        return;
    departmentMatches->clear();
    departmentMatches->addItems(names);
    if (names.isEmpty())
        return;
    departmentMatches->move(departmentSearchEdit->x(),
                            departmentSearchEdit->y() + departmentSearchEdit->height() + twipsToPixels(15));
    departmentMatches->show();
    departmentMatches->raise();
}

void frm收入凭证审核::chooseListedDepartment(QListWidgetItem *item)
{
    // The key handler passes the list's current item, which is null while no row is current.
    if (!item)
        return;
    departmentMatches->hide();
    // The matches come from all departments, the tree only from those with vouchers in the present
    // mode, so a name picked here may well have no node.
    QTreeWidgetItem *node = departmentNode(item->text());
    if (!node) {
        // It has no node, as it has nothing listed: nothing stays chosen or on display, and that is said.
        departmentTree->clearSelection();
        departmentTree->setCurrentItem(nullptr);
        clearDisplay();
        Presenter::show(m_document.nothingListedFor(item->text()), this);
        return;
    }
    // A department taken from the matches is chosen as a click on its node chooses it.
    departmentTree->setCurrentItem(node);
    // setCurrentItem() does not raise itemClicked, so the work of a click is called directly
    // below.
    departmentTree->setFocus();
    departmentClicked(node);
}

QTreeWidgetItem *frm收入凭证审核::departmentNode(const QString &name) const
{
    // Only top-level nodes are searched, as these are the departments. The comparison is exact,
    // spaces and case included, and the first match is taken.
    for (int i = 0; i < departmentTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = departmentTree->topLevelItem(i);
        if (nodeName(node) == name)
            return node;
    }
    return nullptr;
}

void frm收入凭证审核::nodeClicked(QTreeWidgetItem *node)
{
    // Null when a gesture arrives while the tree has no current node, as after a decided voucher
    // has been removed.
    if (!node)
        return;
    if (isDepartment(node))
        departmentClicked(node);
    else
        voucherClicked(node);
}

// No voucher is chosen or on display, and nothing is left to print or decide.
void frm收入凭证审核::clearDisplay()
{
    billsFrame->formatBills();
    for (QPushButton *b : {printVoucherButton, printBillsButton})
        b->setEnabled(false);
    ClearControl();
    // The choice is withdrawn apart from the display: printing and the reads go by chosen(),
    // approval and rejection by shown(), so clearing one alone would leave the other's actions
    // open.
    m_document.choose(std::nullopt);
}

void frm收入凭证审核::departmentClicked(QTreeWidgetItem *node)
{
    clearDisplay();
    // The vouchers are read once, until the last of them is gone; one click opens the node either way.
    if (node->childCount() == 0)
        loadVouchers(node);
    // Counted again because the load may have failed, been refused its dates or found nothing; the
    // node then stays closed and the next click tries once more.
    if (node->childCount() > 0) {
        // Laying out a department of thousands of vouchers takes a while.
        WaitCursor wait;
        node->setExpanded(true);
    }
}

// The pickers' range as they stand; false when it was refused.
bool frm收入凭证审核::takeRange()
{
    const IncomeVouchers::DateRange range{rangePickers[0]->date(), rangePickers[1]->date()};
    // The range is checked before the document takes it, so a refused one leaves the earlier range
    // in force.
    if (!Presenter::show(IncomeAuditDocument::checkRange(range), this))
        return false;
    m_document.setRange(range);
    return true;
}

void frm收入凭证审核::loadVouchers(QTreeWidgetItem *department)
{
    // In query mode the pickers are read again for each department opened. With a tree built for
    // May and the pickers since moved to June, opening a department lists its June vouchers.
    if (m_document.mode() == IncomeAuditDocument::Mode::Query && !takeRange())
        return;
    QList<IncomeVouchers::Listed> vouchers;
    // The vouchers are appended to the node and nothing is removed first, so callers come here
    // only while it has no children; a second call would list them twice.
    if (!run([&] { vouchers = m_document.vouchersOf(nodeName(department)); }))
        return;
    // A department of thousands of vouchers takes a while to build; the read had its own hourglass.
    WaitCursor wait;
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const IncomeVouchers::Listed &v : vouchers) {
        auto *child = new QTreeWidgetItem(department, {IncomeAuditDocument::nodeText(v, m_document.mode())});
        // Voucher 17 gets the key "X17"; removeVoucherNode() builds the same text to find the node
        // again, so the two must stay alike.
        child->setData(0, kKeyRole, u'X' + QString::number(v.id));
        child->setData(0, kNameRole, v.number.trimmed());
        child->setData(0, kVoucherIdRole, v.id);
        child->setIcon(0, icon);
    }
}

void frm收入凭证审核::voucherClicked(QTreeWidgetItem *node)
{
    billsFrame->formatBills();
    {
        WaitCursor wait;
        // The previous voucher is cleared before the new one is chosen, so if a read below fails,
        // the old lines do not stand under the new choice.
        ClearControl();
        // The department is taken from the parent node; a node without a parent gives an empty
        // name.
        const QString department = node->parent() ? nodeName(node->parent()).trimmed() : QString();
        m_document.choose(IncomeAuditDocument::Chosen{node->data(0, kVoucherIdRole).toInt(), nodeName(node), department});
        // Works from the choice made just above, as ShouNotes() does after it; without that choice
        // both return at once.
        ShouCertificate();
        Presenter::fillSums([this] { ShouNotes(); }, this);
        printVoucherButton->setEnabled(true);
        printBillsButton->setEnabled(true);
    }
    markVoucherNode(node);
    // The receipt method is taken from the document's heading, so this has to follow
    // ShouCertificate(), which reads the voucher.
    FillCounterAccounts(voucherHeading(m_document).receiptMethod);
}

void frm收入凭证审核::markVoucherNode(QTreeWidgetItem *node)
{
    // Only the node tinted before is untinted: a department may hold thousands of vouchers.
    if (QTreeWidgetItem *marked = departmentTree->itemFromIndex(m_markedNode))
        marked->setBackground(0, QBrush());
    // Tinted after the old node is untinted, so a second click on the same voucher leaves it
    // tinted. Before the first marking the index is invalid, itemFromIndex() gives null and
    // nothing is untinted.
    node->setBackground(0, kVoucherNodeTint);
    m_markedNode = departmentTree->indexFromItem(node);
}

// The decided voucher leaves the display and the tree; the work goes on with the next one there.
void frm收入凭证审核::voucherDecided(int id)
{
    // Cleared before the node goes, so that nothing on display refers to a voucher no longer in
    // the tree.
    clearDisplay();
    removeVoucherNode(id);
    departmentTree->setFocus(Qt::OtherFocusReason);
}

void frm收入凭证审核::removeVoucherNode(int id)
{
    // Matched by id rather than by number or position. The department's node stays even when this
    // was its last voucher; with no children left, the next click on it reads the department
    // again.
    const QString key = u'X' + QString::number(id);
    for (QTreeWidgetItemIterator it(departmentTree); *it; ++it) {
        if (nodeKey(*it) == key) {
            // The tree would make the next voucher current and highlight it, unshown, and the first
            // Down would pass it by. Nothing stands chosen now, as in every list a first Down
            // chooses the first entry.
            delete *it;
            departmentTree->selectionModel()->clear();
            return;
        }
    }
}

void frm收入凭证审核::setDecisionEnabled(bool enabled)
{
    approveButton->setEnabled(enabled);
    rejectButton->setEnabled(enabled);
}

void frm收入凭证审核::ClearControl()
{
    // The document is emptied first because showHeading() at the end draws from it; in the other
    // order the old heading would be drawn again.
    m_document.clear();
    setDecisionEnabled(false);
    billsFrame->clear();
    voucherPanel->clear();
    showHeading();
}

void frm收入凭证审核::ShouCertificate()
{
    // A voucher that is not found, or has no line, never keeps the previous voucher's buttons.
    setDecisionEnabled(false);
    voucherPanel->hideAuditState();
    const auto &chosen = m_document.chosen();
    if (!chosen)
        return;
    if (!run([&] { m_document.show(chosen->id, chosen->number, chosen->department); }))
        return;
    // A read can succeed and still show nothing, when the voucher is missing or has no line; the
    // decision buttons then stay off, as set at the top.
    const auto &shown = m_document.shown();
    if (!shown)
        return;
    voucherPanel->showState(shown->header);
    showHeading();
    // Asked only after show(), since the answer depends on the voucher just read.
    setDecisionEnabled(m_document.canDecide());
    showPage();
    voucherPanel->enablePaging();
}

void frm收入凭证审核::showHeading()
{
    voucherPanel->showHeading(voucherHeading(m_document));
}

void frm收入凭证审核::showPage()
{
    const auto &shown = m_document.shown();
    if (!shown)
        return;
    voucherPanel->showPage(m_document.currentPage(), shown->page, int(shown->pages.size()));
    // The heading's number ends in the page suffix, so a turn from the first page to the second
    // changes "-01" to "-02" and the heading must be drawn again.
    showHeading();
}

void frm收入凭证审核::turnPage(IncomeAuditDocument::PageTurn turn)
{
    // The document moves the page and showPage() draws where it ended up; with no voucher shown
    // nothing is drawn.
    m_document.turnPage(turn);
    showPage();
}

// The sums of the listed bills; a sum beyond Money's range shows its refusal and leaves none.
std::optional<IncomeAuditDocument::BillSums> frm收入凭证审核::listedSums()
{
    std::optional<IncomeAuditDocument::BillSums> sums;
    // A refusal leaves the optional empty, and the bills are still listed, only without their
    // sums.
    Presenter::fillSums([&] { sums = m_document.listedSums(); }, this);
    return sums;
}

void frm收入凭证审核::ShouNotes()
{
    const auto &chosen = m_document.chosen();
    if (!chosen)
        return;
    if (!run([&] { m_document.readBills(chosen->id); }))
        return;
    billsFrame->showBills(m_document.bills(), listedSums());
    // The heading gives the number of attached bills, which is known only now that they are read.
    showHeading();
}

void frm收入凭证审核::ShouNotesNew()
{
    const auto &chosen = m_document.chosen();
    if (!chosen)
        return;
    // The same course as ShouNotes() with the bills read by their items; the read must come before
    // listedSums(), which sums what the document then lists.
    if (!run([&] { m_document.readItemisedBills(chosen->id); }))
        return;
    billsFrame->showItemisedBills(m_document.itemisedBills(), listedSums());
    showHeading();
}

void frm收入凭证审核::billClicked()
{
    const std::optional<int> row = billsFrame->highlightChosenRow(m_document.listedBillCount());
    if (!row)
        return;
    // The row's bill as read, not its cells: the list's rows follow the bills one to one.
    const IncomeVouchers::AttachedBill &bill = m_document.listedBill(*row);
    if (bill.billText.isEmpty())
        return;
    // Shown before its items are read, so a failed read of the items still leaves the bill itself
    // on display.
    billsFrame->showInvoice(*row, bill, m_document.showsReceipt(*row));
    if (!run([&] { m_document.readItems(*row); }))
        return;
    // Left empty when the sums are refused; the items are shown all the same.
    std::optional<IncomeAuditDocument::ItemSums> sums;
    Presenter::fillSums([&] { sums = m_document.itemSums(); }, this);
    billsFrame->showItems(m_document.items(), sums);
}

int frm收入凭证审核::highlightedBillRow() const
{
    return billsFrame->highlightedRow();
}

void frm收入凭证审核::FillCounterAccounts(const QString &receiptMethod)
{
    QList<CounterAccounts::Account> accounts;
    // The accounts depend on the receipt method, so they are read anew for each voucher clicked;
    // the panel is filled only from a read that succeeded.
    if (run([&] { accounts = m_document.counterAccounts(receiptMethod); }))
        voucherPanel->showCounterAccounts(accounts);
}

void frm收入凭证审核::approve()
{
    const auto &shown = m_document.shown();
    if (!shown)
        return;
    const QString account = voucherPanel->chosenCounterAccount();
    // Checked before the question is put, so nobody confirms an approval that would then be
    // refused for its account.
    if (!Presenter::show(m_document.checkApproval(account), this)) {
        voucherPanel->focusCounterAccount(); // the refusal names the account to choose
        return;
    }
    if (Dialogs::message(QStringLiteral("是否确认同意？"), Dialogs::Buttons::YesNo, Dialogs::Icon::Information, {}, this)
        != Dialogs::Answer::Yes)
        return;
    // Copied before the decision, so the node can still be found whatever approve() does to the
    // voucher the document shows.
    const int id = shown->id;
    // An approval that fails or is refused leaves the voucher on display and in the tree.
    if (!Presenter::show(m_document.approve(account), this, Presenter::FailureForm::NumberedHint))
        return;
    voucherDecided(id);
}

void frm收入凭证审核::reject()
{
    const auto &shown = m_document.shown();
    if (!shown)
        return;
    // A rejection needs no counter-account, so the confirmation is the only step before it.
    if (!Dialogs::confirmDestroying(QStringLiteral("是否确认不同意？"), Dialogs::Icon::Information, {}, this))
        return;
    const int id = shown->id;
    // Reopening and rejecting share one run: if the connection cannot be reopened, the failure is
    // reported and reject() is not reached.
    const bool done = Presenter::run([this] {
        m_document.reopenConnection();
        return m_document.reject();
    }, this, Presenter::FailureForm::NumberedHint);
    if (!done)
        return;
    voucherDecided(id);
}

void frm收入凭证审核::printVoucher()
{
    if (!m_document.chosen())
        return;
    frm收款凭证打印Old window(this);
    // The heading goes over with the suffix of the page on display; sheetPrefix() cuts that off,
    // so the page being viewed does not alter the printed sheet numbers. It must be set before
    // exec(), which returns only when the print window closes.
    window.document().setInputs(voucherHeading(m_document));
    window.exec();
}

void frm收入凭证审核::printBills()
{
    FlexGrid *grid = billsFrame->billsList();
    // One row is the list's heading alone, so there is no bill to print.
    if (grid->rows() <= 1)
        return;
    const QString number = m_document.chosen() ? m_document.chosen()->number : QString();
    PrintGrid2(grid, Canvas::Twips, number + QStringLiteral("凭证附件清单"), QString(), true, 1);
}

void frm收入凭证审核::exportBills()
{
    frmToExcel *window = frmToExcel::instance();
    // The export window is one shared instance, so it is given this list and its titles each time;
    // raise() brings it forward if it is already open behind another window.
    window->Config(billsFrame->billsList(), QStringLiteral("收入凭证附件列表"), QStringLiteral("收入凭证附件列表"));
    window->show();
    window->raise();
}

void frm收入凭证审核::resizeEvent(QResizeEvent *)
{
    layoutWindow();
}

// Each rule is applied on its own; one that would give a negative size is skipped.
void frm收入凭证审核::layoutWindow()
{
    const int statusHeight = twipsToPixels(315);
    loginStatusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
    // Sizes come from Qt in pixels while setLeft(), setTop(), setWidth() and setHeight() are given
    // twips, hence the conversions on each line.
    const int innerWidth = twips(width());
    const int innerHeight = twips(height());
    setLeft(exitButton, innerWidth - twips(exitButton->width()) - 120);
    exitButton->move(exitButton->x(), twipsToPixels(90));
    // The tree's height comes first: the panel copies it and the bills frame is placed under the
    // panel. At an inner height of 11000 and a tree top of 510, it is 10135 less the bills frame's
    // height, with 315 kept for the status bar and 40 for gaps.
    setHeight(departmentTree, innerHeight - twips(departmentTree->y()) - 315 - twips(billsFrame->height()) - 40);
    // Of the 60 kept free, 20 lie right of the panel, as the next line places it, and 40 between
    // tree and panel.
    setWidth(departmentTree, innerWidth - twips(departmentTree->x()) - twips(voucherPanel->width()) - 60);
    setLeft(voucherPanel, innerWidth - twips(voucherPanel->width()) - 20);
    setHeight(voucherPanel, twips(departmentTree->height()));
    voucherPanel->layoutPageBar();
    setTop(billsFrame, twips(voucherPanel->y()) + twips(voucherPanel->height()) + 20);
    // The strip's width and 20 are kept free; the strip is then set 20 right of the frame and so
    // ends at the window's edge. It follows the frame's new width, so it is placed last.
    setWidth(billsFrame, innerWidth - twips(billsFrame->x()) - twips(buttonStrip->width()) - 20);
    billsFrame->layoutInside();
    setTop(buttonStrip, twips(billsFrame->y()));
    setLeft(buttonStrip, twips(billsFrame->x()) + twips(billsFrame->width()) + 20);
}
