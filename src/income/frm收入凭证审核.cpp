#include "frm收入凭证审核.h"

#include "BillNumberText.h"
#include "CompactMonths.h"
#include "frm收款凭证打印Old.h"
#include "common/LoginStatusBar.h"
#include "payment/ListWindowParts.h"
#include "platform/Canvas.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "reporting/PrintGrid.h"
#include "reporting/frmToExcel.h"
#include "session/AmountInCapitals.h"
#include "session/DbConnection.h"
#include "session/LoginRecord.h"
#include "session/Presenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QFont kUiFont(QStringLiteral("微软雅黑"), 9);
const QString kBillsFormat = QStringLiteral(
    "<序|<票据簿  |<票据    |<付款人|<摘要|<开票日期   |>金额       |>税额      |>收入       |<开票人|<收款人|<收款日期   |");
// The bills with their items: the same fields, the item and its summary after the payer.
const QString kItemisedFormat = QStringLiteral(
    "<序|<票据簿  |<票据    |<付款人|<项目|<摘要|<开票日期   |>金额       |>税额      |>收入       |<开票人|<收款人|<收款日期   |");
const QString kItemsFormat = QStringLiteral(
    "项  目        |摘  要          |单位|数量 |单价   |金额     |税额     ||对应科目         ");
const QString kTotal = QStringLiteral("合计");
const QColor kHighlight(208, 255, 253);
const QColor kBillTint(240, 240, 200);
const QColor kAccountTint(230, 210, 240);
const QColor kVoucherNodeTint(0, 192, 192);
const QColor kShadedRow(254, 231, 207);
constexpr int kExtraTwips = 90;

int twips(int pixels)
{
    return pixelsToTwips(pixels);
}

QString dayText(const QDateTime &value)
{
    return value.isValid() ? value.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}

QLineEdit *box(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setReadOnly(true);
    b->setGeometry(geometry);
    return b;
}

void setBackground(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Base, color);
    widget->setPalette(p);
}

QString nodeKey(const QTreeWidgetItem *node)
{
    return node->data(0, Qt::UserRole).toString();
}

// Long texts show from their start, as a fixed box would.
void showText(QLineEdit *box, const QString &text)
{
    box->setText(text);
    box->setCursorPosition(0);
}

void widenRow(FlexGrid *grid, int row, int first, int last, const QFontMetrics &metrics)
{
    ListWindowParts::widenToRow(grid, row, first, last, metrics, kExtraTwips);
}

} // namespace

frm收入凭证审核::frm收入凭证审核()
    : m_document(DBConnection())
{
    setObjectName(QStringLiteral("frm收入凭证审核"));
    setWindowTitle(QStringLiteral("收入凭证审核"));
    setFont(kUiFont);
    buildTopRow();
    buildVoucherPanel();
    buildBillsFrame();
    buildButtons();
    StatusBar2 = makeLoginStatusBar(this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    resize(twipsToPixels(15200), twipsToPixels(11000));
    load();
}

void frm收入凭证审核::buildTopRow()
{
    Label1[0] = label(this, QStringLiteral("Label1(0)"), QStringLiteral("待审核收入凭证"), twipsRect(150, 120, 1260, 255));
    Label1[6] = label(this, QStringLiteral("Label1(6)"), QStringLiteral("部门关键字"), twipsRect(1860, 120, 900, 255));
    Label1[5] = label(this, QStringLiteral("Label1(5)"), QStringLiteral("收入凭证提交日期范围"),
                      twipsRect(7860, 135, 1800, 255));
    for (int i : {1, 2, 3, 4})
        Label1[i] = nullptr;
    Text6 = new QLineEdit(this);
    Text6->setObjectName(QStringLiteral("Text6"));
    Text6->setGeometry(twipsRect(2820, 75, 3000, 375));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setToolTip(QStringLiteral("双击选中部门"));
    List1->resize(twipsToPixels(3615), twipsToPixels(4365));
    List1->hide();
    Check1 = new QCheckBox(QStringLiteral("用于查询"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(twipsRect(6735, 120, 1035, 255));
    for (int i = 0; i < 2; ++i) {
        DTPicker1[i] = new QDateEdit(this);
        DTPicker1[i]->setObjectName(QStringLiteral("DTPicker1(%1)").arg(i));
        DTPicker1[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        DTPicker1[i]->setCalendarPopup(true);
        DTPicker1[i]->setGeometry(twipsRect(i == 0 ? 9750 : 11250, 75, 1455, 375));
    }
    Command6 = new QPushButton(QStringLiteral("查询"), this);
    Command6->setObjectName(QStringLiteral("Command6"));
    Command6->setGeometry(twipsRect(12765, 105, 1035, 345));
    Command6->setEnabled(false);
    Command4 = new QPushButton(QStringLiteral("退出"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->resize(twipsToPixels(1035), twipsToPixels(345));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // A double-click must not close the department its first click opened.
    TreeView1->setExpandsOnDoubleClick(false);
    TreeView1->move(twipsToPixels(75), twipsToPixels(510));

    connect(Text6, &QLineEdit::textChanged, this, [this](const QString &text) { searchDepartments(text); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { chooseListedDepartment(item); });
    connect(Check1, &QCheckBox::toggled, this, [this](bool query) { modeChanged(query); });
    connect(Command6, &QPushButton::clicked, this, [this] { LoadTreeByDateRange(); });
    connect(Command4, &QPushButton::clicked, this, [this] {
        m_treeLoaded = false;
        closeWithFrame(this);
    });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { nodeClicked(node); });
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        if (nodeKey(node).startsWith(u'L') && node->childCount() == 0)
            loadVouchers(node);
    });
}

void frm收入凭证审核::buildVoucherPanel()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twipsRect(5500, 510, 9225, 6360));
    // The middle boxes hold a date with its time of day: they take width from the third column.
    const int lefts[3] = {150, 3090, 6120};
    const int valueLefts[3] = {990, 3930, 6960};
    const int valueWidths[3] = {1980, 2130, 2070};
    const char *captions[6] = {"凭证编号", "生成日期", "收款部门", "收款方式", "交审日期", "附件数量"};
    for (int i = 0; i < 6; ++i) {
        const int top = i < 3 ? 180 : 540;
        label(Picture1, QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(captions[i]),
              twipsRect(lefts[i % 3], top, 720, 255));
        Label5[i] = label(Picture1, QStringLiteral("Label5(%1)").arg(i), {},
                          twipsRect(valueLefts[i % 3], top, valueWidths[i % 3], 255));
        setBackground(Label5[i], QColor(208, 255, 253));
    }
    // Beside the audit state: above the header boxes there is no room for a line of text.
    Label10 = label(Picture1, QStringLiteral("Label10"), {}, twipsRect(5580, 3630, 1800, 285));
    Label10->setStyleSheet(QStringLiteral("color: rgb(0,128,128)"));
    const int heads[6] = {195, 1320, 3300, 5160, 6840, 8100};
    const char *headTexts[6] = {"序", "摘      要", "科目代码", "科目名称", "借方金额", "贷方金额"};
    for (int i = 0; i < 6; ++i)
        label(Picture1, QStringLiteral("Head%1").arg(i), QString::fromUtf8(headTexts[i]), twipsRect(heads[i], 870, 1200, 255));
    for (int k = 0; k < 7; ++k) {
        const int top = 1155 + 300 * k;
        label(Picture1, QStringLiteral("RowNo%1").arg(k), QString::number(k + 1), twipsRect(240, top, 300, 285));
        Text1[k] = box(Picture1, QStringLiteral("Text1(%1)").arg(k), twipsRect(570, top, 2235, 285));
        Text2[k] = box(Picture1, QStringLiteral("Text2(%1)").arg(k), twipsRect(2940, top, 1515, 285));
        Text3[k] = box(Picture1, QStringLiteral("Text3(%1)").arg(k), twipsRect(4530, top, 2025, 285));
        Text4[k] = box(Picture1, QStringLiteral("Text4(%1)").arg(k), twipsRect(6600, top, 1185, 285));
        Text5[k] = box(Picture1, QStringLiteral("Text5(%1)").arg(k), twipsRect(7860, top, 1185, 285));
        Text4[k]->setAlignment(Qt::AlignRight);
        Text5[k]->setAlignment(Qt::AlignRight);
        if (k % 2 == 0) {
            for (QLineEdit *b : {Text1[k], Text2[k], Text3[k], Text4[k], Text5[k]})
                setBackground(b, kShadedRow);
        }
    }
    Text1[7] = box(Picture1, QStringLiteral("Text1(7)"), twipsRect(570, 3255, 5985, 285));
    Text4[7] = box(Picture1, QStringLiteral("Text4(7)"), twipsRect(6630, 3255, 1155, 285));
    Text5[7] = box(Picture1, QStringLiteral("Text5(7)"), twipsRect(7860, 3255, 1185, 285));
    for (QLineEdit *b : {Text1[7], Text4[7], Text5[7]})
        setBackground(b, QColor(192, 255, 255));
    Text4[7]->setAlignment(Qt::AlignRight);
    Text5[7]->setAlignment(Qt::AlignRight);
    Label6[1] = label(Picture1, QStringLiteral("Label6(1)"), {}, twipsRect(90, 3630, 3500, 255));
    Label6[0] = label(Picture1, QStringLiteral("Label6(0)"), {}, twipsRect(90, 3930, 3500, 255));
    Label9 = label(Picture1, QStringLiteral("Label9"), {}, twipsRect(3705, 3630, 1800, 465));
    Label9->setStyleSheet(QStringLiteral("color: red"));
    Label9->hide();
    Label4 = label(Picture1, QStringLiteral("Label4"), {}, twipsRect(7470, 3630, 1700, 255));
    Label11 = label(Picture1, QStringLiteral("Label11"), QStringLiteral("选择用友对应科目"), twipsRect(240, 4605, 1440, 255));
    Combo1 = new QComboBox(Picture1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(twipsRect(1725, 4545, 3195, 375));

    Picture3 = new QWidget(Picture1);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    Picture3->setGeometry(twipsRect(30, 5685, 9105, 375));
    const char *pageCaptions[4] = {"<<", "<", ">", ">>"};
    const IncomeAuditDocument::PageTurn turns[4] = {IncomeAuditDocument::PageTurn::First,
                                                     IncomeAuditDocument::PageTurn::Previous,
                                                     IncomeAuditDocument::PageTurn::Next,
                                                     IncomeAuditDocument::PageTurn::Last};
    for (int i = 0; i < 4; ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(pageCaptions[i]), Picture3);
        Command1[i]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        Command1[i]->setGeometry(twipsRect(330 * i, 30, 315, 315));
        const IncomeAuditDocument::PageTurn turn = turns[i];
        connect(Command1[i], &QPushButton::clicked, this, [this, turn] { turnPage(turn); });
    }
    Label3 = label(Picture3, QStringLiteral("Label3"), {}, twipsRect(1500, 60, 1800, 255));
}

void frm收入凭证审核::buildBillsFrame()
{
    Frame1 = new QGroupBox(QStringLiteral("附件信息（开票信息）"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(30, 7000, 13500, 3795));
    MSFlexGrid1 = new FlexGrid(Frame1);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFont(kUiFont);
    MSFlexGrid1->setGeometry(twipsRect(90, 300, 4800, 3345));
    Picture5 = new QFrame(Frame1);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    Picture5->setCursor(Qt::SplitHCursor);
    Picture5->setGeometry(twipsRect(4890, 180, 30, 3165));
    setBackground(Picture5, palette().color(QPalette::Button));
    Picture5->installEventFilter(this);
    Picture2 = new QWidget(Frame1);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(twipsRect(4920, 300, 8355, 3345));
    const char *captions[6] = {"付款人：", "开票日期：", "收款人：", "收款日期：", "开票人：", "票据编号 :"};
    for (int i = 0; i < 6; ++i) {
        const int left = 30 + (i % 3) * 2760;
        const int top = 60 + (i / 3) * 300;
        Label7[i] = label(Picture2, QStringLiteral("Label7(%1)").arg(i), QString::fromUtf8(captions[i]),
                          twipsRect(left, top, 900, 255));
        Label8[i] = label(Picture2, QStringLiteral("Label8(%1)").arg(i), {}, twipsRect(left + 900, top, 1830, 255));
    }
    MSFlexGrid3 = new FlexGrid(Picture2);
    MSFlexGrid3->setObjectName(QStringLiteral("MSFlexGrid3"));
    MSFlexGrid3->setFont(kUiFont);
    MSFlexGrid3->setGeometry(twipsRect(30, 690, 8265, 2175));
    setFormatString(MSFlexGrid3, kItemsFormat);
    // The blanks size the columns; centred with the heading they would push it out of a narrow column.
    for (int c = 0; c < MSFlexGrid3->cols(); ++c)
        MSFlexGrid3->setTextMatrix(0, c, MSFlexGrid3->textMatrix(0, c).trimmed());
    MSFlexGrid3->setColAlignment(0, FlexGrid::LeftCenter);
    MSFlexGrid3->setColAlignment(1, FlexGrid::LeftCenter);
    MSFlexGrid3->setColAlignment(2, FlexGrid::CenterCenter);
    MSFlexGrid3->setColAlignment(8, FlexGrid::LeftCenter);
    connect(MSFlexGrid1, &FlexGrid::clicked, this, [this] { billClicked(); });
}

void frm收入凭证审核::buildButtons()
{
    Picture4 = new QWidget(this);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Picture4->resize(twipsToPixels(1275), twipsToPixels(3465));
    const auto button = [this](const char *name, const QString &caption, int top, int height) {
        auto *b = new QPushButton(caption, Picture4);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(twipsRect(30, top, 1215, height));
        return b;
    };
    Command5 = button("Command5", QStringLiteral("打印凭证"), 150, 375);
    Command8 = button("Command8", QStringLiteral("导出附件"), 600, 375);
    Command7 = button("Command7", QStringLiteral("打印附件"), 1080, 375);
    Command2 = button("Command2", QStringLiteral("同意"), 1710, 675);
    Command3 = button("Command3", QStringLiteral("不同意"), 2490, 675);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Command3->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    for (QPushButton *b : {Command5, Command7, Command2, Command3})
        b->setEnabled(false);
    connect(Command5, &QPushButton::clicked, this, [this] { printVoucher(); });
    connect(Command7, &QPushButton::clicked, this, [this] { printBills(); });
    connect(Command8, &QPushButton::clicked, this, [this] { exportBills(); });
    connect(Command2, &QPushButton::clicked, this, [this] { approve(); });
    connect(Command3, &QPushButton::clicked, this, [this] { reject(); });
}

bool frm收入凭证审核::run(const std::function<void()> &read)
{
    return Presenter::run([&] {
        read();
        return Outcome::done();
    }, this, Presenter::FailureForm::NumberedHint);
}

void frm收入凭证审核::load()
{
    for (QDateEdit *picker : DTPicker1)
        picker->setDate(QDate::currentDate());
    Text6->clear();
    formatBills();
    formatItems();
    ClearControl();
    run([this] {
        ReopenConnection();
        m_document.获取项目(LoginRecord.LoginPostCode);
    });
}

void frm收入凭证审核::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    activate();
}

void frm收入凭证审核::activate()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        QTimer::singleShot(0, frame, [frame] { frame->showMaximized(); });
    if (m_treeLoaded)
        return;
    m_treeLoaded = true;
    WaitCursor wait;
    LoadPendingTree();
}

void frm收入凭证审核::fillTree(const QStringList &departments)
{
    TreeView1->hide();
    TreeView1->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const QString &name : departments) {
        auto *node = new QTreeWidgetItem(TreeView1, {name});
        node->setData(0, Qt::UserRole, u'L' + name);
        node->setIcon(0, icon);
        // Its vouchers are read when it is opened: the arrow shows before they are.
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    TreeView1->show();
}

void frm收入凭证审核::LoadPendingTree()
{
    m_document.setMode(IncomeAuditDocument::Mode::Pending);
    QStringList departments;
    if (run([&] { departments = m_document.departments(); }))
        fillTree(departments);
}

void frm收入凭证审核::LoadTreeByDateRange()
{
    m_document.setMode(IncomeAuditDocument::Mode::Query);
    if (!takeRange())
        return;
    QStringList departments;
    if (run([&] { departments = m_document.departments(); }))
        fillTree(departments);
}

void frm收入凭证审核::modeChanged(bool query)
{
    if (query) {
        TreeView1->clear();
        Command6->setEnabled(true);
        Command6->setFocus();
        m_document.setMode(IncomeAuditDocument::Mode::Query);
        ClearControl();
        return;
    }
    Command6->setEnabled(false);
    LoadPendingTree();
    // Only a voucher still on display that may be decided is offered for a decision.
    setDecisionEnabled(m_document.canDecide());
}

void frm收入凭证审核::searchDepartments(const QString &text)
{
    if (text.isEmpty()) {
        List1->hide();
        return;
    }
    QStringList names;
    if (!run([&] { names = IncomeVouchers::departmentNamesContaining(DBConnection(), text); }))
        return;
    List1->clear();
    List1->addItems(names);
    if (names.isEmpty())
        return;
    List1->move(Text6->x(), Text6->y() + Text6->height() + twipsToPixels(15));
    List1->show();
    List1->raise();
}

void frm收入凭证审核::chooseListedDepartment(QListWidgetItem *item)
{
    const QString name = item->text();
    List1->hide();
    // Not a click on the node: its vouchers are not read.
    const QSignalBlocker quiet(TreeView1);
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if (nodeKey(*it).mid(1) == name) {
            TreeView1->setCurrentItem(*it);
            (*it)->setSelected(true);
            (*it)->setExpanded(true);
            TreeView1->setFocus();
        }
    }
}

void frm收入凭证审核::nodeClicked(QTreeWidgetItem *node)
{
    if (!node)
        return;
    if (nodeKey(node).startsWith(u'L'))
        departmentClicked(node);
    else
        voucherClicked(node);
}

void frm收入凭证审核::departmentClicked(QTreeWidgetItem *node)
{
    formatBills();
    for (QPushButton *b : {Command5, Command7})
        b->setEnabled(false);
    ClearControl();
    m_clickedVoucher.reset();
    // The vouchers are read once, until the last of them is gone; one click opens the node either way.
    if (node->childCount() == 0)
        loadVouchers(node);
    if (node->childCount() > 0)
        node->setExpanded(true);
}

// The pickers' range as they stand; false when it was refused.
bool frm收入凭证审核::takeRange()
{
    const IncomeVouchers::DateRange range{DTPicker1[0]->date(), DTPicker1[1]->date()};
    if (!Presenter::show(IncomeAuditDocument::checkRange(range), this))
        return false;
    m_document.setRange(range);
    return true;
}

void frm收入凭证审核::loadVouchers(QTreeWidgetItem *department)
{
    if (m_document.mode() == IncomeAuditDocument::Mode::Query && !takeRange())
        return;
    QList<IncomeVouchers::Listed> vouchers;
    if (!run([&] { vouchers = m_document.vouchersOf(department->text(0)); }))
        return;
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const IncomeVouchers::Listed &v : vouchers) {
        auto *child = new QTreeWidgetItem(department, {IncomeAuditDocument::nodeText(v, m_document.mode())});
        child->setData(0, Qt::UserRole, u'X' + QString::number(v.id));
        child->setIcon(0, icon);
    }
}

void frm收入凭证审核::voucherClicked(QTreeWidgetItem *node)
{
    formatBills();
    {
        WaitCursor wait;
        ClearControl();
        m_clickedVoucher = nodeKey(node).mid(1).toInt();
        m_clickedNumber = node->text(0).section(u' ', 0, 0).trimmed();
        m_clickedDepartment = node->parent() ? nodeKey(node->parent()).mid(1).trimmed() : QString();
        ShouCertificate();
        Presenter::fillSums([this] { ShouNotes(); }, this);
        Command5->setEnabled(true);
        Command7->setEnabled(true);
    }
    markVoucherNode(node);
    FillCounterAccounts(Label5[3]->text());
}

void frm收入凭证审核::markVoucherNode(QTreeWidgetItem *node)
{
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        (*it)->setBackground(0, QBrush());
    node->setBackground(0, kVoucherNodeTint);
}

void frm收入凭证审核::removeVoucherNode(int id)
{
    const QString key = u'X' + QString::number(id);
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if (nodeKey(*it) == key) {
            delete *it;
            return;
        }
    }
}

void frm收入凭证审核::setDecisionEnabled(bool enabled)
{
    Command2->setEnabled(enabled);
    Command3->setEnabled(enabled);
}

void frm收入凭证审核::ClearControl()
{
    m_document.clear();
    setDecisionEnabled(false);
    MSFlexGrid1->setRows(1);
    MSFlexGrid3->setRows(1);
    for (QLabel *l : Label5)
        l->clear();
    for (QLabel *l : Label8)
        l->clear();
    Label3->setText(QStringLiteral("第 0 张 共 0 张"));
    Label4->setText(QStringLiteral("制单人"));
    Label6[0]->setText(QStringLiteral("总计：0.00"));
    Label6[1]->setText(QStringLiteral("总计：0.00"));
    for (int k = 0; k < 7; ++k) {
        Text1[k]->clear();
        Text2[k]->clear();
        Text3[k]->clear();
        Text4[k]->setText(QStringLiteral("0.00"));
        Text5[k]->setText(QStringLiteral("0.00"));
    }
    Text1[7]->clear();
    Text4[7]->setText(QStringLiteral("0.00"));
    Text5[7]->setText(QStringLiteral("0.00"));
    // Nothing of the previous voucher stays beside the cleared fields.
    Label10->clear();
    Label9->hide();
}

void frm收入凭证审核::ShouCertificate()
{
    // A voucher that is not found, or has no line, never keeps the previous voucher's buttons.
    setDecisionEnabled(false);
    Label9->hide();
    if (!m_clickedVoucher)
        return;
    if (!run([&] { m_document.show(*m_clickedVoucher, m_clickedNumber, m_clickedDepartment); }))
        return;
    const auto &shown = m_document.shown();
    if (!shown)
        return;
    const IncomeVouchers::Header &h = shown->header;
    showAuditState(h);
    Label10->setText(h.transfer == true ? QStringLiteral("该凭证为：转帐凭证") : QStringLiteral("该凭证为：收入凭证"));
    Label5[0]->setText(shown->number);
    Label5[1]->setText(ListWindowParts::shortDateTime(h.voucherDate));
    Label5[2]->setText(shown->department);
    if (h.transfer == false)
        Label5[3]->setText(h.receiptMethod);
    Label5[4]->setText(ListWindowParts::shortDateTime(h.submitted));
    Label4->setText(QStringLiteral("制单人：") + h.maker);
    setDecisionEnabled(m_document.canDecide());
    Label6[0]->setText(QStringLiteral("贷方总计：") + m_document.creditTotal().toString(2) + QStringLiteral("元"));
    Label6[1]->setText(QStringLiteral("借方总计：") + m_document.debitTotal().toString(2) + QStringLiteral("元"));
    showPage();
    for (QPushButton *b : Command1)
        b->setEnabled(true);
}

// The decision taken, and why an uploaded voucher offers none.
void frm收入凭证审核::showAuditState(const IncomeVouchers::Header &header)
{
    QStringList state;
    if (header.decided.isValid())
        state << (header.approved == false ? QStringLiteral("未通过审核") : QStringLiteral("通过审核"));
    if (header.uploaded.isValid())
        state << QStringLiteral("已上传，不能审核");
    Label9->setText(state.join(u'\n'));
    Label9->setVisible(!state.isEmpty());
}

void frm收入凭证审核::showPage()
{
    const auto &shown = m_document.shown();
    if (!shown)
        return;
    const VoucherPages::Page &page = m_document.currentPage();
    for (int k = 0; k < 7; ++k) {
        const bool filled = k < page.size();
        const IncomeVouchers::Line line = page.value(k);
        showText(Text1[k], line.summary);
        showText(Text2[k], line.accountCode);
        showText(Text3[k], line.accountName);
        Text4[k]->setText(filled ? VoucherPages::amountText(line.debit) : QString());
        Text5[k]->setText(filled ? VoucherPages::amountText(line.credit) : QString());
    }
    const QString credit = VoucherPages::creditSum(page).toString(2);
    Text5[7]->setText(credit);
    Text4[7]->setText(VoucherPages::debitSum(page).toString(2));
    showText(Text1[7], QStringLiteral("合计：") + AmountInCapitals(credit));
    Label3->setText(QStringLiteral("第 %1 张 共 %2 张").arg(shown->page).arg(shown->pages.size()));
    Label5[0]->setText(shown->number + u'-' + VoucherPages::pageSuffix(shown->page));
}

void frm收入凭证审核::turnPage(IncomeAuditDocument::PageTurn turn)
{
    m_document.turnPage(turn);
    showPage();
}

void frm收入凭证审核::formatBills()
{
    FlexGrid *grid = MSFlexGrid1;
    grid->setRows(1);
    grid->setCols(1);
    setFormatString(grid, kBillsFormat);
    for (int c = 0; c < grid->cols(); ++c)
        grid->setFixedAlignment(c, FlexGrid::CenterCenter);
    grid->setColWidth(grid->cols() - 1, 0);
    grid->setMergeCells(FlexGrid::MergeRestrictColumns);
    grid->setMergeCol(1, true);
    grid->setMergeCol(2, true);
    m_billsLayout = BillsLayout::Bills;
}

void frm收入凭证审核::formatItems()
{
    MSFlexGrid3->setRows(1);
    for (int c = 0; c < MSFlexGrid3->cols(); ++c)
        MSFlexGrid3->setFixedAlignment(c, FlexGrid::CenterCenter);
}

void frm收入凭证审核::ShouNotes()
{
    if (!m_clickedVoucher)
        return;
    if (!run([&] { m_document.readBills(*m_clickedVoucher); }))
        return;
    FlexGrid *grid = MSFlexGrid1;
    const QFontMetrics metrics(font());
    grid->setRedraw(false);
    grid->setRows(1);
    m_highlightedBillRow = 0;
    for (const IncomeVouchers::AttachedBill &bill : m_document.bills()) {
        const int row = grid->rows();
        grid->setRows(row + 1);
        grid->setRow(row);
        const QString amount = bill.amount.toString(2);
        const QString tax = bill.tax.toString(2);
        const QStringList cells = {QString::number(row), bill.book, bill.billText, bill.payer, bill.voucherSummary,
                                   dayText(bill.issued), amount, tax,
                                   IncomeAuditDocument::shownIncome(bill.amount, bill.tax).toString(2),
                                   bill.issuer, bill.receiver, dayText(bill.received)};
        for (int c = 0; c < cells.size(); ++c)
            grid->setTextMatrix(row, c, cells[c]);
        grid->setCellBackColor(row, 2, kBillTint);
        widenRow(grid, row, 0, 11, metrics);
    }
    if (!m_document.bills().isEmpty()) {
        appendBillsTotal({6, 7, 8});
        Label5[5]->setText(QString::number(m_document.billCount()));
    }
    grid->applyMerges();
    grid->setRedraw(true);
}

// The totals row: "合计" and the sums of the shown amounts.
void frm收入凭证审核::appendBillsTotal(const QList<int> &sumColumns)
{
    FlexGrid *grid = MSFlexGrid1;
    const int row = grid->rows();
    grid->setRows(row + 1);
    grid->setTextMatrix(row, 1, kTotal);
    Presenter::fillSums([&] {
        for (int c : sumColumns) {
            Money sum;
            for (int r = 1; r < row; ++r)
                sum += Money::parse(grid->textMatrix(r, c)).value_or(Money());
            grid->setTextMatrix(row, c, sum.toString(2));
        }
    }, this);
    widenRow(grid, row, 0, grid->cols() - 2, QFontMetrics(font()));
}

void frm收入凭证审核::ShouNotesNew()
{
    if (!m_clickedVoucher)
        return;
    QList<IncomeAuditDocument::ItemisedBill> rows;
    if (!run([&] { rows = m_document.itemisedBills(*m_clickedVoucher); }))
        return;
    m_itemised = rows;
    FlexGrid *grid = MSFlexGrid1;
    const QFontMetrics metrics(font());
    m_highlightedBillRow = 0;
    grid->setRedraw(false);
    grid->setRows(1);
    grid->setCols(1);
    setFormatString(grid, kItemisedFormat);
    for (int c = 0; c < grid->cols(); ++c)
        grid->setFixedAlignment(c, FlexGrid::CenterCenter);
    grid->setColWidth(grid->cols() - 1, 0);
    m_billsLayout = BillsLayout::Itemised;
    qint64 count = Label5[5]->text().toLongLong();
    for (const IncomeAuditDocument::ItemisedBill &r : rows) {
        const int row = grid->rows();
        grid->setRows(row + 1);
        const QStringList cells = {QString::number(row), r.bill.book, r.bill.billText, r.bill.payer, r.item,
                                   r.summary, dayText(r.bill.issued), r.amount.toString(2), r.tax.toString(2),
                                   IncomeAuditDocument::shownIncome(r.amount, r.tax).toString(2), r.bill.issuer,
                                   r.bill.receiver,
                                   r.showsReceipt ? dayText(r.bill.received) : QString()};
        for (int c = 0; c < cells.size(); ++c)
            grid->setTextMatrix(row, c, cells[c]);
        widenRow(grid, row, 0, 12, metrics);
        if (r.firstOfBill)
            count += BillNumberText::parse(r.bill.billText).billCount();
    }
    if (!rows.isEmpty()) {
        appendBillsTotal({7, 8, 9});
        Label5[5]->setText(QString::number(count));
    }
    grid->setRedraw(true);
}

void frm收入凭证审核::billClicked()
{
    FlexGrid *grid = MSFlexGrid1;
    const int row = grid->row();
    if (grid->rows() <= 1 || row < 1 || grid->textMatrix(row, 1) == kTotal)
        return;
    const int last = grid->cols() - 1;
    grid->setRedraw(false);
    if (m_highlightedBillRow > 0 && m_highlightedBillRow < grid->rows())
        grid->tintRow(m_highlightedBillRow, 1, last, palette().color(QPalette::Base));
    m_highlightedBillRow = row;
    grid->tintRow(row, 1, last, kHighlight);
    grid->setRedraw(true);
    // The row's bill as read, not its cells: the list's rows follow the bills one to one.
    const int index = row - 1;
    const bool itemised = m_billsLayout == BillsLayout::Itemised;
    if (index >= (itemised ? m_itemised.size() : m_document.bills().size()))
        return;
    const IncomeVouchers::AttachedBill &bill = itemised ? m_itemised.at(index).bill : m_document.bills().at(index);
    const bool showsReceipt = !itemised || m_itemised.at(index).showsReceipt;
    if (bill.billText.isEmpty())
        return;
    grid->setRow(row);
    grid->setCol(0);
    grid->setRowSel(row);
    grid->setColSel(last - 1);
    const QString labels[6] = {bill.payer, dayText(bill.issued), bill.receiver,
                               showsReceipt ? dayText(bill.received) : QString(), bill.issuer, bill.billText};
    for (int i = 0; i < 6; ++i)
        Label8[i]->setText(labels[i]);
    QList<IncomeVouchers::InvoiceItem> items;
    if (run([&] { items = m_document.itemsOf(bill.book, bill.billText); }))
        Presenter::fillSums([&] { showItems(items); }, this);
}

void frm收入凭证审核::showItems(const QList<IncomeVouchers::InvoiceItem> &items)
{
    FlexGrid *grid = MSFlexGrid3;
    const QFontMetrics metrics(font());
    grid->setRows(1);
    // Narrow again for every bill, never narrower than its heading.
    grid->setColWidth(1, qMax(700, twips(metrics.horizontalAdvance(grid->textMatrix(0, 1))) + kExtraTwips));
    Money amountSum;
    Money taxSum;
    const auto widen = [&](int row) {
        widenRow(grid, row, 0, 6, metrics);
        widenRow(grid, row, 8, 8, metrics);
    };
    for (const IncomeVouchers::InvoiceItem &item : items) {
        const int row = grid->rows();
        grid->setRows(row + 1);
        const QStringList cells = {item.item, joinSummaryMonths(item.summary), item.unit,
                                   item.quantity ? item.quantity->toPlainString() : QStringLiteral("0"),
                                   VoucherPages::amountText(item.unitPrice), VoucherPages::amountText(item.amount),
                                   VoucherPages::amountText(item.tax), QString(), item.account};
        for (int c = 0; c < cells.size(); ++c)
            grid->setTextMatrix(row, c, cells[c]);
        grid->setCellBackColor(row, 8, kAccountTint);
        amountSum += item.amount.value_or(Money());
        taxSum += item.tax.value_or(Money());
        widen(row);
    }
    const int total = grid->rows();
    grid->setRows(total + 1);
    grid->setTextMatrix(total, 0, kTotal);
    grid->setTextMatrix(total, 5, amountSum.toString(2));
    grid->setTextMatrix(total, 6, taxSum.toString(2));
    widen(total);
}

void frm收入凭证审核::FillCounterAccounts(const QString &receiptMethod)
{
    QList<CounterAccounts::Account> accounts;
    if (!run([&] { accounts = m_document.counterAccounts(receiptMethod); }))
        return;
    Combo1->clear();
    for (const CounterAccounts::Account &account : accounts)
        Combo1->addItem(account.itemText());
    Combo1->setCurrentIndex(-1);
}

void frm收入凭证审核::approve()
{
    const auto &shown = m_document.shown();
    if (!shown)
        return;
    const QString account = Combo1->currentIndex() < 0 ? QString() : Combo1->currentText();
    if (!Presenter::show(m_document.checkApproval(account), this))
        return;
    if (Dialogs::message(QStringLiteral("是否确认同意？"), Dialogs::Buttons::YesNo, Dialogs::Icon::Information, {}, this)
        != Dialogs::Answer::Yes)
        return;
    const int id = shown->id;
    if (!Presenter::show(m_document.approve(account), this, Presenter::FailureForm::NumberedHint))
        return;
    ClearControl();
    removeVoucherNode(id);
    m_clickedVoucher.reset();
}

void frm收入凭证审核::reject()
{
    const auto &shown = m_document.shown();
    if (!shown)
        return;
    if (Dialogs::message(QStringLiteral("是否确认不同意？"), Dialogs::Buttons::YesNo, Dialogs::Icon::Information, {},
                         this)
        != Dialogs::Answer::Yes)
        return;
    const int id = shown->id;
    const bool done = Presenter::run([this] {
        ReopenConnection();
        return m_document.reject();
    }, this, Presenter::FailureForm::NumberedHint);
    if (!done)
        return;
    ClearControl();
    removeVoucherNode(id);
    m_clickedVoucher.reset();
}

void frm收入凭证审核::printVoucher()
{
    if (!m_clickedVoucher)
        return;
    ReceiptInputs inputs;
    inputs.voucherId = *m_clickedVoucher;
    inputs.numberCaption = Label5[0]->text();
    inputs.voucherDate = Label5[1]->text();
    inputs.unit = Label5[2]->text();
    inputs.receiptMethod = Label5[3]->text();
    inputs.submitted = Label5[4]->text();
    inputs.attachments = Label5[5]->text();
    inputs.maker = Label4->text();
    inputs.creditTotal = Label6[0]->text();
    inputs.debitTotal = Label6[1]->text();
    const auto &shown = m_document.shown();
    inputs.kindFlag = shown && shown->header.transfer == true ? QStringLiteral("1") : QStringLiteral("0");
    frm收款凭证打印Old window(this);
    window.document().setInputs(inputs);
    window.exec();
}

void frm收入凭证审核::printBills()
{
    if (MSFlexGrid1->rows() <= 1)
        return;
    PrintGrid2(MSFlexGrid1, Canvas::Twips, m_clickedNumber + QStringLiteral("凭证附件清单"), QString(), true, 1);
}

void frm收入凭证审核::exportBills()
{
    frmToExcel *window = frmToExcel::instance();
    window->Config(MSFlexGrid1, QStringLiteral("收入凭证附件列表"), QStringLiteral("收入凭证附件列表"));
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
    StatusBar2->setGeometry(0, height() - statusHeight, width(), statusHeight);
    const int innerWidth = twips(width());
    const int innerHeight = twips(height());
    const auto setWidth = [](QWidget *w, int value) {
        if (value >= 0)
            w->resize(twipsToPixels(value), w->height());
    };
    const auto setHeight = [](QWidget *w, int value) {
        if (value >= 0)
            w->resize(w->width(), twipsToPixels(value));
    };
    const auto setLeft = [](QWidget *w, int value) { w->move(twipsToPixels(value), w->y()); };
    const auto setTop = [](QWidget *w, int value) { w->move(w->x(), twipsToPixels(value)); };
    setLeft(Command4, innerWidth - twips(Command4->width()) - 120);
    Command4->move(Command4->x(), twipsToPixels(90));
    setHeight(TreeView1, innerHeight - twips(TreeView1->y()) - 315 - twips(Frame1->height()) - 40);
    setWidth(TreeView1, innerWidth - twips(TreeView1->x()) - twips(Picture1->width()) - 60);
    setLeft(Picture1, innerWidth - twips(Picture1->width()) - 20);
    setHeight(Picture1, twips(TreeView1->height()));
    setTop(Picture3, twips(Picture1->height()) - twips(Picture3->height()) - 40);
    setWidth(Picture3, twips(Picture1->width()) - 2 * twips(Picture3->x()));
    setTop(Frame1, twips(Picture1->y()) + twips(Picture1->height()) + 20);
    setWidth(Frame1, innerWidth - twips(Frame1->x()) - twips(Picture4->width()) - 20);
    setLeft(Picture2, twips(Frame1->width()) - twips(Picture2->width()) - 40);
    setWidth(MSFlexGrid1, twips(Frame1->width()) - twips(MSFlexGrid1->x()) - twips(Picture2->width()) - 75);
    m_savedBillsGridWidth = twips(MSFlexGrid1->width());
    m_savedInvoicePanelWidth = twips(Picture2->width());
    setLeft(Picture5, twips(MSFlexGrid1->x()) + twips(MSFlexGrid1->width()));
    setTop(Picture4, twips(Frame1->y()));
    setLeft(Picture4, twips(Frame1->x()) + twips(Frame1->width()) + 20);
}

bool frm收入凭证审核::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Picture5)
        splitterEvent(event);
    return QWidget::eventFilter(watched, event);
}

void frm收入凭证审核::splitterEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_splitterDragging = true;
        setBackground(Picture5, palette().color(QPalette::Dark));
        m_splitterStartX = twips(int(static_cast<QMouseEvent *>(event)->position().x()));
        break;
    case QEvent::MouseMove: {
        if (!m_splitterDragging)
            break;
        const int mouseX = twips(int(static_cast<QMouseEvent *>(event)->position().x()));
        int left = twips(Picture5->x()) + mouseX - m_splitterStartX;
        left = qMax(left, 500);
        left = qMin(left, twips(Frame1->width()) - 1000);
        Picture5->move(twipsToPixels(left), Picture5->y());
        MSFlexGrid1->resize(twipsToPixels(left - twips(MSFlexGrid1->x())), MSFlexGrid1->height());
        Picture2->move(twipsToPixels(left + twips(Picture5->width())), Picture2->y());
        Picture2->resize(twipsToPixels(twips(Frame1->width()) - twips(Picture2->x()) - 45), Picture2->height());
        break;
    }
    case QEvent::MouseButtonRelease:
        m_splitterDragging = false;
        setBackground(Picture5, palette().color(QPalette::Button));
        break;
    case QEvent::MouseButtonDblClick:
        MSFlexGrid1->resize(twipsToPixels(m_savedBillsGridWidth), MSFlexGrid1->height());
        Picture5->move(MSFlexGrid1->x() + twipsToPixels(m_savedBillsGridWidth), Picture5->y());
        Picture2->move(Picture5->x() + Picture5->width(), Picture2->y());
        Picture2->resize(twipsToPixels(m_savedInvoicePanelWidth), Picture2->height());
        break;
    default:
        break;
    }
}
