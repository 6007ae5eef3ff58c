#include "frm工资Finora.h"

#include "PayrollGrids.h"
#include "SheetTree.h"
#include "platform/Canvas.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "reporting/PrintGrid.h"
#include "reporting/frmToExcel.h"
#include "session/DbConnection.h"
#include "session/LoginRecord.h"

#include <QCheckBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>

namespace {

const QString kCardFormat = QStringLiteral(
    "<序   |<员工编号        |<姓名         |<卡号                                       |>金额            |");
const QString kCashFormat = QStringLiteral("<序   |<员工编号        |<姓名         |>金额              |");
const QString kCardTitle = QStringLiteral("入卡清单");
const QString kCashTitle = QStringLiteral("现金清单");
const QString kTotal = QStringLiteral("合计");

constexpr int kTreeLeft = 60;
constexpr int kTreeWidth = 4500;
constexpr int kTreeGap = 120;
constexpr int kGridTop = 360;
constexpr int kBatchTreeHeight = 2400;
constexpr int kFrameHeight = 700;

QList<QStringList> cardRows(const SalaryLists &lists)
{
    QList<QStringList> rows;
    for (const SalaryListRow &row : lists.card) {
        rows << QStringList{QString::number(rows.size() + 1), row.employee, row.name, row.cardNumber,
                            row.amount.toString(2), row.id ? QString::number(row.id) : QString()};
    }
    rows << QStringList{QString(), QString(), QString(), kTotal, lists.cardTotal().toString(2), QString()};
    return rows;
}

QList<QStringList> cashRows(const SalaryLists &lists)
{
    QList<QStringList> rows;
    for (const SalaryListRow &row : lists.cash) {
        rows << QStringList{QString::number(rows.size() + 1), row.employee, row.name, row.amount.toString(2),
                            row.id ? QString::number(row.id) : QString()};
    }
    rows << QStringList{QString(), QString(), kTotal, lists.cashTotal().toString(2), QString()};
    return rows;
}

} // namespace

frm工资Finora::frm工资Finora()
    : PayrollWindow(QStringLiteral("frm工资Finora"), QStringLiteral("工资Finora（支付）"), {}),
      m_document(DBConnection()), m_treeWidth(kTreeWidth)
{
    buildControls();
    resize(twipsToPixels(15000), twipsToPixels(9000));
    load();
}

void frm工资Finora::buildControls()
{
    Label1[0] = new QLabel(QStringLiteral("尚未支付的工资单列表"), this);
    Label1[0]->setGeometry(twipsRect(kTreeLeft, 90, 2400, 255));
    buildSheetTree(this, QStringLiteral("全部"), twipsRect(2600, 60, 900, 285),
                   twipsRect(kTreeLeft, kGridTop, kTreeWidth, 4000));
    Label1[2] = new QLabel(QStringLiteral("工资支付清单"), this);
    TreeView2 = SheetTree::tree(this, "TreeView2");
    Label1[1] = new QLabel(kCardTitle, this);
    for (int i = 0; i < 3; ++i)
        Label1[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));

    MSFlexGrid1 = PayrollGrids::listGrid(this, "MSFlexGrid1", kCardFormat);
    MSFlexGrid2 = PayrollGrids::listGrid(this, "MSFlexGrid2", kCashFormat);
    MSFlexGrid1->setColWidth(5, 0);
    MSFlexGrid2->setColWidth(4, 0);
    MSFlexGrid2->hide();
    followWheel(MSFlexGrid1);
    followWheel(MSFlexGrid2);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Command1 = button(this, "Command1", QStringLiteral("工资单选择确定"), {});
    Command2 = button(Frame1, "Command2", kCardTitle, twipsRect(120, 150, 1300, 400));
    Command3 = button(Frame1, "Command3", kCashTitle, twipsRect(1500, 150, 1300, 400));
    Command4 = button(Frame1, "Command4", QStringLiteral("清单打印"), twipsRect(2880, 150, 1300, 400));
    Command5 = button(Frame1, "Command5", QStringLiteral("清单导出"), twipsRect(4260, 150, 1300, 400));
    Command6 = button(Frame1, "Command6", QStringLiteral("支付确定"), twipsRect(5640, 150, 1300, 400));
    Command7 = button(Frame1, "Command7", QStringLiteral("退出"), twipsRect(7020, 150, 1100, 400));
    for (QPushButton *b : {Command1, Command2, Command3, Command4, Command5, Command6})
        b->setEnabled(false);

    connect(Check1, &QCheckBox::clicked, this, [this](bool ticked) { tickAll(ticked); });
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this] { emptyLists(); });
    connect(TreeView2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { openBatch(node); });
    connect(Command1, &QPushButton::clicked, this, [this] { buildLists(); });
    connect(Command2, &QPushButton::clicked, this, [this] { showCardList(); });
    connect(Command3, &QPushButton::clicked, this, [this] { showCashList(); });
    connect(Command4, &QPushButton::clicked, this, [this] { printList(); });
    connect(Command5, &QPushButton::clicked, this, [this] { exportList(); });
    connect(Command6, &QPushButton::clicked, this, [this] { pay(); });
    connect(Command7, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void frm工资Finora::load()
{
    const bool loaded = perform([this] {
        return m_document.load(LoginRecord.LoginDeptCode, LoginRecord.LoginPostCode, QDate::currentDate());
    });
    if (!loaded)
        return;
    listSheets();
    listBatches();
    Command1->setEnabled(m_document.canBuild());
}

void frm工资Finora::listSheets()
{
    QList<SheetTree::Node> nodes;
    for (const SalarySheets::Sheet &sheet : m_document.sheets())
        nodes << SheetTree::Node{SalarySheets::sheetNodeText(sheet), sheet.number};
    fillSheetTree(nodes);
    fitTreeColumn();
}

void frm工资Finora::listBatches()
{
    QList<SheetTree::Node> nodes;
    for (const SalarySheets::Batch &batch : m_document.batches())
        nodes << SheetTree::Node{SalarySheets::batchNodeText(batch), batch.number};
    SheetTree::fill(TreeView2, nodes, style()->standardIcon(QStyle::SP_DirIcon), false);
    fitTreeColumn();
}

void frm工资Finora::fitTreeColumn()
{
    int widest = 0;
    for (const QTreeWidget *tree : {TreeView1, TreeView2}) {
        const int chrome = tree->indentation() + 2 * tree->frameWidth() + tree->verticalScrollBar()->sizeHint().width();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            widest = std::max(widest, tree->sizeHintForIndex(tree->model()->index(i, 0)).width() + chrome);
    }
    // Sheet names are read in full; the lists take what is left.
    m_treeWidth = std::max(kTreeWidth, pixelsToTwips(widest));
    layOut();
}

void frm工资Finora::tickAll(bool ticked)
{
    SheetTree::tickAll(TreeView1, ticked);
    emptyLists();
}

void frm工资Finora::emptyLists()
{
    m_document.clearLists();
    enableListButtons(false);
    StatusBar1->clearMessage();
    MSFlexGrid1->setRows(1);
    MSFlexGrid2->setRows(1);
}

void frm工资Finora::enableListButtons(bool enabled)
{
    for (QPushButton *b : {Command2, Command3, Command4, Command5, Command6})
        b->setEnabled(enabled);
}

void frm工资Finora::buildLists()
{
    emptyLists();
    const QStringList sheets = SheetTree::ticked(TreeView1);
    if (!perform([&] { return m_document.build(sheets); }))
        return;
    showLists();
    showCardList();
    enableListButtons(true);
}

void frm工资Finora::showLists()
{
    PayrollGrids::fill(MSFlexGrid1, cardRows(m_document.lists()));
    PayrollGrids::fill(MSFlexGrid2, cashRows(m_document.lists()));
}

void frm工资Finora::showCardList()
{
    MSFlexGrid2->hide();
    MSFlexGrid1->show();
    MSFlexGrid1->raise();
    Label1[1]->setText(kCardTitle);
}

void frm工资Finora::showCashList()
{
    MSFlexGrid1->hide();
    MSFlexGrid2->show();
    MSFlexGrid2->raise();
    Label1[1]->setText(kCashTitle);
}

FlexGrid *frm工资Finora::visibleList() const
{
    return MSFlexGrid1->isVisibleTo(this) ? MSFlexGrid1 : MSFlexGrid2;
}

void frm工资Finora::printList()
{
    PrintGrid(visibleList(), Canvas::Twips, Label1[1]->text(), QString(), true, 1);
}

void frm工资Finora::exportList()
{
    FlexGrid *grid = visibleList();
    frmToExcel *window = frmToExcel::instance();
    window->Config(grid, grid == MSFlexGrid1 ? kCardTitle : kCashTitle, m_document.batchNumber());
    window->show();
    window->raise();
}

void frm工资Finora::pay()
{
    if (!m_document.canPay())
        return;
    const bool paid = perform([this] { return m_document.pay(LoginRecord.LoginUserName, QDate::currentDate()); });
    if (!paid) {
        if (!m_document.hasLists()) { // a sheet was paid meanwhile
            emptyLists();
            listSheets();
        }
        return;
    }
    showLists(); // the stored lines' ids
    listSheets();
    listBatches();
    Command6->setEnabled(false);
    StatusBar1->showMessage(QStringLiteral("工资支付清单 %1 已保存").arg(m_document.batchNumber()));
}

void frm工资Finora::openBatch(QTreeWidgetItem *node)
{
    if (!node)
        return;
    emptyLists();
    const QString number = node->data(0, Qt::UserRole).toString();
    if (!perform([&] { return m_document.openBatch(number); }))
        return;
    showLists();
    showCardList();
    for (QPushButton *b : {Command2, Command3, Command4, Command5})
        b->setEnabled(true);
    Command6->setEnabled(false);
}

void frm工资Finora::resizeEvent(QResizeEvent *)
{
    layOut();
}

void frm工资Finora::layOut()
{
    const int scaleHeight = pixelsToTwips(height());
    const int scaleWidth = pixelsToTwips(width());
    const int statusHeight = pixelsToTwips(placeStatusBar());
    const int batchTop = scaleHeight - statusHeight - kBatchTreeHeight - 90;
    TreeView2->setGeometry(twipsRect(kTreeLeft, batchTop, m_treeWidth, kBatchTreeHeight));
    Label1[2]->setGeometry(twipsRect(kTreeLeft, batchTop - 240, 2400, 225));
    Command1->setGeometry(twipsRect(kTreeLeft, batchTop - 780, m_treeWidth, 420));
    TreeView1->setGeometry(twipsRect(kTreeLeft, kGridTop, m_treeWidth, std::max(600, batchTop - 840 - kGridTop)));
    const int gridLeft = kTreeLeft + m_treeWidth + kTreeGap;
    Label1[1]->setGeometry(twipsRect(gridLeft, 90, 2400, 255));
    const int frameTop = scaleHeight - statusHeight - kFrameHeight - 90;
    const int frameWidth = std::max(3000, scaleWidth - gridLeft - 60);
    Frame1->setGeometry(twipsRect(gridLeft, frameTop, frameWidth, kFrameHeight));
    Command7->move(twipsToPixels(frameWidth - 1100 - 120), Command7->y());
    const QRect grid = twipsRect(gridLeft, kGridTop, frameWidth, std::max(600, frameTop - kGridTop - 45));
    MSFlexGrid1->setGeometry(grid);
    MSFlexGrid2->setGeometry(grid);
}
