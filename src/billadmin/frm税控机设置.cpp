#include "frm税控机设置.h"

#include "common/core/BillTypes.h"
#include "common/DepartmentTreeWidget.h"
#include "ui/DateBox.h"
#include "base/DateText.h"
#include "ui/Dialogs.h"
#include "ui/DropDown.h"
#include "ui/NamedWidgets.h"
#include "ui/RowChoice.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "session/Presenter.h"
#include "session/Utilities.h"
#include "ui/TextLimit.h"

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
    connectControls();
    resize(twipsToPixels(9600), twipsToPixels(6600));
    CenterInMDIWhenShown(this);
    Presenter::run([&] { return m_document.loadChoices(QDate::currentDate()); }, this, Presenter::FailureForm::Description);
    for (const BillType &t : m_document.types())
        m_billTypeCombo->addItem(t.code + u' ' + t.name, t.code);
    m_billTypeCombo->setCurrentIndex(-1);
    DepartmentTree::fill(m_departmentTree, m_document.departments());
    m_departmentTree->expandAll();
    loadList();
}

void frm税控机设置::buildControls()
{
    m_machineList = new QTreeWidget(this);
    m_machineList->setObjectName(QStringLiteral("TreeView1"));
    m_machineList->setHeaderHidden(true);
    auto *panel = new QGridLayout;
    const QStringList captions = {QStringLiteral("税控机编号"), QStringLiteral("使用部门"), QStringLiteral("对应票据类型"),
                                  QStringLiteral("税 控 码"),   QStringLiteral("税务登记号"), QStringLiteral("开户银行"),
                                  QStringLiteral("银行帐号"),   QStringLiteral("启用日期"),   QStringLiteral("停用日期")};
    m_billTypeCombo = new QComboBox(this);
    m_billTypeCombo->setObjectName(QStringLiteral("Combo1"));
    m_dropDepartmentsButton = namedButton(this, QStringLiteral("Command1"), QStringLiteral("…"));
    for (int i = 0, row = 0; i < 8; ++i, ++row) {
        m_machineEdits[i] = new QLineEdit(this);
        m_machineEdits[i]->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        if (row == 2) {
            panel->addWidget(new QLabel(captions[2], this), row, 0);
            panel->addWidget(m_billTypeCombo, row, 1);
            ++row;
        }
        panel->addWidget(new QLabel(captions[row], this), row, 0);
        panel->addWidget(m_machineEdits[i], row, 1);
    }
    panel->addWidget(m_dropDepartmentsButton, 1, 2);
    // The department comes from the tree only; the dates from the date panel.
    for (int i : {1, 6, 7})
        m_machineEdits[i]->setReadOnly(true);
    limitText(m_machineEdits[0], u"票据税控机", u"税控机编号", QStringLiteral("税控机编号"));
    limitText(m_machineEdits[2], u"票据税控机", u"税控码", QStringLiteral("税控码"));
    limitText(m_machineEdits[3], u"票据税控机", u"税务登记号", QStringLiteral("税务登记号"));
    limitText(m_machineEdits[4], u"票据税控机", u"开户银行", QStringLiteral("开户银行"));
    limitText(m_machineEdits[5], u"票据税控机", u"银行帐号", QStringLiteral("银行帐号"));
    m_departmentTree = new QTreeWidget(this);
    m_departmentTree->setObjectName(QStringLiteral("TreeView2"));
    m_departmentTree->setHeaderHidden(true);
    m_departmentTree->hide();
    panel->addWidget(m_departmentTree, 2, 1, 6, 2);
    panel->addWidget(new QLabel(QStringLiteral("说明：设置了使用部门后才能设置启用日期"), this), 9, 0, 1, 3);
    m_withStoppedCheck = new QCheckBox(QStringLiteral("显示终止使用数据"), this);
    m_withStoppedCheck->setObjectName(QStringLiteral("Check1"));
    m_newButton = namedButton(this, QStringLiteral("Command2"), kNew);
    m_saveButton = namedButton(this, QStringLiteral("Command3"), QStringLiteral("确定"));
    m_deleteButton = namedButton(this, QStringLiteral("Command4"), QStringLiteral("删除"));
    m_startStopButton = namedButton(this, QStringLiteral("Command5"), kStart);
    m_closeButton = namedButton(this, QStringLiteral("Command6"), QStringLiteral("关闭"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_withStoppedCheck);
    buttons->addStretch();
    for (QPushButton *b : {m_newButton, m_saveButton, m_deleteButton, m_startStopButton, m_closeButton})
        buttons->addWidget(b);
    m_datePanel = new QGroupBox(this);
    m_datePanel->setObjectName(QStringLiteral("Frame1"));
    auto *dateRow = new QHBoxLayout(m_datePanel);
    m_dateLabel = new QLabel(m_datePanel);
    m_dateLabel->setObjectName(QStringLiteral("Label1(2)"));
    m_datePicker = new DateBox(QDate::currentDate(), m_datePanel);
    m_datePicker->setObjectName(QStringLiteral("DTPicker1"));
    m_datePicker->setCalendarPopup(true);
    m_datePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_dateOkButton = namedButton(m_datePanel, QStringLiteral("Command7"), QStringLiteral("确定"));
    m_dateCancelButton = namedButton(m_datePanel, QStringLiteral("Command8"), QStringLiteral("取消"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_dateLabel, m_datePicker, m_dateOkButton, m_dateCancelButton})
        dateRow->addWidget(w);
    m_datePanel->hide();
    auto *right = new QVBoxLayout;
    right->addLayout(panel);
    right->addWidget(m_datePanel);
    right->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(m_machineList, 1);
    top->addLayout(right, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
}

void frm税控机设置::connectControls()
{
    connect(m_withStoppedCheck, &QCheckBox::toggled, this, [this] { loadList(); });
    connect(m_machineList, &QTreeWidget::itemClicked, this, [this] { machineClicked(); });
    chooseRowsByGestures(m_machineList, [this] { machineClicked(); });
    connect(m_dropDepartmentsButton, &QPushButton::clicked, this, [this] {
        m_departmentTree->setVisible(!m_departmentTree->isVisible());
        m_departmentTree->raise();
    });
    connect(m_departmentTree, &QTreeWidget::itemClicked, this, [this] { departmentChosen(); });
    takeKeysAsDropDown(m_departmentTree, [this] { departmentChosen(); });
    openDropDownByKeys(m_dropDepartmentsButton, m_machineEdits[1]);
    connect(m_newButton, &QPushButton::clicked, this, [this] { switchMode(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { removeMachine(); });
    connect(m_startStopButton, &QPushButton::clicked, this, [this] { openDatePanel(); });
    connect(m_dateOkButton, &QPushButton::clicked, this, [this] { storeDate(); });
    connect(m_dateCancelButton, &QPushButton::clicked, this, [this] { closeDatePanel(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void frm税控机设置::loadList()
{
    if (!Presenter::run([&] { return m_document.listMachines(m_withStoppedCheck->isChecked()); }, this, kFailure))
        return;
    m_machineList->clear();
    auto *root = new QTreeWidgetItem(m_machineList, {QStringLiteral("税控机列表")});
    for (const TaxMachine &m : m_document.machines()) {
        auto *node = new QTreeWidgetItem(root, {m.number});
        node->setData(0, Qt::UserRole, m.number);
    }
    root->setExpanded(true);
    m_machineList->setCurrentItem(root);
    machineClicked();
}

void frm税控机设置::machineClicked()
{
    QTreeWidgetItem *node = m_machineList->currentItem();
    chooseMachine(node && node->parent() ? node->data(0, Qt::UserRole).toString() : QString());
}

// An empty number chooses none, as the list's root does.
void frm税控机设置::chooseMachine(const QString &number)
{
    const bool read = Presenter::run([&] { return m_document.chooseMachine(number); }, this, kFailure);
    // The date panel answers for the machine it was opened on only.
    m_datePanel->hide();
    showMode();
    m_deleteButton->setEnabled(true);
    // The start/stop button follows the machine chosen; without one it has nothing to act on.
    m_startStopButton->setEnabled(read && m_document.canStartOrStop());
    if (read && m_document.chosen())
        showChosenMachine();
}

void frm税控机设置::showChosenMachine()
{
    const TaxMachine &machine = *m_document.chosen();
    const QString texts[8] = {machine.number, machine.departmentName, machine.taxCode, machine.taxRegistration,
                              machine.bank, machine.account, shortDateText(machine.started), shortDateText(machine.stopped)};
    for (int i = 0; i < 8; ++i)
        m_machineEdits[i]->setText(texts[i]);
    m_departmentCode = machine.department;
    // A type that matches no listed type leaves no choice, so a save cannot store a stale one.
    m_billTypeCombo->setCurrentIndex(machine.billType.isEmpty() ? -1 : m_billTypeCombo->findData(machine.billType));
}

void frm税控机设置::departmentChosen()
{
    QTreeWidgetItem *node = m_departmentTree->currentItem();
    if (!node || node->text(0).isEmpty())
        return;
    m_departmentCode = DepartmentTree::codeOf(node);
    m_machineEdits[1]->setText(m_document.departmentName(m_departmentCode));
    m_departmentTree->hide();
}

// The captions follow the document's mode; only the number is typed, and only for a new machine.
void frm税控机设置::showMode()
{
    const bool entering = m_document.mode() == TaxMachineDocument::Mode::New;
    m_newButton->setText(entering ? kCancel : kNew);
    m_machineEdits[0]->setReadOnly(!entering);
    m_startStopButton->setText(m_document.startsNext() ? kStart : kStop);
}

void frm税控机设置::switchMode()
{
    m_document.toggleNew();
    m_datePanel->hide();
    showMode();
    if (m_document.mode() != TaxMachineDocument::Mode::New) {
        m_deleteButton->setEnabled(true);
        m_startStopButton->setEnabled(true);
        return;
    }
    for (QLineEdit *edit : m_machineEdits)
        edit->clear();
    m_machineEdits[0]->setFocus();
    m_deleteButton->setEnabled(false);
    m_startStopButton->setEnabled(false);
}

TaxMachine frm税控机设置::panelMachine() const
{
    TaxMachine m;
    m.number = m_machineEdits[0]->text();
    m.department = m_machineEdits[1]->text().isEmpty() ? QString() : m_departmentCode;
    m.billType = m_billTypeCombo->currentIndex() >= 0 ? m_billTypeCombo->currentData().toString() : QString();
    m.taxCode = m_machineEdits[2]->text();
    m.taxRegistration = m_machineEdits[3]->text();
    m.bank = m_machineEdits[4]->text();
    m.account = m_machineEdits[5]->text();
    return m;
}

void frm税控机设置::save()
{
    const TaxMachine machine = panelMachine();
    if (m_document.mode() == TaxMachineDocument::Mode::New) {
        if (!Presenter::run([&] { return m_document.save(machine); }, this, kFailure))
            return;
        showMode();
        loadList();
        return;
    }
    if (machine.number.trimmed().isEmpty()) {
        Presenter::show(m_document.save(machine), this, kFailure);
        return;
    }
    if (Dialogs::message(QStringLiteral("确定要修改当前税控机信息吗？"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Information, QStringLiteral("提醒"), this) == Dialogs::Answer::Yes)
        Presenter::run([&] { return m_document.save(machine); }, this, kFailure);
    loadList();
}

void frm税控机设置::removeMachine()
{
    const QString number = m_machineEdits[0]->text().trimmed();
    if (number.isEmpty()) {
        Presenter::show(m_document.remove(number, QDate::currentDate()), this);
        return;
    }
    if (!Dialogs::confirmDestroying(QStringLiteral("确定要删除该税控机吗？正在使用的税控机不能删除！"),
                                    Dialogs::Icon::Warning, QStringLiteral("提醒"), this))
        return;
    if (Presenter::run([&] { return m_document.remove(number, QDate::currentDate()); }, this, kFailure))
        Dialogs::message(QStringLiteral("编号为 '") + number + QStringLiteral("'的税控机已经删除！"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::None, {}, this);
    loadList();
}

void frm税控机设置::openDatePanel()
{
    if (!m_document.requestDate())
        return;
    m_dateLabel->setText(m_document.dateRequest()->start ? QStringLiteral("启用日期") : QStringLiteral("停用日期"));
    m_datePanel->show();
    m_datePanel->raise();
}

void frm税控机设置::closeDatePanel()
{
    m_document.dropDateRequest();
    m_datePanel->hide();
}

void frm税控机设置::storeDate()
{
    if (!m_document.dateRequest()) {
        m_datePanel->hide();
        return;
    }
    const QString number = m_document.dateRequest()->number;
    if (!Presenter::run([&] { return m_document.answerDateRequest(m_datePicker->date()); }, this, kFailure))
        return;
    m_datePanel->hide();
    loadList();
    showMachine(number);
}

// Shows the machine as stored now: chosen in the list, or read alone when the list leaves it out.
void frm税控机设置::showMachine(const QString &number)
{
    QTreeWidgetItem *root = m_machineList->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
        if (root->child(i)->data(0, Qt::UserRole).toString() == number) {
            m_machineList->setCurrentItem(root->child(i));
            break;
        }
    }
    chooseMachine(number);
}
