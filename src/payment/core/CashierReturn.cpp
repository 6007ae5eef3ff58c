/*
 * Marks a claim as returned with one conditional UPDATE, so the state test and the write cannot be
 * separated by another workstation's change.
 */
#include "CashierReturn.h"

#include "db/Connection.h"

namespace CashierReturn {

bool stamp(Connection &connection, qint64 claimId, const QString &reason, const QString &cashier, const QDate &day)
{
    return connection.execute(
               QStringLiteral("UPDATE [报销单表] SET [出纳退回] = 1, [出纳退回原因] = ?, [出纳] = ?, [出纳退回日期] = ? "
                              "WHERE [报销单ID] = ? AND [财务支付确认日期] IS NULL AND [出纳退回] = 0"),
               {reason, cashier, day, claimId})
           == 1;
}

} // namespace CashierReturn
