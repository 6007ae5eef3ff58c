#include "frm财务部门对照表设置.h"

#include "AccountingPackages.h"
#include "CodeAndName.h"
#include "CodeKeyFilter.h"
#include "DepartmentMappingTable.h"
#include "common/LoginStatusBar.h"
#include "MappingMessages.h"
#include "RowStamp.h"
#include "common/DepartmentTree.h"
#include "platform/DbError.h"
#include "platform/Twips.h"
#include "session/DbConnection.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

using MappingMessages::inform;
using MappingMessages::isBlank;
using MappingMessages::refuse;
using MappingMessages::showDatabaseError;

namespace {

const QString kEditCaption = QStringLiteral("新增对应部门");
const QString kNewCaption = QStringLiteral("取消新增部门");
// The package whose departments need an item id.
const QString kItemIdPackage = QStringLiteral("博科财务");

QLabel *placedLabel(QWidget *parent, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->move(twipsToPixels(left), twipsToPixels(top));
    return label;
}

QLineEdit *placedBox(QWidget *parent, const QString &name, const QRect &twips)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(twips);
    return box;
}

QPushButton *placedButton(QWidget *parent, const QString &name, const QString &caption, const QRect &twips)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(twips);
    // Enter moves between boxes here; it never presses a button.
    button->setAutoDefault(false);
    return button;
}

// The text of the list's selected item; empty when nothing is selected.
QString selectedText(const QListWidget *list)
{
    const QList<QListWidgetItem *> items = list->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

} // namespace

frm财务部门对照表设置::frm财务部门对照表设置()
{
    setObjectName(QStringLiteral("frm财务部门对照表设置"));
    setWindowTitle(QStringLiteral("财务部门对照表设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setFixedSize(twipsToPixels(11535), twipsToPixels(7320));
    buildLists();
    buildMiddlePanel();
    StatusBar1 = makeLoginStatusBar(this);
    const int statusHeight = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);
    connectControls();
    load();
}

void frm财务部门对照表设置::buildLists()
{
    placedLabel(this, QStringLiteral("Ostrel软件部门设置列表"), 1935, 120)->setObjectName(QStringLiteral("Label1(0)"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(twipsRect(75, 420, 3750, 6435));
    Label1_2 = placedLabel(this, QString(), 7785, 120);
    Label1_2->setObjectName(QStringLiteral("Label1(2)"));
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setGeometry(twipsRect(7650, 435, 3750, 6435));
}

void frm财务部门对照表设置::buildMiddlePanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Picture1"));
    panel->setGeometry(twipsRect(3915, 60, 3690, 6810));
    QLabel *heading = placedLabel(panel, QStringLiteral("对应部门设置"), 1155, 60);
    heading->setObjectName(QStringLiteral("Label1(1)"));
    heading->setStyleSheet(QStringLiteral("color: rgb(0,0,192); font: bold 10.5pt \"微软雅黑\";"));
    Frame1 = buildSystemFrame(panel);
    Frame2 = buildPackageFrame(panel);
    Frame3 = buildAccountFrame(panel);
    buildButtons(panel);
}

QGroupBox *frm财务部门对照表设置::buildSystemFrame(QWidget *parent)
{
    auto *frame = new QGroupBox(QStringLiteral("Ostrel软件部门"), parent);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(twipsRect(60, 375, 3555, 1230));
    placedLabel(frame, QStringLiteral("部门代号"), 90, 360);
    placedLabel(frame, QStringLiteral("部门名称"), 90, 810);
    Text1[0] = placedBox(frame, QStringLiteral("Text1(0)"), twipsRect(915, 300, 2505, 375));
    Text1[1] = placedBox(frame, QStringLiteral("Text1(1)"), twipsRect(915, 750, 2505, 375));
    return frame;
}

QGroupBox *frm财务部门对照表设置::buildPackageFrame(QWidget *parent)
{
    auto *frame = new QGroupBox(parent);
    frame->setObjectName(QStringLiteral("Frame2"));
    frame->setGeometry(twipsRect(60, 1665, 3540, 1650));
    placedLabel(frame, QStringLiteral("部门代号"), 90, 330);
    placedLabel(frame, QStringLiteral("部门名称"), 90, 795);
    placedLabel(frame, QStringLiteral("账套ID"), 90, 1245);
    placedLabel(frame, QStringLiteral("客户ID"), 1830, 1245);
    Text2[0] = placedBox(frame, QStringLiteral("Text2(0)"), twipsRect(915, 270, 2505, 375));
    Text2[1] = placedBox(frame, QStringLiteral("Text2(1)"), twipsRect(915, 735, 2505, 375));
    Text2[2] = placedBox(frame, QStringLiteral("Text2(2)"), twipsRect(900, 1185, 855, 375));
    Text2[3] = placedBox(frame, QStringLiteral("Text2(3)"), twipsRect(2490, 1185, 930, 375));
    return frame;
}

QGroupBox *frm财务部门对照表设置::buildAccountFrame(QWidget *parent)
{
    auto *frame = new QGroupBox(QStringLiteral("请输入对应部门科目信息"), parent);
    frame->setObjectName(QStringLiteral("Frame3"));
    frame->setGeometry(twipsRect(60, 3525, 3540, 2235));
    const QStringList labels = {QStringLiteral("银行科目代号"), QStringLiteral("银行科目名称"),
                                QStringLiteral("现金科目代号"), QStringLiteral("现金科目名称")};
    const int tops[4] = {345, 810, 1275, 1725};
    for (int i = 0; i < 4; ++i) {
        placedLabel(frame, labels[i], 90, tops[i] + 60);
        Text3[i] = placedBox(frame, QStringLiteral("Text3(%1)").arg(i), twipsRect(1230, tops[i], 2190, 375));
    }
    return frame;
}

void frm财务部门对照表设置::buildButtons(QWidget *parent)
{
    Command2 = placedButton(parent, QStringLiteral("Command2"), kEditCaption, twipsRect(135, 5940, 1335, 345));
    Command3 = placedButton(parent, QStringLiteral("Command3"), QStringLiteral("保存对应部门"), twipsRect(2115, 5940, 1335, 345));
    Command4 = placedButton(parent, QStringLiteral("Command4"), QStringLiteral("删除对应部门"), twipsRect(120, 6390, 1335, 330));
    Command1 = placedButton(parent, QStringLiteral("Command1"), QStringLiteral("退出"), twipsRect(2115, 6390, 1335, 345));
}

void frm财务部门对照表设置::connectControls()
{
    // By mouse or keyboard; emptying a list or its selection finds nothing selected and does nothing.
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] { List1_Click(); });
    connect(List2, &QListWidget::itemSelectionChanged, this, [this] { List2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { reject(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    for (int i = 0; i < 3; ++i) {
        Text2[i]->installEventFilter(this);
        Text3[i]->installEventFilter(this);
    }
}

void frm财务部门对照表设置::load()
{
    QStringList packages;
    try {
        packages = AccountingPackages::names(DBConnection());
    } catch (const DbError &e) {
        showDatabaseError(e);
        m_closedAtLoad = true;
        return;
    }
    if (packages.isEmpty()) {
        inform(MappingMessages::kNoPackage);
        m_closedAtLoad = true;
        return;
    }
    m_package = packages.first();
    Label1_2->setText(m_package + QStringLiteral("部门设置对照表"));
    Label1_2->adjustSize();
    Frame2->setTitle(QStringLiteral("请输入") + m_package + QStringLiteral("对应部门"));
    fillSystemDepartments();
    fillPackageDepartments();
    for (QLineEdit *box : Text1) {
        box->clear();
        box->setReadOnly(true);
    }
    clearPackageDepartmentBoxes();
    clearAccountBoxes();
    for (QPushButton *button : {Command2, Command3, Command4})
        button->setEnabled(false);
}

int frm财务部门对照表设置::exec()
{
    if (m_closedAtLoad)
        return QDialog::Rejected;
    return QDialog::exec();
}

void frm财务部门对照表设置::fillSystemDepartments()
{
    List1->clear();
    try {
        for (const DepartmentTree::Row &row : DepartmentTree::readCurrent(DBConnection(), DepartmentTree::Order::ByCode))
            List1->addItem(CodeAndName{row.code, row.name}.text());
    } catch (const DbError &e) {
        showDatabaseError(e);
    }
}

void frm财务部门对照表设置::fillPackageDepartments()
{
    List2->clear();
    try {
        for (const CodeAndName &department : DepartmentMappingTable::packageDepartments(DBConnection(), m_package))
            List2->addItem(department.text());
    } catch (const DbError &e) {
        showDatabaseError(e);
    }
    List1->clearSelection();
}

bool frm财务部门对照表设置::newState() const
{
    return Command2->text() == kNewCaption;
}

void frm财务部门对照表设置::setNewState(bool isNew)
{
    Command2->setText(isNew ? kNewCaption : kEditCaption);
    if (isNew)
        m_loadedPackageDepartment.clear();
}

void frm财务部门对照表设置::enableCommands()
{
    for (QPushButton *button : {Command2, Command3, Command4})
        button->setEnabled(true);
}

void frm财务部门对照表设置::clearPackageDepartmentBoxes()
{
    for (QLineEdit *box : Text2)
        box->clear();
}

void frm财务部门对照表设置::clearAccountBoxes()
{
    for (QLineEdit *box : Text3)
        box->clear();
}

void frm财务部门对照表设置::showMapping(const DepartmentMapping &row)
{
    const QStringList departmentValues = {row.packageDepartmentCode, row.packageDepartmentName, row.itemId, row.dealerId};
    const QStringList accountValues = {row.bankCode, row.bankName, row.cashCode, row.cashName};
    for (int i = 0; i < 4; ++i) {
        Text2[i]->setText(departmentValues[i]);
        Text3[i]->setText(accountValues[i]);
    }
}

void frm财务部门对照表设置::List1_Click()
{
    const QString item = selectedText(List1);
    if (List1->count() == 0 || item.isEmpty())
        return;
    for (QLineEdit *box : Text1)
        box->clear();
    clearPackageDepartmentBoxes();
    Text2[0]->setReadOnly(false);
    clearAccountBoxes();
    const CodeAndName department = CodeAndName::split(item);
    Text1[0]->setText(department.code);
    Text1[1]->setText(department.name);
    std::optional<DepartmentMapping> row;
    try {
        row = DepartmentMappingTable::current(DBConnection(), m_package, department.code);
    } catch (const DbError &e) {
        showDatabaseError(e);
        return;
    }
    setNewState(!row);
    if (row) {
        showMapping(*row);
        Text2[0]->setReadOnly(true);
        m_loadedPackageDepartment = row->packageDepartmentCode;
    }
    enableCommands();
}

void frm财务部门对照表设置::List2_Click()
{
    const QString item = selectedText(List2);
    if (List2->count() == 0 || item.isEmpty())
        return;
    for (QLineEdit *box : Text1)
        box->clear();
    clearPackageDepartmentBoxes();
    Text2[0]->setReadOnly(true);
    QList<DepartmentMapping> rows;
    try {
        rows = DepartmentMappingTable::ofPackageDepartment(DBConnection(), m_package, CodeAndName::split(item).code);
    } catch (const DbError &e) {
        showDatabaseError(e);
        return;
    }
    for (const DepartmentMapping &row : rows) {
        const bool first = Text1[0]->text().isEmpty();
        Text1[0]->setText(first ? row.departmentCode : Text1[0]->text() + QStringLiteral("，") + row.departmentCode);
        Text1[1]->setText(first ? row.departmentName : Text1[1]->text() + QStringLiteral("，") + row.departmentName);
        showMapping(row);
    }
    setNewState(false);
    m_loadedPackageDepartment = rows.isEmpty() ? QString() : Text2[0]->text();
    enableCommands();
}

void frm财务部门对照表设置::Command2_Click()
{
    if (newState()) {
        setNewState(false);
        Text2[0]->setReadOnly(true);
        if (List2->count() > 0)
            List2_Click();
        return;
    }
    setNewState(true);
    Text2[0]->setReadOnly(false);
    clearPackageDepartmentBoxes();
    clearAccountBoxes();
    if (List1->count() > 0) {
        for (QLineEdit *box : Text1)
            box->clear();
        List1_Click();
    }
}

bool frm财务部门对照表设置::savingChecksPass()
{
    if (isBlank(Text1[0]))
        return refuse(QStringLiteral("请选择Ostrel软件部门!"), List1);
    if (isBlank(Text2[0]))
        return refuse(QStringLiteral("输入【%1】对应部门代号!").arg(m_package), Text2[0]);
    if (isBlank(Text2[1]))
        return refuse(QStringLiteral("输入【%1】对应部门名称!").arg(m_package), Text2[1]);
    if (m_package == kItemIdPackage && isBlank(Text2[2]))
        return refuse(QStringLiteral("输入对应部门的专项ID!"), Text2[2]);
    return true;
}

DepartmentMapping frm财务部门对照表设置::typedMapping() const
{
    return {m_package,         Text1[0]->text(), Text1[1]->text(), Text2[0]->text(), Text2[1]->text(), Text2[2]->text(),
            Text2[3]->text(), Text3[0]->text(), Text3[1]->text(), Text3[2]->text(), Text3[3]->text()};
}

bool frm财务部门对照表设置::insertMapping()
{
    try {
        if (DepartmentMappingTable::exists(DBConnection(), m_package, Text1[0]->text(), Text2[0]->text()))
            return refuse(QStringLiteral("Ostrel软件部门【%1】的对应部门【%2】已经存在，请重新输入！")
                              .arg(Text1[0]->text(), Text2[0]->text()),
                          Text2[0]);
        DepartmentMappingTable::insert(DBConnection(), typedMapping(), RowStamp::toTheMinute());
    } catch (const DbError &e) {
        showDatabaseError(e);
        return false;
    }
    m_loadedPackageDepartment = Text2[0]->text();
    return true;
}

bool frm财务部门对照表设置::updateMapping()
{
    // Only the package department read from the database is changed, never a code typed since.
    if (m_loadedPackageDepartment.isEmpty())
        return refuse(QStringLiteral("请先选择要修改的对应部门!"), List2);
    DepartmentMapping row = typedMapping();
    row.packageDepartmentCode = m_loadedPackageDepartment;
    int changed = 0;
    try {
        changed = DepartmentMappingTable::updatePackageDepartment(DBConnection(), row, RowStamp::toTheMinute());
    } catch (const DbError &e) {
        showDatabaseError(e);
        return false;
    }
    if (changed == 0) {
        inform(QStringLiteral("对应部门【%1】不存在，没有保存任何修改！").arg(m_loadedPackageDepartment));
        return false;
    }
    return true;
}

void frm财务部门对照表设置::Command3_Click()
{
    if (!savingChecksPass())
        return;
    if (!(newState() ? insertMapping() : updateMapping()))
        return;
    setNewState(false);
    Text2[0]->setReadOnly(true);
    fillPackageDepartments();
}

void frm财务部门对照表设置::Command4_Click()
{
    if (newState()) {
        inform(QStringLiteral("当前是在新增对应部门状态，不能进行删除操作！"));
        return;
    }
    if (Text2[0]->text().isEmpty())
        return;
    const QString shown = Text2[0]->text() + u' ' + Text2[1]->text();
    if (!MappingMessages::confirm(QStringLiteral("您确定要删除对应部门\n【%1】吗？").arg(shown)))
        return;
    int removed = 0;
    try {
        removed = DepartmentMappingTable::remove(DBConnection(), m_package, Text1[0]->text(), Text2[0]->text());
    } catch (const DbError &e) {
        showDatabaseError(e);
        return;
    }
    if (removed == 0) {
        inform(QStringLiteral("所选对应部门【%1】不存在，没有删除任何记录！").arg(shown));
        return;
    }
    inform(QStringLiteral("所选对应部门【%1】删除成功！").arg(shown));
    fillPackageDepartments();
    for (QLineEdit *box : Text1)
        box->clear();
    clearPackageDepartmentBoxes();
    clearAccountBoxes();
    Text2[0]->setReadOnly(true);
    m_loadedPackageDepartment.clear();
}

int frm财务部门对照表设置::Text2_KeyPress(int index, int key)
{
    if (key != 13 || index >= 3)
        return key;
    Text2[index + 1]->setFocus();
    return 0;
}

int frm财务部门对照表设置::Text3_KeyPress(int index, int key)
{
    if (key != 13 || index >= 3)
        return key;
    Text3[index + 1]->setFocus();
    return 0;
}

bool frm财务部门对照表设置::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = CodeKeyFilter::typedKey(static_cast<QKeyEvent *>(event));
    for (int i = 0; i < 3; ++i) {
        if (watched == Text2[i])
            return key != 0 && Text2_KeyPress(i, key) == 0;
        if (watched == Text3[i])
            return key != 0 && Text3_KeyPress(i, key) == 0;
    }
    return QDialog::eventFilter(watched, event);
}

void frm财务部门对照表设置::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the window: only 退出 and the close box do.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
