#pragma once

#include "payment/core/ClaimLists.h"

class FlexGrid;

// How a payment page's grid shows its claims: grid row r shows list row r - 1.
// The grid only shows; the list is the window document's.
namespace ClaimPageGrid {

// The page grid's layout: headings, alignments and starting widths.
QString formatString(PaymentPage page);

// Replaces the grid's rows with the claims: texts, both marks, odd rows tinted,
// columns widened to their texts. The grid reads `claims` in place until its
// rows change again, so they must outlive that.
void show(FlexGrid *grid, PaymentPage page, const QList<ClaimRow> &claims);

// Shows a row's marks and voucher number again once the claim's fields changed:
// the grid reads them from the claims it shows.
void showRow(FlexGrid *grid);

// The same after a voucher number was given, widening its column so the number shows whole.
void showVoucherNumber(FlexGrid *grid, int gridRow);

} // namespace ClaimPageGrid
