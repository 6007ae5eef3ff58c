/*
 * Runs the current upload window, in which several departments can be ticked and their vouchers
 * sent together with totals. The department tree is not filled by the constructor but by
 * activate(), once the document has accepted the activation; a refusal closes the window.
 * listVouchers() hands the ticks to m_document and shows its lines, totals and status texts, and
 * openPanel() passes the checked address to m_panel. The panel works on a copy of lines and totals
 * and comes back through its hooks to mark them and to free the buttons.
 */
#include "frm财务凭证上传New.h"

#include "UploadGrid.h"
#include "upload/core/UploadSettings.h"
#include "common/DepartmentTreeWidget.h"
#include "common/LoginStatusBar.h"
#include "ui/Dialogs.h"
#include "ui/FlexGrid.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "session/core/LoginRecord.h"
#include "session/Presenter.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kSystemHint = QStringLiteral("系统提示");

// A point size of 0 keeps the widget's own font size and changes the weight alone.
QLabel *boldLabel(const QString &text, QWidget *parent, int pointSize = 0)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    label->setFont(font);
    return label;
}

} // namespace

frm财务凭证上传New::frm财务凭证上传New()
{
    setObjectName(QStringLiteral("frm财务凭证上传New"));
    setWindowTitle(QStringLiteral("财务凭证上传"));
    resize(twipsToPixels(15600), twipsToPixels(9300));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The build functions fill the member pointers that the hooks below use later, so the panel is
    // made after them.
    layout->addWidget(buildTitleStrip());
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(1, 1, 2, 0);
    middle->addWidget(buildDepartmentPanel());
    auto *right = new QVBoxLayout;
    right->addWidget(buildListPanel(), 1);
    right->addWidget(buildButtonBar());
    middle->addLayout(right, 1);
    layout->addLayout(middle, 1);
    m_statusBar = makeLoginStatusBar(this);
    // The verdict on the list goes into the seventh label of the login status bar. It is found by
    // position, so a change to the labels in makeLoginStatusBar() has to be matched here.
    m_listVerdict = m_statusBar->findChildren<QLabel *>().value(6);
    layout->addWidget(m_statusBar);

    UploadPanel::Hooks hooks;
    // The totals are copied with the lines, so the sums the panel checks belong to the vouchers it
    // sends.
    hooks.snapshot = [this] { return UploadPanel::Snapshot{m_document.lines(), m_document.totals()}; };
    hooks.batch = &m_document.batch();
    // The grid and status are refreshed whether or not the marking worked; the outcome itself is
    // left to the panel.
    hooks.stamp = [this] {
        const Outcome outcome = m_document.markUploaded();
        UploadGrid::show(m_grid, m_document.lines(), std::nullopt);
        m_listStatus->setText(m_document.listStatus());
        return outcome;
    };
    // No running hook is set, unlike in the older window: the document learns of ticks in
    // listVouchers(), and the button for that is disabled while the panel is open.
    hooks.closed = [this] { setButtonBarEnabled(true); };
    m_panel = new UploadPanel(this, UploadDialogue::Dialect::Current, std::move(hooks));
}

// Going without being closed (the program ends) leaves the upload as closing would, without asking.
frm财务凭证上传New::~frm财务凭证上传New()
{
    // The panel's hooks and batch pointer use m_document, which is gone by the time QWidget's
    // destructor deletes the children, so the upload is left here.
    m_panel->leave();
}

QWidget *frm财务凭证上传New::buildTitleStrip()
{
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Picture1"));
    strip->setAutoFillBackground(true);
    // The selector names the strip itself, so the labels and the check box in it do not take the
    // background. It must match the object name set above.
    strip->setStyleSheet(QStringLiteral("#Picture1 { background: rgb(236,244,255); }"));
    auto *row = new QHBoxLayout(strip);
    row->addWidget(boldLabel(QStringLiteral("财务凭证上传处理"), strip, 16));
    row->addWidget(new QLabel(QStringLiteral("V2022.08.01"), strip));
    row->addSpacing(24);
    m_keepUnmapped = new QCheckBox(QStringLiteral("检查对应科目遗漏"), strip);
    m_keepUnmapped->setObjectName(QStringLiteral("Check2"));
    row->addWidget(m_keepUnmapped);
    m_unmappedNote = new QLabel(QStringLiteral("说明：凭证列表中字体为红色，表示第三方软件对应科目没有设置，所有凭证将不上传！"), strip);
    m_unmappedNote->setStyleSheet(QStringLiteral("color: rgb(255,0,0);"));
    // The red note starts hidden to match the unticked box; the toggled connection below keeps the
    // two together. The box itself has its effect at the next listing, where listVouchers() reads
    // it.
    m_unmappedNote->setVisible(false);
    row->addWidget(m_unmappedNote);
    row->addStretch();
    connect(m_keepUnmapped, &QCheckBox::toggled, m_unmappedNote, &QLabel::setVisible);
    return strip;
}

QWidget *frm财务凭证上传New::buildDepartmentPanel()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Picture2"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFixedWidth(twipsToPixels(3600));
    auto *column = new QVBoxLayout(panel);
    auto *head = new QHBoxLayout;
    head->addWidget(boldLabel(QStringLiteral("选择部门"), panel));
    head->addStretch();
    m_tickAll = new QCheckBox(QStringLiteral("全选"), panel);
    m_tickAll->setObjectName(QStringLiteral("Check1"));
    head->addWidget(m_tickAll);
    column->addLayout(head);
    m_tree = new QTreeWidget(panel);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    column->addWidget(m_tree, 1);
    // The ticks are tied to a tree that is still empty; fillTree() calls prepare() once the nodes
    // exist. The setting for exclusive departments is read here, so a later change does not reach
    // an open window.
    m_ticks = std::make_unique<DepartmentTicks>(m_tree, m_tickAll, UploadSettings::exclusiveDepartment());
    return panel;
}

QWidget *frm财务凭证上传New::buildListPanel()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Picture3"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(panel);
    auto *head = new QHBoxLayout;
    head->addStretch();
    head->addWidget(boldLabel(QStringLiteral("待上传财务凭证列表"), panel, 12));
    // The label stays empty until the first listing writes its progress and result here.
    m_listStatus = new QLabel(panel);
    m_listStatus->setObjectName(QStringLiteral("Label2"));
    head->addWidget(m_listStatus);
    head->addStretch();
    column->addLayout(head);
    m_grid = new FlexGrid(panel);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    // The full set of columns is shown, including 部门名称, because a list can mix departments.
    UploadGrid::setUp(m_grid, UploadGrid::ColumnCount);
    column->addWidget(m_grid, 1);
    return panel;
}

QWidget *frm财务凭证上传New::buildButtonBar()
{
    m_buttonBar = new QWidget(this);
    m_buttonBar->setObjectName(QStringLiteral("Picture4"));
    auto *row = new QHBoxLayout(m_buttonBar);
    m_listButton = new QPushButton(QStringLiteral("凭证列表"), m_buttonBar);
    m_listButton->setObjectName(QStringLiteral("Command1"));
    m_uploadButton = new QPushButton(QStringLiteral("上传"), m_buttonBar);
    m_uploadButton->setObjectName(QStringLiteral("Command3"));
    m_exitButton = new QPushButton(QStringLiteral("退出"), m_buttonBar);
    m_exitButton->setObjectName(QStringLiteral("Command2"));
    auto *note = new QLabel(
        QStringLiteral("重要说明：凭证数据上传前，请确保第三方财务软件所需科目都已建立对照表，否则会出现数据遗漏情况！"),
        m_buttonBar);
    note->setStyleSheet(QStringLiteral("color: rgb(192,0,0);"));
    // The warning takes the width left between the buttons and wraps, so its long text does not
    // force the window wider.
    note->setWordWrap(true);
    row->addWidget(m_listButton);
    row->addWidget(m_uploadButton);
    row->addWidget(note, 1);
    row->addWidget(m_exitButton);
    connect(m_listButton, &QPushButton::clicked, this, [this] { listVouchers(); });
    connect(m_uploadButton, &QPushButton::clicked, this, [this] { openPanel(); });
    connect(m_exitButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
    return m_buttonBar;
}

bool frm财务凭证上传New::event(QEvent *event)
{
    // The tracker sees the event before subWindow() is asked, so that the test below rests on its
    // latest state.
    m_activation.windowEvent(event);
    // Standing on its own, the window is activated with the focus instead.
    if (event->type() == QEvent::WindowActivate && !m_activation.subWindow())
        activate();
    // The base class gets the event in either case; activate() is an addition to the normal
    // handling, not a replacement.
    return QWidget::event(event);
}

void frm财务凭证上传New::activate()
{
    // Activation events come whenever the user returns to the window. Without this test each would
    // fill the tree again and lose the ticks.
    if (m_document.isActivated())
        return;
    const Outcome outcome = outcomeOf([this] { return m_document.activate(); });
    // The user sees the reason before the window goes, and the return keeps the tree from being
    // read for a closing window.
    if (!outcome.isDone()) {
        Presenter::show(outcome, this, Presenter::FailureForm::NumberedHint);
        closeWithFrame(this);
        return;
    }
    fillTree();
}

void frm财务凭证上传New::fillTree()
{
    // The old nodes go before the read, so a failed read does not leave departments from an
    // earlier one.
    m_tree->clear();
    // Errors while the tree is built leave it empty.
    try {
        m_document.loadDepartments();
    } catch (const DbError &) {
        return;
    }
    const QIcon root = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon branch = style()->standardIcon(QStyle::SP_FileIcon);
    DepartmentTree::fill(m_tree, m_document.departments(),
                         [&](QTreeWidgetItem *item, int depth) { item->setIcon(0, depth == 0 ? root : branch); });
    // This needs the finished tree: the nodes were created just above, after m_ticks was built.
    m_ticks->prepare();
    // With two or more departments the first top node is opened to show its branches. The count of
    // top nodes is tested because topLevelItem(0) is null in an empty tree.
    if (m_document.departments().size() >= 2 && m_tree->topLevelItemCount() > 0)
        m_tree->topLevelItem(0)->setExpanded(true);
}

void frm财务凭证上传New::listVouchers()
{
    // The outcome is kept outside the block so that the wait cursor is gone when the message boxes
    // open.
    Outcome outcome = Outcome::done();
    {
        WaitCursor wait;
        m_listStatus->setText(QStringLiteral("正在读取上传凭证明细数据,请稍等..."));
        UploadGrid::clear(m_grid);
        // list() holds up the event loop, so an ordinary update would come after it. Painting at
        // once makes the progress text and the emptied grid visible during the read.
        repaint();
        outcome = m_document.list(m_ticks->ticked(m_document.departments()), m_keepUnmapped->isChecked(), LoginRecord.LoginUserID);
        // Grid, status and verdict are taken from the document after a failure too, which also
        // replaces the progress text.
        UploadGrid::show(m_grid, m_document.lines(), m_document.totals());
        m_listStatus->setText(m_document.listStatus());
        m_listVerdict->setText(m_document.listVerdict());
    }
    // The outcome comes first, then the separate notice about vouchers held elsewhere, so a
    // listing can bring up two boxes in turn.
    Presenter::show(outcome, this, Presenter::FailureForm::NumberedHint);
    if (!m_document.heldElsewhere().list.isEmpty())
        Dialogs::message(m_document.heldElsewhere(), this);
}

void frm财务凭证上传New::openPanel()
{
    // An empty list ends here, before the reminder, so the user is not asked to check accounts for
    // nothing.
    if (m_document.lines().isEmpty())
        return;
    // The reminder has just an Ok button and its answer is not used: it delays the upload but
    // cannot stop it. What can stop it is checkUpload() below.
    Dialogs::message(QStringLiteral("请确保第三方财务软件所需会计科目已建立科目对照表！"), Dialogs::Buttons::Ok,
                     Dialogs::Icon::Warning, kSystemHint, this);
    QString address;
    if (!Presenter::show(m_document.checkUpload(&address), this, Presenter::FailureForm::NumberedHint))
        return;
    m_panel->open(address);
    // The buttons stay off until hooks.closed turns them on, so the document is not listed again
    // while the panel still has to mark its lines.
    setButtonBarEnabled(false);
}

void frm财务凭证上传New::setButtonBarEnabled(bool enabled)
{
    // Disabling the bar disables its children, so the list, upload and exit buttons follow without
    // being set one by one.
    m_buttonBar->setEnabled(enabled);
}
