/*
 * Marks a claim as returned by the cashier with one conditional update, and takes its row out of a
 * grid whose column 0 holds the row numbers.
 */
#include "CashierReturn.h"

#include "platform/FlexGrid.h"
#include "session/DbConnection.h"

#include <QDate>

namespace CashierReturn {

bool stamp(int claimId, const QString &reason, const QString &cashier)
{
    // The WHERE clause tests and sets in one statement, so no other desk can pay or return the
    // claim between a check and the update; no row changed means false.
    return DBConnection().execute(
               QStringLiteral("UPDATE [报销单表] SET [出纳退回] = 1, [出纳退回原因] = ?, [出纳] = ?, [出纳退回日期] = ? "
                              "WHERE [报销单ID] = ? AND [财务支付确认日期] IS NULL AND [出纳退回] = 0"),
               {reason, cashier, QDate::currentDate(), claimId})
           == 1;
}

void removeRow(FlexGrid *grid, int row)
{
    // A heading and one claim: the grid is cut to its heading.
    if (grid->rows() == 2) {
        grid->setRows(1);
        return;
    }
    grid->removeItem(row);
    for (int r = row; r < grid->rows(); ++r)
        grid->setTextMatrix(r, 0, QString::number(r));
}

} // namespace CashierReturn
