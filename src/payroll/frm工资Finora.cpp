#include "frm工资Finora.h"

#include "SheetTree.h"
#include "ui/Canvas.h"
#include "ui/FlexGrid.h"
#include "ui/Twips.h"
#include "ui/TypedList.h"
#include "ui/WindowFrame.h"
#include "reporting/PrintGrid.h"
#include "reporting/frmToExcel.h"
#include "session/core/LoginRecord.h"
#include "ui/RowChoice.h"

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

const QString kCardTitle = QStringLiteral("入卡清单");
const QString kCashTitle = QStringLiteral("现金清单");
const QString kTotal = QStringLiteral("合计");

constexpr int kTreeLeft = 60;
constexpr int kTreeWidth = 4500;
constexpr int kTreeGap = 120;
constexpr int kGridTop = 360;
constexpr int kBatchTreeHeight = 2400;
constexpr int kFrameHeight = 700;
// Command2 to Command7 side by side, with the margin right of 退出: the button frame is never
// narrower, so that no button covers another.
constexpr int kButtonsWidth = 7020 + 1100 + 120;

using Column = ListColumn<SalaryListRow>;

// The columns where the totals row writes its caption.
constexpr int kCardTotalCaption = 3;
constexpr int kCashTotalCaption = 2;

Column amountColumn(const QString &heading)
{
    Column column{heading, [](const SalaryListRow &r) { return r.amount.toString(2); }};
    column.total = [](const SalaryListRow &r) { return r.amount; };
    return column;
}

// The stored line's id, in a hidden column once the lists are paid.
Column idColumn()
{
    return {{}, [](const SalaryListRow &r) { return r.id ? QString::number(r.id) : QString(); }, {}, {}, false};
}

QList<Column> cardColumns()
{
    return {Column::numbering(QStringLiteral("<序   ")),
            {QStringLiteral("<员工编号        "), [](const SalaryListRow &r) { return r.employee; }},
            {QStringLiteral("<姓名         "), [](const SalaryListRow &r) { return r.name; }},
            {QStringLiteral("<卡号                                       "),
             [](const SalaryListRow &r) { return r.cardNumber; }},
            amountColumn(QStringLiteral(">金额            ")),
            idColumn()};
}

QList<Column> cashColumns()
{
    return {Column::numbering(QStringLiteral("<序   ")),
            {QStringLiteral("<员工编号        "), [](const SalaryListRow &r) { return r.employee; }},
            {QStringLiteral("<姓名         "), [](const SalaryListRow &r) { return r.name; }},
            amountColumn(QStringLiteral(">金额              ")),
            idColumn()};
}

// Shows a list of the document's rows, numbered from 1 and closed by their total, following them.
void listWithTotal(FlexGrid *grid, const Rows<SalaryListRow> &rows, QList<Column> columns, int captionColumn)
{
    const auto list = makeTypedList(rows, std::move(columns));
    list->addTotalsRow(captionColumn, kTotal);
    list->show(grid);
}

// Label1(index).
QLabel *label(QWidget *parent, const QString &text, int index)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("Label1(%1)").arg(index));
    return l;
}

QString titleOf(SalaryDocument::List list)
{
    return list == SalaryDocument::List::Card ? kCardTitle : kCashTitle;
}

} // namespace

frm工资Finora::frm工资Finora()
    : PayrollWindow(QStringLiteral("frm工资Finora"), QStringLiteral("工资Finora（支付）"), {}),
      m_treeWidth(kTreeWidth)
{
    buildControls();
    connectControls();
    resize(twipsToPixels(15000), twipsToPixels(9000));
    load();
}

void frm工资Finora::buildControls()
{
    m_sheetsLabel = label(this, QStringLiteral("尚未支付的工资单列表"), 0);
    m_sheetsLabel->setGeometry(twipsRect(kTreeLeft, 90, 2400, 255));
    buildSheetTree(this, QStringLiteral("全部"), twipsRect(2600, 60, 900, 285),
                   twipsRect(kTreeLeft, kGridTop, kTreeWidth, 4000));
    m_batchesLabel = label(this, QStringLiteral("工资支付清单"), 2);
    m_batchTree = SheetTree::tree(this, "TreeView2");
    m_listTitleLabel = label(this, kCardTitle, 1);

    m_cardGrid = listGrid(this, "MSFlexGrid1", makeTypedList(QList<SalaryListRow>(), cardColumns())->formatString());
    m_cashGrid = listGrid(this, "MSFlexGrid2", makeTypedList(QList<SalaryListRow>(), cashColumns())->formatString());
    m_cardGrid->setColWidth(5, 0);
    m_cashGrid->setColWidth(4, 0);
    m_cashGrid->hide();
    followWheel(m_cardGrid);
    followWheel(m_cashGrid);

    m_buttonFrame = new QFrame(this);
    m_buttonFrame->setObjectName(QStringLiteral("Frame1"));
    m_buttonFrame->setFrameShape(QFrame::StyledPanel);
    m_buildButton = button(this, "Command1", QStringLiteral("工资单选择确定"), {});
    m_cardListButton = button(m_buttonFrame, "Command2", kCardTitle, twipsRect(120, 150, 1300, 400));
    m_cashListButton = button(m_buttonFrame, "Command3", kCashTitle, twipsRect(1500, 150, 1300, 400));
    m_printButton = button(m_buttonFrame, "Command4", QStringLiteral("清单打印"), twipsRect(2880, 150, 1300, 400));
    m_exportButton = button(m_buttonFrame, "Command5", QStringLiteral("清单导出"), twipsRect(4260, 150, 1300, 400));
    m_payButton = button(m_buttonFrame, "Command6", QStringLiteral("支付确定"), twipsRect(5640, 150, 1300, 400));
    m_exitButton = button(m_buttonFrame, "Command7", QStringLiteral("退出"), twipsRect(7020, 150, 1100, 400));
    for (QPushButton *b : {m_buildButton, m_cardListButton, m_cashListButton, m_printButton, m_exportButton, m_payButton})
        b->setEnabled(false);
}

void frm工资Finora::connectControls()
{
    connect(tickAllBox(), &QCheckBox::clicked, this, [this](bool ticked) { tickAll(ticked); });
    connect(sheetTree(), &QTreeWidget::itemChanged, this, [this] { emptyLists(); });
    connect(m_batchTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { openBatch(node); });
    chooseRowsByGestures(m_batchTree, [this] { openBatch(m_batchTree->currentItem()); });
    connect(m_buildButton, &QPushButton::clicked, this, [this] { buildLists(); });
    connect(m_cardListButton, &QPushButton::clicked, this, [this] { showCardList(); });
    connect(m_cashListButton, &QPushButton::clicked, this, [this] { showCashList(); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { printList(); });
    connect(m_exportButton, &QPushButton::clicked, this, [this] { exportList(); });
    connect(m_payButton, &QPushButton::clicked, this, [this] { pay(); });
    connect(m_exitButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void frm工资Finora::load()
{
    const bool loaded = presenter().run([this] {
        return m_document.load(LoginRecord.LoginDeptCode, LoginRecord.LoginPostCode, QDate::currentDate());
    });
    if (!loaded)
        return;
    listSheets();
    listBatches();
    fitTreeColumn();
    m_buildButton->setEnabled(m_document.canBuild());
}

void frm工资Finora::listSheets()
{
    QList<SheetTree::Node> nodes;
    for (const SalarySheets::Sheet &sheet : m_document.sheets())
        nodes << SheetTree::Node{SalarySheets::sheetNodeText(sheet), sheet.number};
    fillSheetTree(nodes);
}

void frm工资Finora::listBatches()
{
    QList<SheetTree::Node> nodes;
    for (const SalarySheets::Batch &batch : m_document.batches())
        nodes << SheetTree::Node{SalarySheets::batchNodeText(batch), batch.number};
    SheetTree::fill(m_batchTree, nodes, style()->standardIcon(QStyle::SP_DirIcon), false);
}

void frm工资Finora::fitTreeColumn()
{
    int widest = 0;
    for (const QTreeWidget *tree : {sheetTree(), m_batchTree}) {
        const int chrome = tree->indentation() + 2 * tree->frameWidth() + tree->verticalScrollBar()->sizeHint().width();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            widest = std::max(widest, tree->sizeHintForIndex(tree->model()->index(i, 0)).width() + chrome);
    }
    // Sheet names are read in full where the window allows it, the lists take what is left; a
    // row listed later, or one too wide for the window, scrolls sideways. The column keeps its
    // width after loading, so that nothing moves between two clicks.
    m_treeWidth = std::max(kTreeWidth, pixelsToTwips(widest));
    const int wanted = kTreeLeft + m_treeWidth + kTreeGap + kButtonsWidth + 60;
    resize(std::max(width(), twipsToPixels(wanted)), height());
    layOut();
}

void frm工资Finora::tickAll(bool ticked)
{
    SheetTree::tickAll(sheetTree(), ticked);
    emptyLists();
}

// Without lists the grids show no rows, not even a total.
void frm工资Finora::emptyLists()
{
    m_document.clearLists();
    enableListButtons(false);
    statusBar()->clearMessage();
    m_cardGrid->setRows(1);
    m_cashGrid->setRows(1);
}

void frm工资Finora::enableListButtons(bool enabled)
{
    for (QPushButton *b : {m_cardListButton, m_cashListButton, m_printButton, m_exportButton, m_payButton})
        b->setEnabled(enabled);
}

void frm工资Finora::buildLists()
{
    emptyLists();
    const QStringList sheets = tickedSheets();
    if (!presenter().run([&] { return m_document.build(sheets); }))
        return;
    showLists();
    showCardList();
    enableListButtons(true);
}

void frm工资Finora::showLists()
{
    listWithTotal(m_cardGrid, m_document.card(), cardColumns(), kCardTotalCaption);
    listWithTotal(m_cashGrid, m_document.cash(), cashColumns(), kCashTotalCaption);
}

void frm工资Finora::showCardList()
{
    showList(SalaryDocument::List::Card);
}

void frm工资Finora::showCashList()
{
    showList(SalaryDocument::List::Cash);
}

void frm工资Finora::showList(SalaryDocument::List list)
{
    m_document.setShownList(list);
    FlexGrid *shown = gridOf(list);
    for (FlexGrid *grid : {m_cardGrid, m_cashGrid})
        grid->setVisible(grid == shown);
    shown->raise();
    m_listTitleLabel->setText(titleOf(list));
}

FlexGrid *frm工资Finora::gridOf(SalaryDocument::List list) const
{
    return list == SalaryDocument::List::Card ? m_cardGrid : m_cashGrid;
}

void frm工资Finora::printList()
{
    const SalaryDocument::List list = m_document.shownList();
    PrintGrid(gridOf(list), Canvas::Twips, titleOf(list), QString(), true, 1);
}

void frm工资Finora::exportList()
{
    const SalaryDocument::List list = m_document.shownList();
    frmToExcel *window = frmToExcel::instance();
    window->Config(gridOf(list), titleOf(list), m_document.batchNumber());
    window->show();
    window->raise();
}

void frm工资Finora::pay()
{
    if (!m_document.canPay())
        return;
    const bool paid =
        presenter().run([this] { return m_document.pay(LoginRecord.LoginUserName, QDate::currentDate()); });
    if (!paid) {
        if (!m_document.hasLists()) { // a sheet was paid meanwhile
            emptyLists();
            listSheets();
            listBatches();
        }
        return;
    }
    listSheets();
    listBatches();
    m_payButton->setEnabled(false);
    sayStored(QStringLiteral("工资支付清单"), m_document.batchNumber());
}

void frm工资Finora::openBatch(QTreeWidgetItem *node)
{
    if (!node)
        return;
    emptyLists();
    const QString number = node->data(0, Qt::UserRole).toString();
    if (!presenter().run([&] { return m_document.openBatch(number); }))
        return;
    showLists();
    showCardList();
    for (QPushButton *b : {m_cardListButton, m_cashListButton, m_printButton, m_exportButton})
        b->setEnabled(true);
    m_payButton->setEnabled(false);
}

void frm工资Finora::resizeEvent(QResizeEvent *)
{
    layOut();
}

void frm工资Finora::layOut()
{
    const int scaleHeight = pixelsToTwips(height());
    const int scaleWidth = pixelsToTwips(width());
    const int treeWidth =
        std::max(kTreeWidth, std::min(m_treeWidth, scaleWidth - kTreeLeft - kTreeGap - kButtonsWidth - 60));
    const int statusHeight = pixelsToTwips(placeStatusBar());
    const int batchTop = scaleHeight - statusHeight - kBatchTreeHeight - 90;
    m_batchTree->setGeometry(twipsRect(kTreeLeft, batchTop, treeWidth, kBatchTreeHeight));
    m_batchesLabel->setGeometry(twipsRect(kTreeLeft, batchTop - 240, 2400, 225));
    m_buildButton->setGeometry(twipsRect(kTreeLeft, batchTop - 780, treeWidth, 420));
    sheetTree()->setGeometry(twipsRect(kTreeLeft, kGridTop, treeWidth, std::max(600, batchTop - 840 - kGridTop)));
    const int gridLeft = kTreeLeft + treeWidth + kTreeGap;
    m_listTitleLabel->setGeometry(twipsRect(gridLeft, 90, 2400, 255));
    const int frameTop = scaleHeight - statusHeight - kFrameHeight - 90;
    const int frameWidth = std::max(kButtonsWidth, scaleWidth - gridLeft - 60);
    m_buttonFrame->setGeometry(twipsRect(gridLeft, frameTop, frameWidth, kFrameHeight));
    m_exitButton->move(twipsToPixels(frameWidth - 1100 - 120), m_exitButton->y());
    const QRect grid = twipsRect(gridLeft, kGridTop, frameWidth, std::max(600, frameTop - kGridTop - 45));
    m_cardGrid->setGeometry(grid);
    m_cashGrid->setGeometry(grid);
}
