/*
 * Counts the books of one state by type in a single query. countColumns() writes one sum per type
 * code, and countsOf() binds the codes and reads the sums back by position.
 */
#include "StockStatistics.h"

#include "db/BoundLists.h"
#include "db/Connection.h"

namespace StockStatistics {

QString countColumns(const QString &column, qsizetype codeCount, bool zeroWhenEmpty)
{
    QStringList columns;
    for (qsizetype k = 0; k < codeCount; ++k) {
        // For two codes the result has columns c0 and c1, each with its own placeholder. The
        // column name goes into the text as it stands; only the codes are bound.
        const QString sum = QStringLiteral("SUM(CASE WHEN %1 = ? THEN 1 ELSE 0 END)").arg(column);
        // SUM over no rows is NULL in SQL, which ISNULL turns into 0.
        columns << (zeroWhenEmpty ? QStringLiteral("ISNULL(%1, 0)").arg(sum) : sum) + QStringLiteral(" AS [c%1]").arg(k);
    }
    return columns.join(QStringLiteral(", "));
}

QList<int> countsOf(Connection &connection, const QString &state, const QStringList &typeCodes)
{
    // Parameters are bound in order of appearance: the codes stand in the select list, ahead of
    // the state in the WHERE clause.
    QVariantList params = boundValues(typeCodes);
    params << state;
    Recordset rs = connection.query(
        QStringLiteral("SELECT %1 FROM [票据入库单] b INNER JOIN [票据类型] t ON b.[票据类型编号] = t.[票据类型代号] "
                       "WHERE b.[状态] = ? AND b.[税务注销日期] IS NULL")
            .arg(countColumns(QStringLiteral("b.[票据类型编号]"), typeCodes.size(), true)),
        params);
    // Filled with zeros first, so the list has one entry per code even if no row is read.
    QList<int> counts(typeCodes.size(), 0);
    if (rs.next()) {
        for (int k = 0; k < typeCodes.size(); ++k)
            counts[k] = rs.value(k).toInt();
    }
    return counts;
}

} // namespace StockStatistics
