#include "frm票据管理人员设置.h"

#include "common/DepartmentTreeWidget.h"
#include "ui/Dialogs.h"
#include "ui/DropDown.h"
#include "ui/FlexGrid.h"
#include "ui/TypedList.h"
#include "ui/NamedWidgets.h"
#include "ui/RowChoice.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "session/Presenter.h"
#include "ui/TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using Entries = ManagerGroupTable::Entries;
const QString kNew = QStringLiteral("新增");
const QString kCancel = QStringLiteral("取消");
constexpr int kNumberWidth = 600; // twips of the grids' row-number column

bool ask(const QString &text, QWidget *parent)
{
    return Dialogs::confirmDestroying(text, Dialogs::Icon::None, {}, parent);
}

// A bill type as the type list and the types grid show it.
QString typeText(const BillType &type)
{
    return type.code + u' ' + type.name + (type.fixedValue ? QStringLiteral("[定额]") : QString());
}

// A grid row: its number (none on the empty row at the end) and the entry's text.
QList<ListColumn<GroupEntry>> entryColumns()
{
    ListColumn<GroupEntry> number = ListColumn<GroupEntry>::numbering({});
    number.widened = false;
    number.numbered = [](const GroupEntry &e) { return !e.code.isEmpty() || e.id != 0; };
    ListColumn<GroupEntry> text;
    text.text = [](const GroupEntry &e) { return e.text; };
    text.widened = false;
    return {number, text};
}

ManagerGroupDocument::Flags rightsChecked(QCheckBox *const (&checks)[4])
{
    return {checks[0]->isChecked(), checks[1]->isChecked(), checks[2]->isChecked(), checks[3]->isChecked()};
}

} // namespace

frm票据管理人员设置::frm票据管理人员设置()
{
    setObjectName(QStringLiteral("frm票据管理人员设置"));
    setWindowTitle(QStringLiteral("票据管理人员设置"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    m_entries[0].kind = Entries::Departments;
    m_entries[1].kind = Entries::BillTypes;
    buildControls();
    connectControls();
    resize(twipsToPixels(12000), twipsToPixels(8000));
    Presenter::run([&] { return m_document.loadChoices(); }, this);
    DepartmentTree::fill(m_departmentTree, m_document.departments());
    m_departmentTree->expandAll();
    for (const BillType &t : m_document.types())
        m_typeList->addItem(typeText(t));
    loadGroups();
}

void frm票据管理人员设置::buildControls()
{
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("票据管理组"), this));
    m_groupCombo = new QComboBox(this);
    m_groupCombo->setObjectName(QStringLiteral("Combo1"));
    m_groupCombo->setMinimumWidth(twipsToPixels(3000));
    top->addWidget(m_groupCombo);
    m_editGroupsButton = namedButton(this, QStringLiteral("Command13"), QStringLiteral("管理组编辑"));
    top->addWidget(m_editGroupsButton);
    buildGroupPanel();
    top->addStretch();
    m_exitButton = namedButton(this, QStringLiteral("Command8"), QStringLiteral("退出"));
    top->addWidget(m_exitButton);

    // The tree and the type list drop over the other controls, outside the layout, so that
    // showing them moves nothing under the user's next click.
    m_departmentTree = new QTreeWidget(this);
    m_departmentTree->setObjectName(QStringLiteral("TreeView1"));
    m_departmentTree->setHeaderHidden(true);
    m_departmentTree->hide();
    m_typeList = new QListWidget(this);
    m_typeList->setObjectName(QStringLiteral("List3"));
    m_typeList->hide();

    auto *body = new QHBoxLayout;
    body->addWidget(buildMemberPanel(), 1);
    body->addWidget(buildEntryGrid(m_entries[0], QStringLiteral("所管理部门"),
                                   {"Command4", "Command7", "Command18", "Command2", "MSFlexGrid1", "添加部门", "删除部门", "部门保存", "部门"}),
                    1);
    body->addWidget(buildEntryGrid(m_entries[1], QStringLiteral("所管理票据类型"),
                                   {"Command10", "Command11", "Command19", "Command12", "MSFlexGrid2", "添加票据", "删除票据", "票据保存", "票据类型"}),
                    1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
}

// The group panel opens under its button, over the other controls: the top row has no room for it.
void frm票据管理人员设置::buildGroupPanel()
{
    m_groupPanel = new QGroupBox(QStringLiteral("管理组"), this);
    m_groupPanel->setObjectName(QStringLiteral("Picture1"));
    m_groupPanel->setAutoFillBackground(true); // it lies over the other controls
    auto *row = new QHBoxLayout(m_groupPanel);
    m_groupNameEdit = new QLineEdit(m_groupPanel);
    m_groupNameEdit->setObjectName(QStringLiteral("Text5"));
    m_groupNameEdit->setMinimumWidth(twipsToPixels(2400));
    limitText(m_groupNameEdit, u"票据管理人组", u"名称", QStringLiteral("组名称"));
    m_groupNewButton = namedButton(m_groupPanel, QStringLiteral("Command16"), kNew);
    m_groupSaveButton = namedButton(m_groupPanel, QStringLiteral("Command15"), QStringLiteral("保存"));
    m_groupDeleteButton = namedButton(m_groupPanel, QStringLiteral("Command14"), QStringLiteral("删除"));
    m_groupCloseButton = namedButton(m_groupPanel, QStringLiteral("Command17"), QStringLiteral("关闭"));
    row->addWidget(m_groupNameEdit);
    for (QPushButton *b : {m_groupNewButton, m_groupSaveButton, m_groupDeleteButton, m_groupCloseButton})
        row->addWidget(b);
    m_groupPanel->hide();
}

QWidget *frm票据管理人员设置::buildMemberPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    m_memberList = new QListWidget(panel);
    m_memberList->setObjectName(QStringLiteral("List1"));
    m_departmentEdit = new QLineEdit(panel);
    m_departmentEdit->setObjectName(QStringLiteral("Text1"));
    m_departmentEdit->setReadOnly(true); // only the tree's pick counts
    m_dropDepartmentsButton = namedButton(panel, QStringLiteral("Command1"), QStringLiteral("…"));
    m_dropDepartmentsButton->setFixedWidth(twipsToPixels(450));
    m_postEdit = new QLineEdit(panel);
    m_postEdit->setObjectName(QStringLiteral("Text3"));
    m_postEdit->setReadOnly(true); // only the post list's pick counts
    m_dropPostsButton = namedButton(panel, QStringLiteral("Command9"), QStringLiteral("…"));
    m_dropPostsButton->setFixedWidth(twipsToPixels(450));
    m_postList = new QListWidget(this); // drops over the controls below the post
    m_postList->setObjectName(QStringLiteral("List2"));
    m_postList->hide();
    const QString captions[4] = {QStringLiteral("入库处理"), QStringLiteral("领用处理"), QStringLiteral("核销处理"),
                                 QStringLiteral("凭证审核")};
    m_addMemberButton = namedButton(panel, QStringLiteral("Command3"), QStringLiteral("添加人员"));
    m_saveMemberButton = namedButton(panel, QStringLiteral("Command5"), QStringLiteral("保存"));
    m_removeMemberButton = namedButton(panel, QStringLiteral("Command6"), QStringLiteral("删除人员"));
    grid->addWidget(new QLabel(QStringLiteral("票据管理人列表"), panel), 0, 0, 1, 3);
    grid->addWidget(m_memberList, 1, 0, 1, 3);
    m_departmentLabel = new QLabel(QStringLiteral("管理人部门"), panel);
    grid->addWidget(m_departmentLabel, 2, 0);
    grid->addWidget(m_departmentEdit, 2, 1);
    grid->addWidget(m_dropDepartmentsButton, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("管理人岗位"), panel), 3, 0);
    grid->addWidget(m_postEdit, 3, 1);
    grid->addWidget(m_dropPostsButton, 3, 2);
    for (int i = 0; i < 4; ++i) {
        m_rightChecks[i] = new QCheckBox(captions[i], panel);
        m_rightChecks[i]->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        grid->addWidget(m_rightChecks[i], 5 + i / 2, i % 2);
    }
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_addMemberButton, m_saveMemberButton, m_removeMemberButton}) {
        buttons->addWidget(b);
        b->setEnabled(false);
    }
    grid->addLayout(buttons, 7, 0, 1, 3);
    return panel;
}

QWidget *frm票据管理人员设置::buildEntryGrid(EntryControls &entry, const QString &title, const QStringList &names)
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    auto *heading = new QHBoxLayout;
    heading->addWidget(new QLabel(title, panel));
    entry.pickButton = namedButton(panel, names[3], QStringLiteral("…"));
    entry.pickButton->setEnabled(false);
    entry.pickButton->setFixedWidth(twipsToPixels(450));
    heading->addWidget(entry.pickButton);
    layout->addLayout(heading);
    entry.grid = new FlexGrid(panel);
    entry.grid->setObjectName(names[4]);
    entry.grid->setCols(2);
    entry.grid->setRows(1);
    entry.grid->setFixedRows(1);
    entry.grid->setFixedCols(1);
    entry.grid->setTextMatrix(0, 0, QStringLiteral("序 "));
    entry.grid->setTextMatrix(0, 1, names[8]);
    entry.grid->setColWidth(0, kNumberWidth);
    entry.grid->setColWidth(1, 1500);
    entry.grid->horizontalHeader()->setStretchLastSection(true); // the text column takes the rest
    makeTypedList(m_document.entries(entry.kind), entryColumns())->show(entry.grid);
    layout->addWidget(entry.grid, 1);
    entry.addButton = namedButton(panel, names[0], names[5]);
    entry.removeButton = namedButton(panel, names[1], names[6]);
    entry.saveButton = namedButton(panel, names[2], names[7]);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {entry.addButton, entry.removeButton, entry.saveButton}) {
        buttons->addWidget(b);
        b->setEnabled(false);
    }
    layout->addLayout(buttons);
    return panel;
}

void frm票据管理人员设置::connectControls()
{
    connect(m_exitButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
    connect(m_groupCombo, &QComboBox::activated, this, [this] { groupChosen(); });
    connect(m_editGroupsButton, &QPushButton::clicked, this, [this] { openGroupPanel(); });
    connect(m_groupNewButton, &QPushButton::clicked, this, [this] { toggleGroupMode(); });
    connect(m_groupSaveButton, &QPushButton::clicked, this, [this] { saveGroup(); });
    connect(m_groupDeleteButton, &QPushButton::clicked, this, [this] { removeGroup(); });
    connect(m_groupCloseButton, &QPushButton::clicked, this, [this] {
        m_document.closeGroupPanel();
        m_groupPanel->hide();
    });
    connect(m_addMemberButton, &QPushButton::clicked, this, [this] { newMember(); });
    connect(m_saveMemberButton, &QPushButton::clicked, this, [this] { saveMemberPanel(); });
    connect(m_removeMemberButton, &QPushButton::clicked, this, [this] { removeMember(); });
    connect(m_memberList, &QListWidget::itemClicked, this, [this] { memberChosen(); });
    chooseRowsByGestures(m_memberList, [this] { memberChosen(); });
    connect(m_dropDepartmentsButton, &QPushButton::clicked, this, [this] {
        m_treePicksMemberDepartment = true;
        dropBelow(m_departmentTree, m_departmentEdit, 6105);
    });
    connect(m_dropPostsButton, &QPushButton::clicked, this, [this] { dropBelow(m_postList, m_postEdit, 2400); });
    connect(m_postList, &QListWidget::itemClicked, this, [this] { postPicked(); });
    connect(m_departmentTree, &QTreeWidget::itemClicked, this, [this] { treePicked(); });
    connect(m_typeList, &QListWidget::itemClicked, this, [this] { typePicked(); });
    takeKeysAsDropDown(m_postList, [this] { postPicked(); });
    takeKeysAsDropDown(m_departmentTree, [this] { treePicked(); });
    takeKeysAsDropDown(m_typeList, [this] { typePicked(); });
    openDropDownByKeys(m_dropDepartmentsButton, m_departmentEdit);
    openDropDownByKeys(m_dropPostsButton, m_postEdit);
    for (EntryControls &e : m_entries) {
        connect(e.addButton, &QPushButton::clicked, this, [this, &e] { addEntryRow(e); });
        connect(e.removeButton, &QPushButton::clicked, this, [this, &e] { removeEntryRow(e); });
        connect(e.saveButton, &QPushButton::clicked, this, [this, &e] { saveEntries(e); });
        connect(e.grid, &FlexGrid::rowChosen, this, [this, &e] {
            e.rowChosen = e.grid->row() >= 1;
            e.removeButton->setEnabled(e.grid->row() >= 1 && !m_document.entries(e.kind).value(e.grid->row() - 1).code.isEmpty());
        });
    }
    connect(m_entries[0].pickButton, &QPushButton::clicked, this, [this] {
        m_treePicksMemberDepartment = false;
        dropOver(m_departmentTree, placeOf(m_entries[0].grid));
    });
    connect(m_entries[1].pickButton, &QPushButton::clicked, this, [this] { dropOver(m_typeList, placeOf(m_entries[1].grid)); });
    for (const EntryControls &e : m_entries)
        openDropDownByKeys(e.pickButton);
}

QRect frm票据管理人员设置::placeOf(const QWidget *control) const
{
    return QRect(control->mapTo(this, QPoint(0, 0)), control->size());
}

// Shows or hides a drop-down over the controls, kept inside the window.
void frm票据管理人员设置::dropOver(QWidget *popup, const QRect &area)
{
    popup->setGeometry(area.intersected(rect()));
    popup->setVisible(!popup->isVisible());
    popup->raise();
}

// Drops a list under a box of the member panel, from the labels' left edge to the box's right.
void frm票据管理人员设置::dropBelow(QWidget *popup, const QWidget *box, int heightTwips)
{
    const QRect place = placeOf(box);
    const int top = place.bottom() + twipsToPixels(15);
    dropOver(popup, QRect(QPoint(placeOf(m_departmentLabel).left(), top), QPoint(place.right(), top + twipsToPixels(heightTwips))));
}

void frm票据管理人员设置::loadGroups()
{
    Presenter::run([&] { return m_document.listGroups(); }, this);
    showGroups();
    m_groupCombo->setCurrentIndex(-1);
}

void frm票据管理人员设置::showGroups()
{
    const int current = m_groupCombo->currentIndex();
    m_groupCombo->clear();
    for (const ManagerGroupTable::Group &group : m_document.groups())
        m_groupCombo->addItem(group.name, group.id);
    m_groupCombo->setCurrentIndex(current);
}

void frm票据管理人员设置::groupChosen()
{
    if (m_groupCombo->currentIndex() < 0)
        return;
    if (!Presenter::run([&] { return m_document.chooseGroup(m_groupCombo->currentIndex()); }, this))
        return;
    showMembers();
    for (EntryControls &e : m_entries) {
        e.rowChosen = false;
        e.addButton->setEnabled(true);
        e.saveButton->setEnabled(true);
        e.pickButton->setEnabled(true);
        e.removeButton->setEnabled(false);
    }
    m_addMemberButton->setEnabled(true);
    m_postList->hide();
    m_departmentTree->hide();
    m_typeList->hide();
}

void frm票据管理人员设置::clearGroupView()
{
    showMembers();
    for (EntryControls &e : m_entries) {
        e.rowChosen = false;
        for (QPushButton *b : {e.addButton, e.removeButton, e.saveButton, e.pickButton})
            b->setEnabled(false);
    }
    for (QPushButton *b : {m_addMemberButton, m_saveMemberButton, m_removeMemberButton})
        b->setEnabled(false);
    m_departmentEdit->clear();
    m_postEdit->clear();
}

void frm票据管理人员设置::openGroupPanel()
{
    m_document.openGroupPanel();
    showGroupMode();
    m_groupNameEdit->setText(m_document.chosenGroupName());
    m_groupPanel->adjustSize();
    const QRect button = placeOf(m_editGroupsButton);
    m_groupPanel->move(qMax(0, qMin(button.left(), width() - m_groupPanel->width())), button.bottom() + 1);
    m_groupPanel->show();
    m_groupPanel->raise();
}

// Naming a new group offers to cancel it, and there is nothing to delete yet.
void frm票据管理人员设置::showGroupMode()
{
    const bool naming = m_document.groupMode() == ManagerGroupDocument::Mode::New;
    m_groupNewButton->setText(naming ? kCancel : kNew);
    m_groupDeleteButton->setEnabled(!naming);
}

void frm票据管理人员设置::toggleGroupMode()
{
    if (m_document.chosenGroup() == 0)
        return;
    m_document.toggleGroupNew();
    showGroupMode();
    if (m_document.groupMode() == ManagerGroupDocument::Mode::New) {
        m_groupNameEdit->clear();
        m_groupNameEdit->setFocus();
    } else {
        m_groupNameEdit->setText(m_document.chosenGroupName());
    }
}

void frm票据管理人员设置::saveGroup()
{
    if (!Presenter::run([&] { return m_document.saveGroup(m_groupNameEdit->text()); }, this))
        return;
    showGroups();
    m_groupPanel->hide();
}

void frm票据管理人员设置::removeGroup()
{
    if (!ask(QStringLiteral("是否要删除 ") + m_groupNameEdit->text() + QStringLiteral(" 这个组？"), this))
        return;
    if (!Presenter::run([&] { return m_document.removeGroup(m_document.panelGroup()); }, this))
        return;
    loadGroups();
    clearGroupView();
    m_groupPanel->hide();
}

void frm票据管理人员设置::showMembers()
{
    m_memberList->clear();
    for (const GroupMember &m : m_document.members()) {
        auto *item = new QListWidgetItem(m.line(), m_memberList);
        item->setData(Qt::UserRole, m.id);
    }
}

void frm票据管理人员设置::newMember()
{
    m_document.newMember();
    m_departmentEdit->clear();
    m_postEdit->clear();
    m_postList->clear();
    for (QCheckBox *c : m_rightChecks)
        c->setChecked(false);
    m_departmentTree->hide();
    m_postList->hide();
    m_saveMemberButton->setEnabled(true);
    m_removeMemberButton->setEnabled(false);
}

void frm票据管理人员设置::listPosts()
{
    m_postList->clear();
    Presenter::run([&] { return m_document.listPosts(); }, this);
    for (const PostEntry &p : m_document.posts())
        m_postList->addItem(p.text());
}

void frm票据管理人员设置::postPicked()
{
    const int i = m_postList->currentRow();
    if (i < 0 || i >= m_document.posts().size())
        return;
    m_document.pickPost(i);
    m_postEdit->setText(m_document.posts().at(i).text());
    m_postList->hide();
}

void frm票据管理人员设置::memberChosen()
{
    QListWidgetItem *item = m_memberList->currentItem();
    if (!item)
        return;
    const int id = item->data(Qt::UserRole).toInt();
    if (!Presenter::run([&] { return m_document.chooseMember(id); }, this) || m_document.draft().id != id)
        return;
    showDraft();
    listPosts();
    m_saveMemberButton->setEnabled(true);
    m_removeMemberButton->setEnabled(true);
}

void frm票据管理人员设置::showDraft()
{
    const GroupMember &member = m_document.draft();
    m_departmentEdit->setText(member.department);
    m_postEdit->setText(PostEntry{member.post, member.postName, member.holder}.text());
    for (int i = 0; i < 4; ++i)
        m_rightChecks[i]->setChecked(member.flags[i]);
}

void frm票据管理人员设置::addMember()
{
    if (!Presenter::run([&] { return m_document.saveMember(rightsChecked(m_rightChecks)); }, this))
        return;
    showMembers();
    m_memberList->setCurrentRow(m_memberList->count() - 1);
    memberChosen();
}

void frm票据管理人员设置::saveMember()
{
    QListWidgetItem *item = m_memberList->currentItem();
    if (!item)
        return;
    if (Presenter::run([&] { return m_document.saveMember(rightsChecked(m_rightChecks)); }, this))
        item->setText(m_document.draft().line());
}

void frm票据管理人员设置::saveMemberPanel()
{
    if (m_document.memberMode() != ManagerGroupDocument::Mode::New)
        return saveMember();
    addMember();
    m_postList->hide();
    m_departmentTree->hide();
    m_removeMemberButton->setEnabled(true);
}

void frm票据管理人员设置::removeMember()
{
    if (!m_memberList->currentItem())
        return;
    const GroupMember &member = m_document.draft();
    if (!ask(QStringLiteral("确认要删除 ") + PostEntry{member.post, member.postName, member.holder}.text()
                 + QStringLiteral(" 这个票据管理人"),
             this))
        return;
    if (!Presenter::run([&] { return m_document.removeMember(); }, this))
        return;
    showMembers();
    m_departmentEdit->clear();
    m_postEdit->clear();
    m_departmentTree->hide();
    m_postList->hide();
    m_removeMemberButton->setEnabled(false);
}

// The row a pick goes to; -1 before the user chose one, so the pick is added.
int frm票据管理人员设置::entryRow(const EntryControls &entry) const
{
    return entry.rowChosen ? entry.grid->row() - 1 : -1;
}

void frm票据管理人员设置::treePicked()
{
    QTreeWidgetItem *node = m_departmentTree->currentItem();
    if (!node)
        return;
    m_departmentTree->hide();
    const QString code = DepartmentTree::codeOf(node);
    if (m_treePicksMemberDepartment) {
        m_document.pickDepartment(code);
        m_departmentEdit->setText(m_document.draft().department);
        listPosts();
        return;
    }
    EntryControls &e = m_entries[0];
    if (Presenter::show(m_document.pickEntry(e.kind, entryRow(e), code, m_document.departmentText(code)), this))
        showAtLastRow(e);
}

void frm票据管理人员设置::typePicked()
{
    const int i = m_typeList->currentRow();
    if (i < 0)
        return;
    m_typeList->hide();
    EntryControls &e = m_entries[1];
    const BillType &type = m_document.types().at(i);
    if (Presenter::show(m_document.pickEntry(e.kind, entryRow(e), type.code, typeText(type)), this))
        showAtLastRow(e);
}

// The last row, the empty one, current: as after 添加部门.
void frm票据管理人员设置::showAtLastRow(EntryControls &e)
{
    e.grid->setRow(m_document.entries(e.kind).size());
    e.rowChosen = true;
    e.removeButton->setEnabled(false);
}

void frm票据管理人员设置::addEntryRow(EntryControls &e)
{
    m_document.addEntryRow(e.kind);
    showAtLastRow(e);
}

void frm票据管理人员设置::removeEntryRow(EntryControls &e)
{
    const int row = e.grid->row() - 1;
    const Rows<GroupEntry> &rows = m_document.entries(e.kind);
    if (row < 0 || row >= rows.size() || rows.at(row).code.isEmpty())
        return;
    const QString text = rows.at(row).text;
    const QString question = e.kind == Entries::Departments
                                 ? QStringLiteral("确认要删除 ") + text + QStringLiteral(" 这个部门")
                                 : QStringLiteral("确认要删除") + text + QStringLiteral(" 这个票据类型");
    if (!ask(question, this))
        return;
    if (!Presenter::run([&] { return m_document.removeEntry(e.kind, row); }, this))
        return;
    showAtLastRow(e);
}

void frm票据管理人员设置::saveEntries(EntryControls &e)
{
    if (m_document.chosenGroup() == 0)
        return;
    Presenter::run([&] { return m_document.saveEntries(e.kind); }, this);
    e.rowChosen = false;
}
