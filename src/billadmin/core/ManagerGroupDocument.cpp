#include "ManagerGroupDocument.h"

#include "base/ColumnLengths.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"

ManagerGroupDocument::ManagerGroupDocument(Connection &connection)
    : m_connection(connection)
{}

ManagerGroupDocument::ManagerGroupDocument() : ManagerGroupDocument(DBConnection()) {}

Outcome ManagerGroupDocument::loadChoices()
{
    return outcomeOf([&] {
        m_departments = DepartmentTree::readCurrent(m_connection, DepartmentTree::Order::ByCode);
        m_types = BillTypes::all(m_connection);
        return Outcome::done();
    });
}

Outcome ManagerGroupDocument::listGroups()
{
    m_chosenGroup = -1;
    m_members.clear();
    for (Rows<GroupEntry> &rows : m_entries)
        rows.clear();
    m_memberMode = Mode::Browsing;
    m_draft = GroupMember{};
    return outcomeOf([&] {
        m_groups = ManagerGroupTable::groups(m_connection);
        return Outcome::done();
    });
}

int ManagerGroupDocument::chosenGroup() const
{
    return m_chosenGroup < 0 ? 0 : m_groups.at(m_chosenGroup).id;
}

QString ManagerGroupDocument::chosenGroupName() const
{
    return m_chosenGroup < 0 ? QString() : m_groups.at(m_chosenGroup).name;
}

Outcome ManagerGroupDocument::chooseGroup(int position)
{
    m_chosenGroup = position >= 0 && position < m_groups.size() ? position : -1;
    const int group = chosenGroup();
    if (group == 0)
        return Outcome::done();
    QList<GroupMember> members;
    QList<GroupEntry> entries[2];
    const Outcome read = outcomeOf([&] {
        members = ManagerGroupTable::members(m_connection, group);
        for (Entries kind : {Entries::Departments, Entries::BillTypes})
            entries[index(kind)] = ManagerGroupTable::entries(m_connection, kind, group);
        return Outcome::done();
    });
    if (!read.isDone())
        return read;
    m_members = members;
    for (int i = 0; i < 2; ++i)
        m_entries[i].assign(entries[i]);
    m_memberMode = Mode::Browsing;
    return read;
}

void ManagerGroupDocument::openGroupPanel()
{
    m_panelGroup = chosenGroup();
    m_groupMode = m_panelGroup != 0 ? Mode::Editing : Mode::New;
}

void ManagerGroupDocument::toggleGroupNew()
{
    if (chosenGroup() == 0)
        return;
    m_groupMode = m_groupMode == Mode::New ? Mode::Editing : Mode::New;
}

Outcome ManagerGroupDocument::saveGroup(const QString &name)
{
    if (name.isEmpty())
        return Outcome::refused(QStringLiteral("请输入组名称"));
    for (const ManagerGroupTable::Group &group : std::as_const(m_groups)) {
        if (group.name == name)
            return Outcome::refused(name + QStringLiteral(" 组名称已经存在，请重新输入新的名称"));
    }
    return outcomeOf([&] {
        ColumnLengths::check(u"票据管理人组", u"名称", name, QStringLiteral("组名称"));
        if (m_groupMode == Mode::New) {
            m_groups.append({ManagerGroupTable::addGroup(m_connection, name), name});
        } else {
            ManagerGroupTable::Group *listed = nullptr;
            for (ManagerGroupTable::Group &group : m_groups) {
                if (group.id == m_panelGroup)
                    listed = &group;
            }
            if (!listed || ManagerGroupTable::renameGroup(m_connection, m_panelGroup, listed->name, name) != 1)
                return Outcome::refused(QStringLiteral("票据管理组已被其他用户修改或删除，没有保存，请刷新后重新选择"));
            listed->name = name;
        }
        m_groupMode = Mode::Browsing;
        return Outcome::done();
    });
}

Outcome ManagerGroupDocument::removeGroup(int managerId)
{
    return outcomeOf([&] {
        Transaction transaction(m_connection);
        ManagerGroupTable::holdGroup(m_connection, managerId);
        // Only the members the window lists stand in the way; the ended ones go with the group.
        if (ManagerGroupTable::hasOpenMembers(m_connection, managerId))
            return Outcome::refused(QStringLiteral("该组还有票据管理人，请先删除组内人员"));
        ManagerGroupTable::removeGroup(m_connection, managerId);
        transaction.commit();
        m_groupMode = Mode::Browsing;
        return Outcome::done();
    });
}

void ManagerGroupDocument::newMember()
{
    m_draft.id = 0;
    m_draft.department.clear();
    m_draft.post.clear();
    m_draft.flags[0] = m_draft.flags[1] = m_draft.flags[2] = m_draft.flags[3] = false;
    m_posts.clear();
    m_memberMode = Mode::New;
}

Outcome ManagerGroupDocument::chooseMember(int id)
{
    std::optional<GroupMember> member;
    const Outcome read = outcomeOf([&] {
        member = ManagerGroupTable::member(m_connection, id);
        return Outcome::done();
    });
    if (!read.isDone() || !member)
        return read;
    m_draft = *member;
    m_asRead = *member;
    // Choosing a member means working on that member, no longer on a new one.
    m_memberMode = Mode::Editing;
    return read;
}

Outcome ManagerGroupDocument::listPosts()
{
    return outcomeOf([&] {
        m_posts = ManagerGroupTable::postsOf(m_connection, m_draft.departmentCode());
        return Outcome::done();
    });
}

void ManagerGroupDocument::pickPost(int position)
{
    if (position < 0 || position >= m_posts.size())
        return;
    const PostEntry &post = m_posts.at(position);
    m_draft.post = post.code;
    m_draft.postName = post.name;
    m_draft.holder = post.holder;
}

QString ManagerGroupDocument::departmentText(const QString &code) const
{
    for (const DepartmentTree::Row &row : m_departments) {
        if (row.code == code)
            return row.code + u' ' + row.name;
    }
    return {};
}

void ManagerGroupDocument::pickDepartment(const QString &code)
{
    m_draft.department = departmentText(code);
}

Outcome ManagerGroupDocument::saveMember(const Flags &flags)
{
    if (m_draft.department.isEmpty())
        return Outcome::refused(QStringLiteral("请确定票据管理人所在部门"));
    if (m_draft.post.isEmpty())
        return Outcome::refused(QStringLiteral("请确定票据管理人的岗位"));
    if (m_memberMode == Mode::New && chosenGroup() == 0)
        return Outcome::refused(QStringLiteral("请选择票据管理组"));
    if (m_memberMode == Mode::Browsing)
        return Outcome::done();
    GroupMember member = m_draft;
    std::copy(flags.begin(), flags.end(), member.flags);
    return outcomeOf([&] {
        if (m_memberMode == Mode::New) {
            Transaction transaction(m_connection);
            if (!ManagerGroupTable::holdGroup(m_connection, chosenGroup()))
                return Outcome::refused(QStringLiteral("票据管理组已被其他用户修改或删除，没有保存，请刷新后重新选择"));
            member.id = ManagerGroupTable::addMember(m_connection, chosenGroup(), member);
            transaction.commit();
            m_members.append(member);
        } else {
            if (ManagerGroupTable::saveMember(m_connection, m_asRead, member) != 1)
                return Outcome::refused(QStringLiteral("票据管理人已被其他用户修改或删除，没有保存，请刷新后重新选择"));
            for (GroupMember &listed : m_members) {
                if (listed.id == member.id)
                    listed = member;
            }
        }
        m_draft = member;
        m_asRead = member;
        m_memberMode = Mode::Editing;
        return Outcome::done();
    });
}

Outcome ManagerGroupDocument::removeMember()
{
    if (m_memberMode != Mode::Editing)
        return Outcome::done();
    return outcomeOf([&] {
        ManagerGroupTable::removeMember(m_connection, m_draft.id);
        m_members.removeIf([this](const GroupMember &m) { return m.id == m_draft.id; });
        m_draft = GroupMember{};
        m_memberMode = Mode::Browsing;
        return Outcome::done();
    });
}

void ManagerGroupDocument::addEntryRow(Entries kind)
{
    // At most one empty row stands at the end.
    Rows<GroupEntry> &rows = m_entries[index(kind)];
    if (rows.isEmpty() || !rows.last().code.isEmpty())
        rows.append(GroupEntry{});
}

Outcome ManagerGroupDocument::pickEntry(Entries kind, int row, const QString &code, const QString &text)
{
    Rows<GroupEntry> &rows = m_entries[index(kind)];
    for (int other = 0; kind == Entries::Departments && other < rows.size(); ++other) {
        if (other != row && rows.at(other).code == code)
            return Outcome::refused(text + QStringLiteral(" 已在所管理部门中，请选择其他部门"));
    }
    // Without a row chosen the pick is added, so no row the user did not choose is overwritten.
    if (row < 0 || row >= rows.size()) {
        addEntryRow(kind);
        row = rows.size() - 1;
    }
    rows.edit(row, [&](GroupEntry &entry) {
        entry.code = code;
        entry.text = text;
    });
    addEntryRow(kind);
    return Outcome::done();
}

Outcome ManagerGroupDocument::removeEntry(Entries kind, int row)
{
    Rows<GroupEntry> &rows = m_entries[index(kind)];
    if (row < 0 || row >= rows.size() || rows.at(row).code.isEmpty())
        return Outcome::done();
    return outcomeOf([&] {
        if (rows.at(row).id != 0)
            ManagerGroupTable::removeEntry(m_connection, kind, rows.at(row).id);
        rows.takeAt(row);
        addEntryRow(kind);
        return Outcome::done();
    });
}

Outcome ManagerGroupDocument::saveEntries(Entries kind)
{
    const int group = chosenGroup();
    if (group == 0)
        return Outcome::done();
    Rows<GroupEntry> &rows = m_entries[index(kind)];
    const Outcome saved = outcomeOf([&] {
        Transaction transaction(m_connection);
        ManagerGroupTable::holdEntries(m_connection, kind, group);
        ManagerGroupTable::saveEntries(m_connection, kind, group, rows);
        // Asked after the writes, so that a department another desk added meanwhile counts too.
        const std::optional<QString> repeated =
            kind == Entries::Departments ? ManagerGroupTable::repeatedEntry(m_connection, kind, group) : std::nullopt;
        if (repeated) {
            const QString text = departmentText(*repeated);
            return Outcome::refused((text.isEmpty() ? *repeated : text)
                                    + QStringLiteral(" 在所管理部门中重复，没有保存。请删除重复的部门后再保存"));
        }
        transaction.commit();
        return Outcome::done();
    });
    if (!saved.isDone())
        return saved;
    return outcomeOf([&] {
        rows.assign(ManagerGroupTable::entries(m_connection, kind, group));
        return Outcome::done();
    });
}
