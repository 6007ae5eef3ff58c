/*
 * Runs the older upload window, in which one department at a time is listed and sent. A click in
 * the tree chooses the department in m_document, the list button reads its vouchers into the
 * document and the grid, and the upload button checks them and opens m_panel. The panel reaches
 * back through hooks: it takes a copy of the lines, has them marked as uploaded, and holds the
 * tree and the buttons while it works. Label and grid are refilled from m_document after each of
 * these changes.
 */
#include "frm财务凭证上传.h"

#include "UploadGrid.h"
#include "common/DepartmentTreeWidget.h"
#include "common/LoginStatusBar.h"
#include "ui/Dialogs.h"
#include "ui/FlexGrid.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "session/core/LoginRecord.h"
#include "session/Presenter.h"
#include "ui/RowChoice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

const QColor kChosenNode(0, 192, 192);
// The index of the 部门名称 column serves as the count of the columns before it.
constexpr int kShownColumns = UploadGrid::Department; // all but 部门名称

} // namespace

frm财务凭证上传::frm财务凭证上传()
{
    setObjectName(QStringLiteral("frm财务凭证上传"));
    setWindowTitle(QStringLiteral("财务凭证上传"));
    resize(twipsToPixels(15000), twipsToPixels(9000));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The build functions also create the tree, label, grid and button bar that the hooks and
    // fillTree() use, so they run before both.
    layout->addWidget(buildTitleBar());
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(1, 1, 2, 0);
    middle->addWidget(buildTreePane());
    auto *right = new QVBoxLayout;
    right->addWidget(buildListPane(), 1);
    right->addWidget(buildButtonBar());
    middle->addLayout(right, 1);
    layout->addLayout(middle, 1);
    layout->addWidget(makeLoginStatusBar(this));

    UploadPanel::Hooks hooks;
    // The totals stay at their defaults here; the window for the current dialect passes the
    // document's totals instead.
    hooks.snapshot = [this] { return UploadPanel::Snapshot{m_document.lines(), {}}; };
    hooks.batch = &m_document.batch();
    // The grid and label are refilled whatever the outcome, so they show the document as
    // markUploaded() left it, and the outcome goes back to the panel.
    hooks.stamp = [this] {
        const Outcome outcome = m_document.markUploaded();
        UploadGrid::show(m_grid, m_document.lines(), std::nullopt);
        m_departmentLabel->setText(m_document.departmentLabel());
        return outcome;
    };
    // The lines being sent are a snapshot, and the tree waits until the dialogue ends.
    hooks.running = [this](bool running) { m_tree->setEnabled(!running); };
    // Undoes the disabling in openPanel(); without it the window could not list or upload again
    // after the panel closes.
    hooks.closed = [this] { m_buttonBar->setEnabled(true); };
    m_panel = new UploadPanel(this, UploadDialogue::Dialect::Older, std::move(hooks));
    // This comes last, when the tree and the document's other users stand ready; a failed read
    // still leaves a working window with an empty tree.
    fillTree();
}

// Going without being closed (the program ends) leaves the upload as closing would, without asking.
frm财务凭证上传::~frm财务凭证上传()
{
    // The hooks and the batch pointer reach into m_document, which is destroyed before QWidget's
    // destructor deletes the child widgets. The upload therefore has to end here, while the
    // document still exists.
    m_panel->leave();
}

QWidget *frm财务凭证上传::buildTitleBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Picture1"));
    auto *row = new QHBoxLayout(bar);
    auto *title = new QLabel(QStringLiteral("财务凭证上传处理"), bar);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(16);
    title->setFont(font);
    auto *note = new QLabel(QStringLiteral("说明：凭证列表中字体为红色，表示第三方软件对应科目没有设置，该条凭证将不上传！"), bar);
    note->setStyleSheet(QStringLiteral("color: rgb(255,0,0);"));
    row->addWidget(title);
    row->addSpacing(24);
    row->addWidget(note);
    row->addStretch();
    return bar;
}

QWidget *frm财务凭证上传::buildTreePane()
{
    auto *pane = new QFrame(this);
    pane->setObjectName(QStringLiteral("Picture2"));
    pane->setFrameShape(QFrame::StyledPanel);
    // The tree keeps a fixed width, so a wider window gives its extra room to the voucher list.
    pane->setFixedWidth(twipsToPixels(3600));
    auto *column = new QVBoxLayout(pane);
    column->addWidget(new QLabel(QStringLiteral("选择部门"), pane));
    m_tree = new QTreeWidget(pane);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    column->addWidget(m_tree, 1);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { chooseDepartment(node); });
    // Mouse clicks and the other ways of choosing a row end in the same method. The current item
    // may be null in an empty tree, which chooseDepartment() tests.
    chooseRowsByGestures(m_tree, [this] { chooseDepartment(m_tree->currentItem()); });
    return pane;
}

QWidget *frm财务凭证上传::buildListPane()
{
    auto *pane = new QFrame(this);
    pane->setObjectName(QStringLiteral("Picture3"));
    pane->setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(pane);
    auto *head = new QHBoxLayout;
    head->addStretch();
    head->addWidget(new QLabel(QStringLiteral("待上传财务凭证列表"), pane));
    // The plain word 部门 stands here until a department is chosen and the document supplies the
    // label.
    m_departmentLabel = new QLabel(QStringLiteral("部门"), pane);
    m_departmentLabel->setObjectName(QStringLiteral("Label1(3)"));
    head->addWidget(m_departmentLabel);
    head->addStretch();
    column->addLayout(head);
    m_grid = new FlexGrid(pane);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    UploadGrid::setUp(m_grid, kShownColumns);
    column->addWidget(m_grid, 1);
    return pane;
}

QWidget *frm财务凭证上传::buildButtonBar()
{
    m_buttonBar = new QWidget(this);
    m_buttonBar->setObjectName(QStringLiteral("Picture4"));
    auto *row = new QHBoxLayout(m_buttonBar);
    auto *list = new QPushButton(QStringLiteral("凭证列表"), m_buttonBar);
    list->setObjectName(QStringLiteral("Command1"));
    auto *upload = new QPushButton(QStringLiteral("上传"), m_buttonBar);
    upload->setObjectName(QStringLiteral("Command3"));
    auto *exit = new QPushButton(QStringLiteral("退出"), m_buttonBar);
    exit->setObjectName(QStringLiteral("Command2"));
    row->addWidget(list);
    row->addWidget(upload);
    row->addStretch();
    row->addWidget(exit);
    // The three buttons are children of m_buttonBar, so disabling the bar while the panel is open
    // blocks listing, uploading and the exit button together.
    connect(list, &QPushButton::clicked, this, [this] { listVouchers(); });
    connect(upload, &QPushButton::clicked, this, [this] { openPanel(); });
    connect(exit, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
    return m_buttonBar;
}

void frm财务凭证上传::fillTree()
{
    try {
        m_document.loadDepartments();
    } catch (const DbError &) {
        return; // a failed read leaves the tree empty
    }
    const QIcon root = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon branch = style()->standardIcon(QStyle::SP_FileIcon);
    DepartmentTree::fill(m_tree, m_document.departments(),
                         [&](QTreeWidgetItem *item, int depth) { item->setIcon(0, depth == 0 ? root : branch); });
    // The first top node opens when there are at least two departments; a single one has nothing
    // below it to show. The second test covers a tree that got no top node, where topLevelItem(0)
    // would be null.
    if (m_document.departments().size() >= 2 && m_tree->topLevelItemCount() > 0)
        m_tree->topLevelItem(0)->setExpanded(true);
}

void frm财务凭证上传::chooseDepartment(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // The document chooses first, since the label and the lines shown next are read from it.
    m_document.choose(DepartmentTree::codeOf(node));
    m_departmentLabel->setText(m_document.departmentLabel());
    UploadGrid::show(m_grid, m_document.lines(), std::nullopt);
    // The node chosen before is not remembered, so the whole tree loses its colour before the new
    // node gets it.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        (*it)->setBackground(0, QBrush());
    node->setBackground(0, kChosenNode);
}

void frm财务凭证上传::listVouchers()
{
    // Without a chosen department the button does nothing, and the grid keeps what it shows.
    if (!m_document.chosen())
        return;
    // Declared outside the block so that it outlives the wait cursor: the block ends before a
    // message box opens, and the user does not face a box under a busy cursor.
    Outcome outcome = Outcome::done();
    {
        WaitCursor wait;
        // The grid holds the old lines too: they go before the new ones are read.
        UploadGrid::clear(m_grid);
        outcome = m_document.list(LoginRecord.LoginUserID);
        // This runs after a failed list() too, so the grid matches the lines the document then
        // holds.
        UploadGrid::show(m_grid, m_document.lines(), std::nullopt);
        m_departmentLabel->setText(m_document.departmentLabel());
    }
    Presenter::show(outcome, this, Presenter::FailureForm::NumberedHint);
    // Vouchers held elsewhere are a separate notice, shown after the outcome of the listing and
    // also when that was good.
    if (!m_document.heldElsewhere().list.isEmpty())
        Dialogs::message(m_document.heldElsewhere(), this);
}

void frm财务凭证上传::openPanel()
{
    if (m_document.lines().isEmpty())
        return;
    QString address;
    // checkUpload() supplies the address the panel connects to, so the panel opens only after
    // show() has accepted its outcome.
    if (!Presenter::show(m_document.checkUpload(&address), this, Presenter::FailureForm::NumberedHint))
        return;
    m_panel->open(address);
    // The bar stays disabled until the panel calls hooks.closed, which keeps the lines from being
    // listed anew under a running upload.
    m_buttonBar->setEnabled(false);
}
