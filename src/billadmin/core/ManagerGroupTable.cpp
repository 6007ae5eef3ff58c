#include "ManagerGroupTable.h"

#include "common/core/BillTypes.h"
#include "db/BoundLists.h"
#include "db/Connection.h"

QString PostEntry::text() const
{
    return code + u' ' + name + u'[' + holder + u']';
}

QString GroupMember::line() const
{
    return department.section(u' ', 1, 1) + u' ' + postName + u'[' + holder + u']';
}

namespace ManagerGroupTable {

namespace {

const char *const kFlags[4] = {"入库", "领用", "核销", "凭证审核"};

QString tableOf(Entries kind)
{
    return kind == Entries::Departments ? QStringLiteral("票据管理人管理部门") : QStringLiteral("票据管理人票据类型");
}

QString columnOf(Entries kind)
{
    return kind == Entries::Departments ? QStringLiteral("部门") : QStringLiteral("票据类型代号");
}

QVariant holderOrNull(const QString &holder)
{
    return holder.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(holder);
}

GroupMember readMember(const Recordset &r)
{
    GroupMember m;
    m.id = r.integer(0);
    m.department = r.text(1);
    m.post = r.text(2);
    m.postName = r.text(3);
    m.holder = r.text(4);
    for (int i = 0; i < 4; ++i)
        m.flags[i] = r.integer(5 + i) == 1;
    return m;
}

// The members' rows, read with the hint given on the members' table; the post only names theirs.
QString membersRead(QLatin1StringView hint)
{
    return QStringLiteral(
               "SELECT [票据管理人员].[ID], [票据管理人员].[部门], [票据管理人员].[岗位], [岗位信息new].[岗位名称], "
               "[票据管理人员].[姓名], [票据管理人员].[入库], [票据管理人员].[领用], [票据管理人员].[核销], "
               "[票据管理人员].[凭证审核] FROM [票据管理人员] %1INNER JOIN [岗位信息new] /* informs */ "
               "ON [票据管理人员].[岗位] = [岗位信息new].[岗位代号] ")
        .arg(hint);
}

const QString kMembers = membersRead({});

const QString kOpenOfGroup =
    QStringLiteral("WHERE [票据管理人员].[管理人ID] = ? AND [票据管理人员].[结束日期] IS NULL");

} // namespace

QList<Group> groups(Connection &connection)
{
    QList<Group> list;
    Recordset r = connection.query(QStringLiteral("SELECT [管理人ID], [名称] FROM [票据管理人组]"));
    while (r.next())
        list.append({r.integer(0), r.text(1)});
    return list;
}

int addGroup(Connection &connection, const QString &name)
{
    return connection.insert(QStringLiteral("票据管理人组"), {{QStringLiteral("名称"), name}}).toInt();
}

int renameGroup(Connection &connection, int managerId, const QString &listedName, const QString &name)
{
    return connection.execute(QStringLiteral("UPDATE [票据管理人组] SET [名称] = ? WHERE [管理人ID] = ? AND [名称] = ?"),
                              {name, managerId, listedName});
}

bool holdGroup(Connection &connection, int managerId)
{
    return connection.exists(
        QStringLiteral("SELECT [管理人ID] FROM [票据管理人组] WITH (UPDLOCK, HOLDLOCK) WHERE [管理人ID] = ?"), {managerId});
}

bool hasOpenMembers(Connection &connection, int managerId)
{
    static const QString held = membersRead(QLatin1StringView("WITH (UPDLOCK, HOLDLOCK) "));
    return connection.exists(held + kOpenOfGroup, {managerId});
}

void removeGroup(Connection &connection, int managerId)
{
    for (const QString &table : {tableOf(Entries::Departments), tableOf(Entries::BillTypes), QStringLiteral("票据管理人员")})
        connection.execute(QStringLiteral("DELETE FROM [%1] WHERE [管理人ID] = ?").arg(table), {managerId});
    connection.execute(QStringLiteral("DELETE FROM [票据管理人组] WHERE [管理人ID] = ?"), {managerId});
}

QList<GroupMember> members(Connection &connection, int managerId)
{
    QList<GroupMember> list;
    Recordset r = connection.query(
        kMembers + kOpenOfGroup, {managerId});
    while (r.next())
        list.append(readMember(r));
    return list;
}

std::optional<GroupMember> member(Connection &connection, int id)
{
    Recordset r = connection.query(kMembers + QStringLiteral("WHERE [票据管理人员].[ID] = ?"), {id});
    if (!r.next())
        return std::nullopt;
    return readMember(r);
}

QList<PostEntry> postsOf(Connection &connection, const QString &departmentCode)
{
    QList<PostEntry> list;
    Recordset r = connection.query(
        QStringLiteral("SELECT [岗位信息new].[岗位代号], [岗位信息new].[岗位名称], [员工档案].[姓名] FROM [岗位信息new] "
                       "LEFT JOIN [员工档案] ON [岗位信息new].[工号] = [员工档案].[工号] "
                       "WHERE [岗位信息new].[职能部门代号] = ?"),
        {departmentCode});
    while (r.next())
        list.append({r.text(0), r.text(1), r.text(2)});
    return list;
}

int addMember(Connection &connection, int managerId, const GroupMember &m)
{
    Connection::Columns columns = {{QStringLiteral("管理人ID"), managerId},
                                   {QStringLiteral("部门"), m.department},
                                   {QStringLiteral("岗位"), m.post},
                                   {QStringLiteral("姓名"), holderOrNull(m.holder)}};
    for (int i = 0; i < 4; ++i)
        columns.push_back({QString::fromUtf8(kFlags[i]), m.flags[i] ? 1 : 0});
    return connection.insert(QStringLiteral("票据管理人员"), columns).toInt();
}

int saveMember(Connection &connection, const GroupMember &asRead, const GroupMember &m)
{
    const GroupMember &r = asRead;
    return connection.execute(
        QStringLiteral("UPDATE [票据管理人员] SET [部门] = ?, [岗位] = ?, [姓名] = ?, [入库] = ?, [领用] = ?, [核销] = ?, "
                       "[凭证审核] = ? WHERE [ID] = ? AND [部门] = ? AND [岗位] = ? AND ISNULL([姓名], '') = ? "
                       "AND [入库] = ? AND [领用] = ? AND [核销] = ? AND [凭证审核] = ?"),
        {m.department, m.post, holderOrNull(m.holder), int(m.flags[0]), int(m.flags[1]), int(m.flags[2]),
         int(m.flags[3]), m.id, r.department, r.post, r.holder, int(r.flags[0]), int(r.flags[1]), int(r.flags[2]),
         int(r.flags[3])});
}

void removeMember(Connection &connection, int id)
{
    connection.execute(QStringLiteral("DELETE FROM [票据管理人员] WHERE [ID] = ?"), {id});
}

QList<GroupEntry> entries(Connection &connection, Entries kind, int managerId)
{
    const QString sql =
        kind == Entries::Departments
            ? QStringLiteral("SELECT [票据管理人管理部门].[ID], [票据管理人管理部门].[部门], [职能部门new].[职能部门名称] "
                             "FROM [票据管理人管理部门] INNER JOIN [职能部门new] "
                             "ON [票据管理人管理部门].[部门] = [职能部门new].[职能部门编号] "
                             "WHERE [票据管理人管理部门].[管理人ID] = ?")
            : QStringLiteral("SELECT [票据管理人票据类型].[ID], [票据管理人票据类型].[票据类型代号], [类型].[票据类型] "
                             "FROM [票据管理人票据类型] INNER JOIN (%1) [类型] "
                             "ON [票据管理人票据类型].[票据类型代号] = [类型].[票据类型代号] "
                             "WHERE [票据管理人票据类型].[管理人ID] = ?")
                  .arg(BillTypes::listSql());
    QList<GroupEntry> list;
    Recordset r = connection.query(sql, {managerId});
    while (r.next())
        list.append({r.integer(0), r.text(1), r.text(1) + u' ' + r.text(2)});
    return list;
}

// As sets, a statement a chunk: the rows kept, each given its code by one CASE, and the new ones.
void saveEntries(Connection &connection, Entries kind, int managerId, const QList<GroupEntry> &rows)
{
    QList<GroupEntry> kept;
    QList<QVariantList> added;
    for (const GroupEntry &row : rows) {
        if (row.id != 0)
            kept << row;
        else if (!row.code.isEmpty())
            added << QVariantList{managerId, row.code};
    }
    forEachChunk(kept, itemsPerStatement(3), [&](const QList<GroupEntry> &chunk) {
        QVariantList values;
        QVariantList ids;
        for (const GroupEntry &row : chunk) {
            values << row.id << row.code;
            ids << row.id;
        }
        const QString cases = QStringList(chunk.size(), QStringLiteral("WHEN ? THEN ?")).join(u' ');
        connection.execute(QStringLiteral("UPDATE [%1] SET [%2] = CASE [ID] %3 END WHERE [ID] IN (%4)")
                               .arg(tableOf(kind), columnOf(kind), cases, placeholders(chunk.size())),
                           values + ids);
    });
    connection.insertRows(tableOf(kind), {QStringLiteral("管理人ID"), columnOf(kind)}, added);
}

void holdEntries(Connection &connection, Entries kind, int managerId)
{
    connection.scalar(QStringLiteral("SELECT COUNT(*) FROM [%1] WITH (UPDLOCK, HOLDLOCK) WHERE [管理人ID] = ?").arg(tableOf(kind)),
                      {managerId});
}

std::optional<QString> repeatedEntry(Connection &connection, Entries kind, int managerId)
{
    const QVariant code = connection.scalar(
        QStringLiteral("SELECT TOP 1 [%2] FROM [%1] WITH (UPDLOCK, HOLDLOCK) WHERE [管理人ID] = ? GROUP BY [%2] "
                       "HAVING COUNT(*) > 1")
            .arg(tableOf(kind), columnOf(kind)),
        {managerId});
    return code.isNull() ? std::nullopt : std::optional<QString>(code.toString());
}

void removeEntry(Connection &connection, Entries kind, int id)
{
    connection.execute(QStringLiteral("DELETE FROM [%1] WHERE [ID] = ?").arg(tableOf(kind)), {id});
}

} // namespace ManagerGroupTable
