#include "frm财务部门对照表设置.h"

#include "MappingBoxes.h"
#include "mapping/core/MappingMessages.h"
#include "common/LoginStatusBar.h"
#include "ui/Twips.h"
#include "session/core/LoginRecord.h"
#include "session/Presenter.h"
#include "ui/TextLimit.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

namespace {

const QString kBrowsingCaption = QStringLiteral("新增对应部门");
const QString kAddingCaption = QStringLiteral("取消新增部门");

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

// The row of the list's selected item; nothing when none is selected.
std::optional<int> selectedRow(const QListWidget *list)
{
    const QList<QListWidgetItem *> items = list->selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    return list->row(items.first());
}

void showItems(QListWidget *list, const QList<CodeAndName> &entries)
{
    list->clear();
    for (const CodeAndName &entry : entries)
        list->addItem(entry.text());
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
    m_statusBar = makeLoginStatusBar(this);
    const int statusHeight = m_statusBar->sizeHint().height();
    m_statusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
    connectControls();
    load();
}

void frm财务部门对照表设置::buildLists()
{
    placedLabel(this, QStringLiteral("Ostrel软件部门设置列表"), 1935, 120)->setObjectName(QStringLiteral("Label1(0)"));
    m_systemList = new QListWidget(this);
    m_systemList->setObjectName(QStringLiteral("List1"));
    m_systemList->setGeometry(twipsRect(75, 420, 3750, 6435));
    m_packageListTitle = placedLabel(this, QString(), 7785, 120);
    m_packageListTitle->setObjectName(QStringLiteral("Label1(2)"));
    m_packageList = new QListWidget(this);
    m_packageList->setObjectName(QStringLiteral("List2"));
    m_packageList->setGeometry(twipsRect(7650, 435, 3750, 6435));
}

void frm财务部门对照表设置::buildMiddlePanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Picture1"));
    panel->setGeometry(twipsRect(3915, 60, 3690, 6810));
    QLabel *heading = placedLabel(panel, QStringLiteral("对应部门设置"), 1155, 60);
    heading->setObjectName(QStringLiteral("Label1(1)"));
    heading->setStyleSheet(QStringLiteral("color: rgb(0,0,192); font: bold 10.5pt \"微软雅黑\";"));
    buildSystemFrame(panel);
    m_packageFrame = buildPackageFrame(panel);
    buildAccountFrame(panel);
    buildButtons(panel);
}

QGroupBox *frm财务部门对照表设置::buildSystemFrame(QWidget *parent)
{
    auto *frame = new QGroupBox(QStringLiteral("Ostrel软件部门"), parent);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(twipsRect(60, 375, 3555, 1230));
    placedLabel(frame, QStringLiteral("部门代号"), 90, 360);
    placedLabel(frame, QStringLiteral("部门名称"), 90, 810);
    m_systemBoxes[0] = placedBox(frame, QStringLiteral("Text1(0)"), twipsRect(915, 300, 2505, 375));
    m_systemBoxes[1] = placedBox(frame, QStringLiteral("Text1(1)"), twipsRect(915, 750, 2505, 375));
    for (QLineEdit *box : m_systemBoxes)
        box->setReadOnly(true);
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
    m_packageBoxes[0] = placedBox(frame, QStringLiteral("Text2(0)"), twipsRect(915, 270, 2505, 375));
    m_packageBoxes[1] = placedBox(frame, QStringLiteral("Text2(1)"), twipsRect(915, 735, 2505, 375));
    m_packageBoxes[2] = placedBox(frame, QStringLiteral("Text2(2)"), twipsRect(900, 1185, 855, 375));
    m_packageBoxes[3] = placedBox(frame, QStringLiteral("Text2(3)"), twipsRect(2490, 1185, 930, 375));
    const QString table = QStringLiteral("财务部门第三方软件对照表");
    limitText(m_packageBoxes[0], table, u"对应部门代号", QStringLiteral("对应部门代号"));
    limitText(m_packageBoxes[1], table, u"对应部门名称", QStringLiteral("对应部门名称"));
    limitText(m_packageBoxes[2], table, u"itemid", QStringLiteral("账套ID"));
    limitText(m_packageBoxes[3], table, u"dealerid", QStringLiteral("客户ID"));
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
        m_accountBoxes[i] = placedBox(frame, QStringLiteral("Text3(%1)").arg(i), twipsRect(1230, tops[i], 2190, 375));
    }
    const QString table = QStringLiteral("财务部门第三方软件对照表");
    const char16_t *columns[4] = {u"银行科目代号", u"银行科目名称", u"现金科目代号", u"现金科目名称"};
    for (int i = 0; i < 4; ++i)
        limitText(m_accountBoxes[i], table, columns[i], labels[i]);
    return frame;
}

void frm财务部门对照表设置::buildButtons(QWidget *parent)
{
    m_addButton = placedButton(parent, QStringLiteral("Command2"), kBrowsingCaption, twipsRect(135, 5940, 1335, 345));
    m_saveButton = placedButton(parent, QStringLiteral("Command3"), QStringLiteral("保存对应部门"), twipsRect(2115, 5940, 1335, 345));
    m_deleteButton = placedButton(parent, QStringLiteral("Command4"), QStringLiteral("删除对应部门"), twipsRect(120, 6390, 1335, 330));
    m_exitButton = placedButton(parent, QStringLiteral("Command1"), QStringLiteral("退出"), twipsRect(2115, 6390, 1335, 345));
}

void frm财务部门对照表设置::connectControls()
{
    // By mouse or keyboard; emptying a list or its selection finds nothing selected and does nothing.
    connect(m_systemList, &QListWidget::itemSelectionChanged, this, [this] { systemDepartmentSelected(); });
    connect(m_packageList, &QListWidget::itemSelectionChanged, this, [this] { packageDepartmentSelected(); });
    connect(m_exitButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_addButton, &QPushButton::clicked, this, [this] { toggleAdding(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveMapping(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteMapping(); });
    for (int i = 0; i < 4; ++i) {
        for (QLineEdit *box : {m_packageBoxes[i], m_accountBoxes[i]}) {
            connect(box, &QLineEdit::textChanged, this, [this] { readTypedBoxes(); });
            box->installEventFilter(this);
        }
    }
}

bool frm财务部门对照表设置::run(const std::function<Outcome()> &operation)
{
    if (Presenter::run(operation, this, Presenter::FailureForm::CodedSystemHint))
        return true;
    using Field = DepartmentMappingDocument::Field;
    switch (m_document.takeRefusedField()) {
    case Field::None: break;
    case Field::SystemList: m_systemList->setFocus(); break;
    case Field::PackageList: m_packageList->setFocus(); break;
    case Field::PackageDepartmentCode: m_packageBoxes[0]->setFocus(); break;
    case Field::PackageDepartmentName: m_packageBoxes[1]->setFocus(); break;
    case Field::ItemId: m_packageBoxes[2]->setFocus(); break;
    }
    return false;
}

void frm财务部门对照表设置::load()
{
    if (!run([this] { return m_document.loadPackage(); }))
        return;
    const QString package = m_document.package();
    m_packageListTitle->setText(package + QStringLiteral("部门设置对照表"));
    m_packageListTitle->adjustSize();
    m_packageFrame->setTitle(QStringLiteral("请输入") + package + QStringLiteral("对应部门"));
    run([this] { return m_document.loadSystemDepartments(); });
    showSystemDepartments();
    run([this] { return m_document.loadPackageDepartments(); });
    showPackageDepartments();
    showForm();
}

int frm财务部门对照表设置::exec()
{
    if (closedAtLoad())
        return QDialog::Rejected;
    return QDialog::exec();
}

void frm财务部门对照表设置::showSystemDepartments()
{
    showItems(m_systemList, m_document.systemDepartments());
}

void frm财务部门对照表设置::showPackageDepartments()
{
    showItems(m_packageList, m_document.packageDepartments());
    m_systemList->clearSelection();
}

void frm财务部门对照表设置::showForm()
{
    m_showing = true;
    const DepartmentMapping &form = m_document.form();
    m_systemBoxes[0]->setText(form.departmentCode);
    m_systemBoxes[1]->setText(form.departmentName);
    const QStringList departmentValues = {form.packageDepartmentCode, form.packageDepartmentName, form.itemId,
                                          form.dealerId};
    const QStringList accountValues = {form.bankCode, form.bankName, form.cashCode, form.cashName};
    for (int i = 0; i < 4; ++i) {
        m_packageBoxes[i]->setText(departmentValues[i]);
        m_accountBoxes[i]->setText(accountValues[i]);
    }
    m_showing = false;
    m_packageBoxes[0]->setReadOnly(!m_document.adding());
    m_addButton->setText(m_document.adding() ? kAddingCaption : kBrowsingCaption);
    for (QPushButton *button : {m_addButton, m_saveButton, m_deleteButton})
        button->setEnabled(m_document.commandsEnabled());
}

void frm财务部门对照表设置::readTypedBoxes()
{
    if (m_showing)
        return;
    DepartmentMapping typed;
    typed.packageDepartmentCode = m_packageBoxes[0]->text();
    typed.packageDepartmentName = m_packageBoxes[1]->text();
    typed.itemId = m_packageBoxes[2]->text();
    typed.dealerId = m_packageBoxes[3]->text();
    typed.bankCode = m_accountBoxes[0]->text();
    typed.bankName = m_accountBoxes[1]->text();
    typed.cashCode = m_accountBoxes[2]->text();
    typed.cashName = m_accountBoxes[3]->text();
    m_document.edit(typed);
}

void frm财务部门对照表设置::systemDepartmentSelected()
{
    const std::optional<int> row = selectedRow(m_systemList);
    if (!row)
        return;
    const CodeAndName department = m_document.systemDepartments().value(*row);
    run([&] { return m_document.chooseSystemDepartment(department); });
    showForm();
}

void frm财务部门对照表设置::packageDepartmentSelected()
{
    const std::optional<int> row = selectedRow(m_packageList);
    if (!row)
        return;
    const QString code = m_document.packageDepartments().value(*row).code;
    run([&] { return m_document.choosePackageDepartment(code); });
    showForm();
}

void frm财务部门对照表设置::toggleAdding()
{
    if (m_document.adding()) {
        m_document.stopAdding();
        packageDepartmentSelected();
    } else {
        m_document.startAdding();
        systemDepartmentSelected();
    }
    showForm();
}

void frm财务部门对照表设置::saveMapping()
{
    const bool saved = run([this] {
        const Outcome outcome = m_document.save(LoginRecord.LoginUserID);
        showForm(); // behind the box: a refused insert shows the row another desk saved for the department
        return outcome;
    });
    if (!saved)
        return;
    run([this] { return m_document.loadPackageDepartments(); });
    showPackageDepartments();
}

void frm财务部门对照表设置::deleteMapping()
{
    if (!run([this] { return m_document.checkDeletion(); }) || !m_document.packageDepartmentShown())
        return;
    const QString shown = m_document.shownPackageDepartment();
    if (!MappingMessages::confirm(QStringLiteral("您确定要删除对应部门\n【%1】吗？").arg(shown)))
        return;
    if (!run([this] { return m_document.deleteShown(); }))
        return;
    MappingMessages::inform(QStringLiteral("所选对应部门【%1】删除成功！").arg(shown));
    run([this] { return m_document.loadPackageDepartments(); });
    showPackageDepartments();
    showForm();
}

// Enter in one of the first three boxes of a frame moves to the next box.
bool frm财务部门对照表设置::moveOnEnter(QObject *watched, int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    for (QLineEdit *const *boxes : {m_packageBoxes, m_accountBoxes}) {
        for (int i = 0; i < 3; ++i) {
            if (watched == boxes[i]) {
                boxes[i + 1]->setFocus();
                return true;
            }
        }
    }
    return false;
}

bool frm财务部门对照表设置::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && moveOnEnter(watched, static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void frm财务部门对照表设置::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the window: only 退出 and the close box do.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
