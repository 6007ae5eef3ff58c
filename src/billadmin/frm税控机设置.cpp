#include "frm税控机设置.h"

#include "common/BillTypes.h"
#include "common/DepartmentTreeWidget.h"
#include "platform/DateText.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidgets.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "session/DbConnection.h"
#include "session/Presenter.h"
#include "session/Utilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kNew = QStringLiteral("新增");
const QString kCancel = QStringLiteral("取消");
const QString kStart = QStringLiteral("启用");
const QString kStop = QStringLiteral("停用");
constexpr auto kFailure = Presenter::FailureForm::NumberAndDescription;

} // namespace

frm税控机设置::frm税控机设置()
{
    setObjectName(QStringLiteral("frm税控机设置"));
    setWindowTitle(QStringLiteral("税控机设置"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    buildControls();
    resize(twipsToPixels(9600), twipsToPixels(6600));
    CenterInMDIWhenShown(this);
    QList<BillType> types;
    QList<DepartmentTree::Row> departments;
    Presenter::run([&] {
        types = BillTypes::stockTypes(DBConnection());
        departments = TaxMachineTable::departmentsValidOn(DBConnection(), QDate::currentDate());
        return Outcome::done();
    }, this, Presenter::FailureForm::Description);
    for (const BillType &t : types)
        m_type->addItem(t.code + u' ' + t.name);
    m_type->setCurrentIndex(-1);
    DepartmentTree::fill(m_departments, departments);
    m_departments->expandAll();
    loadList();
}

void frm税控机设置::buildControls()
{
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("TreeView1"));
    m_list->setHeaderHidden(true);
    auto *panel = new QGridLayout;
    const QStringList captions = {QStringLiteral("税控机编号"), QStringLiteral("使用部门"), QStringLiteral("对应票据类型"),
                                  QStringLiteral("税 控 码"),   QStringLiteral("税务登记号"), QStringLiteral("开户银行"),
                                  QStringLiteral("银行帐号"),   QStringLiteral("启用日期"),   QStringLiteral("停用日期")};
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("Combo1"));
    m_dropTree = namedButton(this, QStringLiteral("Command1"), QStringLiteral("…"));
    for (int i = 0, row = 0; i < 8; ++i, ++row) {
        m_boxes[i] = new QLineEdit(this);
        m_boxes[i]->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        if (row == 2) {
            panel->addWidget(new QLabel(captions[2], this), row, 0);
            panel->addWidget(m_type, row, 1);
            ++row;
        }
        panel->addWidget(new QLabel(captions[row], this), row, 0);
        panel->addWidget(m_boxes[i], row, 1);
    }
    panel->addWidget(m_dropTree, 1, 2);
    // The department comes from the tree only; the dates from the date panel.
    for (int i : {1, 6, 7})
        m_boxes[i]->setReadOnly(true);
    m_departments = new QTreeWidget(this);
    m_departments->setObjectName(QStringLiteral("TreeView2"));
    m_departments->setHeaderHidden(true);
    m_departments->hide();
    panel->addWidget(m_departments, 2, 1, 6, 2);
    panel->addWidget(new QLabel(QStringLiteral("说明：设置了使用部门后才能设置启用日期"), this), 9, 0, 1, 3);
    m_withStopped = new QCheckBox(QStringLiteral("显示终止使用数据"), this);
    m_withStopped->setObjectName(QStringLiteral("Check1"));
    m_new = namedButton(this, QStringLiteral("Command2"), kNew);
    m_save = namedButton(this, QStringLiteral("Command3"), QStringLiteral("确定"));
    m_delete = namedButton(this, QStringLiteral("Command4"), QStringLiteral("删除"));
    m_startStop = namedButton(this, QStringLiteral("Command5"), kStart);
    m_close = namedButton(this, QStringLiteral("Command6"), QStringLiteral("关闭"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_withStopped);
    buttons->addStretch();
    for (QPushButton *b : {m_new, m_save, m_delete, m_startStop, m_close})
        buttons->addWidget(b);
    m_datePanel = new QGroupBox(this);
    m_datePanel->setObjectName(QStringLiteral("Frame1"));
    auto *dateRow = new QHBoxLayout(m_datePanel);
    m_dateLabel = new QLabel(m_datePanel);
    m_dateLabel->setObjectName(QStringLiteral("Label1(2)"));
    m_datePicker = new QDateEdit(QDate::currentDate(), m_datePanel);
    m_datePicker->setObjectName(QStringLiteral("DTPicker1"));
    m_datePicker->setCalendarPopup(true);
    m_datePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_dateOk = namedButton(m_datePanel, QStringLiteral("Command7"), QStringLiteral("确定"));
    m_dateCancel = namedButton(m_datePanel, QStringLiteral("Command8"), QStringLiteral("取消"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_dateLabel, m_datePicker, m_dateOk, m_dateCancel})
        dateRow->addWidget(w);
    m_datePanel->hide();
    auto *right = new QVBoxLayout;
    right->addLayout(panel);
    right->addWidget(m_datePanel);
    right->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(right, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    connect(m_withStopped, &QCheckBox::toggled, this, [this] { loadList(); });
    connect(m_list, &QTreeWidget::itemClicked, this, [this] { machineClicked(); });
    connect(m_dropTree, &QPushButton::clicked, this, [this] {
        m_departments->setVisible(!m_departments->isVisible());
        m_departments->raise();
    });
    connect(m_departments, &QTreeWidget::itemClicked, this, [this] { departmentChosen(); });
    connect(m_new, &QPushButton::clicked, this, [this] { switchMode(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { removeMachine(); });
    connect(m_startStop, &QPushButton::clicked, this, [this] { openDatePanel(); });
    connect(m_dateOk, &QPushButton::clicked, this, [this] { storeDate(); });
    connect(m_dateCancel, &QPushButton::clicked, this, [this] { m_datePanel->hide(); });
    connect(m_close, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

bool frm税控机设置::entering() const
{
    return m_new->text() == kCancel;
}

void frm税控机设置::loadList()
{
    QList<TaxMachine> machines;
    if (!Presenter::run([&] {
            machines = TaxMachineTable::list(DBConnection(), m_withStopped->isChecked());
            return Outcome::done();
        }, this, kFailure))
        return;
    m_list->clear();
    auto *root = new QTreeWidgetItem(m_list, {QStringLiteral("税控机列表")});
    for (const TaxMachine &m : machines)
        new QTreeWidgetItem(root, {m.number});
    root->setExpanded(true);
    m_list->setCurrentItem(root);
    machineClicked();
}

void frm税控机设置::machineClicked()
{
    m_new->setText(kNew);
    m_boxes[0]->setReadOnly(true);
    m_delete->setEnabled(true);
    // The start/stop button follows the machine chosen; without one it has nothing to act on.
    m_startStop->setText(kStart);
    m_startStop->setEnabled(false);
    QTreeWidgetItem *node = m_list->currentItem();
    if (!node || !node->parent())
        return;
    std::optional<TaxMachine> machine;
    if (!Presenter::run([&] {
            machine = TaxMachineTable::find(DBConnection(), node->text(0));
            return Outcome::done();
        }, this, kFailure) || !machine)
        return;
    const QString texts[8] = {machine->number, machine->departmentName, machine->taxCode, machine->taxRegistration,
                              machine->bank, machine->account, shortDateText(machine->started), shortDateText(machine->stopped)};
    for (int i = 0; i < 8; ++i)
        m_boxes[i]->setText(texts[i]);
    m_departmentCode = machine->department;
    // A type that matches no listed type leaves no choice, so a save cannot store a stale one.
    int chosen = -1;
    for (int i = 0; i < m_type->count() && !machine->billType.isEmpty(); ++i)
        if (m_type->itemText(i).section(u' ', 0, 0) == machine->billType) {
            chosen = i;
            break;
        }
    m_type->setCurrentIndex(chosen);
    m_startStop->setText(machine->started.isValid() && !machine->stopped.isValid() ? kStop : kStart);
    m_startStop->setEnabled(!(machine->started.isValid() && machine->stopped.isValid()));
}

void frm税控机设置::departmentChosen()
{
    QTreeWidgetItem *node = m_departments->currentItem();
    if (!node || node->text(0).isEmpty())
        return;
    m_boxes[1]->setText(node->text(0).section(u' ', 1));
    m_departmentCode = DepartmentTree::codeOf(node);
    m_departments->hide();
}

void frm税控机设置::switchMode()
{
    if (entering()) {
        m_new->setText(kNew);
        m_boxes[0]->setReadOnly(true);
        m_delete->setEnabled(true);
        m_startStop->setEnabled(true);
        return;
    }
    m_new->setText(kCancel);
    for (QLineEdit *b : m_boxes)
        b->clear();
    m_boxes[0]->setReadOnly(false);
    m_boxes[0]->setFocus();
    m_delete->setEnabled(false);
    m_startStop->setEnabled(false);
}

TaxMachine frm税控机设置::panelMachine() const
{
    TaxMachine m;
    m.number = m_boxes[0]->text();
    m.department = m_boxes[1]->text().isEmpty() ? QString() : m_departmentCode;
    m.billType = m_type->currentIndex() >= 0 ? m_type->currentText().section(u' ', 0, 0) : QString();
    m.taxCode = m_boxes[2]->text();
    m.taxRegistration = m_boxes[3]->text();
    m.bank = m_boxes[4]->text();
    m.account = m_boxes[5]->text();
    return m;
}

void frm税控机设置::save()
{
    const TaxMachine machine = panelMachine();
    if (entering()) {
        if (!Presenter::run([&] { return TaxMachineTable::add(DBConnection(), machine); }, this, kFailure))
            return;
        m_new->setText(kNew);
        loadList();
        return;
    }
    if (machine.number.trimmed().isEmpty()) {
        Presenter::show(TaxMachineTable::change(DBConnection(), machine), this, kFailure);
        return;
    }
    if (Dialogs::message(QStringLiteral("确定要修改当前税控机信息吗？"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Information, QStringLiteral("提醒"), this) == Dialogs::Answer::Yes)
        Presenter::run([&] { return TaxMachineTable::change(DBConnection(), machine); }, this, kFailure);
    loadList();
}

void frm税控机设置::removeMachine()
{
    const QString number = m_boxes[0]->text().trimmed();
    if (number.isEmpty()) {
        Presenter::show(TaxMachineTable::remove(DBConnection(), number, QDate::currentDate()), this);
        return;
    }
    if (Dialogs::message(QStringLiteral("确定要删除该税控机吗？正在使用的税控机不能删除！"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Warning, QStringLiteral("提醒"), this) != Dialogs::Answer::Yes)
        return;
    if (Presenter::run([&] { return TaxMachineTable::remove(DBConnection(), number, QDate::currentDate()); }, this,
                       kFailure))
        Dialogs::message(QStringLiteral("编号为 '") + number + QStringLiteral("'的税控机已经删除！"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::None, {}, this);
    loadList();
}

void frm税控机设置::openDatePanel()
{
    m_dateLabel->setText(m_startStop->text() == kStop ? QStringLiteral("停用日期") : QStringLiteral("启用日期"));
    m_datePanel->show();
    m_datePanel->raise();
}

void frm税控机设置::storeDate()
{
    const bool start = m_startStop->text() == kStart;
    if (!Presenter::run([&] {
            return TaxMachineTable::setDate(DBConnection(), m_boxes[0]->text(), m_departmentCode, start,
                                            m_datePicker->date());
        }, this, kFailure))
        return;
    m_datePanel->hide();
    loadList();
}
