#pragma once

#include <QString>

class FlexGrid;

// Sends an approved claim back to its claimant instead of paying it.
namespace CashierReturn {

// Stamps the claim as returned, while it is still unpaid and not returned.
// Returns false when the claim was paid or returned meanwhile. Throws DbError.
bool stamp(int claimId, const QString &reason, const QString &cashier);

// Takes a claim's row out of a page grid and numbers the rows again.
void removeRow(FlexGrid *grid, int row);

} // namespace CashierReturn
