#include "frm票据管理人员设置.h"

#include "common/DepartmentTreeWidget.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/NamedWidgets.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "session/DbConnection.h"
#include "session/Presenter.h"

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

void say(const QString &text, QWidget *parent)
{
    Dialogs::message(text, Dialogs::Buttons::Ok, Dialogs::Icon::None, {}, parent);
}

bool ask(const QString &text, QWidget *parent)
{
    return Dialogs::message(text, Dialogs::Buttons::YesNo, Dialogs::Icon::None, {}, parent) == Dialogs::Answer::Yes;
}

// Runs a read or write, showing a database failure; false when it failed.
bool attempt(QWidget *parent, const std::function<void()> &work)
{
    return Presenter::run([&] {
        work();
        return Outcome::done();
    }, parent);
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
    QList<DepartmentTree::Row> departments;
    attempt(this, [&] {
        departments = DepartmentTree::readCurrent(DBConnection(), DepartmentTree::Order::ByCode);
        m_types = BillTypes::all(DBConnection());
    });
    DepartmentTree::fill(m_tree, departments);
    m_tree->expandAll();
    for (const BillType &t : m_types)
        m_typeList->addItem(t.code + u' ' + t.name + (t.fixedValue ? QStringLiteral("[定额]") : QString()));
    loadGroups();
}

void frm票据管理人员设置::buildControls()
{
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("票据管理组"), this));
    m_groups = new QComboBox(this);
    m_groups->setObjectName(QStringLiteral("Combo1"));
    m_groups->setMinimumWidth(twipsToPixels(3000));
    top->addWidget(m_groups);
    m_editGroups = namedButton(this, QStringLiteral("Command13"), QStringLiteral("管理组编辑"));
    top->addWidget(m_editGroups);
    buildGroupPanel();
    top->addStretch();
    m_exit = namedButton(this, QStringLiteral("Command8"), QStringLiteral("退出"));
    top->addWidget(m_exit);

    // The tree and the type list drop over the other controls, outside the layout, so that
    // showing them moves nothing under the user's next click.
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->hide();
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
    m_groupName = new QLineEdit(m_groupPanel);
    m_groupName->setObjectName(QStringLiteral("Text5"));
    m_groupName->setMinimumWidth(twipsToPixels(2400));
    m_groupNew = namedButton(m_groupPanel, QStringLiteral("Command16"), kNew);
    m_groupSave = namedButton(m_groupPanel, QStringLiteral("Command15"), QStringLiteral("保存"));
    m_groupDelete = namedButton(m_groupPanel, QStringLiteral("Command14"), QStringLiteral("删除"));
    m_groupClose = namedButton(m_groupPanel, QStringLiteral("Command17"), QStringLiteral("关闭"));
    row->addWidget(m_groupName);
    for (QPushButton *b : {m_groupNew, m_groupSave, m_groupDelete, m_groupClose})
        row->addWidget(b);
    m_groupPanel->hide();
}

QWidget *frm票据管理人员设置::buildMemberPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    m_members = new QListWidget(panel);
    m_members->setObjectName(QStringLiteral("List1"));
    m_department = new QLineEdit(panel);
    m_department->setObjectName(QStringLiteral("Text1"));
    m_department->setReadOnly(true); // only the tree's pick counts
    m_dropDepartments = namedButton(panel, QStringLiteral("Command1"), QStringLiteral("…"));
    m_dropDepartments->setFixedWidth(twipsToPixels(450));
    m_post = new QLineEdit(panel);
    m_post->setObjectName(QStringLiteral("Text3"));
    m_post->setReadOnly(true); // only the post list's pick counts
    m_dropPosts = namedButton(panel, QStringLiteral("Command9"), QStringLiteral("…"));
    m_dropPosts->setFixedWidth(twipsToPixels(450));
    m_posts = new QListWidget(this); // drops over the controls below the post
    m_posts->setObjectName(QStringLiteral("List2"));
    m_posts->hide();
    const QString captions[4] = {QStringLiteral("入库处理"), QStringLiteral("领用处理"), QStringLiteral("核销处理"),
                                 QStringLiteral("凭证审核")};
    m_addMember = namedButton(panel, QStringLiteral("Command3"), QStringLiteral("添加人员"));
    m_saveMember = namedButton(panel, QStringLiteral("Command5"), QStringLiteral("保存"));
    m_removeMember = namedButton(panel, QStringLiteral("Command6"), QStringLiteral("删除人员"));
    grid->addWidget(new QLabel(QStringLiteral("票据管理人列表"), panel), 0, 0, 1, 3);
    grid->addWidget(m_members, 1, 0, 1, 3);
    m_departmentLabel = new QLabel(QStringLiteral("管理人部门"), panel);
    grid->addWidget(m_departmentLabel, 2, 0);
    grid->addWidget(m_department, 2, 1);
    grid->addWidget(m_dropDepartments, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("管理人岗位"), panel), 3, 0);
    grid->addWidget(m_post, 3, 1);
    grid->addWidget(m_dropPosts, 3, 2);
    for (int i = 0; i < 4; ++i) {
        m_flags[i] = new QCheckBox(captions[i], panel);
        m_flags[i]->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        grid->addWidget(m_flags[i], 5 + i / 2, i % 2);
    }
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_addMember, m_saveMember, m_removeMember}) {
        buttons->addWidget(b);
        b->setEnabled(false);
    }
    grid->addLayout(buttons, 7, 0, 1, 3);
    return panel;
}

QWidget *frm票据管理人员设置::buildEntryGrid(EntryGrid &entry, const QString &title, const QStringList &names)
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    auto *heading = new QHBoxLayout;
    heading->addWidget(new QLabel(title, panel));
    entry.pick = namedButton(panel, names[3], QStringLiteral("…"));
    entry.pick->setEnabled(false);
    entry.pick->setFixedWidth(twipsToPixels(450));
    heading->addWidget(entry.pick);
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
    layout->addWidget(entry.grid, 1);
    entry.add = namedButton(panel, names[0], names[5]);
    entry.remove = namedButton(panel, names[1], names[6]);
    entry.save = namedButton(panel, names[2], names[7]);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {entry.add, entry.remove, entry.save}) {
        buttons->addWidget(b);
        b->setEnabled(false);
    }
    layout->addLayout(buttons);
    return panel;
}

void frm票据管理人员设置::connectControls()
{
    connect(m_exit, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
    connect(m_groups, &QComboBox::activated, this, [this] { groupChosen(); });
    connect(m_editGroups, &QPushButton::clicked, this, [this] { openGroupPanel(); });
    connect(m_groupNew, &QPushButton::clicked, this, [this] { toggleGroupMode(); });
    connect(m_groupSave, &QPushButton::clicked, this, [this] { saveGroup(); });
    connect(m_groupDelete, &QPushButton::clicked, this, [this] { removeGroup(); });
    connect(m_groupClose, &QPushButton::clicked, this, [this] { m_groupPanel->hide(); });
    connect(m_addMember, &QPushButton::clicked, this, [this] { newMember(); });
    connect(m_saveMember, &QPushButton::clicked, this, [this] { saveMemberPanel(); });
    connect(m_removeMember, &QPushButton::clicked, this, [this] { removeMember(); });
    connect(m_members, &QListWidget::itemClicked, this, [this] { memberChosen(); });
    connect(m_dropDepartments, &QPushButton::clicked, this, [this] {
        m_treeTarget = QStringLiteral("text1");
        dropBelow(m_tree, m_department, 6105);
    });
    connect(m_dropPosts, &QPushButton::clicked, this, [this] { dropBelow(m_posts, m_post, 2400); });
    connect(m_posts, &QListWidget::itemClicked, this, [this] {
        const int i = m_posts->currentRow();
        if (i < 0 || i >= m_postEntries.size())
            return;
        m_post->setText(m_postEntries[i].text());
        m_postCode = m_postEntries[i].code;
        m_postName = m_postEntries[i].name;
        m_holder = m_postEntries[i].holder;
        m_posts->hide();
    });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { treePicked(); });
    connect(m_typeList, &QListWidget::itemClicked, this, [this] { typePicked(); });
    for (EntryGrid &e : m_entries) {
        connect(e.add, &QPushButton::clicked, this, [this, &e] { addEntryRow(e); });
        connect(e.remove, &QPushButton::clicked, this, [this, &e] { removeEntryRow(e); });
        connect(e.save, &QPushButton::clicked, this, [this, &e] { saveEntries(e); });
        connect(e.grid, &FlexGrid::clicked, this, [&e] {
            e.remove->setEnabled(e.grid->row() >= 1 && !e.rows.value(e.grid->row() - 1).code.isEmpty());
        });
    }
    connect(m_entries[0].pick, &QPushButton::clicked, this, [this] {
        m_treeTarget = QStringLiteral("text2");
        dropOver(m_tree, placeOf(m_entries[0].grid));
    });
    connect(m_entries[1].pick, &QPushButton::clicked, this, [this] { dropOver(m_typeList, placeOf(m_entries[1].grid)); });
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
    QList<std::pair<int, QString>> groups;
    attempt(this, [&] { groups = ManagerGroupTable::groups(DBConnection()); });
    m_groups->clear();
    for (const auto &[id, name] : groups)
        m_groups->addItem(name, id);
    m_groups->setCurrentIndex(-1);
}

int frm票据管理人员设置::chosenGroup() const
{
    return m_groups->currentIndex() < 0 ? 0 : m_groups->currentData().toInt();
}

QString frm票据管理人员设置::memberLine(const QString &department, const QString &postName, const QString &holder)
{
    return department.section(u' ', 1, 1) + u' ' + postName + u'[' + holder + u']';
}

void frm票据管理人员设置::groupChosen()
{
    const int group = chosenGroup();
    if (group == 0)
        return;
    QList<GroupMember> members;
    if (!attempt(this, [&] {
            members = ManagerGroupTable::members(DBConnection(), group);
            for (EntryGrid &e : m_entries)
                e.rows = ManagerGroupTable::entries(DBConnection(), e.kind, group);
        }))
        return;
    m_members->clear();
    for (const GroupMember &m : members) {
        auto *item = new QListWidgetItem(memberLine(m.department, m.postName, m.holder), m_members);
        item->setData(Qt::UserRole, m.id);
    }
    for (EntryGrid &e : m_entries) {
        showEntries(e);
        e.add->setEnabled(true);
        e.save->setEnabled(true);
        e.pick->setEnabled(true);
        e.remove->setEnabled(false);
    }
    m_addMember->setEnabled(true);
    m_posts->hide();
    m_tree->hide();
    m_typeList->hide();
    m_newMember = false;
}

void frm票据管理人员设置::clearGroupView()
{
    m_members->clear();
    for (EntryGrid &e : m_entries) {
        e.rows.clear();
        showEntries(e);
        for (QPushButton *b : {e.add, e.remove, e.save, e.pick})
            b->setEnabled(false);
    }
    for (QPushButton *b : {m_addMember, m_saveMember, m_removeMember})
        b->setEnabled(false);
    m_department->clear();
    m_post->clear();
}

void frm票据管理人员设置::openGroupPanel()
{
    const bool chosen = chosenGroup() != 0;
    m_groupNew->setText(chosen ? kNew : kCancel);
    m_groupDelete->setEnabled(chosen);
    m_groupTag = chosenGroup();
    m_groupName->setText(chosen ? m_groups->currentText() : QString());
    m_groupPanel->adjustSize();
    const QRect button = placeOf(m_editGroups);
    m_groupPanel->move(qMax(0, qMin(button.left(), width() - m_groupPanel->width())), button.bottom() + 1);
    m_groupPanel->show();
    m_groupPanel->raise();
}

void frm票据管理人员设置::toggleGroupMode()
{
    if (chosenGroup() == 0)
        return;
    if (m_groupNew->text() == kNew) {
        m_groupNew->setText(kCancel);
        m_groupDelete->setEnabled(false);
        m_groupName->clear();
        m_groupName->setFocus();
    } else {
        m_groupName->setText(m_groups->currentText());
        m_groupDelete->setEnabled(true);
        m_groupNew->setText(kNew);
    }
}

void frm票据管理人员设置::saveGroup()
{
    const QString name = m_groupName->text();
    if (name.isEmpty())
        return say(QStringLiteral("请输入组名称"), this);
    for (int i = 0; i < m_groups->count(); ++i)
        if (m_groups->itemText(i) == name)
            return say(name + QStringLiteral(" 组名称已经存在，请重新输入新的名称"), this);
    if (m_groupNew->text() == kCancel) {
        int id = 0;
        if (!Presenter::run([&] { return ManagerGroupTable::addGroup(DBConnection(), name, &id); }, this))
            return;
        m_groups->addItem(name, id);
    } else {
        if (!Presenter::run([&] { return ManagerGroupTable::renameGroup(DBConnection(), m_groupTag, name); }, this))
            return;
        m_groups->setItemText(m_groups->currentIndex(), name);
    }
    m_groupPanel->hide();
}

void frm票据管理人员设置::removeGroup()
{
    if (!ask(QStringLiteral("是否要删除 ") + m_groupName->text() + QStringLiteral(" 这个组？"), this))
        return;
    if (!Presenter::run([&] { return ManagerGroupTable::removeGroup(DBConnection(), m_groupTag); }, this))
        return;
    loadGroups();
    clearGroupView();
    m_groupPanel->hide();
}

void frm票据管理人员设置::newMember()
{
    m_department->clear();
    m_post->clear();
    m_posts->clear();
    m_postEntries.clear();
    m_postCode.clear();
    for (QCheckBox *c : m_flags)
        c->setChecked(false);
    m_tree->hide();
    m_posts->hide();
    m_newMember = true;
    m_saveMember->setEnabled(true);
    m_removeMember->setEnabled(false);
}

void frm票据管理人员设置::岗位列表()
{
    m_posts->clear();
    attempt(this, [&] { m_postEntries = ManagerGroupTable::postsOf(DBConnection(), m_department->text().section(u' ', 0, 0)); });
    for (const PostEntry &p : m_postEntries)
        m_posts->addItem(p.text());
}

void frm票据管理人员设置::memberChosen()
{
    QListWidgetItem *item = m_members->currentItem();
    if (!item)
        return;
    std::optional<GroupMember> member;
    if (!attempt(this, [&] { member = ManagerGroupTable::member(DBConnection(), item->data(Qt::UserRole).toInt()); })
        || !member)
        return;
    m_department->setText(member->department);
    m_postCode = member->post;
    m_postName = member->postName;
    m_holder = member->holder;
    m_post->setText(PostEntry{member->post, member->postName, member->holder}.text());
    for (int i = 0; i < 4; ++i)
        m_flags[i]->setChecked(member->flags[i]);
    岗位列表();
    // Choosing a member means working on that member, no longer on a new one.
    m_newMember = false;
    m_saveMember->setEnabled(true);
    m_removeMember->setEnabled(true);
}

GroupMember frm票据管理人员设置::memberFromPanel() const
{
    GroupMember m;
    m.department = m_department->text();
    m.post = m_postCode;
    m.postName = m_postName;
    m.holder = m_holder;
    for (int i = 0; i < 4; ++i)
        m.flags[i] = m_flags[i]->isChecked();
    return m;
}

void frm票据管理人员设置::新数据()
{
    const GroupMember member = memberFromPanel();
    int id = 0;
    if (!attempt(this, [&] { id = ManagerGroupTable::addMember(DBConnection(), chosenGroup(), member); }))
        return;
    auto *item = new QListWidgetItem(memberLine(member.department, member.postName, member.holder), m_members);
    item->setData(Qt::UserRole, id);
    m_members->setCurrentItem(item);
    memberChosen();
}

void frm票据管理人员设置::保存数据()
{
    QListWidgetItem *item = m_members->currentItem();
    if (!item)
        return;
    GroupMember member = memberFromPanel();
    member.id = item->data(Qt::UserRole).toInt();
    if (attempt(this, [&] { ManagerGroupTable::saveMember(DBConnection(), member); }))
        item->setText(memberLine(member.department, member.postName, member.holder));
}

void frm票据管理人员设置::saveMemberPanel()
{
    if (m_department->text().isEmpty())
        return say(QStringLiteral("请确定票据管理人所在部门"), this);
    if (m_post->text().isEmpty())
        return say(QStringLiteral("请确定票据管理人的岗位"), this);
    if (!m_newMember)
        return 保存数据();
    if (chosenGroup() == 0)
        return say(QStringLiteral("请选择票据管理组"), this);
    新数据();
    m_posts->hide();
    m_tree->hide();
    m_removeMember->setEnabled(true);
}

void frm票据管理人员设置::removeMember()
{
    QListWidgetItem *item = m_members->currentItem();
    if (!item)
        return;
    if (!ask(QStringLiteral("确认要删除 ") + m_post->text() + QStringLiteral(" 这个票据管理人"), this))
        return;
    if (!attempt(this, [&] { ManagerGroupTable::removeMember(DBConnection(), item->data(Qt::UserRole).toInt()); }))
        return;
    delete item;
    m_department->clear();
    m_post->clear();
    m_tree->hide();
    m_posts->hide();
    m_removeMember->setEnabled(false);
}

void frm票据管理人员设置::treePicked()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node)
        return;
    m_tree->hide();
    if (m_treeTarget == u"text1") {
        m_department->setText(node->text(0));
        岗位列表();
        return;
    }
    EntryGrid &e = m_entries[0];
    if (e.rows.isEmpty())
        addEntryRow(e);
    const int row = qMax(1, e.grid->row()) - 1;
    e.rows[row].code = DepartmentTree::codeOf(node);
    e.rows[row].text = node->text(0);
    addEntryRow(e);
}

void frm票据管理人员设置::typePicked()
{
    const int i = m_typeList->currentRow();
    if (i < 0)
        return;
    m_typeList->hide();
    EntryGrid &e = m_entries[1];
    if (e.rows.isEmpty())
        addEntryRow(e);
    const int row = qMax(1, e.grid->row()) - 1;
    e.rows[row].code = m_types[i].code;
    e.rows[row].text = m_typeList->item(i)->text();
    addEntryRow(e);
}

void frm票据管理人员设置::showEntries(EntryGrid &e)
{
    e.grid->setRows(int(e.rows.size()) + 1);
    for (int i = 0; i < e.rows.size(); ++i) {
        e.grid->setTextMatrix(i + 1, 0, e.rows[i].code.isEmpty() && e.rows[i].id == 0 ? QString() : QString::number(i + 1));
        e.grid->setTextMatrix(i + 1, 1, e.rows[i].text);
    }
}

void frm票据管理人员设置::addEntryRow(EntryGrid &e)
{
    // At most one empty row stands at the end.
    if (e.rows.isEmpty() || !e.rows.last().code.isEmpty())
        e.rows.append(GroupEntry{});
    showEntries(e);
    e.grid->setRow(int(e.rows.size()));
    e.remove->setEnabled(false);
}

void frm票据管理人员设置::removeEntryRow(EntryGrid &e)
{
    const int row = e.grid->row() - 1;
    if (row < 0 || row >= e.rows.size() || e.rows[row].code.isEmpty())
        return;
    const QString text = e.rows[row].text;
    const QString question = e.kind == Entries::Departments
                                 ? QStringLiteral("确认要删除 ") + text + QStringLiteral(" 这个部门")
                                 : QStringLiteral("确认要删除") + text + QStringLiteral(" 这个票据类型");
    if (!ask(question, this))
        return;
    if (e.rows[row].id != 0 && !attempt(this, [&] { ManagerGroupTable::removeEntry(DBConnection(), e.kind, e.rows[row].id); }))
        return;
    e.rows.removeAt(row);
    addEntryRow(e);
}

void frm票据管理人员设置::saveEntries(EntryGrid &e)
{
    const int group = chosenGroup();
    if (group == 0)
        return;
    if (!Presenter::run([&] { return ManagerGroupTable::saveEntries(DBConnection(), e.kind, group, e.rows); }, this))
        return;
    attempt(this, [&] { e.rows = ManagerGroupTable::entries(DBConnection(), e.kind, group); });
    showEntries(e);
}
