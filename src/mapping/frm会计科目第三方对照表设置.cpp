#include "frm会计科目第三方对照表设置.h"

#include "AccountTreeWidget.h"
#include "CodeKeyFilter.h"
#include "CopyTargetPanel.h"
#include "MappingBoxes.h"
#include "mapping/core/MappingMessages.h"
#include "MappingReportPanel.h"
#include "NewAccountPanel.h"
#include "common/LoginStatusBar.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "session/core/LoginRecord.h"
#include "session/Presenter.h"
#include "ui/RowChoice.h"
#include "ui/TextLimit.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using MappingMessages::inform;

namespace {

const QString kBrowsing = QStringLiteral("新增对应科目");
const QString kAdding = QStringLiteral("取消新增科目");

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

// The code of the tree's selected node; nothing when the tree has no node.
std::optional<QString> selectedCode(const QTreeWidget *tree)
{
    if (tree->topLevelItemCount() == 0 || !tree->currentItem())
        return std::nullopt;
    return AccountTree::codeOf(tree->currentItem());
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
    m_statusBar = makeLoginStatusBar(this);
    connectControls();
    connectPopups();
    watchBoxes();
    layoutWindow();
    load();
}

void frm会计科目第三方对照表设置::buildPanels()
{
    m_topBar = new QWidget(this);
    m_topBar->setObjectName(QStringLiteral("Picture1"));
    m_topBar->setAutoFillBackground(true);
    m_topBar->setPalette(QPalette(QColor(210, 224, 230)));
    m_title = namedLabel(m_topBar, QStringLiteral("Label1"), QStringLiteral("会计科目第三方软件对照表设置"));
    m_title->setStyleSheet(QStringLiteral("font-size: 12pt; font-weight: bold;"));
    m_captionButton = namedButton(m_topBar, QStringLiteral("Command11"), QStringLiteral("会计科目第三方对照表"));

    m_accountPanel = new QWidget(this);
    m_accountPanel->setObjectName(QStringLiteral("Picture2"));
    namedLabel(m_accountPanel, QStringLiteral("Label2(0)"), QStringLiteral("Ostrel软件会计科目列表"));
    m_accountTree = accountTree(m_accountPanel, QStringLiteral("TreeView1"));

    m_middlePanel = new QWidget(this);
    m_middlePanel->setObjectName(QStringLiteral("Picture3"));
    namedLabel(m_middlePanel, QStringLiteral("Label3"), QStringLiteral("会计科目第三方软件对照表设置"))
        ->setStyleSheet(QStringLiteral("font-size: 11pt; font-weight: bold;"));

    m_packageAccountPanel = new QWidget(this);
    m_packageAccountPanel->setObjectName(QStringLiteral("Picture4"));
    m_packageTreeTitle = namedLabel(m_packageAccountPanel, QStringLiteral("Label2(1)"), QStringLiteral("第三方软件会计科目对照表"));
    m_packageAccountTree = accountTree(m_packageAccountPanel, QStringLiteral("TreeView2"));
}

void frm会计科目第三方对照表设置::buildEditPanel()
{
    m_editPanel = new QWidget(m_middlePanel);
    m_editPanel->setObjectName(QStringLiteral("Picture5"));
    auto *column = new QVBoxLayout(m_editPanel);
    auto *choices = new QGridLayout;
    m_packageChoice = new QComboBox(m_editPanel);
    m_packageChoice->setObjectName(QStringLiteral("Combo1"));
    m_departmentChoice = new QComboBox(m_editPanel);
    m_departmentChoice->setObjectName(QStringLiteral("Combo2"));
    m_packageDepartmentBox = namedBox(m_editPanel, QStringLiteral("Text5"), true);
    m_idBoxes[0] = namedBox(m_editPanel, QStringLiteral("Text7(0)"), true);
    m_idBoxes[1] = namedBox(m_editPanel, QStringLiteral("Text7(1)"), true);
    choices->addWidget(new QLabel(QStringLiteral("请选择第三方软件"), m_editPanel), 0, 0);
    choices->addWidget(m_packageChoice, 0, 1, 1, 3);
    choices->addWidget(new QLabel(QStringLiteral("请选择MIS部门"), m_editPanel), 1, 0);
    choices->addWidget(m_departmentChoice, 1, 1, 1, 3);
    choices->addWidget(new QLabel(QStringLiteral("对应部门"), m_editPanel), 2, 0);
    choices->addWidget(m_packageDepartmentBox, 2, 1, 1, 3);
    choices->addWidget(new QLabel(QStringLiteral("账套ID"), m_editPanel), 3, 0);
    choices->addWidget(m_idBoxes[0], 3, 1);
    choices->addWidget(new QLabel(QStringLiteral("客户ID"), m_editPanel), 3, 2);
    choices->addWidget(m_idBoxes[1], 3, 3);
    column->addLayout(choices);
    column->addWidget(buildAccountFrame());
    column->addWidget(m_packageAccountFrame = buildPackageAccountFrame());
    m_editPanel->setFixedSize(twipsToPixels(7200), m_editPanel->sizeHint().height());
}

// A frame of three boxes: code, name and parent code of one account.
QGroupBox *frm会计科目第三方对照表设置::accountBoxes(const QString &title, const QString &frameName, QLineEdit **boxes,
                                                   const QString &boxName, bool readOnly)
{
    auto *frame = new QGroupBox(title, m_editPanel);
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
    return accountBoxes(QStringLiteral("Ostrel软件会计科目信息"), QStringLiteral("Frame2"), m_accountBoxes, QStringLiteral("Text1"), true);
}

QGroupBox *frm会计科目第三方对照表设置::buildPackageAccountFrame()
{
    QGroupBox *frame = accountBoxes(QStringLiteral("输入第三方软件对应科目信息"), QStringLiteral("Frame1"), m_packageAccountBoxes,
                                    QStringLiteral("Text2"), false);
    auto *form = static_cast<QFormLayout *>(frame->layout());
    m_remarkBox = new QPlainTextEdit(frame);
    m_remarkBox->setObjectName(QStringLiteral("Text2(3)"));
    m_remarkBox->setTabChangesFocus(true); // Tab goes on, and no tab is stored in a remark
    m_remarkBox->setFixedHeight(twipsToPixels(1200));
    form->addRow(QStringLiteral("备注"), m_remarkBox);
    const QString table = QStringLiteral("财务科目第三方软件对照表");
    limitText(m_packageAccountBoxes[0], table, u"第三方科目代号", QStringLiteral("第三方科目代号"));
    limitText(m_packageAccountBoxes[1], table, u"第三方科目名称", QStringLiteral("第三方科目名称"));
    limitText(m_packageAccountBoxes[2], table, u"第三方上级科目代号", QStringLiteral("第三方上级科目代号"));
    limitText(m_remarkBox, table, u"备注", QStringLiteral("备注"));
    auto *buttons = new QHBoxLayout;
    m_modeButton = namedButton(frame, QStringLiteral("Command5"), kBrowsing);
    m_saveButton = namedButton(frame, QStringLiteral("Command1"), QStringLiteral("保存对应科目"));
    m_deleteButton = namedButton(frame, QStringLiteral("Command2"), QStringLiteral("删除对应科目"));
    for (QPushButton *b : {m_modeButton, m_saveButton, m_deleteButton})
        buttons->addWidget(b);
    form->addRow(buttons);
    return frame;
}

void frm会计科目第三方对照表设置::buildButtonBar()
{
    m_buttonBar = new QWidget(m_middlePanel);
    m_buttonBar->setObjectName(QStringLiteral("Picture6"));
    m_buttonBar->setFixedHeight(twipsToPixels(600));
    auto *row = new QHBoxLayout(m_buttonBar);
    m_copyButton = namedButton(m_buttonBar, QStringLiteral("Command3"), QStringLiteral("复制科目对照表到其他部门"));
    m_newAccountButton = namedButton(m_buttonBar, QStringLiteral("Command7"), QStringLiteral("第三方软件新增会计科目"));
    m_reportButton = namedButton(m_buttonBar, QStringLiteral("Command10"), QStringLiteral("部门科目对照表"));
    m_exitButton = namedButton(m_buttonBar, QStringLiteral("Command4"), QStringLiteral("退出"));
    for (QPushButton *b : {m_copyButton, m_newAccountButton, m_reportButton})
        row->addWidget(b);
    row->addStretch();
    row->addWidget(m_exitButton);
}

void frm会计科目第三方对照表设置::buildPopups()
{
    m_copyPanel = new CopyTargetPanel(this);
    m_newAccountPanel = new NewAccountPanel(this);
    m_reportPanel = new MappingReportPanel(this);
    m_waitPanel = new QFrame(this);
    m_waitPanel->setObjectName(QStringLiteral("Picture10"));
    m_waitPanel->setFrameShape(QFrame::Box);
    m_waitPanel->setAutoFillBackground(true);
    m_waitPanel->setPalette(QPalette(QColor(255, 192, 192)));
    m_waitPanel->resize(twipsToPixels(4500), twipsToPixels(900));
    QLabel *waitLabel = namedLabel(m_waitPanel, QStringLiteral("Label5"), QStringLiteral("正在复制科目,请稍等......"));
    waitLabel->setStyleSheet(QStringLiteral("font: bold 12pt;"));
    waitLabel->setGeometry(m_waitPanel->rect());
    waitLabel->setAlignment(Qt::AlignCenter);
    m_waitPanel->hide();
}

void frm会计科目第三方对照表设置::connectControls()
{
    connect(m_packageChoice, &QComboBox::activated, this, [this](int index) { packageChosen(index); });
    connect(m_departmentChoice, &QComboBox::activated, this, [this](int index) { departmentChosen(index); });
    connect(m_accountTree, &QTreeWidget::itemClicked, this, [this] { accountClicked(); });
    connect(m_packageAccountTree, &QTreeWidget::itemClicked, this, [this] { packageAccountClicked(); });
    chooseRowsByGestures(m_accountTree, [this] { accountClicked(); });
    chooseRowsByGestures(m_packageAccountTree, [this] { packageAccountClicked(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveMapping(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteMapping(); });
    connect(m_copyButton, &QPushButton::clicked, this, [this] { toggleCopyPanel(); });
    connect(m_exitButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
    connect(m_modeButton, &QPushButton::clicked, this, [this] { toggleAdding(); });
    connect(m_newAccountButton, &QPushButton::clicked, this, [this] { openNewAccountPanel(); });
    connect(m_reportButton, &QPushButton::clicked, this, [this] { showReport(); });
    for (QLineEdit *box : m_packageAccountBoxes)
        connect(box, &QLineEdit::textChanged, this, [this] { readTypedBoxes(); });
    connect(m_remarkBox, &QPlainTextEdit::textChanged, this, [this] { readTypedBoxes(); });
}

void frm会计科目第三方对照表设置::connectPopups()
{
    m_copyPanel->onConfirmed = [this] { copyToTickedDepartments(); };
    m_copyPanel->onAllTicked = [this](bool ticked) { tickAllTargets(ticked); };
    m_copyPanel->onTicked = [this](int index, bool ticked) { m_document.tick(index, ticked); };
    m_newAccountPanel->onSave = [this] { saveNewAccount(); };
    m_newAccountPanel->onClose = [this] { closeNewAccountPanel(); };
    connect(m_copyPanel->closeIcon(), &QToolButton::clicked, m_copyPanel, &QWidget::hide);
    connect(m_reportPanel->closeIcon(), &QToolButton::clicked, m_reportPanel, &QWidget::hide);
}

void frm会计科目第三方对照表设置::watchBoxes()
{
    m_topBar->installEventFilter(this);
    m_packageAccountBoxes[0]->installEventFilter(this);
    m_newAccountPanel->watchBoxes(this);
}

bool frm会计科目第三方对照表设置::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_topBar && event->type() == QEvent::Resize)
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
    if (const int index = m_newAccountPanel->packageBoxIndex(watched); index >= 0)
        return newPackageBoxKey(index, key) == 0;
    if (const int index = m_newAccountPanel->systemBoxIndex(watched); index >= 0)
        return newAccountBoxKey(index, key) == 0;
    return false;
}

// Leaving a code box checks the code at once.
void frm会计科目第三方对照表设置::checkOnLeaving(QObject *watched, QFocusEvent *event)
{
    // A message box or menu taking the focus is not the user leaving the box.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (watched == m_packageAccountBoxes[0]) {
        run([this] { return m_document.checkNewMapping(); });
    } else if (m_newAccountPanel->packageBoxIndex(watched) == 0) {
        const QString code = m_newAccountPanel->input().package.code;
        run([&] { return m_document.checkNewPackageCode(code); });
    } else if (m_newAccountPanel->systemBoxIndex(watched) == 0) {
        const QString code = m_newAccountPanel->input().system.code;
        run([&] { return m_document.checkNewAccountCode(code); });
    }
}

bool frm会计科目第三方对照表设置::run(const std::function<Outcome()> &operation)
{
    if (Presenter::run(operation, this, Presenter::FailureForm::CodedSystemHint))
        return true;
    focusRefusedField();
    return false;
}

void frm会计科目第三方对照表设置::focusRefusedField()
{
    using Field = AccountMappingDocument::Field;
    QWidget *field = nullptr;
    switch (m_document.takeRefusedField()) {
    case Field::None: return;
    case Field::PackageChoice: field = m_packageChoice; break;
    case Field::DepartmentChoice: field = m_departmentChoice; break;
    case Field::AccountTree: field = m_accountTree; break;
    case Field::PackageCode: field = m_packageAccountBoxes[0]; break;
    case Field::PackageName: field = m_packageAccountBoxes[1]; break;
    case Field::PackageParent: field = m_packageAccountBoxes[2]; break;
    case Field::NewPackageCode: m_newAccountPanel->focusPackageBox(0); return;
    case Field::NewPackageName: m_newAccountPanel->focusPackageBox(1); return;
    case Field::NewAccountCode: m_newAccountPanel->focusSystemBox(0); return;
    case Field::NewAccountName: m_newAccountPanel->focusSystemBox(1); return;
    }
    field->setFocus();
}

void frm会计科目第三方对照表设置::load()
{
    run([this] { return m_document.loadAccounts(); });
    showAccountTree();
    const bool packagesRead = run([this] { return m_document.loadPackages(); });
    if (m_document.noPackageNamed()) {
        // Closes once its opener has shown it; inside the main window the frame goes too.
        QTimer::singleShot(0, this, [this] { closeWithFrame(this); });
        return;
    }
    if (packagesRead) {
        showPackages();
        packageChosen(0);
    }
    run([this] { return m_document.loadDepartments(); });
    showDepartments();
    showDepartmentMapping();
    showEditPanel();
}

void frm会计科目第三方对照表设置::showAccountTree()
{
    AccountTree::fill(m_accountTree, m_document.accounts());
}

void frm会计科目第三方对照表设置::showPackages()
{
    m_packageChoice->clear();
    m_packageChoice->addItems(m_document.packages());
    m_packageChoice->setCurrentIndex(m_document.packages().indexOf(m_document.package()));
}

void frm会计科目第三方对照表设置::showDepartments()
{
    m_departmentChoice->clear();
    for (const CodeAndName &department : m_document.departments())
        m_departmentChoice->addItem(department.text());
    m_departmentChoice->setCurrentIndex(-1);
}

void frm会计科目第三方对照表设置::showDepartmentMapping()
{
    m_packageDepartmentBox->setText(m_document.packageDepartment());
    m_idBoxes[0]->setText(m_document.itemId());
    m_idBoxes[1]->setText(m_document.dealerId());
}

void frm会计科目第三方对照表设置::showPackageAccountTree()
{
    m_packageTreeTitle->setText(m_document.packageTreeTitle());
    m_packageTreeTitle->adjustSize();
    AccountTree::fill(m_packageAccountTree, m_document.packageAccounts());
}

void frm会计科目第三方对照表设置::showEditPanel()
{
    const AccountMappingDocument::Account &account = m_document.account();
    m_accountBoxes[0]->setText(account.code);
    m_accountBoxes[1]->setText(account.name);
    m_accountBoxes[2]->setText(account.parent);
    const AccountMappingDocument::PackageAccount &shown = m_document.packageAccount();
    m_showing = true;
    m_packageAccountBoxes[0]->setText(shown.code);
    m_packageAccountBoxes[1]->setText(shown.name);
    m_packageAccountBoxes[2]->setText(shown.parent);
    if (m_remarkBox->toPlainText() != shown.remark)
        m_remarkBox->setPlainText(shown.remark);
    m_showing = false;
    m_packageAccountBoxes[0]->setReadOnly(!m_document.adding());
    m_modeButton->setText(m_document.adding() ? kAdding : kBrowsing);
    m_packageAccountFrame->setEnabled(m_document.editing());
}

void frm会计科目第三方对照表设置::readTypedBoxes()
{
    if (!m_showing)
        m_document.edit({m_packageAccountBoxes[0]->text(), m_packageAccountBoxes[1]->text(),
                         m_packageAccountBoxes[2]->text(), m_remarkBox->toPlainText()});
}

void frm会计科目第三方对照表设置::packageChosen(int index)
{
    m_document.choosePackage(m_document.packages().value(index));
    m_packageAccountFrame->setTitle(QStringLiteral("输入【%1】对应科目信息").arg(m_document.package()));
    if (m_document.department())
        refreshDepartment();
}

void frm会计科目第三方对照表设置::departmentChosen(int index)
{
    m_document.chooseDepartment(m_document.departments().value(index));
    if (!m_document.package().isEmpty())
        refreshDepartment();
}

// The department mapping and the package tree of the choices; the edit panel keeps what it holds.
void frm会计科目第三方对照表设置::refreshDepartment()
{
    run([this] { return m_document.readDepartmentMapping(); });
    showDepartmentMapping();
    run([this] { return m_document.loadPackageAccounts(); });
    showPackageAccountTree();
}

void frm会计科目第三方对照表设置::accountClicked()
{
    const std::optional<QString> code = selectedCode(m_accountTree);
    if (!code)
        return;
    const bool shown = run([&] { return m_document.chooseAccount(*code); });
    showEditPanel();
    if (shown)
        AccountTree::highlight(m_accountTree, m_accountTree->currentItem());
}

void frm会计科目第三方对照表设置::packageAccountClicked()
{
    const std::optional<QString> code = selectedCode(m_packageAccountTree);
    if (!code)
        return;
    // In adding mode the click only fills in the parent: no highlight moves.
    const bool highlight = !m_document.adding();
    const bool shown = run([&] { return m_document.choosePackageAccount(*code); });
    showEditPanel();
    if (shown && highlight)
        AccountTree::highlight(m_packageAccountTree, m_packageAccountTree->currentItem());
}

void frm会计科目第三方对照表设置::toggleAdding()
{
    const bool adding = m_document.adding();
    QTreeWidget *tree = adding ? m_packageAccountTree : m_accountTree;
    const std::optional<QString> code = selectedCode(tree);
    const bool shown = run([&] { return adding ? m_document.stopAdding(code) : m_document.startAdding(code); });
    showEditPanel();
    if (shown && code)
        AccountTree::highlight(tree, tree->currentItem());
}

void frm会计科目第三方对照表设置::saveMapping()
{
    if (!run([this] { return m_document.save(LoginRecord.LoginUserID); }))
        return;
    showEditPanel();
    run([this] { return m_document.loadPackageAccounts(); });
    showPackageAccountTree();
}

void frm会计科目第三方对照表设置::deleteMapping()
{
    if (!run([this] { return m_document.checkDeletion(); }) || !m_document.packageAccountShown())
        return;
    const QString shown = m_document.shownPackageAccount();
    if (!MappingMessages::confirm(QStringLiteral("您确定要删除对应科目\n【%1】吗？").arg(shown)))
        return;
    if (!run([this] { return m_document.deleteShown(); }))
        return;
    inform(QStringLiteral("所选科目【%1】删除成功！").arg(shown));
    run([this] { return m_document.loadPackageAccounts(); });
    showPackageAccountTree();
    showEditPanel();
}

void frm会计科目第三方对照表设置::openNewAccountPanel()
{
    if (!run([this] { return m_document.openNewAccount(); }))
        return;
    NewAccountPanel *panel = m_newAccountPanel;
    m_editPanel->setEnabled(false);
    m_buttonBar->setEnabled(false);
    panel->move(m_editPanel->mapTo(this, QPoint(0, 0)));
    panel->show();
    panel->raise();
    panel->start(m_document.department().value_or(CodeAndName{}).text(), m_document.packageDepartment());
}

void frm会计科目第三方对照表设置::closeNewAccountPanel()
{
    m_newAccountPanel->hide();
    m_buttonBar->setEnabled(true);
    m_editPanel->setEnabled(true);
}

void frm会计科目第三方对照表设置::saveNewAccount()
{
    const AccountMappingDocument::NewAccountInput input = m_newAccountPanel->input();
    if (!run([&] { return m_document.saveNewAccount(input, LoginRecord.LoginUserID); }))
        return;
    inform(QStringLiteral("第三方软件新增科目保存成功!"));
    run([this] { return m_document.loadAccounts(); });
    showAccountTree();
    run([this] { return m_document.loadPackageAccounts(); });
    showPackageAccountTree();
    closeNewAccountPanel();
}

// Enter moves to the next box; code boxes take only code characters.
int frm会计科目第三方对照表设置::newPackageBoxKey(int index, int key)
{
    if (key == 13) {
        m_newAccountPanel->focusPackageBox(index + 1);
        return 0;
    }
    return index == 0 || index == 2 ? CodeKeyFilter::filter(key) : key;
}

int frm会计科目第三方对照表设置::newAccountBoxKey(int index, int key)
{
    if (key == 13) {
        if (index >= 2)
            return key;
        m_newAccountPanel->focusSystemBox(index + 1);
        return 0;
    }
    return index == 0 || index == 2 ? CodeKeyFilter::filter(key) : key;
}

void frm会计科目第三方对照表设置::toggleCopyPanel()
{
    if (m_packageAccountTree->topLevelItemCount() == 0)
        return;
    run([this] { return m_document.loadCopyTargets(); });
    m_copyPanel->showTargets(m_document.copyTargets());
    m_copyPanel->setAllTicked(false);
    const QPoint button = m_copyButton->mapTo(this, QPoint(0, 0));
    m_copyPanel->move(button.x(), button.y() - twipsToPixels(15) - m_copyPanel->height());
    m_copyPanel->setVisible(!m_copyPanel->isVisible());
    m_copyPanel->raise();
}

void frm会计科目第三方对照表设置::tickAllTargets(bool ticked)
{
    m_document.tickAll(ticked);
    m_copyPanel->showTicks(m_document.copyTargets());
}

void frm会计科目第三方对照表设置::copyToTickedDepartments()
{
    if (!run([this] { return m_document.checkCopyTicks(); }))
        return;
    const CodeAndName source = m_document.department().value_or(CodeAndName{});
    if (!MappingMessages::confirm(
            QStringLiteral("您确定要将【%1】部门\n会计科目应用到您所勾选的部门？").arg(source.text())))
        return;
    // Taken before the wait panel shows: nothing done meanwhile changes what is written.
    const AccountMappingDocument::CopyRequest request = m_document.copyRequest();
    // The wait state lasts as long as the copy, failure or not.
    struct WaitState
    {
        frm会计科目第三方对照表设置 *window;
        bool shown = false;
        void show()
        {
            if (!std::exchange(shown, true))
                window->showWaitState(true);
            QApplication::processEvents();
        }
        ~WaitState()
        {
            if (shown)
                window->showWaitState(false);
        }
    };
    const bool copied = run([&] {
        WaitState wait{this};
        return m_document.copy(request, LoginRecord.LoginUserID, [&] { wait.show(); });
    });
    if (copied)
        inform(QStringLiteral("科目复制完成！"));
}

// While waiting, input to the window goes nowhere but to the wait panel.
void frm会计科目第三方对照表设置::showWaitState(bool waiting)
{
    for (QWidget *panel : {m_accountPanel, m_middlePanel, m_packageAccountPanel})
        panel->setEnabled(!waiting);
    if (!waiting) {
        m_waitPanel->hide();
        return;
    }
    m_copyPanel->hide();
    m_waitPanel->move((width() - m_waitPanel->width()) / 2, (height() - m_waitPanel->height()) / 2);
    m_waitPanel->show();
    m_waitPanel->raise();
}

void frm会计科目第三方对照表设置::showReport()
{
    if (!run([this] { return m_document.checkChoices(); }))
        return;
    m_reportPanel->placeOver(m_middlePanel->geometry());
    m_reportPanel->show();
    m_reportPanel->raise();
    m_reportPanel->clearReport();
    QApplication::processEvents();
    run([this] { return m_document.loadReport(); });
    m_reportPanel->showReport(m_document.report());
}

void frm会计科目第三方对照表设置::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutWindow();
}

void frm会计科目第三方对照表设置::layoutTopBar()
{
    m_title->adjustSize();
    m_captionButton->adjustSize();
    m_title->move(twipsToPixels(120), (m_topBar->height() - m_title->height()) / 2);
    m_captionButton->move(m_topBar->width() - m_title->x() - m_captionButton->width(), (m_topBar->height() - m_captionButton->height()) / 2);
}

void frm会计科目第三方对照表设置::layoutWindow()
{
    const int width = this->width();
    const int barHeight = twipsToPixels(600);
    const int statusHeight = m_statusBar->sizeHint().height();
    const int top = barHeight;
    const int panelHeight = std::max(0, height() - barHeight - statusHeight);
    const int third = width / 3;
    m_topBar->setGeometry(0, 0, width, barHeight);
    m_statusBar->setGeometry(0, height() - statusHeight, width, statusHeight);
    // Two ninths of the width for each tree, five for the middle panel.
    m_accountPanel->setGeometry(twipsToPixels(15), top, third - third / 3, panelHeight);
    m_middlePanel->setGeometry(m_accountPanel->x() + m_accountPanel->width(), top, third + 2 * (third / 3), panelHeight);
    // The thirds round down, so the last panel ends at the window's edge rather than past it.
    const int packageLeft = m_middlePanel->x() + m_middlePanel->width() + twipsToPixels(30);
    m_packageAccountPanel->setGeometry(packageLeft, top, std::min(m_accountPanel->width(), width - packageLeft), panelHeight);

    const int treeTop = twipsToPixels(420);
    auto *label20 = m_accountPanel->findChild<QLabel *>(QStringLiteral("Label2(0)"));
    label20->adjustSize();
    label20->move(m_accountPanel->width() - label20->width() - twipsToPixels(210), twipsToPixels(90));
    m_accountTree->setGeometry(twipsToPixels(30), treeTop, std::max(0, m_accountPanel->width() - twipsToPixels(90)),
                           std::max(0, m_accountPanel->height() - treeTop - twipsToPixels(90)));

    auto *label3 = m_middlePanel->findChild<QLabel *>(QStringLiteral("Label3"));
    label3->adjustSize();
    label3->move((m_middlePanel->width() - label3->width()) / 2, twipsToPixels(90));
    m_editPanel->move((m_middlePanel->width() - m_editPanel->width()) / 2, (m_middlePanel->height() - m_editPanel->height()) / 2);
    m_buttonBar->setGeometry(0, m_middlePanel->height() - m_buttonBar->height(), m_middlePanel->width(), m_buttonBar->height());

    m_packageTreeTitle->adjustSize();
    m_packageTreeTitle->move(twipsToPixels(120), twipsToPixels(90));
    m_packageAccountTree->setGeometry(twipsToPixels(30), treeTop, std::max(0, m_packageAccountPanel->width() - twipsToPixels(150)),
                           std::max(0, m_packageAccountPanel->height() - treeTop - twipsToPixels(90)));
}
