#include "frm报销清单.h"

#include "ListWindowParts.h"
#include "common/LoginStatusBar.h"
#include "PaidClaimLists.h"
#include "common/DepartmentTree.h"
#include "platform/Canvas.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "reporting/PrintGrid.h"
#include "reporting/frmToExcel.h"
#include "session/DbConnection.h"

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

FlexGrid *listGrid(QWidget *parent, const char *name, const QString &format)
{
    auto *grid = new FlexGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setFont(kUiFont);
    setFormatString(grid, format);
    grid->setRows(2);
    return grid;
}

} // namespace

frm报销清单::frm报销清单()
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
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    resize(twipsToPixels(15000), twipsToPixels(9000));
    Form_Load();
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
    MSFlexGrid1 = listGrid(Picture1[0], "MSFlexGrid1", PaidClaimLists::cashFormat());
    MSFlexGrid1->setGeometry(twipsRect(kGridLeft, 0, 8000, 5000));
    QPushButton *cashButtons[4];
    Picture2[0] = buildBar(0, Label1, DTPicker1, DTPicker2, cashButtons);
    Command1 = cashButtons[0];
    Command2 = cashButtons[1];
    Command7 = cashButtons[2];
    Command5 = cashButtons[3];

    TreeView2 = departmentTree(Picture1[1], "TreeView2");
    TreeView2->setGeometry(twipsRect(0, 0, kTreeWidth, 6550));
    MSFlexGrid2 = listGrid(Picture1[1], "MSFlexGrid2", PaidClaimLists::bankFormat());
    MSFlexGrid2->setGeometry(twipsRect(kGridLeft, 0, 8000, 5000));
    QPushButton *bankButtons[4];
    Picture2[1] = buildBar(1, Label2, DTPicker3, DTPicker4, bankButtons);
    Command4 = bankButtons[0];
    Command3 = bankButtons[1];
    Command8 = bankButtons[2];
    Command6 = bankButtons[3];

    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { TreeView1_NodeClick(node); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
}

// A page's bottom bar: the claim date range, then 刷新, 打印, 导出EXCEL and 退出.
QWidget *frm报销清单::buildBar(int page, QLabel *&label, QDateEdit *&from, QDateEdit *&to, QPushButton *buttons[4])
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
        buttons[i] = new QPushButton(captions[i], bar);
        buttons[i]->setObjectName(QLatin1String(names[page][i]));
        buttons[i]->setGeometry(places[i]);
    }
    return bar;
}

void frm报销清单::buildStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(new QLabel(QStringLiteral("部门"), StatusBar1));
    StatusBar1->addWidget(new QLabel(QStringLiteral("岗位"), StatusBar1), 1);
    addClockPanels(StatusBar1);
}

void frm报销清单::Form_Load()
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
    try {
        const QList<DepartmentTree::Row> rows =
            DepartmentTree::readCurrent(DBConnection(), DepartmentTree::Order::ByDisplayPosition);
        const QIcon nodeIcon = style()->standardIcon(QStyle::SP_DirIcon);
        const auto decorate = [&nodeIcon](QTreeWidgetItem *item, int) { item->setIcon(0, nodeIcon); };
        DepartmentTree::fill(TreeView1, rows, decorate);
        DepartmentTree::fill(TreeView2, rows, decorate);
    } catch (const DbError &e) {
        Dialogs::message(e.description(), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
    }
}

void frm报销清单::TreeView1_NodeClick(QTreeWidgetItem *node)
{
    List1->clear();
    try {
        Recordset rs = DBConnection().query(
            QStringLiteral("SELECT [岗位信息new].[工号], [员工档案].[姓名] FROM [岗位信息new] "
                           "INNER JOIN [员工档案] ON [岗位信息new].[工号] = [员工档案].[工号] "
                           "WHERE [岗位信息new].[职能部门代号] = ? ORDER BY [岗位信息new].[岗位代号]"),
            {DepartmentTree::codeOf(node)});
        while (rs.next())
            List1->addItem(rs.text(0) + u' ' + rs.text(1));
    } catch (const DbError &e) {
        Dialogs::message(e.description(), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
    }
    List1->setCurrentRow(-1);
}

void frm报销清单::TabStrip1_Click()
{
    const int shown = TabStrip1->currentIndex() == 0 ? 0 : 1;
    Picture1[shown]->show();
    Picture1[shown]->raise();
    Picture1[1 - shown]->hide();
}

bool frm报销清单::fillList(FlexGrid *grid, bool cash)
{
    const QTreeWidget *tree = cash ? TreeView1 : TreeView2;
    const QTreeWidgetItem *node = tree->selectedItems().value(0);
    if (!node) {
        Dialogs::message(QStringLiteral("请选择部门！"), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        return false;
    }
    PaidClaimLists::Request request;
    request.departmentCode = node->text(0).section(u' ', 0, 0);
    if (cash) {
        const QListWidgetItem *claimant = List1->selectedItems().value(0);
        if (!claimant) {
            Dialogs::message(QStringLiteral("请选择报销人！"), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
            return false;
        }
        request.claimant = claimant->text().section(u' ', 1);
        request.from = DTPicker1->date();
        request.to = DTPicker2->date();
    } else {
        request.from = DTPicker3->date();
        request.to = DTPicker4->date();
    }
    const QFontMetrics metrics(font());
    try {
        if (cash)
            PaidClaimLists::fillCash(grid, request, metrics);
        else
            PaidClaimLists::fillBank(grid, request, metrics);
    } catch (const DbError &e) {
        Dialogs::message(e.description(), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        return false;
    }
    return true;
}

void frm报销清单::Command1_Click()
{
    fillList(MSFlexGrid1, true);
}

void frm报销清单::Command4_Click()
{
    fillList(MSFlexGrid2, false);
}

void frm报销清单::printList(FlexGrid *grid, const QString &title, const QDateEdit *from, const QDateEdit *to)
{
    const QString subTitle = QStringLiteral("日期范围：") + ListWindowParts::shortDate(from->date()) + u'-'
                             + ListWindowParts::shortDate(to->date());
    PrintGrid(grid, Canvas::Twips, title, subTitle, true, 0);
}

void frm报销清单::Command2_Click()
{
    printList(MSFlexGrid1, kCashTitle, DTPicker1, DTPicker2);
}

void frm报销清单::Command3_Click()
{
    printList(MSFlexGrid2, kBankTitle, DTPicker3, DTPicker4);
}

void frm报销清单::exportList(FlexGrid *grid, const QString &title)
{
    frmToExcel *window = frmToExcel::instance();
    window->Text1[1]->setText(title);
    window->Text1[2]->setText(title);
    window->Config(grid, title, title);
    window->exec();
}

void frm报销清单::Command7_Click()
{
    exportList(MSFlexGrid1, kCashTitle);
}

void frm报销清单::Command8_Click()
{
    exportList(MSFlexGrid2, kBankTitle);
}

void frm报销清单::Command5_Click()
{
    closeWithFrame(this);
}

void frm报销清单::Command6_Click()
{
    closeWithFrame(this);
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
