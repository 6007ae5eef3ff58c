#pragma once

#include "payment/core/ClaimLists.h"
#include "ui/TypedList.h"

#include <memory>

class FlexGrid;

// How a payment page's grid shows its claims: grid row r shows list row r - 1.
// The grid only shows; the list is the window document's.
namespace ClaimPageGrid {

// The page grid's layout: headings, alignments and starting widths.
QString formatString(PaymentPage page);

using ClaimList = TypedList<ClaimRow>;

// Replaces the grid's rows with the claims: texts, both marks, odd rows tinted,
// columns widened to their texts. The page keeps the list to hand changed claims over.
std::shared_ptr<ClaimList> show(FlexGrid *grid, PaymentPage page, QList<ClaimRow> claims);

// Shows list row `index` again once the claim's fields changed: its marks and voucher number.
void showRow(FlexGrid *grid, ClaimList &list, int index, const ClaimRow &claim);

// The same after a voucher number was given, widening its column so the number shows whole.
void showVoucherNumber(FlexGrid *grid, ClaimList &list, int index, const ClaimRow &claim);

} // namespace ClaimPageGrid
