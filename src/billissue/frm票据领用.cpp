#include "frm票据领用.h"

#include "Frm票据领用记录.h"
#include "IssueBoxPictures.h"
#include "IssueSlip.h"
#include "IssueWindowParts.h"
#include "common/LoginStatusBar.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "session/DbConnection.h"
#include "session/LoginRecord.h"
#include "session/Presenter.h"
#include "session/WheelHook.h"
#include "session/WindowHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace IssueWindowParts;

namespace {

const QFont kUiFont(QStringLiteral("宋体"), 9);
const QString kAutoNumber = QStringLiteral("<保存时自动生成>");
const QString kStockFormat = QStringLiteral(
    "<序|^选择|<票据类型|<票据本编号|<入库时间|<编号范围|>份数|<可用票据起始号|>金额");
const QString kIssueFormat =
    QStringLiteral("序|<票据类型|<票据本编号|<入库时间|<票据号码范围|>份数|<领用票据起始号码|>金额");
const QColor kMarked(187, 204, 250);
constexpr int kWidenTwips = 90;

QLabel *label(const QString &caption, QWidget *parent, const QString &name = {})
{
    auto *l = new QLabel(caption, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QLineEdit *box(const QString &name, QWidget *parent, bool readOnly)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setReadOnly(readOnly);
    return b;
}

} // namespace

frm票据领用::frm票据领用()
    : m_desk(DBConnection())
{
    setObjectName(QStringLiteral("frm票据领用"));
    setWindowTitle(QStringLiteral("票据领用"));
    setFont(kUiFont);
    buildControls();
    connectControls();
    resize(twipsToPixels(15000), twipsToPixels(9000));
    load();
}

void frm票据领用::buildControls()
{
    buildFrame1();
    buildFrame2();
    m_bottom = new QStackedWidget(this);
    m_bottom->addWidget(Frame1);
    m_bottom->addWidget(Frame2);
    m_bottom->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    StatusBar2 = makeLoginStatusBar(this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));

    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(4, 4, 4, 0);
    window->addWidget(buildChoices());
    window->addWidget(buildLists(), 1);
    window->addWidget(m_bottom);
    window->addWidget(StatusBar2);

    TreeView1 = departmentList(this);

    Picture1 = label(QStringLiteral("正在收集在库票据，请稍等......"), this, QStringLiteral("Picture1"));
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setAutoFillBackground(true);
    Picture1->resize(twipsToPixels(4500), twipsToPixels(900));
    Picture1->hide();
}

QWidget *frm票据领用::buildChoices()
{
    auto *top = new QWidget(this);
    Combo4 = new QComboBox(top);
    Combo4->setObjectName(QStringLiteral("Combo4"));
    Combo1 = new QComboBox(top);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo2 = new QComboBox(top);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEnabled(false);
    for (QComboBox *c : {Combo4, Combo1, Combo2})
        c->setMinimumWidth(twipsToPixels(2800));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label(QStringLiteral("票据管理组"), top));
    row->addWidget(Combo4);
    row->addWidget(label(QStringLiteral("票据类型"), top));
    row->addWidget(Combo1);
    row->addWidget(label(QStringLiteral("请选择税控机编号"), top));
    row->addWidget(Combo2);
    row->addStretch(1);
    return top;
}

QWidget *frm票据领用::buildLists()
{
    auto *lists = new QWidget(this);
    MSFlexGrid1 = listGrid(QStringLiteral("MSFlexGrid1"), kStockFormat, lists);
    MSFlexGrid1->setHighLight(false);
    MSFlexGrid2 = listGrid(QStringLiteral("MSFlexGrid2"), kIssueFormat, lists);
    Command6 = button(QStringLiteral(">"), QStringLiteral("Command6"), lists);
    Command7 = button(QStringLiteral("<"), QStringLiteral("Command7"), lists);
    Command6->setEnabled(false);
    Command7->setEnabled(false);
    for (QPushButton *b : {Command6, Command7})
        b->setFixedWidth(twipsToPixels(500));

    auto *left = new QVBoxLayout;
    left->addWidget(label(QStringLiteral("在库票据清单（本）"), lists));
    left->addWidget(MSFlexGrid1, 1);
    auto *hint = label(QStringLiteral("按住[Shift]按钮，然后在列表中单击鼠标左键，可以选定多条数据。"
                                      "如果鼠标右键，则会清除所有选择。"),
                       lists);
    hint->setWordWrap(true);
    left->addWidget(hint);
    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(Command6);
    middle->addWidget(Command7);
    middle->addStretch(1);
    auto *row = new QHBoxLayout(lists);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(left, 1);
    row->addLayout(middle);
    row->addWidget(MSFlexGrid2, 1);
    return lists;
}

void frm票据领用::buildFrame1()
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Text3 = box(QStringLiteral("Text3"), Frame1, true);
    Check1 = new QCheckBox(QStringLiteral("自动生成编号"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    DTPicker1 = new QDateEdit(Frame1);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Text5 = box(QStringLiteral("Text5"), Frame1, true);
    Command8 = button(QStringLiteral("…"), QStringLiteral("Command8"), Frame1);
    Command8->setFixedWidth(twipsToPixels(350));
    Combo3 = new QComboBox(Frame1);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    // The totals describe the rows that will be written, so they are not typed.
    Text1 = box(QStringLiteral("Text1"), Frame1, true);
    Text2 = box(QStringLiteral("Text2"), Frame1, true);
    for (int i = 0; i < 2; ++i) {
        Option1[i] = new QRadioButton(i == 0 ? QStringLiteral("领用时核销") : QStringLiteral("领用时不核销"), Frame1);
        Option1[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
    }
    Option1[1]->setChecked(true);
    Command5 = button(QStringLiteral("新增领用"), QStringLiteral("Command5"), Frame1);
    Command2 = button(QStringLiteral("领用确认"), QStringLiteral("Command2"), Frame1);
    Command1 = button(QStringLiteral("领用清单打印"), QStringLiteral("Command1"), Frame1);
    Command3 = button(QStringLiteral("领用记录查询"), QStringLiteral("Command3"), Frame1);
    Command9 = button(QStringLiteral("票据查询"), QStringLiteral("Command9"), Frame1);
    Command4 = button(QStringLiteral("退出"), QStringLiteral("Command4"), Frame1);
    Command2->setEnabled(false);
    Command1->setEnabled(false);

    auto *fields = new QGridLayout(Frame1);
    fields->addWidget(label(QStringLiteral("记录编号"), Frame1), 0, 0);
    fields->addWidget(Text3, 0, 1);
    fields->addWidget(Check1, 0, 2);
    fields->addWidget(label(QStringLiteral("领用日期"), Frame1), 0, 3);
    fields->addWidget(DTPicker1, 0, 4);
    fields->addWidget(label(QStringLiteral("领用部门"), Frame1), 1, 0);
    auto *department = new QHBoxLayout;
    department->setSpacing(0);
    department->addWidget(Text5, 1);
    department->addWidget(Command8);
    fields->addLayout(department, 1, 1, 1, 2);
    fields->addWidget(label(QStringLiteral("领用人"), Frame1), 1, 3);
    fields->addWidget(Combo3, 1, 4);
    fields->addWidget(label(QStringLiteral("领用数量"), Frame1), 2, 0);
    fields->addWidget(Text1, 2, 1);
    fields->addWidget(label(QStringLiteral("领用票面金额合计"), Frame1), 2, 3);
    fields->addWidget(Text2, 2, 4);
    auto *settle = new QHBoxLayout;
    settle->addWidget(Option1[0]);
    settle->addWidget(Option1[1]);
    settle->addWidget(label(QStringLiteral("(只对定额票据有效）"), Frame1));
    settle->addStretch(1);
    fields->addLayout(settle, 3, 0, 1, 5);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {Command5, Command2, Command1, Command3, Command9, Command4})
        buttons->addWidget(b);
    fields->addLayout(buttons, 4, 0, 1, 6);
    fields->setColumnStretch(5, 1);
}

void frm票据领用::buildFrame2()
{
    Frame2 = new QGroupBox(QStringLiteral("票据查询"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *way = new QGroupBox(QStringLiteral("查询方式："), Frame2);
    Option2 = new QRadioButton(QStringLiteral("按票据查询"), way);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option3 = new QRadioButton(QStringLiteral("按票据本查询"), way);
    Option3->setObjectName(QStringLiteral("Option3"));
    Label6 = label(QStringLiteral("票据编号"), way, QStringLiteral("Label6"));
    Text4 = box(QStringLiteral("Text4"), way, false);
    auto *wayLayout = new QGridLayout(way);
    wayLayout->addWidget(Option2, 0, 0);
    wayLayout->addWidget(Option3, 0, 1);
    wayLayout->addWidget(Label6, 1, 0);
    wayLayout->addWidget(Text4, 1, 1);

    auto *shown = new QGroupBox(QStringLiteral("领用信息显示"), Frame2);
    Label7 = label({}, shown, QStringLiteral("Label7"));
    Label8 = label({}, shown, QStringLiteral("Label8"));
    Label9 = label({}, shown, QStringLiteral("Label9"));
    auto *shownLayout = new QGridLayout(shown);
    shownLayout->addWidget(label(QStringLiteral("领用部门："), shown), 0, 0);
    shownLayout->addWidget(Label7, 0, 1);
    shownLayout->addWidget(label(QStringLiteral("领用人："), shown), 1, 0);
    shownLayout->addWidget(Label8, 1, 1);
    shownLayout->addWidget(label(QStringLiteral("领用时间："), shown), 2, 0);
    shownLayout->addWidget(Label9, 2, 1);
    shownLayout->setColumnStretch(1, 1);

    Command10 = button(QStringLiteral("查询确定"), QStringLiteral("Command10"), Frame2);
    Command11 = button(QStringLiteral("关闭"), QStringLiteral("Command11"), Frame2);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(Command10);
    buttons->addWidget(Command11);
    buttons->addStretch(1);
    auto *row = new QHBoxLayout(Frame2);
    row->addWidget(way, 1);
    row->addWidget(shown, 1);
    row->addLayout(buttons);
}

void frm票据领用::connectControls()
{
    connect(Combo4, &QComboBox::activated, this, [this] { groupChosen(); });
    connect(Combo1, &QComboBox::activated, this, [this] { typeChosen(); });
    connect(Combo2, &QComboBox::activated, this, [this] { machineChosen(); });
    connect(Combo3, &QComboBox::currentIndexChanged, this, [this](int index) { m_desk.chooseRecipient(index); });
    MSFlexGrid1->viewport()->installEventFilter(this);
    connect(MSFlexGrid1, &FlexGrid::gotFocus, this, [this] {
        if (!m_wheelHooked) {
            HookWheel(MSFlexGrid1);
            m_wheelHooked = true;
        }
        WheelGrid = MSFlexGrid1;
    });
    connect(MSFlexGrid1, &FlexGrid::lostFocus, this, [this] {
        UnhookWheel(MSFlexGrid1);
        m_wheelHooked = false;
    });
    connect(MSFlexGrid2, &FlexGrid::clicked, this, [this] {
        if (MSFlexGrid2->rows() > 1) {
            MSFlexGrid2->setCol(0);
            MSFlexGrid2->setColSel(MSFlexGrid2->cols() - 1);
        }
    });
    connect(Command6, &QPushButton::clicked, this, [this] { moveMarked(); });
    connect(Command7, &QPushButton::clicked, this, [this] { moveBack(); });
    connect(Command8, &QPushButton::clicked, this, [this] { IssueWindowParts::toggleDepartments(TreeView1, Text5); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { departmentChosen(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { numberSwitched(); });
    connect(Command5, &QPushButton::clicked, this, [this] { newOrCancel(); });
    connect(Command2, &QPushButton::clicked, this, [this] { confirm(); });
    connect(Command1, &QPushButton::clicked, this, [this] { printSlip(); });
    connect(Command3, &QPushButton::clicked, this, [this] { openRecords(); });
    connect(Command4, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
    connectLookup();
}

void frm票据领用::connectLookup()
{
    connect(Command9, &QPushButton::clicked, this, [this] { openLookup(); });
    connect(Command10, &QPushButton::clicked, this, [this] { lookup(); });
    connect(Command11, &QPushButton::clicked, this, [this] { m_bottom->setCurrentWidget(Frame1); });
    const auto chooseWay = [this](const QString &caption) {
        Label6->setText(caption);
        Text4->selectAll();
        Text4->setFocus();
    };
    connect(Option2, &QRadioButton::clicked, this, [chooseWay] { chooseWay(QStringLiteral("票据编号")); });
    connect(Option3, &QRadioButton::clicked, this, [chooseWay] { chooseWay(QStringLiteral("票据簿编号")); });
    Text4->installEventFilter(this);
}

void frm票据领用::load()
{
    DTPicker1->setDate(QDate::currentDate());
    Text3->setText(kAutoNumber);
    获取管理人ID();
    if (Combo4->count() == 1) {
        Combo4->setCurrentIndex(0);
        groupChosen();
    }
}

void frm票据领用::获取管理人ID()
{
    Combo4->clear();
    if (!present(outcomeOf([this] {
            m_desk.获取管理人ID(LoginRecord.LoginPostCode);
            return Outcome::done();
        })))
        return;
    for (const ManagerGroup &g : m_desk.groups())
        Combo4->addItem(g.name, g.managerId);
    Combo4->setCurrentIndex(-1);
}

void frm票据领用::groupChosen()
{
    const int index = Combo4->currentIndex();
    if (index < 0)
        return;
    if (!present(outcomeOf([&] {
            m_desk.chooseGroup(index, QDate::currentDate());
            return Outcome::done();
        })))
        return;
    Combo1->clear();
    for (const BillType &t : m_desk.types())
        Combo1->addItem(t.name);
    Combo1->addItem(QStringLiteral("全部"));
    Combo1->setCurrentIndex(-1);
    Combo2->clear();
    for (const MachineInUse &m : m_desk.machines())
        Combo2->addItem(m.caption());
    Combo2->setCurrentIndex(-1);
    DTPicker1->setDate(QDate::currentDate());
    fillDepartments(TreeView1, m_desk.departments());
    showStock();
    showIssue();
}

void frm票据领用::typeChosen()
{
    const int index = Combo1->currentIndex();
    if (index < 0)
        return;
    Outcome outcome = Outcome::done();
    if (m_desk.needsMachine(index)) {
        outcome = m_desk.chooseType(index);
        Combo2->setEnabled(true);
        Combo2->setCurrentIndex(-1);
        Command8->setEnabled(false);
    } else {
        Combo2->setCurrentIndex(-1);
        Combo2->setEnabled(false);
        Command8->setEnabled(true);
        Picture1->move((width() - Picture1->width()) / 2, (height() - Picture1->height()) / 2);
        Picture1->show();
        Picture1->raise();
        Picture1->repaint();
        {
            WaitCursor wait;
            outcome = outcomeOf([&] { return m_desk.chooseType(index); });
        }
        Picture1->hide();
    }
    showStock();
    showIssue();
    showParties();
    showMode();
    present(outcome);
}

void frm票据领用::machineChosen()
{
    const int index = Combo2->currentIndex();
    if (index < 0)
        return;
    Outcome outcome = Outcome::done();
    {
        WaitCursor wait;
        outcome = outcomeOf([&] { return m_desk.chooseMachine(index, QDate::currentDate()); });
    }
    showParties();
    showStock();
    present(outcome);
}

void frm票据领用::departmentChosen()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    TreeView1->hide();
    if (!node)
        return;
    const int index = TreeView1->indexOfTopLevelItem(node);
    present(outcomeOf([&] {
        m_desk.chooseDepartment(index);
        return Outcome::done();
    }));
    showParties();
}

void frm票据领用::showParties()
{
    Text5->setText(m_desk.departmentText());
    const QSignalBlocker block(Combo3);
    Combo3->clear();
    for (const Recipient &r : m_desk.recipients())
        Combo3->addItem(r.name);
    Combo3->setCurrentIndex(m_desk.recipient());
}

bool frm票据领用::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MSFlexGrid1->viewport() && event->type() == QEvent::MouseButtonPress) {
        stockPressed(static_cast<QMouseEvent *>(event));
        return false;
    }
    if (watched == Text4 && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(Text4, &QLineEdit::selectAll, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void frm票据领用::stockPressed(QMouseEvent *event)
{
    if (m_desk.stock().isEmpty())
        return;
    const int row = MSFlexGrid1->indexAt(event->position().toPoint()).row() + 1;
    if (event->button() == Qt::RightButton) {
        m_desk.clearMarks();
    } else if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
        m_desk.markRange(row);
    } else {
        m_desk.toggle(row);
    }
    showMarks();
    合计();
}

void frm票据领用::moveMarked()
{
    m_desk.moveMarked();
    showStock();
    showIssue();
}

void frm票据领用::moveBack()
{
    if (m_desk.issue().isEmpty())
        return;
    m_desk.moveBack(MSFlexGrid2->row());
    showStock();
    showIssue();
}

void frm票据领用::合计()
{
    Text1->setText(QString::number(m_desk.count()));
    Presenter::fillSums([this] { Text2->setText(m_desk.total().toString(2)); }, this);
}

void frm票据领用::numberSwitched()
{
    Text3->setReadOnly(Check1->isChecked());
    Text3->setText(Check1->isChecked() ? kAutoNumber : QString());
}

void frm票据领用::newOrCancel()
{
    if (m_desk.issuing()) {
        m_desk.cancelIssue();
    } else {
        numberSwitched();
        m_desk.startIssue();
        showStock();
        showIssue();
        showParties();
    }
    showMode();
}

void frm票据领用::showMode()
{
    const bool issuing = m_desk.issuing();
    Command5->setText(issuing ? QStringLiteral("取消新增") : QStringLiteral("新增领用"));
    Command2->setEnabled(issuing);
    Command1->setEnabled(issuing);
    if (issuing) {
        Command6->setEnabled(true);
        Command7->setEnabled(!m_desk.issue().isEmpty());
    }
}

void frm票据领用::confirm()
{
    if (!present(m_desk.checkParties()))
        return;
    const bool settle = Option1[0]->isChecked();
    const QString question = settle ? QStringLiteral("您已选择【领用票据时核销】，是否确定进行此操作？ ")
                                    : QStringLiteral("您已选择【领用票据时不核销】，是否确定进行此操作？ ");
    if (Dialogs::message(question, Dialogs::Buttons::YesNo, Dialogs::Icon::Information, QStringLiteral("提示！"), this)
        != Dialogs::Answer::Yes)
        return;
    const bool autoNumber = Check1->isChecked();
    Outcome outcome = Outcome::done();
    {
        WaitCursor wait;
        outcome = m_desk.confirm(settle, autoNumber, Text3->text(), DTPicker1->date(), QDate::currentDate());
    }
    if (!present(outcome)) {
        if (outcome.message().text.startsWith(QStringLiteral("领用记录编号")))
            Text3->setFocus();
        return;
    }
    if (autoNumber)
        Text3->setText(m_desk.lastNumber());
    Dialogs::message(QStringLiteral("票据领用处理完成！"), Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                     QStringLiteral("提醒"), this);
    Command7->setEnabled(false);
    showIssue();
    showMode();
}

void frm票据领用::printSlip()
{
    const std::optional<IssueSlip::Content> slip = m_desk.slip(Text3->text(), DTPicker1->date());
    if (!slip)
        return;
    QString failure;
    {
        WaitCursor wait;
        failure = IssueSlip::print(IssueSlip::Variant::IssueWindow, *slip, QDate::currentDate());
    }
    if (!failure.isEmpty())
        Dialogs::message(QStringLiteral("打印失败：") + failure, Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                         {}, this);
}

void frm票据领用::openRecords()
{
    Frm票据领用记录 *records = Frm票据领用记录::open(m_desk.managerId());
    if (!records)
        return;
    if (const std::optional<GroupDepartment> &d = m_desk.department())
        records->chooseDepartment(d->code);
    showInHost(records);
}

void frm票据领用::openLookup()
{
    m_bottom->setCurrentWidget(Frame2);
    Option2->setChecked(true);
    Label6->setText(QStringLiteral("票据编号"));
    Text4->clear();
    for (QLabel *l : {Label7, Label8, Label9})
        l->clear();
}

void frm票据领用::lookup()
{
    const QString number = Text4->text();
    if (number.isEmpty())
        return;
    for (QLabel *l : {Label7, Label8, Label9})
        l->clear();
    std::optional<IssueHolder> holder;
    if (!present(outcomeOf([&] {
            holder = m_desk.whoHolds(Option2->isChecked(), number);
            return Outcome::done();
        }))
        || !holder)
        return;
    Label7->setText(holder->department);
    Label8->setText(holder->recipient);
    Label9->setText(defaultDateText(holder->date));
}

void frm票据领用::showStock()
{
    QList<QStringList> rows;
    for (int i = 0; i < m_desk.stock().size(); ++i)
        rows << IssueDesk::stockCells(i + 1, m_desk.stock()[i]);
    fill(MSFlexGrid1, rows, MSFlexGrid1->cols() - 1, kWidenTwips);
    showMarks();
}

void frm票据领用::showMarks()
{
    MSFlexGrid1->setRedraw(false);
    for (int i = 0; i < m_desk.stock().size(); ++i) {
        const bool marked = m_desk.stock()[i].marked;
        MSFlexGrid1->setCellBackColor(i + 1, 1, marked ? kMarked : QColor());
        MSFlexGrid1->setCellPicture(i + 1, 1, marked ? IssueBoxPictures::ticked() : IssueBoxPictures::unticked());
    }
    MSFlexGrid1->setRedraw(true);
}

void frm票据领用::showIssue()
{
    QList<QStringList> rows;
    for (int i = 0; i < m_desk.issue().size(); ++i)
        rows << IssueDesk::issueCells(i + 1, m_desk.issue()[i]);
    fill(MSFlexGrid2, rows, MSFlexGrid2->cols() - 1, kWidenTwips);
    if (m_desk.issuing())
        Command7->setEnabled(!rows.isEmpty());
    合计();
}

void frm票据领用::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    maximiseOnActivation(this);
}

void frm票据领用::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (TreeView1->isVisible())
        placeDepartments(TreeView1, Text5);
}

bool frm票据领用::present(const Outcome &outcome)
{
    return Presenter::show(outcome, this, Presenter::FailureForm::NumberAndDescription);
}
