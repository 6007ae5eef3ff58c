#include "ClaimDetails.h"

#include "common/core/RowValues.h"
#include "db/Connection.h"
#include "db/Recordset.h"

namespace ClaimDetails {

QList<ClaimDetailLine> linesOf(Connection &connection, qint64 claimId)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT [报销单明细].[科目代号], [报销单明细].[摘要], [报销单明细].[金额], [报销单明细].[ID], "
                       "[财务科目].[科目名称], [报销单明细].[报销单ID], [报销单明细].[税额] FROM [报销单明细] "
                       "INNER JOIN [财务科目] ON [报销单明细].[科目代号] = [财务科目].[科目代号] "
                       "WHERE [报销单明细].[报销单ID] = ?"),
        {claimId});
    QList<ClaimDetailLine> lines;
    while (rs.next()) {
        lines.append({rs.value(3).toLongLong(), rs.text(1), optionalMoney(rs, 2), optionalMoney(rs, 6)});
    }
    return lines;
}

} // namespace ClaimDetails
