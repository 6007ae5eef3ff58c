#include "DepartmentTree.h"

#include "db/Connection.h"

#include <QHash>
#include <QSet>

namespace DepartmentTree {

namespace {

// One parent per department: the link with the latest start date. Links that
// tie on that date would list the department once per link, so the smallest
// parent code is taken, a link without a parent first: the department then
// stays in the tree as a root rather than under a parent that may be gone.
const QString kCurrentDepartments = QStringLiteral(
    "SELECT [职能部门new].[职能部门编号], [职能部门new].[职能部门名称], [上级].[上级部门编号] "
    "FROM [职能部门new] LEFT JOIN ("
    "SELECT [上级部门new].[职能部门编号], MIN(ISNULL([上级部门new].[上级部门编号], '')) AS [上级部门编号] "
    "FROM [上级部门new] "
    "INNER JOIN (SELECT [职能部门编号], MAX([起始日期]) AS [设置日期] FROM [上级部门new] "
    "GROUP BY [职能部门编号]) [最近] ON [上级部门new].[职能部门编号] = [最近].[职能部门编号] "
    "AND [上级部门new].[起始日期] = [最近].[设置日期] "
    "GROUP BY [上级部门new].[职能部门编号]) [上级] "
    "ON [职能部门new].[职能部门编号] = [上级].[职能部门编号] "
    "WHERE [职能部门new].[终止日期] IS NULL ");

QString orderClause(Order order)
{
    switch (order) {
    case Order::ByDisplayPosition: return QStringLiteral("ORDER BY [职能部门new].[显示协调位置]");
    case Order::BySequence: return QStringLiteral("ORDER BY [职能部门new].[序号]");
    case Order::ByCode: break;
    }
    return QStringLiteral("ORDER BY [职能部门new].[职能部门编号]");
}

struct Arranger
{
    const QList<Row> &rows;
    QMultiHash<QString, int> childrenOf; // parent code -> row indexes
    QSet<QString> placed;
    QList<Placed> order;

    void place(int row, int depth)
    {
        order.append({row, depth});
        placed.insert(rows[row].code);
        QList<int> indexes = childrenOf.values(rows[row].code);
        std::sort(indexes.begin(), indexes.end()); // list order
        for (int i : indexes) {
            if (!placed.contains(rows[i].code))
                place(i, depth + 1);
        }
    }
};

} // namespace

QList<Row> readCurrent(Connection &connection, Order order)
{
    QList<Row> rows;
    Recordset rs = connection.query(kCurrentDepartments + orderClause(order));
    while (rs.next())
        rows.append({rs.text(0), rs.text(1), rs.text(2)});
    return rows;
}

QString nodeKey(const QString &code)
{
    return u'$' + code;
}

QList<Placed> arrange(const QList<Row> &rows)
{
    Arranger arranger{rows, {}, {}, {}};
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i].parent.isEmpty())
            arranger.childrenOf.insert(rows[i].parent, i);
    }
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].parent.isEmpty() && !arranger.placed.contains(rows[i].code))
            arranger.place(i, 0);
    }
    return arranger.order;
}

} // namespace DepartmentTree
