#include "AccountTree.h"

#include "common/core/DepartmentTree.h"
#include "db/Connection.h"

#include <algorithm>

namespace AccountTree {

namespace {

QString withoutTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
    return text;
}

} // namespace

QList<Entry> systemAccounts(Connection &connection)
{
    QList<Entry> entries;
    Recordset rs = connection.query(QStringLiteral(
        "SELECT [科目代号], [科目名称], [上级科目代号] FROM [财务科目] WHERE [终止日期] IS NULL "
        "ORDER BY LEN([科目代号]), [科目代号], [ID]"));
    while (rs.next())
        entries.append({rs.text(0), rs.text(1), rs.text(2)});
    return entries;
}

std::optional<Entry> systemAccount(Connection &connection, const QString &code)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT [科目代号], [科目名称], [上级科目代号] FROM [财务科目] WHERE [科目代号] = ? ORDER BY [ID]"), {code});
    if (!rs.next())
        return std::nullopt;
    return Entry{rs.text(0), rs.text(1), rs.text(2)};
}

QList<Entry> packageAccounts(Connection &connection, const QString &package, const QString &departmentCode)
{
    QList<Entry> entries;
    Recordset rs = connection.query(
        QStringLiteral("SELECT [第三方科目代号], [第三方科目名称], [第三方上级科目代号] FROM [财务科目第三方软件对照表] "
                       "WHERE [终止日期] IS NULL AND [第三方软件名称] = ? AND [MIS部门代号] = ? "
                       "ORDER BY LEN([第三方科目代号]), [第三方科目代号], [ID]"),
        {package, departmentCode});
    while (rs.next())
        entries.append({withoutTrailingBlanks(rs.text(0)), rs.text(1), rs.text(2)});
    return entries;
}

bool hasChildren(const QList<Entry> &entries, const QString &code)
{
    const QList<DepartmentTree::Placed> placed = DepartmentTree::arrange(entries);
    for (int i = 0; i + 1 < placed.size(); ++i) {
        if (entries[placed[i].row].code == code)
            return placed[i + 1].depth > placed[i].depth;
    }
    return false;
}

bool hasNodes(const QList<Entry> &entries)
{
    return std::any_of(entries.begin(), entries.end(), [](const Entry &entry) { return entry.parent.isEmpty(); });
}

} // namespace AccountTree
