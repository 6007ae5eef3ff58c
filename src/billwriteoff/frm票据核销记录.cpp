#include "frm票据核销记录.h"

#include "BillDetail.h"
#include "platform/DateText.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/NamedWidgets.h"
#include "platform/PagePicture.h"
#include "platform/Printer.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "reporting/frm打印预览.h"
#include "session/DbConnection.h"
#include "session/Presenter.h"
#include "session/WindowHost.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

const QString kListFormat = QStringLiteral("序  |<编号      |<核销日期|<核销部门|<核销人|>核销数量|>核销票面金额");
const QString kLineFormat = QStringLiteral(
    "^序  |<票据类型   |<票据本编号      |<入库时间   |^票据号码范围          |>核销份数  |>开票份数  |>作废份数  |"
    ">未用份数  |>预开份数  |>预开金额合计  |>开票金额合计|查看");
const QString kTag = QStringLiteral("票据核销记录");

QPointer<frm票据核销记录> g_window;

QString amount(const std::optional<Money> &m)
{
    return m ? m->toString(2) : QStringLiteral("0");
}

QString range(const WriteOffLine &l)
{
    return l.firstNumber + u'-' + l.lastNumber;
}

// A date box's text: the year-first forms the window writes and the calendar's short date.
std::optional<QDate> dateOf(const QString &text)
{
    for (const QString &format : {QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy-M-d")}) {
        const QDate d = QDate::fromString(text.trimmed(), format);
        if (d.isValid())
            return d;
    }
    const QDate d = QLocale().toDate(text.trimmed(), QLocale::ShortFormat);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

FlexGrid *grid(const QString &name, const QString &format, QWidget *parent)
{
    FlexGrid *g = makeListGrid(parent, name, format);
    g->setSelectionMode(FlexGrid::SelectionByRow);
    for (int col = 0; col < g->cols(); ++col)
        g->setFixedAlignment(col, FlexGrid::CenterCenter);
    return g;
}


} // namespace

frm票据核销记录 *frm票据核销记录::open(int managerId, const QString &department)
{
    if (!g_window) {
        g_window = new frm票据核销记录(managerId);
    }
    g_window->ManagerID = managerId;
    showInHost(g_window);
    g_window->handOver(department);
    return g_window;
}

frm票据核销记录::frm票据核销记录(int managerId)
    : ManagerID(managerId)
    , m_recordRows(std::make_shared<ListGrid>())
    , m_lineRows(std::make_shared<ListGrid>())
{
    setObjectName(QStringLiteral("frm票据核销记录"));
    setWindowTitle(QStringLiteral("票据核销记录"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    m_recordRows->rowCount = [this] { return int(m_records.size()); };
    m_recordRows->cellText = [this](int row, int col) {
        const WriteOffRecord &r = m_records[row];
        switch (col) {
        case 0: return QString::number(row + 1);
        case 1: return r.number;
        case 2: return shortDateText(r.date);
        case 3: return r.department;
        case 4: return r.operatorName;
        case 5: return QString::number(r.books);
        case 6: return r.issuedAmount.toString(2);
        default: return QString();
        }
    };
    m_lineRows->rowCount = [this] { return int(m_lines.size()); };
    m_lineRows->cellText = [this](int row, int col) {
        const WriteOffLine &l = m_lines[row];
        switch (col) {
        case 0: return QString::number(row + 1);
        case 1: return l.typeName;
        case 2: return l.bookNumber;
        case 3: return l.stockedIn.date().toString(QStringLiteral("yyyy-MM-dd"));
        case 4: return range(l);
        case 5: return QString::number(l.writtenOff);
        case 6: return QString::number(l.issued);
        case 7: return QString::number(l.voided);
        case 8: return QString::number(l.blank);
        case 9: return QString::number(l.unpaid);
        case 10: return amount(l.unpaidAmount);
        case 11: return amount(l.issuedAmount);
        case 12: return QStringLiteral("…");
        default: return QString();
        }
    };

    MSFlexGrid2 = grid(QStringLiteral("MSFlexGrid2"), kLineFormat, this);
    for (int col = 0; col < MSFlexGrid2->cols(); ++col) {
        if (col != 5 && col != 7)
            MSFlexGrid2->setColAlignment(col, FlexGrid::CenterCenter);
    }
    auto *work = new QHBoxLayout;
    work->addWidget(buildLeftPanel());
    work->addWidget(MSFlexGrid2, 1);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Picture1(1)"));
    auto *buttons = new QHBoxLayout(bar);
    Command1 = namedButton(bar, QStringLiteral("Command1"), QStringLiteral("刷新列表"));
    Command2 = namedButton(bar, QStringLiteral("Command2"), QStringLiteral("核销清单预览"));
    Command4 = namedButton(bar, QStringLiteral("Command4"), QStringLiteral("打印核销清单"));
    Command3 = namedButton(bar, QStringLiteral("Command3"), QStringLiteral("退出"));
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    buttons->addStretch(1);
    for (QPushButton *b : {Command1, Command2, Command4, Command3})
        buttons->addWidget(b);
    StatusBar2 = new QStatusBar(this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(work, 1);
    layout->addWidget(bar);
    layout->addWidget(StatusBar2);
    resize(twipsToPixels(14000), twipsToPixels(7500));
    connectControls();

    present(outcomeOf([this] {
        m_departments = ManagerGroups::departments(DBConnection(), ManagerID);
        return Outcome::done();
    }));
    for (const GroupDepartment &d : m_departments)
        Combo1->addItem(d.name);
    Combo1->setCurrentIndex(-1);
    const QString year = QString::number(QDate::currentDate().year());
    Text1_0->setText(year + QStringLiteral("/01/01"));
    Text1_1->setText(year + QStringLiteral("/12/31"));
}

QWidget *frm票据核销记录::buildLeftPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Picture1(0)"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    Label1_0 = new QLabel(QStringLiteral("核销记录"), panel);
    Label1_0->setObjectName(QStringLiteral("Label1(0)"));
    MSFlexGrid1 = grid(QStringLiteral("MSFlexGrid1"), kListFormat, panel);
    QWidget *filter = buildFilter(panel);
    column->addWidget(Label1_0);
    column->addWidget(MSFlexGrid1, 1);
    column->addWidget(filter);
    // Wider than its usual width where the filter's texts need it.
    panel->setFixedWidth(std::max(twipsToPixels(4545), filter->minimumSizeHint().width()));
    MonthView1 = new QCalendarWidget(panel);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->hide();
    return panel;
}

QWidget *frm票据核销记录::buildFilter(QWidget *parent)
{
    auto *filter = new QWidget(parent);
    filter->setObjectName(QStringLiteral("Picture2"));
    auto *rows = new QGridLayout(filter);
    const auto dateBox = [&](const QString &name, QPushButton *&arrow, const QString &arrowName) {
        auto *box = new QLineEdit(filter);
        box->setObjectName(name);
        arrow = namedButton(box, arrowName, QStringLiteral("▼"));
        auto *inside = new QHBoxLayout(box);
        inside->setContentsMargins(0, 0, 1, 0);
        inside->addStretch(1);
        inside->addWidget(arrow);
        arrow->setFixedWidth(twipsToPixels(255));
        // The text stops short of the arrow, and the box holds a whole date beside it.
        box->setTextMargins(0, 0, arrow->width(), 0);
        const QFontMetrics metrics(box->font());
        const int date = metrics.horizontalAdvance(shortDateText(QDate(2000, 12, 28)));
        box->setMinimumWidth(date + arrow->width() + 3 * metrics.averageCharWidth());
        return box;
    };
    Text1_0 = dateBox(QStringLiteral("Text1(0)"), Command5_0, QStringLiteral("Command5(0)"));
    Text1_1 = dateBox(QStringLiteral("Text1(1)"), Command5_1, QStringLiteral("Command5(1)"));
    rows->addWidget(new QLabel(QStringLiteral("日期范围 从"), filter), 0, 0);
    rows->addWidget(Text1_0, 0, 1);
    rows->addWidget(new QLabel(QStringLiteral("到"), filter), 0, 2);
    rows->addWidget(Text1_1, 0, 3);
    Check1 = new QCheckBox(QStringLiteral("选择部门"), filter);
    Check1->setObjectName(QStringLiteral("Check1"));
    Combo1 = new QComboBox(filter);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEnabled(false);
    rows->addWidget(Check1, 1, 0);
    rows->addWidget(Combo1, 1, 1, 1, 3);
    return filter;
}

void frm票据核销记录::connectControls()
{
    connect(Check1, &QCheckBox::toggled, Combo1, &QWidget::setEnabled);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::clicked, this, [this] { pick(MSFlexGrid1->row() - 1); });
    connect(MSFlexGrid2, &FlexGrid::clicked, this, [this] { lineClicked(); });
    connect(Command5_0, &QPushButton::clicked, this, [this] { openCalendar(0); });
    connect(Command5_1, &QPushButton::clicked, this, [this] { openCalendar(1); });
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](const QDate &d) {
        (m_calendarFor == 0 ? Text1_0 : Text1_1)->setText(shortDateText(d));
        MonthView1->hide();
    });
    connect(Command2, &QPushButton::clicked, this, [this] { preview(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void frm票据核销记录::lineClicked()
{
    const int row = MSFlexGrid2->row() - 1;
    if (row < 0 || row >= m_lines.size())
        return;
    if (MSFlexGrid2->col() == MSFlexGrid2->cols() - 1)
        showBillDetail(m_lines[row].bookNumber);
    MSFlexGrid2->setColSel(MSFlexGrid2->cols() - 1);
}

void frm票据核销记录::handOver(const QString &department)
{
    if (!department.isEmpty()) {
        for (int i = 0; i < m_departments.size(); ++i) {
            if (m_departments[i].code == department) {
                Combo1->setCurrentIndex(i);
                break;
            }
        }
        Check1->setChecked(true);
    }
    Command1_Click();
}

void frm票据核销记录::Command1_Click()
{
    if (ManagerID == 0) {
        Dialogs::message(QStringLiteral("请选择票据管理组"), Dialogs::Buttons::Ok, Dialogs::Icon::None, {}, this);
        return;
    }
    if (Check1->isChecked() && Combo1->currentIndex() < 0) {
        Dialogs::message(QStringLiteral("请选择部门"), Dialogs::Buttons::Ok, Dialogs::Icon::None, {}, this);
        return;
    }
    const std::optional<QDate> from = dateOf(Text1_0->text());
    const std::optional<QDate> to = dateOf(Text1_1->text());
    if (!from || !to) {
        Dialogs::message(QStringLiteral("日期范围请输入日期"), Dialogs::Buttons::Ok, Dialogs::Icon::None, {}, this);
        return;
    }
    const QString department = Check1->isChecked() ? m_departments[Combo1->currentIndex()].code : QString();
    const bool listed = present(outcomeOf([&] {
        m_records = WriteOffs::records(DBConnection(), ManagerID, *from, *to, department);
        return Outcome::done();
    }));
    if (!listed)
        return;
    ListGrid::show(MSFlexGrid1, m_recordRows, 0, 4, 150);
    // The books shown belong to the record picked; a new list waits for a new pick.
    m_lines.clear();
    m_sheet = {};
    ListGrid::show(MSFlexGrid2, m_lineRows, 0, 0, 120);
    Command2->setEnabled(false);
    Command4->setEnabled(false);
}

void frm票据核销记录::pick(int row)
{
    if (row < 0 || row >= m_records.size())
        return;
    ListGrid::selectRow(MSFlexGrid1, row);
    const WriteOffRecord &r = m_records[row];
    if (!present(outcomeOf([&] {
            m_lines = WriteOffs::lines(DBConnection(), r.number);
            return Outcome::done();
        })))
        return;
    ListGrid::show(MSFlexGrid2, m_lineRows, 0, MSFlexGrid2->cols() - 1, 120);
    m_sheet = {r.department, r.operatorName, shortDateText(r.date), r.number, r.issuedAmount.toString(2), {}};
    for (int i = 0; i < m_lines.size(); ++i) {
        const WriteOffLine &l = m_lines[i];
        m_sheet.lines.append({QString::number(i + 1), l.typeName, l.bookNumber,
                              l.stockedIn.date().toString(QStringLiteral("yyyy-MM-dd")), range(l),
                              QString::number(l.writtenOff), QString::number(l.issued),
                              l.issuedAmount.value_or(Money()).toString(2)});
    }
    Command2->setEnabled(true);
    Command4->setEnabled(true);
}

void frm票据核销记录::Command4_Click()
{
    if (m_sheet.number.isEmpty())
        return;
    WaitCursor wait;
    try {
        WriteOffSheets::printRecord(Printer::instance(), m_sheet);
    } catch (const PrintError &e) {
        Printer::instance().killDoc();
        Dialogs::message(e.description(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical, {}, this);
    }
}

// The preview prints the record it shows, and only while this window is open.
void frm票据核销记录::preview()
{
    if (m_sheet.number.isEmpty())
        return;
    frm打印预览 *page = frm打印预览::open();
    WriteOffSheets::drawPreview(page->page(), m_sheet);
    const WriteOffSheets::RecordSheet shown = m_sheet;
    page->setTag(kTag, this, [shown] {
        WriteOffSheets::printRecord(Printer::instance(), shown);
    });
    page->setPrintEnabled(true);
    connect(this, &QObject::destroyed, page, [page] { page->setPrintEnabled(false); });
    page->showPreview();
}

void frm票据核销记录::openCalendar(int index)
{
    QLineEdit *box = index == 0 ? Text1_0 : Text1_1;
    m_calendarFor = index;
    if (const std::optional<QDate> d = dateOf(box->text()))
        MonthView1->setSelectedDate(*d);
    const QWidget *panel = MonthView1->parentWidget();
    const QPoint at = box->mapTo(panel, QPoint(0, 0));
    MonthView1->adjustSize();
    const int left = index == 0 ? at.x() : at.x() + box->width() - MonthView1->width();
    MonthView1->move(std::max(left, 0), std::max(at.y() - MonthView1->height(), 0));
    MonthView1->setVisible(!MonthView1->isVisible());
    MonthView1->raise();
}

bool frm票据核销记录::present(const Outcome &outcome)
{
    return Presenter::show(outcome, this, Presenter::FailureForm::NumberAndDescription);
}
