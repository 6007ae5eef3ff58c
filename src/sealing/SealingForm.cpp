/*
 * Shows the window in which the user picks a department from a tree, sees its sealings in a grid
 * and seals or unseals it. The window's kind decides the buttons, the icons, the date format and
 * the wording; the document does the reading and writing. A chosen node goes through
 * listDepartment into the document's rows and from there into the grid. Sealing and unsealing
 * first ask the user, then let the document act, then redraw the grid from its rows and report the
 * outcome.
 */
#include "SealingForm.h"

#include "common/DepartmentTreeWidget.h"
#include "common/LoginStatusBar.h"
#include "ui/DateBox.h"
#include "base/DateText.h"
#include "ui/Dialogs.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/Twips.h"
#include "ui/TypedList.h"
#include "ui/WindowFrame.h"
#include "session/core/LoginRecord.h"
#include "session/Utilities.h"
#include "ui/RowChoice.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

const QFont kUiFont(QStringLiteral("宋体"), 9);
const QString kDepartmentCaption = QStringLiteral("封帐部门：");
const QString kSealerCaption = QStringLiteral("封帐人：");
// Bars part the columns, ^ centres and < aligns left. The closing bar makes a fifth column with no
// heading, the one that load() hides.
const QString kSealingFormat =
    QStringLiteral("^序|<职能部门                      |<封帐日期          |<封帐人        |");
const QString kCombinedFormat = QStringLiteral("^序|<职能部门|<封帐日期|<封帐人|");
const QColor kChosenNode(0, 192, 192);
constexpr int kWidenTwips = 90;

// The list's columns, widened to their texts; the last, hidden one stays empty.
QList<ListColumn<Sealings::Listed>> sealingColumns(SealingForm::Kind kind)
{
    using Column = ListColumn<Sealings::Listed>;
    // Picked once and captured by value, so the column keeps its format after this function has
    // returned.
    const auto dateText = kind == SealingForm::Kind::Combined ? shortDateText : dashedDateText;
    // One entry for each column of the format strings, in their order. A column added to one must
    // be added to the other.
    return {Column::numbering({}),
            {{}, [](const Sealings::Listed &row) { return row.department; }},
            {{}, [dateText](const Sealings::Listed &row) { return dateText(row.date); }},
            {{}, [](const Sealings::Listed &row) { return row.sealer; }},
            Column::blank()};
}

// The image list: picture 1 marks every department of the combined window,
// 2 the top-level departments and 3 the others.
QIcon picture(const QStyle *style, int index)
{
    switch (index) {
    case 2: return style->standardIcon(QStyle::SP_DirHomeIcon);
    case 3: return style->standardIcon(QStyle::SP_DirClosedIcon);
    default: return style->standardIcon(QStyle::SP_DirIcon);
    }
}

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

// The order matters: m_kind is set before buildControls, which picks the grid format, buttons and
// status bar by it, and load() comes last because it fills the controls built there.
SealingForm::SealingForm(Kind kind, const QString &name, const QString &caption)
    : m_kind(kind)
{
    setObjectName(name);
    setWindowTitle(caption);
    setFont(kUiFont);
    buildControls();
    resize(twipsToPixels(11400), twipsToPixels(7200));
    load();
}

void SealingForm::buildControls()
{
    m_departmentTree = new QTreeWidget(this);
    m_departmentTree->setObjectName(QStringLiteral("TreeView1"));
    m_departmentTree->setHeaderHidden(true);
    m_departmentTree->setMinimumWidth(twipsToPixels(3600));

    m_sealingGrid = new FlexGrid(this);
    m_sealingGrid->setObjectName(QStringLiteral("MSFlexGrid1"));
    setFormatString(m_sealingGrid, m_kind == Kind::Combined ? kCombinedFormat : kSealingFormat);
    m_sealingGrid->setFixedRows(1);
    m_sealingGrid->setFixedCols(1);
    m_sealingGrid->setRows(1); // no rows until a department is chosen
    m_sealingGrid->setSelectionMode(FlexGrid::SelectionByRow);

    buildFrame();
    m_statusBar = buildStatusBar();
    auto *right = new QVBoxLayout;
    right->addWidget(m_sealingGrid, 1);
    right->addWidget(m_sealingFrame);
    auto *work = new QHBoxLayout;
    work->addWidget(m_departmentTree);
    work->addLayout(right, 1);
    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(4, 4, 4, 0);
    window->addLayout(work, 1);
    window->addWidget(m_statusBar);
    // Comes last, since it connects the tree made above and the buttons made in buildFrame.
    connectControls();
}

// The sealing date, the department and the sealer, over the buttons.
void SealingForm::buildFrame()
{
    m_sealingFrame = new QGroupBox(QStringLiteral("封帐信息"), this);
    m_sealingFrame->setObjectName(QStringLiteral("Frame1"));
    m_dateCaption = new QLabel(QStringLiteral("封帐日期"), m_sealingFrame);
    m_dateCaption->setObjectName(QStringLiteral("Label1"));
    m_datePicker = new DateBox(m_sealingFrame);
    m_datePicker->setObjectName(QStringLiteral("dtDate"));
    m_datePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_datePicker->setCalendarPopup(true);
    m_departmentLabel = new QLabel(kDepartmentCaption, m_sealingFrame);
    m_departmentLabel->setObjectName(QStringLiteral("Label2"));
    m_sealerLabel = new QLabel(kSealerCaption, m_sealingFrame);
    m_sealerLabel->setObjectName(QStringLiteral("Label3"));
    m_sealButton = button(QStringLiteral("封帐"), "Command2", m_sealingFrame);
    m_unsealButton = button(QStringLiteral("解帐"), "Command1", m_sealingFrame);
    m_closeButton = button(QStringLiteral("关闭"), "Command4", m_sealingFrame);
    // Sealing shows only this button of the two, Unsealing only the other, and the combined window
    // shows both.
    m_sealButton->setVisible(m_kind != Kind::Unsealing);
    m_unsealButton->setVisible(m_kind != Kind::Sealing);

    auto *fields = new QGridLayout(m_sealingFrame);
    fields->addWidget(m_dateCaption, 0, 0);
    fields->addWidget(m_datePicker, 0, 1);
    fields->addWidget(m_departmentLabel, 1, 0, 1, 2);
    fields->addWidget(m_sealerLabel, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {m_sealButton, m_unsealButton, m_closeButton}) {
        // isVisible() would be false for every button here, as the window is not shown yet.
        // isVisibleTo tells whether the button would appear together with its frame, so it leaves
        // out just the one hidden above.
        if (b->isVisibleTo(m_sealingFrame))
            buttons->addWidget(b);
    }
    fields->addLayout(buttons, 3, 0, 1, 3);
    // The empty third column takes the spare width, so the date box stays beside its caption.
    fields->setColumnStretch(2, 1);
}

void SealingForm::connectControls()
{
    connect(m_departmentTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { listDepartment(node); });
    // This callback is handed no node, so it takes the tree's current one, which is null until the
    // user has chosen.
    chooseRowsByGestures(m_departmentTree, [this] {
        if (QTreeWidgetItem *node = m_departmentTree->currentItem())
            listDepartment(node);
    });
    connect(m_sealButton, &QPushButton::clicked, this, [this] { seal(); });
    connect(m_unsealButton, &QPushButton::clicked, this, [this] { unseal(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

// The combined window shows department and post only, each followed by a blank.
QStatusBar *SealingForm::buildStatusBar()
{
    if (m_kind != Kind::Combined)
        return makeLoginStatusBar(this);
    return makePanelStatusBar(this, {QStringLiteral("部门"), LoginRecord.LoginDeptName + u' ', QStringLiteral("岗位"),
                                     LoginRecord.LoginPostName + u' '});
}

// Centred once, in the main window's frame that the window is shown in.
void SealingForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A later show leaves the window where the user has moved it.
    if (!m_centred) {
        m_centred = true;
        CenterInMDI(this);
    }
}

void SealingForm::load()
{
    m_sealerLabel->setText(kSealerCaption + LoginRecord.LoginUserName);
    // Hides the blank last column.
    m_sealingGrid->setColWidth(m_sealingGrid->cols() - 1, 0);
    m_datePicker->setDate(QDate::currentDate());
    fillTree();
}

// The tree is emptied first, so a failed read leaves it empty. The departments read here also
// serve departmentOf, which looks up their names, so the tree and the document's list must come
// from the same read.
void SealingForm::fillTree()
{
    m_departmentTree->clear();
    if (m_presenter.read([this] { m_document.loadDepartments(); })) {
        const bool checkable = m_kind == Kind::Combined;
        // The combined window gets picture 1 at every depth and a check box on each node. The
        // others get picture 2 at depth 0 and picture 3 below it, without boxes.
        const QIcon other = picture(style(), checkable ? 1 : 3);
        const QIcon top = checkable ? other : picture(style(), 2);
        DepartmentTree::fill(m_departmentTree, m_document.departments(), [&](QTreeWidgetItem *item, int depth) {
            item->setIcon(0, depth == 0 ? top : other);
            if (checkable)
                item->setCheckState(0, Qt::Unchecked);
        });
        // Nothing is chosen until the user chooses: a department shown chosen is listed and named.
        m_departmentTree->setCurrentItem(nullptr);
    }
}

// The label takes the new name before the read, and the node also becomes the document's listed
// department if the read succeeds. That department, not the tree's current node, is the one the
// document unseals.
void SealingForm::listDepartment(QTreeWidgetItem *node)
{
    m_departmentLabel->setText(kDepartmentCaption + node->text(0));
    // The grid shares the old rows: they go before the new ones are read beside them.
    m_sealingGrid->showRows(nullptr);
    m_presenter.show(m_document.list(departmentOf(node)));
    showRows();
    if (m_kind != Kind::Combined)
        markChosenNode();
}

// The chosen department stays marked when the tree loses the focus.
void SealingForm::markChosenNode()
{
    // The previous node is not remembered, so every node is set back to the plain background
    // before the current one is coloured.
    const QBrush plain = palette().brush(QPalette::Base);
    for (QTreeWidgetItemIterator it(m_departmentTree); *it; ++it)
        (*it)->setBackground(0, plain);
    if (QTreeWidgetItem *chosen = m_departmentTree->currentItem())
        chosen->setBackground(0, kChosenNode);
}

// Called after each listing and after sealing or unsealing: the grid is rebuilt from the
// document's rows. Redrawing is off meanwhile, so the steps between are not painted, and it must
// be switched on again at the end.
void SealingForm::showRows()
{
    m_sealingGrid->setRedraw(false);
    makeTypedList(m_document.rows(), sealingColumns(m_kind))->show(m_sealingGrid, kWidenTwips);
    m_sealingGrid->setRedraw(true);
}

void SealingForm::seal()
{
    // Sealing goes by the tree's current node, which is null until one is chosen; there is nothing
    // to seal then, so the user is told before any question is asked.
    QTreeWidgetItem *node = m_departmentTree->currentItem();
    if (!node) {
        m_presenter.show(Outcome::refused(QStringLiteral("请先选择封帐部门"), Dialogs::Icon::Information));
        return;
    }
    // Any answer but Yes ends here, before the document is called.
    if (Dialogs::message(question(node->text(0), QStringLiteral("封帐")), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Warning, {}, this)
        != Dialogs::Answer::Yes)
        return;
    // The super-user has no name; the list shows such a sealing under the operator code.
    const QString sealer = LoginRecord.LoginUserName.isEmpty() ? LoginRecord.LoginUserID : LoginRecord.LoginUserName;
    // The user id is what gets stored; the sealer's name serves only the row that the document
    // adds to its list.
    const Outcome outcome = m_document.seal(departmentOf(node), m_datePicker->date(), LoginRecord.LoginUserID, sealer);
    if (outcome.kind() == Outcome::Kind::Refused) // the department is listed again under its refusal
        m_departmentLabel->setText(kDepartmentCaption + node->text(0));
    // After a failure the grid stays as it is. Otherwise it is redrawn before the message appears,
    // so the user reads the message over the current rows.
    if (outcome.kind() != Outcome::Kind::Failed)
        showRows();
    m_presenter.show(outcome);
}

void SealingForm::unseal()
{
    if (!m_presenter.show(m_document.canUnseal()))
        return;
    const Sealings::Listed sealing = *m_document.sealingToRemove();
    const QString subject = SealingDocument::subjectOf(sealing);
    if (!Dialogs::confirmDestroying(question(subject, QStringLiteral("解帐")), Dialogs::Icon::Warning, {}, this))
        return;
    // Time has passed while the question was open, so the document compares this sealing with the
    // newest one again and may refuse.
    const Outcome outcome = m_document.unseal(sealing);
    showRows();
    // The success message appears only when the outcome was not a refusal or a failure; show() has
    // reported those already.
    if (m_presenter.show(outcome))
        Dialogs::message(QStringLiteral("【%1】已解帐。").arg(subject), Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                         {}, this);
}

// "确定【…】封帐吗？"; the combined window writes plain brackets.
QString SealingForm::question(const QString &subject, const QString &verb) const
{
    // With the department 财务部 and the verb 封帐 the combined window asks "确定[财务部]封帐吗？" and the
    // others "确定【财务部】封帐吗？".
    const bool plain = m_kind == Kind::Combined;
    return QStringLiteral("确定") + (plain ? u'[' : u'【') + subject + (plain ? u']' : u'】') + verb
           + QStringLiteral("吗？");
}

// The name is looked up with the code just as the tree holds it, because nameOf compares exactly,
// while the document gets the trimmed code. For "0102 " the lookup uses "0102 " and the database
// calls use "0102". The node's text goes along for messages, the looked-up name for the grid.
SealingDocument::Department SealingForm::departmentOf(const QTreeWidgetItem *node) const
{
    const QString code = DepartmentTree::codeOf(node);
    return {code.trimmed(), node->text(0), m_document.nameOf(code)};
}

QDate SealingForm::sealingDate() const
{
    return m_datePicker->date();
}
