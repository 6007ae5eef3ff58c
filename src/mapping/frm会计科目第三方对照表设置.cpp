#include "frm会计科目第三方对照表设置.h"

#include "AccountMappingTable.h"
#include "AccountTree.h"
#include "AccountingPackages.h"
#include "CodeAndName.h"
#include "CodeKeyFilter.h"
#include "CopyTargetPanel.h"
#include "DepartmentMappingTable.h"
#include "common/LoginStatusBar.h"
#include "MappingCopy.h"
#include "MappingMessages.h"
#include "MappingReport.h"
#include "MappingReportPanel.h"
#include "NewAccount.h"
#include "NewAccountPanel.h"
#include "RowStamp.h"
#include "common/DepartmentTree.h"
#include "platform/DbError.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "session/DbConnection.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using MappingMessages::inform;
using MappingMessages::isBlank;
using MappingMessages::refuse;
using MappingMessages::showDatabaseError;

namespace {

const QString kBrowsing = QStringLiteral("新增对应科目");
const QString kAdding = QStringLiteral("取消新增科目");
const QString kHasChildren = QStringLiteral("有子科目");
const QString kNoChildren = QStringLiteral("无子科目");
const QString kChooseBoth = QStringLiteral("请选择第三方软件和会计科目部门！");
const QString kChoosePackage = QStringLiteral("请选择第三方软件!");
const QString kChooseDepartment = QStringLiteral("请选择科目部门!");
const QString kJoiner = QStringLiteral("，");

QString withoutLineBreaks(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

QString duplicateCodeMessage(const QString &code)
{
    return QStringLiteral("新增的科目代号【%1】已经存在，请重新输入！").arg(code);
}

QLineEdit *namedBox(QWidget *parent, const QString &name, bool readOnly = false)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(readOnly);
    return box;
}

QPushButton *namedButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QLabel *namedLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QTreeWidget *accountTree(QWidget *parent, const QString &name)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    return tree;
}

} // namespace

frm会计科目第三方对照表设置::frm会计科目第三方对照表设置()
{
    setObjectName(QStringLiteral("frm会计科目第三方对照表设置"));
    setWindowTitle(QStringLiteral("会计科目第三方软件对照表设置"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    resize(twipsToPixels(18000), twipsToPixels(10500));
    buildPanels();
    buildEditPanel();
    buildButtonBar();
    buildPopups();
    StatusBar1 = makeLoginStatusBar(this);
    connectControls();
    connectPopups();
    watchBoxes();
    layoutWindow();
    load();
}

void frm会计科目第三方对照表设置::buildPanels()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    Picture1->setPalette(QPalette(QColor(210, 224, 230)));
    Label1 = namedLabel(Picture1, QStringLiteral("Label1"), QStringLiteral("会计科目第三方软件对照表设置"));
    Label1->setStyleSheet(QStringLiteral("font-size: 12pt; font-weight: bold;"));
    Command11 = namedButton(Picture1, QStringLiteral("Command11"), QStringLiteral("会计科目第三方对照表"));

    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    namedLabel(Picture2, QStringLiteral("Label2(0)"), QStringLiteral("Ostrel软件会计科目列表"));
    TreeView1 = accountTree(Picture2, QStringLiteral("TreeView1"));

    Picture3 = new QWidget(this);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    namedLabel(Picture3, QStringLiteral("Label3"), QStringLiteral("会计科目第三方软件对照表设置"))
        ->setStyleSheet(QStringLiteral("font-size: 11pt; font-weight: bold;"));

    Picture4 = new QWidget(this);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Label2_1 = namedLabel(Picture4, QStringLiteral("Label2(1)"), QStringLiteral("第三方软件会计科目对照表"));
    TreeView2 = accountTree(Picture4, QStringLiteral("TreeView2"));
}

void frm会计科目第三方对照表设置::buildEditPanel()
{
    Picture5 = new QWidget(Picture3);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    auto *column = new QVBoxLayout(Picture5);
    auto *choices = new QGridLayout;
    Combo1 = new QComboBox(Picture5);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo2 = new QComboBox(Picture5);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Text5 = namedBox(Picture5, QStringLiteral("Text5"), true);
    Text7[0] = namedBox(Picture5, QStringLiteral("Text7(0)"), true);
    Text7[1] = namedBox(Picture5, QStringLiteral("Text7(1)"), true);
    choices->addWidget(new QLabel(QStringLiteral("请选择第三方软件"), Picture5), 0, 0);
    choices->addWidget(Combo1, 0, 1, 1, 3);
    choices->addWidget(new QLabel(QStringLiteral("请选择MIS部门"), Picture5), 1, 0);
    choices->addWidget(Combo2, 1, 1, 1, 3);
    choices->addWidget(new QLabel(QStringLiteral("对应部门"), Picture5), 2, 0);
    choices->addWidget(Text5, 2, 1, 1, 3);
    choices->addWidget(new QLabel(QStringLiteral("账套ID"), Picture5), 3, 0);
    choices->addWidget(Text7[0], 3, 1);
    choices->addWidget(new QLabel(QStringLiteral("客户ID"), Picture5), 3, 2);
    choices->addWidget(Text7[1], 3, 3);
    column->addLayout(choices);
    column->addWidget(Frame2 = buildAccountFrame());
    column->addWidget(Frame1 = buildPackageAccountFrame());
    Picture5->setFixedSize(twipsToPixels(7200), Picture5->sizeHint().height());
}

// A frame of three boxes: code, name and parent code of one account.
QGroupBox *frm会计科目第三方对照表设置::accountBoxes(const QString &title, const QString &frameName, QLineEdit **boxes,
                                                   const QString &boxName, bool readOnly)
{
    auto *frame = new QGroupBox(title, Picture5);
    frame->setObjectName(frameName);
    auto *form = new QFormLayout(frame);
    const QStringList labels = {QStringLiteral("科目代号"), QStringLiteral("科目名称"), QStringLiteral("上级科目代号")};
    for (int i = 0; i < 3; ++i) {
        boxes[i] = namedBox(frame, QStringLiteral("%1(%2)").arg(boxName).arg(i), readOnly);
        form->addRow(labels[i], boxes[i]);
    }
    return frame;
}

QGroupBox *frm会计科目第三方对照表设置::buildAccountFrame()
{
    return accountBoxes(QStringLiteral("Ostrel软件会计科目信息"), QStringLiteral("Frame2"), Text1, QStringLiteral("Text1"), true);
}

QGroupBox *frm会计科目第三方对照表设置::buildPackageAccountFrame()
{
    QGroupBox *frame = accountBoxes(QStringLiteral("输入第三方软件对应科目信息"), QStringLiteral("Frame1"), Text2,
                                    QStringLiteral("Text2"), false);
    auto *form = static_cast<QFormLayout *>(frame->layout());
    Text2_3 = new QPlainTextEdit(frame);
    Text2_3->setObjectName(QStringLiteral("Text2(3)"));
    Text2_3->setFixedHeight(twipsToPixels(1200));
    form->addRow(QStringLiteral("备注"), Text2_3);
    auto *buttons = new QHBoxLayout;
    Command5 = namedButton(frame, QStringLiteral("Command5"), kBrowsing);
    Command1 = namedButton(frame, QStringLiteral("Command1"), QStringLiteral("保存对应科目"));
    Command2 = namedButton(frame, QStringLiteral("Command2"), QStringLiteral("删除对应科目"));
    for (QPushButton *b : {Command5, Command1, Command2})
        buttons->addWidget(b);
    form->addRow(buttons);
    return frame;
}

void frm会计科目第三方对照表设置::buildButtonBar()
{
    Picture6 = new QWidget(Picture3);
    Picture6->setObjectName(QStringLiteral("Picture6"));
    Picture6->setFixedHeight(twipsToPixels(600));
    auto *row = new QHBoxLayout(Picture6);
    Command3 = namedButton(Picture6, QStringLiteral("Command3"), QStringLiteral("复制科目对照表到其他部门"));
    Command7 = namedButton(Picture6, QStringLiteral("Command7"), QStringLiteral("第三方软件新增会计科目"));
    Command10 = namedButton(Picture6, QStringLiteral("Command10"), QStringLiteral("部门科目对照表"));
    Command4 = namedButton(Picture6, QStringLiteral("Command4"), QStringLiteral("退出"));
    for (QPushButton *b : {Command3, Command7, Command10})
        row->addWidget(b);
    row->addStretch();
    row->addWidget(Command4);
}

void frm会计科目第三方对照表设置::buildPopups()
{
    Picture7 = new CopyTargetPanel(this);
    Picture8 = new NewAccountPanel(this);
    Picture9 = new MappingReportPanel(this);
    Picture10 = new QFrame(this);
    Picture10->setObjectName(QStringLiteral("Picture10"));
    Picture10->setFrameShape(QFrame::Box);
    Picture10->setAutoFillBackground(true);
    Picture10->setPalette(QPalette(QColor(255, 192, 192)));
    Picture10->resize(twipsToPixels(4500), twipsToPixels(900));
    Label5 = namedLabel(Picture10, QStringLiteral("Label5"), QStringLiteral("正在复制科目,请稍等......"));
    Label5->setStyleSheet(QStringLiteral("font: bold 12pt;"));
    Label5->setGeometry(Picture10->rect());
    Label5->setAlignment(Qt::AlignCenter);
    Picture10->hide();
}

void frm会计科目第三方对照表设置::connectControls()
{
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1_NodeClick(); });
    connect(TreeView2, &QTreeWidget::itemClicked, this, [this] { TreeView2_NodeClick(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
}

void frm会计科目第三方对照表设置::connectPopups()
{
    connect(Picture7->Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Picture7->Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Picture8->Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Picture8->Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Picture7->closeIcon(), &QToolButton::clicked, this, [this] { Image1_Click(0); });
    connect(Picture8->closeIcon(), &QToolButton::clicked, this, [this] { Image1_Click(1); });
    connect(Picture9->closeIcon(), &QToolButton::clicked, this, [this] { Image1_Click(2); });
}

void frm会计科目第三方对照表设置::watchBoxes()
{
    Picture1->installEventFilter(this);
    Text2[0]->installEventFilter(this);
    for (QLineEdit *box : Picture8->Text3)
        box->installEventFilter(this);
    for (QLineEdit *box : Picture8->Text4)
        box->installEventFilter(this);
}

bool frm会计科目第三方对照表设置::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Picture1 && event->type() == QEvent::Resize)
        layoutTopBar();
    if (event->type() == QEvent::KeyPress)
        return filterKey(watched, static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::FocusOut)
        checkOnLeaving(watched, static_cast<QFocusEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

bool frm会计科目第三方对照表设置::filterKey(QObject *watched, QKeyEvent *event)
{
    const int key = CodeKeyFilter::typedKey(event);
    if (key == 0)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (watched == Picture8->Text3[i])
            return Text3_KeyPress(i, key) == 0;
        if (watched == Picture8->Text4[i])
            return Text4_KeyPress(i, key) == 0;
    }
    return false;
}

void frm会计科目第三方对照表设置::checkOnLeaving(QObject *watched, QFocusEvent *event)
{
    // A message box or menu taking the focus is not the user leaving the box.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (watched == Text2[0])
        Text2_LostFocus(0);
    else if (watched == Picture8->Text3[0])
        Text3_LostFocus(0);
    else if (watched == Picture8->Text4[0])
        Text4_LostFocus(0);
}

void frm会计科目第三方对照表设置::load()
{
    LoadAccountTree();
    if (!LoadPackageList()) {
        m_closedAtLoad = true;
        // Closes once its opener has shown it; inside the main window the frame goes too.
        QTimer::singleShot(0, this, [this] { closeWithFrame(this); });
        return;
    }
    LoadDepartmentList();
    clearAccountBoxes();
    clearPackageAccountBoxes();
    Text5->clear();
    Text7[0]->clear();
    Text7[1]->clear();
    Frame1->setEnabled(false);
}

bool frm会计科目第三方对照表设置::LoadPackageList()
{
    QStringList names;
    try {
        names = AccountingPackages::names(DBConnection());
    } catch (const DbError &e) {
        showDatabaseError(e);
        return true;
    }
    if (names.isEmpty()) {
        inform(MappingMessages::kNoPackage);
        return false;
    }
    Combo1->clear();
    Combo1->addItems(names);
    Combo1->setCurrentIndex(0);
    Combo1_Click();
    return true;
}

void frm会计科目第三方对照表设置::LoadDepartmentList()
{
    Combo2->clear();
    try {
        for (const DepartmentTree::Row &row : DepartmentTree::readCurrent(DBConnection(), DepartmentTree::Order::ByCode))
            Combo2->addItem(CodeAndName{row.code, row.name}.text());
    } catch (const DbError &e) {
        showDatabaseError(e);
    }
    Combo2->setCurrentIndex(-1);
}

void frm会计科目第三方对照表设置::LoadAccountTree()
{
    try {
        AccountTree::fill(TreeView1, AccountTree::systemAccounts(DBConnection()));
    } catch (const DbError &e) {
        showDatabaseError(e);
    }
}

void frm会计科目第三方对照表设置::LoadPackageAccountTree()
{
    Label2_1->setText(QStringLiteral("【%1 %2】会计科目对照表").arg(package(), departmentName()));
    Label2_1->adjustSize();
    try {
        AccountTree::fill(TreeView2, AccountTree::packageAccounts(DBConnection(), package(), departmentCode()));
    } catch (const DbError &e) {
        showDatabaseError(e);
    }
}

QString frm会计科目第三方对照表设置::package() const
{
    return Combo1->currentText();
}

QString frm会计科目第三方对照表设置::departmentCode() const
{
    return CodeAndName::split(Combo2->currentText()).code;
}

QString frm会计科目第三方对照表设置::departmentName() const
{
    return CodeAndName::split(Combo2->currentText()).name;
}

bool frm会计科目第三方对照表设置::packageAndDepartmentChosen() const
{
    return Combo1->currentIndex() >= 0 && Combo2->currentIndex() >= 0;
}

bool frm会计科目第三方对照表设置::addingMode() const
{
    return Command5->text() == kAdding;
}

void frm会计科目第三方对照表设置::setAddingMode(bool adding)
{
    Command5->setText(adding ? kAdding : kBrowsing);
}

void frm会计科目第三方对照表设置::clearAccountBoxes()
{
    for (QLineEdit *box : Text1)
        box->clear();
}

void frm会计科目第三方对照表设置::clearPackageAccountBoxes()
{
    for (QLineEdit *box : Text2)
        box->clear();
    Text2_3->clear();
}

void frm会计科目第三方对照表设置::fillPackageAccountBoxes(const AccountMapping &mapping)
{
    Text2[0]->setText(mapping.packageCode);
    Text2[1]->setText(mapping.packageName);
    Text2[2]->setText(mapping.packageParent);
    Text2_3->setPlainText(mapping.remark);
}

void frm会计科目第三方对照表设置::Combo1_Click()
{
    Frame1->setTitle(QStringLiteral("输入【%1】对应科目信息").arg(package()));
    if (Combo2->currentIndex() < 0)
        return;
    showDepartmentMapping();
    LoadPackageAccountTree();
}

void frm会计科目第三方对照表设置::Combo2_Click()
{
    if (Combo1->currentIndex() < 0)
        return;
    showDepartmentMapping();
    LoadPackageAccountTree();
}

void frm会计科目第三方对照表设置::showDepartmentMapping()
{
    Text5->clear();
    Text7[0]->clear();
    Text7[1]->clear();
    try {
        const auto mapping = DepartmentMappingTable::first(DBConnection(), package(), departmentCode());
        if (!mapping)
            return;
        Text5->setText(CodeAndName{mapping->packageDepartmentCode, mapping->packageDepartmentName}.text());
        Text7[0]->setText(mapping->itemId);
        Text7[1]->setText(mapping->dealerId);
    } catch (const DbError &e) {
        showDatabaseError(e);
    }
}

void frm会计科目第三方对照表设置::TreeView1_NodeClick()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (TreeView1->topLevelItemCount() == 0 || !node)
        return;
    if (!packageAndDepartmentChosen()) {
        inform(kChooseBoth);
        return;
    }
    clearAccountBoxes();
    clearPackageAccountBoxes();
    Text2[0]->setReadOnly(false);
    const QString code = AccountTree::codeOf(node);
    try {
        if (const auto account = AccountTree::systemAccount(DBConnection(), code)) {
            Text1[0]->setText(account->code);
            Text1[1]->setText(account->name);
            Text1[2]->setText(account->parent);
        }
        const auto mapping = AccountMappingTable::ofAccount(DBConnection(), package(), departmentCode(), code);
        if (mapping) {
            Text2[0]->setReadOnly(true);
            fillPackageAccountBoxes(*mapping);
        }
        setAddingMode(!mapping);
    } catch (const DbError &e) {
        showDatabaseError(e);
        return;
    }
    AccountTree::highlight(TreeView1, node);
    Frame1->setEnabled(true);
}

void frm会计科目第三方对照表设置::TreeView2_NodeClick()
{
    QTreeWidgetItem *node = TreeView2->currentItem();
    if (TreeView2->topLevelItemCount() == 0 || !node)
        return;
    const QString code = AccountTree::codeOf(node);
    if (addingMode()) {
        // The package account clicked becomes the parent of the one being entered.
        Text2[2]->setText(code);
        return;
    }
    clearAccountBoxes();
    clearPackageAccountBoxes();
    Text2[0]->setReadOnly(true);
    Command2->setProperty("tag", node->childCount() > 0 ? kHasChildren : kNoChildren);
    try {
        const QList<AccountMapping> rows =
            AccountMappingTable::ofPackageAccount(DBConnection(), package(), departmentCode(), code);
        for (int i = 0; i < rows.size(); ++i) {
            const QStringList values = {rows[i].accountCode, rows[i].accountName, rows[i].accountParent};
            for (int f = 0; f < 3; ++f)
                Text1[f]->setText(i == 0 ? values[f] : Text1[f]->text() + kJoiner + values[f]);
            fillPackageAccountBoxes(rows[i]);
        }
    } catch (const DbError &e) {
        showDatabaseError(e);
        return;
    }
    AccountTree::highlight(TreeView2, node);
    setAddingMode(false);
    Frame1->setEnabled(true);
}

bool frm会计科目第三方对照表设置::savingChecksPass()
{
    if (Combo1->currentIndex() < 0)
        return refuse(kChoosePackage, Combo1);
    if (Combo2->currentIndex() < 0)
        return refuse(kChooseDepartment, Combo2);
    if (isBlank(Text1[0]))
        return refuse(QStringLiteral("请选择Ostrel软件会计科目!"), TreeView1);
    if (isBlank(Text2[0]))
        return refuse(QStringLiteral("输入【%1】对应科目代号!").arg(package()), Text2[0]);
    if (isBlank(Text2[1]))
        return refuse(QStringLiteral("输入【%1】对应科目名称!").arg(package()), Text2[1]);
    const QString parent = Text2[2]->text().trimmed();
    if (!parent.isEmpty() && parent.size() >= Text2[0]->text().size())
        return refuse(QStringLiteral("上级科目代号长度出错!\n(上级科目长度应小于科目代号长度!)"), Text2[2]);
    return true;
}

bool frm会计科目第三方对照表设置::mappingIsNew()
{
    if (Text2[0]->text().isEmpty())
        return true;
    try {
        if (!AccountMappingTable::hasMapping(DBConnection(), package(), departmentCode(), Text2[0]->text(), Text1[0]->text()))
            return true;
    } catch (const DbError &e) {
        showDatabaseError(e);
        return false;
    }
    return refuse(QStringLiteral("对应科目代号【%1】已经存在，请重新输入！").arg(Text2[0]->text()), Text2[0]);
}

// The account click offers adding only for an account without a mapping, but
// the package or department may have been changed since.
bool frm会计科目第三方对照表设置::accountIsUnmapped()
{
    try {
        if (!AccountMappingTable::hasAccount(DBConnection(), package(), departmentCode(), Text1[0]->text()))
            return true;
    } catch (const DbError &e) {
        showDatabaseError(e);
        return false;
    }
    return refuse(QStringLiteral("Ostrel软件会计科目【%1】已经有对应科目，不能再新增！").arg(Text1[0]->text()), TreeView1);
}

bool frm会计科目第三方对照表设置::saveMapping()
{
    const CodeAndName packageDepartment = CodeAndName::split(Text5->text());
    try {
        if (addingMode()) {
            const AccountMapping row{package(), departmentCode(), departmentName(), Text1[0]->text(), Text1[1]->text(),
                                     Text1[2]->text(), Text2[0]->text(), Text2[1]->text(), Text2[2]->text(),
                                     withoutLineBreaks(Text2_3->toPlainText()), packageDepartment.code,
                                     packageDepartment.name};
            AccountMappingTable::insert(DBConnection(), row, RowStamp::toTheMinute());
        } else if (AccountMappingTable::updatePackageAccount(DBConnection(), package(), departmentCode(),
                                                             Text2[0]->text(), Text2[1]->text(), Text2[2]->text(),
                                                             RowStamp::toTheMinute()) == 0) {
            inform(QStringLiteral("对应科目【%1】不存在，没有保存任何修改！").arg(Text2[0]->text()));
            return false;
        }
    } catch (const DbError &e) {
        showDatabaseError(e);
        return false;
    }
    return true;
}

void frm会计科目第三方对照表设置::Command1_Click()
{
    if (!savingChecksPass())
        return;
    // Checked against the package and department chosen now: another user may
    // have saved meanwhile, and the choice may have changed since adding began.
    if (addingMode() && (!mappingIsNew() || !accountIsUnmapped()))
        return;
    if (!saveMapping())
        return;
    setAddingMode(false);
    Text2[0]->setReadOnly(true);
    LoadPackageAccountTree();
}

bool frm会计科目第三方对照表设置::packageAccountHasChildren(const QString &code) const
{
    // Read from the tree as it stands: the shown account may come from either tree.
    for (QTreeWidgetItem *node : AccountTree::nodes(TreeView2)) {
        if (AccountTree::codeOf(node) == code)
            return node->childCount() > 0;
    }
    return false;
}

void frm会计科目第三方对照表设置::Command2_Click()
{
    if (addingMode()) {
        inform(QStringLiteral("当前是在新增对应科目状态，不能进行删除操作！"));
        return;
    }
    const QString code = Text2[0]->text();
    Command2->setProperty("tag", packageAccountHasChildren(code) ? kHasChildren : kNoChildren);
    if (Command2->property("tag").toString() == kHasChildren) {
        inform(QStringLiteral("所选科目含有子科目，不能进行删除操作！"));
        return;
    }
    if (code.isEmpty())
        return;
    const QString shown = code + u' ' + Text2[1]->text();
    if (!MappingMessages::confirm(QStringLiteral("您确定要删除对应科目\n【%1】吗？").arg(shown)))
        return;
    try {
        AccountMappingTable::removePackageAccount(DBConnection(), package(), departmentCode(), code);
    } catch (const DbError &e) {
        showDatabaseError(e);
        return;
    }
    inform(QStringLiteral("所选科目【%1】删除成功！").arg(shown));
    LoadPackageAccountTree();
    clearAccountBoxes();
    clearPackageAccountBoxes();
    Text2[0]->setReadOnly(true);
}

void frm会计科目第三方对照表设置::Command5_Click()
{
    if (!addingMode()) {
        setAddingMode(true);
        Text2[0]->setReadOnly(false);
        if (TreeView1->topLevelItemCount() > 0)
            TreeView1_NodeClick();
        else
            clearAccountBoxes(); // a mapping is only ever added for one chosen account
        return;
    }
    setAddingMode(false);
    Text2[0]->setReadOnly(true);
    if (TreeView2->topLevelItemCount() > 0)
        TreeView2_NodeClick();
}

void frm会计科目第三方对照表设置::Command7_Click()
{
    if (!packageAndDepartmentChosen()) {
        inform(kChooseBoth);
        return;
    }
    Picture5->setEnabled(false);
    Picture6->setEnabled(false);
    Picture8->move(Picture5->mapTo(this, QPoint(0, 0)));
    Picture8->show();
    Picture8->raise();
    for (QLineEdit *box : Picture8->Text3)
        box->clear();
    Picture8->Text3_3->clear();
    for (QLineEdit *box : Picture8->Text4)
        box->clear();
    Picture8->Text6[0]->setText(Combo2->currentText());
    Picture8->Text6[1]->setText(Text5->text());
}

void frm会计科目第三方对照表设置::Command9_Click()
{
    Picture8->hide();
    Picture6->setEnabled(true);
    Picture5->setEnabled(true);
}

bool frm会计科目第三方对照表设置::newAccountChecksPass()
{
    NewAccountPanel *p = Picture8;
    if (isBlank(p->Text3[0]))
        return refuse(QStringLiteral("请输入第三方软件会计科目代号！"), p->Text3[0]);
    if (isBlank(p->Text3[1]))
        return refuse(QStringLiteral("请输入第三方软件会计科目名称！"), p->Text3[1]);
    if (isBlank(p->Text4[0]))
        return refuse(QStringLiteral("请输入Ostrel软件会计科目代号！"), p->Text4[0]);
    if (isBlank(p->Text4[1]))
        return refuse(QStringLiteral("请输入Ostrel软件会计科目名称！"), p->Text4[1]);
    return true;
}

bool frm会计科目第三方对照表设置::packageCodeIsNew()
{
    QLineEdit *box = Picture8->Text3[0];
    if (box->text().isEmpty())
        return true;
    try {
        if (!AccountMappingTable::hasPackageAccount(DBConnection(), package(), departmentCode(), box->text()))
            return true;
    } catch (const DbError &e) {
        showDatabaseError(e);
        return false;
    }
    return refuse(duplicateCodeMessage(box->text()), box);
}

bool frm会计科目第三方对照表设置::accountCodeIsNew()
{
    QLineEdit *box = Picture8->Text4[0];
    if (box->text().isEmpty())
        return true;
    try {
        if (AccountMappingTable::hasAccount(DBConnection(), package(), departmentCode(), box->text()))
            return refuse(duplicateCodeMessage(box->text()), box);
        // The chart takes each code once, whatever the mappings say.
        if (NewAccount::chartHolds(DBConnection(), box->text()))
            return refuse(QStringLiteral("Ostrel软件会计科目代号【%1】已经存在，请重新输入！").arg(box->text()), box);
    } catch (const DbError &e) {
        showDatabaseError(e);
        return false;
    }
    return true;
}

void frm会计科目第三方对照表设置::Command8_Click()
{
    if (!newAccountChecksPass() || !packageCodeIsNew() || !accountCodeIsNew())
        return;
    saveNewAccount();
}

void frm会计科目第三方对照表设置::saveNewAccount()
{
    NewAccountPanel *p = Picture8;
    const CodeAndName packageDepartment = CodeAndName::split(p->Text6[1]->text());
    const AccountMapping row{package(), departmentCode(), departmentName(), p->Text4[0]->text(), p->Text4[1]->text(),
                             p->Text4[2]->text(), p->Text3[0]->text(), p->Text3[1]->text(), p->Text3[2]->text(),
                             withoutLineBreaks(p->Text3_3->toPlainText()), packageDepartment.code,
                             packageDepartment.name};
    try {
        if (!NewAccount::save(DBConnection(), row, RowStamp::toTheMinute())) {
            refuse(QStringLiteral("Ostrel软件会计科目代号【%1】已经存在，请重新输入！").arg(row.accountCode), p->Text4[0]);
            return;
        }
    } catch (const DbError &e) {
        showDatabaseError(e);
        return;
    }
    inform(QStringLiteral("第三方软件新增科目保存成功!"));
    LoadAccountTree();
    LoadPackageAccountTree();
    Command9_Click();
}

int frm会计科目第三方对照表设置::Text3_KeyPress(int index, int key)
{
    if (key == 13) {
        if (index < 2)
            Picture8->Text3[index + 1]->setFocus();
        else
            Picture8->Text3_3->setFocus();
        return 0;
    }
    return index == 0 || index == 2 ? CodeKeyFilter::filter(key) : key;
}

int frm会计科目第三方对照表设置::Text4_KeyPress(int index, int key)
{
    if (key == 13) {
        if (index >= 2)
            return key;
        Picture8->Text4[index + 1]->setFocus();
        return 0;
    }
    return index == 0 || index == 2 ? CodeKeyFilter::filter(key) : key;
}

void frm会计科目第三方对照表设置::Text2_LostFocus(int index)
{
    if (!addingMode())
        return;
    if (Combo1->currentIndex() < 0) {
        refuse(kChoosePackage, Combo1);
        return;
    }
    if (Combo2->currentIndex() < 0) {
        refuse(kChooseDepartment, Combo2);
        return;
    }
    if (index == 0)
        mappingIsNew();
}

void frm会计科目第三方对照表设置::Text3_LostFocus(int index)
{
    if (index == 0)
        packageCodeIsNew();
}

void frm会计科目第三方对照表设置::Text4_LostFocus(int index)
{
    if (index == 0)
        accountCodeIsNew();
}

void frm会计科目第三方对照表设置::Command3_Click()
{
    if (TreeView2->topLevelItemCount() == 0)
        return;
    LoadCopyTargetList();
    const QPoint button = Command3->mapTo(this, QPoint(0, 0));
    Picture7->move(button.x(), button.y() - twipsToPixels(15) - Picture7->height());
    Picture7->setVisible(!Picture7->isVisible());
    Picture7->raise();
}

void frm会计科目第三方对照表设置::LoadCopyTargetList()
{
    QListWidget *list = Picture7->List1;
    list->clear();
    Picture7->Check1->setChecked(false);
    try {
        for (const MappingCopy::Target &target : MappingCopy::targets(DBConnection(), departmentCode())) {
            auto *item = new QListWidgetItem(target.itemText(), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            item->setData(CopyTargetPanel::kCodeRole, target.code);
            item->setData(CopyTargetPanel::kNameRole, target.name);
        }
    } catch (const DbError &e) {
        showDatabaseError(e);
    }
}

void frm会计科目第三方对照表设置::Check1_Click()
{
    const Qt::CheckState state = Picture7->Check1->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < Picture7->List1->count(); ++i)
        Picture7->List1->item(i)->setCheckState(state);
}

void frm会计科目第三方对照表设置::Command6_Click()
{
    QList<CodeAndName> targets;
    for (int i = 0; i < Picture7->List1->count(); ++i) {
        const QListWidgetItem *item = Picture7->List1->item(i);
        if (item->checkState() == Qt::Checked)
            targets.append({item->data(CopyTargetPanel::kCodeRole).toString(),
                            item->data(CopyTargetPanel::kNameRole).toString()});
    }
    if (targets.isEmpty()) {
        inform(QStringLiteral("请勾选部门！"));
        return;
    }
    if (!MappingMessages::confirm(
            QStringLiteral("您确定要将【%1】部门\n会计科目应用到您所勾选的部门？").arg(Combo2->currentText())))
        return;
    copyToTargets(targets);
}

void frm会计科目第三方对照表设置::copyToTargets(const QList<CodeAndName> &targets)
{
    // Taken once: the lists are locked while the copy runs.
    const QString source = departmentCode();
    const QString sourcePackage = package();
    QList<AccountMapping> sourceRows;
    try {
        sourceRows = AccountMappingTable::currentOfDepartment(DBConnection(), sourcePackage, source);
    } catch (const DbError &e) {
        showDatabaseError(e);
        return;
    }
    if (sourceRows.isEmpty()) {
        inform(QStringLiteral("【%1】部门没有会计科目对照表，不能复制！").arg(Combo2->currentText()));
        return;
    }
    showWaitState(true);
    const RowStamp stamp = RowStamp::toTheSecond();
    for (const CodeAndName &target : targets) {
        if (target.code == source)
            continue;
        try {
            MappingCopy::copyTo(DBConnection(), sourcePackage, sourceRows, target.code, target.name, stamp);
        } catch (const DbError &e) {
            showWaitState(false);
            showDatabaseError(e);
            return;
        }
        QApplication::processEvents();
    }
    showWaitState(false);
    inform(QStringLiteral("科目复制完成！"));
}

void frm会计科目第三方对照表设置::showWaitState(bool waiting)
{
    Picture6->setEnabled(!waiting);
    Combo1->setEnabled(!waiting);
    Combo2->setEnabled(!waiting);
    if (!waiting) {
        Picture10->hide();
        QApplication::restoreOverrideCursor();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Picture7->hide();
    Picture10->move((width() - Picture10->width()) / 2, (height() - Picture10->height()) / 2);
    Picture10->show();
    Picture10->raise();
    QApplication::processEvents();
}

void frm会计科目第三方对照表设置::Command10_Click()
{
    if (Combo1->currentIndex() < 0) {
        refuse(kChoosePackage, Combo1);
        return;
    }
    if (Combo2->currentIndex() < 0) {
        refuse(kChooseDepartment, Combo2);
        return;
    }
    Picture9->placeOver(Picture3->geometry());
    Picture9->show();
    Picture9->raise();
    FlexGrid *grid = Picture9->MSFlexGrid1;
    grid->setRows(grid->fixedRows());
    QApplication::processEvents();
    try {
        MappingReport::fill(grid, DBConnection(), package(), departmentCode(), font());
    } catch (const DbError &e) {
        showDatabaseError(e);
    }
}

void frm会计科目第三方对照表设置::Image1_Click(int index)
{
    if (index == 0)
        Picture7->hide();
    else if (index == 1)
        Command9_Click();
    else if (index == 2)
        Picture9->hide();
}

void frm会计科目第三方对照表设置::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutWindow();
}

void frm会计科目第三方对照表设置::layoutTopBar()
{
    Label1->adjustSize();
    Command11->adjustSize();
    Label1->move(twipsToPixels(120), (Picture1->height() - Label1->height()) / 2);
    Command11->move(Picture1->width() - Label1->x() - Command11->width(), (Picture1->height() - Command11->height()) / 2);
}

void frm会计科目第三方对照表设置::layoutWindow()
{
    const int width = this->width();
    const int barHeight = twipsToPixels(600);
    const int statusHeight = StatusBar1->sizeHint().height();
    const int top = barHeight;
    const int panelHeight = std::max(0, height() - barHeight - statusHeight);
    const int third = width / 3;
    Picture1->setGeometry(0, 0, width, barHeight);
    StatusBar1->setGeometry(0, height() - statusHeight, width, statusHeight);
    // Two ninths of the width for each tree, five for the middle panel.
    Picture2->setGeometry(twipsToPixels(15), top, third - third / 3, panelHeight);
    Picture3->setGeometry(Picture2->x() + Picture2->width(), top, third + 2 * (third / 3), panelHeight);
    Picture4->setGeometry(Picture3->x() + Picture3->width() + twipsToPixels(30), top, Picture2->width(), panelHeight);

    const int treeTop = twipsToPixels(420);
    auto *label20 = Picture2->findChild<QLabel *>(QStringLiteral("Label2(0)"));
    label20->adjustSize();
    label20->move(Picture2->width() - label20->width() - twipsToPixels(210), twipsToPixels(90));
    TreeView1->setGeometry(twipsToPixels(30), treeTop, std::max(0, Picture2->width() - twipsToPixels(90)),
                           std::max(0, Picture2->height() - treeTop - twipsToPixels(90)));

    auto *label3 = Picture3->findChild<QLabel *>(QStringLiteral("Label3"));
    label3->adjustSize();
    label3->move((Picture3->width() - label3->width()) / 2, twipsToPixels(90));
    Picture5->move((Picture3->width() - Picture5->width()) / 2, (Picture3->height() - Picture5->height()) / 2);
    Picture6->setGeometry(0, Picture3->height() - Picture6->height(), Picture3->width(), Picture6->height());

    Label2_1->adjustSize();
    Label2_1->move(twipsToPixels(120), twipsToPixels(90));
    TreeView2->setGeometry(twipsToPixels(30), treeTop, std::max(0, Picture4->width() - twipsToPixels(150)),
                           std::max(0, Picture4->height() - treeTop - twipsToPixels(90)));
}
