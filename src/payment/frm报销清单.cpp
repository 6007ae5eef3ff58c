#include "frm报销清单.h"

#include "ListWindowParts.h"
#include "RowValues.h"
#include "common/LoginStatusBar.h"
#include "platform/ColumnWidths.h"
#include "platform/Canvas.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "reporting/PrintGrid.h"
#include "reporting/frmToExcel.h"
#include "session/DbConnection.h"
#include "session/Presenter.h"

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

const QString kCashFormat = QStringLiteral(
    "序  |<凭证编号|>金额       |<制单人   |<报销日期     |<摘要             |<财务支付日期|<受款人     |<卡号                    |");
const QString kBankFormat = QStringLiteral(
    "序  |<凭证编号     |<对方单位名称          |>金额         |<制单人   |<合同编号   |<财务支付日期");

int twips(int pixels)
{
    return pixelsToTwips(pixels);
}

void setHeightTwips(QWidget *widget, int heightTwips)
{
    if (heightTwips >= 0)
        widget->resize(widget->width(), twipsToPixels(heightTwips));
}

void setWidthTwips(QWidget *widget, int widthTwips)
{
    if (widthTwips >= 0)
        widget->resize(twipsToPixels(widthTwips), widget->height());
}

QDateEdit *datePicker(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *picker = new QDateEdit(parent);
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
    grid->setRows(2);
    grid->setGeometry(twipsRect(kGridLeft, 0, 8000, 5000));
    return grid;
}

// Runs a read under the hourglass; this window shows a database failure's
// description with the information icon.
bool run(const std::function<Outcome()> &operation, QWidget *parent)
{
    return Presenter::run(operation, parent, Presenter::FailureForm::InformedDescription);
}

std::optional<QString> chosenDepartment(const QTreeWidget *tree)
{
    const QTreeWidgetItem *node = tree->selectedItems().value(0);
    return node ? std::optional<QString>(DepartmentTree::codeOf(node)) : std::nullopt;
}

QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Closes a filled list with its total row.
void appendTotalRow(FlexGrid *grid, int amountColumn, const Money &total, const QFontMetrics &metrics)
{
    const int row = grid->rows();
    grid->setRows(row + 1);
    grid->setTextMatrix(row, 1, kTotal);
    grid->setTextMatrix(row, amountColumn, total.toString(2));
    grid->setRow(row);
    widenToRow(grid, row, 0, 6, metrics, kTotalExtraTwips);
}

} // namespace

frm报销清单::frm报销清单()
    : m_document(DBConnection())
{
    setObjectName(QStringLiteral("frm报销清单"));
    setWindowTitle(QStringLiteral("报销支付清单"));
    setFont(kUiFont);
    m_tabBody = new QFrame(this);
    m_tabBody->setFrameShape(QFrame::StyledPanel);
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    TabStrip1->addTab(QStringLiteral("现金报销确定"));
    TabStrip1->addTab(QStringLiteral("银行报销确定"));
    buildPages();
    buildStatusBar();
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { showChosenPage(); });
    resize(twipsToPixels(15000), twipsToPixels(9000));
    load();
}

void frm报销清单::buildPages()
{
    for (int i = 0; i < 2; ++i) {
        Picture1[i] = new QWidget(this);
        Picture1[i]->setObjectName(QStringLiteral("Picture1(%1)").arg(i));
        Picture1[i]->installEventFilter(this);
    }
    TreeView1 = departmentTree(Picture1[0], "TreeView1");
    TreeView1->setGeometry(twipsRect(0, 0, kTreeWidth, 4000));
    List1 = new QListWidget(Picture1[0]);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(twipsRect(0, 4045, kTreeWidth, kListHeight));
    MSFlexGrid1 = listGrid(Picture1[0], "MSFlexGrid1", kCashFormat);
    Picture2[0] = buildBar(0, Label1, DTPicker1, DTPicker2, {&Command1, &Command2, &Command7, &Command5});

    TreeView2 = departmentTree(Picture1[1], "TreeView2");
    TreeView2->setGeometry(twipsRect(0, 0, kTreeWidth, 6550));
    MSFlexGrid2 = listGrid(Picture1[1], "MSFlexGrid2", kBankFormat);
    Picture2[1] = buildBar(1, Label2, DTPicker3, DTPicker4, {&Command4, &Command3, &Command8, &Command6});

    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { listClaimants(node); });
    connect(Command1, &QPushButton::clicked, this, [this] { listCash(); });
    connect(Command4, &QPushButton::clicked, this, [this] { listBank(); });
    connect(Command2, &QPushButton::clicked, this, [this] { printList(MSFlexGrid1, kCashTitle, DTPicker1, DTPicker2); });
    connect(Command3, &QPushButton::clicked, this, [this] { printList(MSFlexGrid2, kBankTitle, DTPicker3, DTPicker4); });
    connect(Command7, &QPushButton::clicked, this, [this] { exportList(MSFlexGrid1, kCashTitle); });
    connect(Command8, &QPushButton::clicked, this, [this] { exportList(MSFlexGrid2, kBankTitle); });
    for (QPushButton *exit : {Command5, Command6})
        connect(exit, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

// A page's bottom bar: the claim date range, then 刷新, 打印, 导出EXCEL and 退出.
QWidget *frm报销清单::buildBar(int page, QLabel *&label, QDateEdit *&from, QDateEdit *&to, const BarButtons &buttons)
{
    auto *bar = new QWidget(Picture1[page]);
    bar->setObjectName(QStringLiteral("Picture2(%1)").arg(page));
    bar->setGeometry(twipsRect(kGridLeft, 5000, 8000, kBarHeight));
    bar->installEventFilter(this);
    label = new QLabel(QStringLiteral("日期范围"), bar);
    label->setObjectName(page == 0 ? QStringLiteral("Label1") : QStringLiteral("Label2"));
    label->setGeometry(twipsRect(60, 180, 840, 255));
    from = datePicker(bar, page == 0 ? "DTPicker1" : "DTPicker3", twipsRect(900, 120, 1500, 375));
    to = datePicker(bar, page == 0 ? "DTPicker2" : "DTPicker4", twipsRect(2460, 120, 1500, 375));
    const char *names[2][4] = {{"Command1", "Command2", "Command7", "Command5"},
                               {"Command4", "Command3", "Command8", "Command6"}};
    const QString captions[4] = {QStringLiteral("刷新"), QStringLiteral("打印"), QStringLiteral("导出EXCEL"),
                                 QStringLiteral("退出")};
    const QRect places[4] = {twipsRect(4080, 90, 1000, 435), twipsRect(5140, 90, 1000, 435),
                             twipsRect(6200, 90, 1300, 435), twipsRect(kExitLeftMost, 90, 1000, 435)};
    for (int i = 0; i < 4; ++i) {
        QPushButton *button = *buttons[i] = new QPushButton(captions[i], bar);
        button->setObjectName(QLatin1String(names[page][i]));
        button->setGeometry(places[i]);
    }
    return bar;
}

void frm报销清单::buildStatusBar()
{
    StatusBar1 = makeLoginStatusBar(this);
}

void frm报销清单::load()
{
    for (QDateEdit *picker : {DTPicker1, DTPicker2, DTPicker3, DTPicker4})
        picker->setDate(QDate::currentDate());
    fillTrees();
    TabStrip1->setFocus();
    TabStrip1->setCurrentIndex(0);
    Picture1[0]->show();
    Picture1[0]->raise();
    Picture1[1]->hide();
    MSFlexGrid1->setColWidth(MSFlexGrid1->cols() - 1, 0);
    for (FlexGrid *grid : {MSFlexGrid1, MSFlexGrid2}) {
        for (int c = 0; c < grid->cols(); ++c)
            grid->setFixedAlignment(c, FlexGrid::CenterCenter);
    }
}

// Both trees get the current departments under their latest parents, depth first.
void frm报销清单::fillTrees()
{
    TreeView1->clear();
    TreeView2->clear();
    run([this] {
        m_document.loadDepartments();
        return Outcome::done();
    }, this);
    const QIcon nodeIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const auto decorate = [&nodeIcon](QTreeWidgetItem *item, int) { item->setIcon(0, nodeIcon); };
    DepartmentTree::fill(TreeView1, m_document.departments(), decorate);
    DepartmentTree::fill(TreeView2, m_document.departments(), decorate);
}

void frm报销清单::listClaimants(QTreeWidgetItem *node)
{
    run([&] {
        m_document.listClaimants(DepartmentTree::codeOf(node));
        return Outcome::done();
    }, this);
    List1->clear();
    for (const PaidClaimLists::Claimant &claimant : m_document.claimants())
        List1->addItem(claimant.staffNumber + u' ' + claimant.name);
    List1->setCurrentRow(-1);
}

void frm报销清单::showChosenPage()
{
    const int shown = TabStrip1->currentIndex() == 0 ? 0 : 1;
    Picture1[shown]->show();
    Picture1[shown]->raise();
    Picture1[1 - shown]->hide();
}

void frm报销清单::listCash()
{
    const QListWidgetItem *claimant = List1->selectedItems().value(0);
    const std::optional<int> claimantRow = claimant ? std::optional<int>(List1->row(claimant)) : std::nullopt;
    if (run([&] { return m_document.listCash(chosenDepartment(TreeView1), claimantRow, DTPicker1->date(), DTPicker2->date()); },
            this))
        showCash();
}

void frm报销清单::listBank()
{
    if (run([&] { return m_document.listBank(chosenDepartment(TreeView2), DTPicker3->date(), DTPicker4->date()); }, this))
        showBank();
}

void frm报销清单::showCash()
{
    const QFontMetrics metrics(font());
    FlexGrid *grid = MSFlexGrid1;
    grid->setRedraw(false);
    QList<QStringList> rows;
    for (const PaidClaimLists::CashClaim &claim : m_document.cashClaims()) {
        rows.append({claim.voucherNumber, amountText(claim.lineSum), claim.preparedBy, dayText(claim.claimDate),
                     claim.firstSummary, dayText(claim.paidDate), claim.claimant, claim.cardNumber});
    }
    ListWindowParts::fillNumberedRows(grid, rows, 8, metrics, kRowExtraTwips);
    if (!m_document.cashClaims().isEmpty())
        appendTotalRow(grid, 2, m_document.cashTotal(), metrics);
    grid->setRedraw(true);
}

void frm报销清单::showBank()
{
    const QFontMetrics metrics(font());
    FlexGrid *grid = MSFlexGrid2;
    grid->setRedraw(false);
    QList<QStringList> rows;
    for (const PaidClaimLists::BankClaim &claim : m_document.bankClaims()) {
        rows.append({claim.voucherNumber, claim.counterparty, amountText(claim.lineSum), claim.preparedBy,
                     claim.contractNumbers, dayText(claim.paidDate)});
    }
    ListWindowParts::fillNumberedRows(grid, rows, 6, metrics, kRowExtraTwips);
    if (!m_document.bankClaims().isEmpty())
        appendTotalRow(grid, 3, m_document.bankTotal(), metrics);
    grid->setRedraw(true);
}

void frm报销清单::printList(FlexGrid *grid, const QString &title, const QDateEdit *from, const QDateEdit *to)
{
    const QString subTitle = QStringLiteral("日期范围：") + ListWindowParts::shortDate(from->date()) + u'-'
                             + ListWindowParts::shortDate(to->date());
    PrintGrid(grid, Canvas::Twips, title, subTitle, true, 0);
}

void frm报销清单::exportList(FlexGrid *grid, const QString &title)
{
    frmToExcel *window = frmToExcel::instance();
    window->Text1[1]->setText(title);
    window->Text1[2]->setText(title);
    window->Config(grid, title, title);
    window->exec();
}

void frm报销清单::resizeEvent(QResizeEvent *)
{
    layoutWindow();
}

bool frm报销清单::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        for (int i = 0; i < 2; ++i) {
            if (watched == Picture1[i])
                layoutPage(i);
            else if (watched == Picture2[i])
                layoutBar(i);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Each step is skipped when the window is too small for it; the others still run.
void frm报销清单::layoutWindow()
{
    const int statusHeight = twipsToPixels(kStatusBarTwips);
    StatusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);
    const int tabWidth = twips(width()) - kTabLeft - 60;
    const int tabHeight = twips(height()) - kTabTop - kStatusBarTwips - 45;
    const QRect tabStrip = twipsRect(kTabLeft, kTabTop, qMax(0, tabWidth), qMax(0, tabHeight));
    TabStrip1->move(tabStrip.topLeft());
    TabStrip1->resize(qMin(TabStrip1->sizeHint().width(), tabStrip.width()), TabStrip1->sizeHint().height());
    m_tabBody->setGeometry(tabStrip.adjusted(0, TabStrip1->height() - 1, 0, 0));
    const int pageWidth = tabWidth - 120;
    const int pageHeight = tabHeight - kPageTop;
    for (QWidget *page : Picture1) {
        page->move(twipsToPixels(kPageLeft), twipsToPixels(kPageTop));
        setWidthTwips(page, pageWidth);
        setHeightTwips(page, pageHeight);
    }
}

void frm报销清单::layoutPage(int i)
{
    QWidget *page = Picture1[i];
    QWidget *bar = Picture2[i];
    FlexGrid *grid = i == 0 ? MSFlexGrid1 : MSFlexGrid2;
    const int pageHeight = twips(page->height());
    const int pageWidth = twips(page->width());
    if (i == 0) {
        List1->move(List1->x(), twipsToPixels(pageHeight - twips(List1->height())));
        setHeightTwips(TreeView1, twips(List1->y()) - 45);
    } else {
        setHeightTwips(TreeView2, pageHeight);
    }
    bar->move(bar->x(), twipsToPixels(pageHeight - twips(bar->height())));
    setWidthTwips(bar, pageWidth - twips(bar->x()));
    setWidthTwips(grid, pageWidth - twips(grid->x()));
    setHeightTwips(grid, twips(bar->y()));
}

// The exit button keeps 120 twips from the bar's right edge, but never goes left of 7590.
void frm报销清单::layoutBar(int i)
{
    QPushButton *exit = i == 0 ? Command5 : Command6;
    const int x = twips(Picture2[i]->width()) - twips(exit->width()) - 120;
    exit->move(twipsToPixels(qMax(x, kExitLeftMost)), exit->y());
}
