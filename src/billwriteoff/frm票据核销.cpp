#include "frm票据核销.h"

#include "BillDetail.h"
#include "WriteOffSheets.h"
#include "frm票据核销记录.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/NamedWidgets.h"
#include "platform/Printer.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "session/DbConnection.h"
#include "session/LoginRecord.h"
#include "session/Presenter.h"
#include "session/WindowHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kFormat = QStringLiteral(
    "序  |^选择|<票据本（箱）编号|<票据类型|<领用日期|<票据起始号码|<票据终止号码|>份数|>已开票数|>作废数|>未用数|"
    ">开票金额合计|>未收款数|>未收款金额合计|>核销数|^查看|");
const QColor kHasBlank(43, 141, 201);
constexpr int kDetailCol = 15;

QLineEdit *box(const char *name, QWidget *parent, bool readOnly = true)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    b->setReadOnly(readOnly);
    return b;
}


QCheckBox *check(const QString &caption, const char *name, bool ticked, QWidget *parent)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    c->setChecked(ticked);
    return c;
}

QString cell(const HeldBook &b, int col)
{
    switch (col) {
    case 2: return b.bookNumber;
    case 3: return b.typeName;
    case 4: return b.issueDate.toString(QStringLiteral("yyyy/MM/dd"));
    case 5: return b.firstNumber;
    case 6: return b.lastNumber;
    case 7: return QString::number(b.copies);
    case 8: return QString::number(b.issued);
    case 9: return QString::number(b.voided);
    case 10: return QString::number(b.blank);
    case 11: return b.issuedAmount.toString(2);
    case 12: return QString::number(b.unpaid);
    case 13: return b.unpaidAmount.toString(2);
    case 14: return QString::number(b.writtenOff);
    case kDetailCol: return QStringLiteral("…");
    default: return {};
    }
}

} // namespace

frm票据核销::frm票据核销()
    : m_desk(DBConnection())
    , m_rows(ListGrid::marking([this] { return int(m_desk.books().size()); },
                               [this](int row) { return m_desk.isMarked(row); },
                               [this](int row, int col) { return cell(m_desk.books()[row], col); }))
{
    setObjectName(QStringLiteral("frm票据核销"));
    setWindowTitle(QStringLiteral("票据核销"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    m_rows->cellColor = [this, marked = m_rows->cellColor](int row, int col) {
        if (col == 10 && m_desk.books()[row].blank != 0)
            return kHasBlank;
        return marked(row, col);
    };

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildTop());
    MSFlexGrid1 = makeListGrid(this, QStringLiteral("MSFlexGrid1"), kFormat);
    MSFlexGrid1->setColWidth(MSFlexGrid1->cols() - 1, 0);
    // The 选择 cell shows its mark alone, on the current row too; only a book that stops the
    // write-off is shown selected.
    MSFlexGrid1->setHighLight(false);
    layout->addWidget(new QLabel(QStringLiteral("领用的票据（本）"), this));
    layout->addWidget(MSFlexGrid1, 1);
    buildFrame();
    layout->addWidget(Frame1);
    buildButtons();
    layout->addWidget(Picture2);
    resize(twipsToPixels(15000), twipsToPixels(9000));
    connectControls();
    获取管理人ID();
    DTPicker1->setDate(QDate::currentDate());
    Text9->setText(m_desk.prefix());
    present(outcomeOf([this] {
        m_desk.setPrefix(Text9->text());
        return Outcome::done();
    }));
    showNumber();
}

QWidget *frm票据核销::buildTop()
{
    auto *top = new QWidget(this);
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    Combo3 = new QComboBox(top);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->setMinimumWidth(twipsToPixels(2400));
    Combo1 = new QComboBox(top);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(twipsToPixels(2400));
    Text10 = box("Text10", top);
    Text10->setMinimumWidth(twipsToPixels(3000));
    Command6 = namedButton(top, "Command6", QStringLiteral("▼"));
    Command6->setFixedWidth(twipsToPixels(300));
    Check4 = check(QStringLiteral("已使用完"), "Check4", true, top);
    Check5 = check(QStringLiteral("全选"), "Check5", false, top);
    row->addWidget(new QLabel(QStringLiteral("票据管理组"), top));
    row->addWidget(Combo3);
    row->addWidget(new QLabel(QStringLiteral("票据类型"), top));
    row->addWidget(Combo1);
    row->addWidget(new QLabel(QStringLiteral("部门"), top));
    row->addWidget(Text10);
    row->addWidget(Command6);
    row->addWidget(Check4);
    row->addWidget(Check5);
    row->addStretch(1);
    // The department list drops down over the grid.
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->hide();
    return top;
}

void frm票据核销::buildFrame()
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(Frame1);
    DTPicker1 = new QDateEdit(Frame1);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    grid->addWidget(new QLabel(QStringLiteral("核销日期"), Frame1), 0, 0);
    grid->addWidget(DTPicker1, 0, 1);
    const char *names[] = {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7"};
    const QStringList labels{"核销数量", "开票数量合计", "作废数量合计", "未用数量合计", "未收款数量合计",
                             "开票金额合计", "未收款金额合计"};
    QLineEdit **boxes[] = {&Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7};
    for (int i = 0; i < 7; ++i) {
        *boxes[i] = box(names[i], Frame1);
        (*boxes[i])->setAlignment(Qt::AlignRight);
        const int at = i + 1;
        grid->addWidget(new QLabel(labels[i], Frame1), at / 4, (at % 4) * 2);
        grid->addWidget(*boxes[i], at / 4, (at % 4) * 2 + 1);
    }
    Check1 = check(QStringLiteral("剩余票据做作废处理"), "Check1", false, Frame1);
    Check2 = check(QStringLiteral("未收款票据做作废处理"), "Check2", false, Frame1);
    Check3 = check(QStringLiteral("做归还处理"), "Check3", true, Frame1);
    grid->addWidget(Check1, 2, 0, 1, 2);
    grid->addWidget(Check2, 2, 2, 1, 2);
    grid->addWidget(Check3, 2, 4, 1, 2);
    Combo2 = new QComboBox(Frame1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    Combo2->addItems({"已用完", "不再使用归还", "审计", "部门撤销"});
    Combo2->setCurrentText(QStringLiteral("已用完"));
    grid->addWidget(new QLabel(QStringLiteral("核销原因"), Frame1), 3, 0);
    grid->addWidget(Combo2, 3, 1, 1, 3);
    Text8 = box("Text8", Frame1);
    Command5 = namedButton(Frame1, "Command5", QStringLiteral("编辑字"));
    grid->addWidget(new QLabel(QStringLiteral("核销记录编号"), Frame1), 3, 4);
    grid->addWidget(Text8, 3, 5);
    grid->addWidget(Command5, 3, 6);
    Picture1 = new QFrame(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Box);
    auto *prefix = new QHBoxLayout(Picture1);
    Text9 = box("Text9", Picture1, false);
    Command7 = namedButton(Picture1, "Command7", QStringLiteral("确定"));
    prefix->addWidget(new QLabel(QStringLiteral("字"), Picture1));
    prefix->addWidget(Text9);
    prefix->addWidget(Command7);
    grid->addWidget(Picture1, 3, 7);
    Picture1->hide();
}

void frm票据核销::buildButtons()
{
    Picture2 = new QFrame(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    auto *row = new QHBoxLayout(Picture2);
    Command1 = namedButton(Picture2, "Command1", QStringLiteral("打印核销处理单"));
    Command2 = namedButton(Picture2, "Command2", QStringLiteral("核销处理确认"));
    Command3 = namedButton(Picture2, "Command3", QStringLiteral("核销记录查询"));
    Command4 = namedButton(Picture2, "Command4", QStringLiteral("退出"));
    row->addStretch(1);
    for (QPushButton *b : {Command1, Command2, Command3})
        row->addWidget(b);
    row->addStretch(1);
    row->addWidget(Command4);
}

void frm票据核销::connectControls()
{
    connect(Combo3, &QComboBox::activated, this, [this](int index) { chooseGroup(index); });
    connect(Combo1, &QComboBox::activated, this, [this] {
        if (present(outcomeOf([this] {
                m_desk.setTypeFilter(Combo1->currentData().toString());
                return Outcome::done();
            })))
            showBooks();
    });
    connect(Check4, &QCheckBox::clicked, this, [this](bool ticked) {
        if (present(outcomeOf([&] {
                m_desk.setUsedUpOnly(ticked);
                return Outcome::done();
            })))
            showBooks();
    });
    connect(Command6, &QPushButton::clicked, this, [this] { toggleDepartmentList(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { chooseDepartment(); });
    connect(MSFlexGrid1, &FlexGrid::clicked, this, [this] { gridClicked(); });
    m_rangeMark = new ModifiedRelease(MSFlexGrid1, [this] { markRange(); });
    connect(Check5, &QCheckBox::clicked, this, [this](bool ticked) {
        m_desk.markAll(ticked);
        MSFlexGrid1->viewport()->update();
        showTotals();
    });
    connect(Command5, &QPushButton::clicked, this, [this] {
        Picture1->show();
        Text9->setFocus();
        Text9->selectAll();
    });
    connect(Command7, &QPushButton::clicked, this, [this] { applyPrefix(); });
    connect(Command1, &QPushButton::clicked, this, [this] { printList(); });
    connect(Command2, &QPushButton::clicked, this, [this] { writeOff(); });
    connect(Command3, &QPushButton::clicked, this, [this] { openRecords(); });
    connect(Command4, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void frm票据核销::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    maximiseOnActivation(this);
}

void frm票据核销::获取管理人ID()
{
    Combo3->clear();
    present(outcomeOf([this] {
        m_desk.loadGroups(LoginRecord.LoginPostCode);
        return Outcome::done();
    }));
    for (const ManagerGroup &g : m_desk.groups())
        Combo3->addItem(g.name, g.managerId);
    Combo3->setCurrentIndex(-1);
}

void frm票据核销::查询()
{
    const int row = MSFlexGrid1->row() - 1;
    if (row >= 0 && row < m_desk.books().size())
        showBillDetail(m_desk.books()[row].bookNumber);
}

void frm票据核销::chooseGroup(int index)
{
    if (index < 0)
        return;
    if (!present(outcomeOf([&] {
            m_desk.chooseGroup(Combo3->itemData(index).toInt());
            return Outcome::done();
        })))
        return;
    Combo1->clear();
    Combo1->addItem(QStringLiteral("全部"), QString());
    for (const BillType &t : m_desk.types())
        Combo1->addItem(t.name, t.code);
    TreeView1->clear();
    for (const GroupDepartment &d : m_desk.departments()) {
        auto *node = new QTreeWidgetItem(TreeView1, {d.code + u' ' + d.name});
        node->setData(0, Qt::UserRole, QStringLiteral("$") + d.code);
        node->setData(0, Qt::UserRole + 1, d.name);
    }
    Text10->clear();
    Check5->setChecked(false);
    showBooks();
}

void frm票据核销::toggleDepartmentList()
{
    if (TreeView1->isVisible()) {
        TreeView1->hide();
        return;
    }
    const QPoint below = Text10->mapTo(this, QPoint(0, Text10->height()));
    const int bottom = MSFlexGrid1->geometry().bottom();
    TreeView1->setGeometry(below.x(), below.y(), Text10->width() + Command6->width(), std::max(bottom - below.y(), 60));
    TreeView1->show();
    TreeView1->raise();
}

void frm票据核销::chooseDepartment()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    const GroupDepartment department{node->data(0, Qt::UserRole).toString().mid(1),
                                     node->data(0, Qt::UserRole + 1).toString()};
    Text10->setText(node->text(0));
    TreeView1->hide();
    Check5->setChecked(false);
    if (present(outcomeOf([&] {
            m_desk.chooseDepartment(department);
            return Outcome::done();
        })))
        showBooks();
}

void frm票据核销::gridClicked()
{
    MSFlexGrid1->setHighLight(false);
    if (m_rangeMark->swallowsClick())
        return;
    const int row = MSFlexGrid1->row() - 1;
    if (row < 0 || row >= m_desk.books().size())
        return;
    if (MSFlexGrid1->col() == kDetailCol) {
        查询();
        return;
    }
    m_desk.toggle(row);
    MSFlexGrid1->setCol(1);
    MSFlexGrid1->viewport()->update();
    showTotals();
}

void frm票据核销::markRange()
{
    m_desk.markRange(MSFlexGrid1->row() - 1, MSFlexGrid1->rowSel() - 1);
    MSFlexGrid1->viewport()->update();
    showTotals();
}

void frm票据核销::showBooks()
{
    ListGrid::show(MSFlexGrid1, m_rows, 0, 14, 90);
    showTotals();
    showNumber();
}

void frm票据核销::showTotals()
{
    QLineEdit *boxes[] = {Text1, Text2, Text3, Text4, Text5, Text6, Text7};
    if (!m_desk.totalsShown()) {
        for (QLineEdit *b : boxes)
            b->clear();
        return;
    }
    const WriteOffTotals t = m_desk.totals();
    const QStringList texts{QString::number(t.books),        QString::number(t.issued), QString::number(t.voided),
                            QString::number(t.blank),        QString::number(t.unpaid), t.issuedAmount.toString(2),
                            t.unpaidAmount.toString(2)};
    for (int i = 0; i < 7; ++i)
        boxes[i]->setText(texts[i]);
}

void frm票据核销::showNumber()
{
    Text8->setText(m_desk.number().number);
}

void frm票据核销::applyPrefix()
{
    if (present(outcomeOf([this] {
            m_desk.setPrefix(Text9->text().trimmed());
            return Outcome::done();
        })))
        showNumber();
    Picture1->hide();
}

void frm票据核销::printList()
{
    WriteOffSheets::ProcessingSheet sheet{Text10->text(), DTPicker1->date(), Text8->text(), {}, {}, {}, {}};
    double left = 0;
    for (int col = 0; col < 14; ++col) {
        if (col >= 2) {
            const int i = col - 2;
            sheet.headers << MSFlexGrid1->textMatrix(0, col).trimmed();
            sheet.anchors << left + 100 + 95 * i;
        }
        left += MSFlexGrid1->colWidth(col);
    }
    for (int row = 0; row < m_desk.books().size(); ++row) {
        if (!m_desk.isMarked(row))
            continue;
        QStringList cells;
        for (int col = 2; col <= 13; ++col)
            cells << cell(m_desk.books()[row], col);
        sheet.rows << cells;
    }
    sheet.totals = QStringList{Text2->text(), Text3->text(), Text4->text(), Text6->text(), Text5->text(), Text7->text()};
    WaitCursor wait;
    try {
        WriteOffSheets::printProcessing(Printer::instance(), sheet);
    } catch (const PrintError &e) {
        Printer::instance().killDoc();
        Dialogs::message(e.description(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical, {}, this);
    }
}

void frm票据核销::writeOff()
{
    if (m_desk.markedCount() == 0)
        return;
    const WriteOffOptions options{Check1->isChecked(), Check2->isChecked(), Check3->isChecked()};
    const auto confirmed = [this](const QString &question) {
        return Dialogs::message(question, Dialogs::Buttons::YesNo, Dialogs::Icon::Warning, {}, this)
            == Dialogs::Answer::Yes;
    };
    if (options.voidBlank && !confirmed(QStringLiteral("是否确认剩余票据做作废处理？")))
        return;
    if (options.voidUnpaid && !confirmed(QStringLiteral("是否确认未收款票据做作废处理？")))
        return;
    if (!options.voidUnpaid) {
        if (const std::optional<int> row = m_desk.firstUnpaidMarked()) {
            ListGrid::selectRow(MSFlexGrid1, *row);
            MSFlexGrid1->setHighLight(true);
        }
    }
    const bool done = Presenter::run(
        [&] { return m_desk.writeOff(DTPicker1->date(), options, Combo2->currentText(), LoginRecord.LoginUserID); },
        this);
    if (done)
        Check5->setChecked(false);
    showBooks();
    if (done)
        Dialogs::message(QStringLiteral("票据核销处理完成！"), Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                         QStringLiteral("提醒"), this);
}

void frm票据核销::openRecords()
{
    frm票据核销记录::open(m_desk.managerId(), m_desk.departmentCode());
}

bool frm票据核销::present(const Outcome &outcome)
{
    return Presenter::show(outcome, this);
}
