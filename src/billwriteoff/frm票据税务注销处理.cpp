#include "frm票据税务注销处理.h"

#include "frm票据税务注销记录.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/NamedWidgets.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "session/DbConnection.h"
#include "session/LoginRecord.h"
#include "session/Presenter.h"
#include "session/WindowHost.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

const QString kFormat = QStringLiteral(
    "序|^选择|<票据本（箱）编号|<票据类型|<票据起始号码|<票据终止号码|>份数|<入库日期|<领用日期|领用部门|<领用人|"
    "<归还日期|<核销日期|<核销说明|");

QString day(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString cell(const CancellableBook &b, int col)
{
    switch (col) {
    case 2: return b.bookNumber;
    case 3: return b.typeName;
    case 4: return b.firstNumber;
    case 5: return b.lastNumber;
    case 6: return QString::number(b.copies);
    case 7: return day(b.stockedIn);
    case 8: return day(b.issueDate);
    case 9: return b.department;
    case 10: return b.recipient;
    case 11: return day(b.returned);
    case 12: return day(b.writtenOff);
    case 13: return b.reason;
    default: return {};
    }
}


} // namespace

frm票据税务注销处理::frm票据税务注销处理()
    : m_desk(DBConnection())
    , m_rows(ListGrid::marking([this] { return int(m_desk.books().size()); },
                               [this](int row) { return m_desk.isTicked(row); },
                               [this](int row, int col) { return cell(m_desk.books()[row], col); }))
{
    setObjectName(QStringLiteral("frm票据税务注销处理"));
    setWindowTitle(QStringLiteral("票据注销处理"));
    setFont(QFont(QStringLiteral("宋体"), 9));

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(twipsToPixels(3000));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("票据类型"), this));
    top->addWidget(Combo1);
    top->addStretch(1);
    MSFlexGrid1 = makeListGrid(this, QStringLiteral("MSFlexGrid1"), kFormat);
    MSFlexGrid1->setColWidth(MSFlexGrid1->cols() - 1, 0);
    MSFlexGrid1->setHighLight(false); // the 选择 cell shows its tick alone, on the current row too
    buildFrame();
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Picture2"));
    auto *buttons = new QHBoxLayout(bar);
    Command2 = namedButton(bar, "Command2", QStringLiteral("注销处理确认"));
    Command3 = namedButton(bar, "Command3", QStringLiteral("注销记录查询"));
    Command4 = namedButton(bar, "Command4", QStringLiteral("退出"));
    buttons->addStretch(1);
    for (QPushButton *b : {Command2, Command3, Command4})
        buttons->addWidget(b);
    StatusBar2 = new QStatusBar(this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("已核销的票据（本）"), this));
    layout->addWidget(MSFlexGrid1, 1);
    layout->addWidget(Frame1);
    layout->addWidget(bar);
    layout->addWidget(StatusBar2);
    resize(twipsToPixels(15000), twipsToPixels(8000));
    connectControls();

    DTPicker1->setDate(QDate::currentDate());
    present(outcomeOf([this] {
        m_desk.loadTypes();
        return Outcome::done();
    }));
    Combo1->addItem(QStringLiteral("全部"), QString());
    for (const BillType &t : m_desk.types())
        Combo1->addItem(t.code + u' ' + t.name, t.code);
    Combo1->setCurrentIndex(0);
    list();
}

void frm票据税务注销处理::buildFrame()
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(Frame1);
    Text8 = new QLineEdit(Frame1);
    Text8->setObjectName(QStringLiteral("Text8"));
    DTPicker1 = new QDateEdit(Frame1);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Room for the date beside the arrow, whatever the font.
    DTPicker1->setMinimumWidth(DTPicker1->sizeHint().width() + 2 * DTPicker1->fontMetrics().averageCharWidth());
    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true); // the count of the ticked books
    Text2 = new QLineEdit(Frame1);
    Text2->setObjectName(QStringLiteral("Text2"));
    grid->addWidget(new QLabel(QStringLiteral("注销记录编号"), Frame1), 0, 0);
    grid->addWidget(Text8, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("税务注销日期"), Frame1), 0, 2);
    grid->addWidget(DTPicker1, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("注销数量"), Frame1), 0, 4);
    grid->addWidget(Text1, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("注销说明"), Frame1), 1, 0);
    grid->addWidget(Text2, 1, 1, 1, 5);
}

void frm票据税务注销处理::connectControls()
{
    connect(Combo1, &QComboBox::activated, this, [this] { list(); });
    connect(MSFlexGrid1, &FlexGrid::clicked, this, [this] { gridClicked(); });
    m_rangeMark = new ModifiedRelease(MSFlexGrid1, [this] {
        m_desk.tickRange(MSFlexGrid1->row() - 1, MSFlexGrid1->rowSel() - 1);
        MSFlexGrid1->viewport()->update();
        Text1->setText(QString::number(m_desk.tickedCount()));
    });
    connect(Command2, &QPushButton::clicked, this, [this] { confirm(); });
    connect(Command3, &QPushButton::clicked, this, [] { frm票据税务注销记录::open(); });
    connect(Command4, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void frm票据税务注销处理::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    maximiseOnActivation(this);
}

void frm票据税务注销处理::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The book columns share the room the grid has beyond its columns; the hidden id stays hidden.
    spreadColumns(MSFlexGrid1, 2, MSFlexGrid1->cols() - 2, 40);
}

void frm票据税务注销处理::list()
{
    WaitCursor wait;
    present(outcomeOf([this] {
        m_desk.list(Combo1->currentData().toString());
        return Outcome::done();
    }));
    showBooks();
    Text1->clear();
    Text8->setText(m_desk.proposal().number);
}

void frm票据税务注销处理::showBooks()
{
    ListGrid::show(MSFlexGrid1, m_rows, 0, 13, 90);
}

void frm票据税务注销处理::gridClicked()
{
    if (m_rangeMark->swallowsClick())
        return;
    const int row = MSFlexGrid1->row() - 1;
    if (row < 0 || row >= m_desk.books().size())
        return;
    m_desk.toggle(row);
    MSFlexGrid1->viewport()->update();
    Text1->setText(QString::number(m_desk.tickedCount()));
}

void frm票据税务注销处理::confirm()
{
    if (!present(m_desk.anythingTicked()))
        return;
    if (Dialogs::message(QStringLiteral("您确定当前选择的票据本要做税务注销处理吗？"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Information, QStringLiteral("提醒"), this)
        != Dialogs::Answer::Yes)
        return;
    if (!present(m_desk.cancel(Text8->text(), DTPicker1->date(), Text2->text(), LoginRecord.LoginUserID)))
        return;
    showBooks();
    Text1->clear();
    Text2->clear();
    Text8->setText(m_desk.proposal().number);
    Dialogs::message(QStringLiteral("票据注销处理成功！"), Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                     QStringLiteral("提醒"), this);
}

bool frm票据税务注销处理::present(const Outcome &outcome)
{
    return Presenter::show(outcome, this, Presenter::FailureForm::NumberAndDescription);
}
