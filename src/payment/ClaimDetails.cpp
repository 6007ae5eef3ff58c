/*
 * Reads a claim's lines joined to their accounts, keeping a Null amount or tax apart from zero.
 */
#include "ClaimDetails.h"

#include "platform/Connection.h"
#include "platform/Recordset.h"

namespace ClaimDetails {

namespace {

// The Null test comes first so that an empty amount stays nullopt and can be shown as an empty
// cell.
std::optional<Money> moneyOrNull(const Recordset &rs, const QString &column)
{
    if (rs.isNull(column))
        return std::nullopt;
    return rs.money(column);
}

} // namespace

QList<ClaimDetailLine> linesOf(Connection &connection, qint64 claimId)
{
    // The inner join leaves out a line whose 科目代号 has no match in 财务科目. There is no ORDER BY, so
    // callers cannot rely on the order of the lines.
    Recordset rs = connection.query(
        QStringLiteral("SELECT [报销单明细].[科目代号], [报销单明细].[摘要], [报销单明细].[金额], [报销单明细].[ID], "
                       "[财务科目].[科目名称], [报销单明细].[报销单ID], [报销单明细].[税额] FROM [报销单明细] "
                       "INNER JOIN [财务科目] ON [报销单明细].[科目代号] = [财务科目].[科目代号] "
                       "WHERE [报销单明细].[报销单ID] = ?"),
        {claimId});
    QList<ClaimDetailLine> lines;
    while (rs.next()) {
        lines.append({rs.value(QStringLiteral("ID")).toLongLong(), rs.text(QStringLiteral("摘要")),
                      moneyOrNull(rs, QStringLiteral("金额")), moneyOrNull(rs, QStringLiteral("税额"))});
    }
    return lines;
}

} // namespace ClaimDetails
