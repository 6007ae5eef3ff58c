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

// Replaces the grid's rows with the claims, which it follows as they change: texts, both
// marks, odd rows tinted, columns widened to their texts.
std::shared_ptr<ClaimList> show(FlexGrid *grid, PaymentPage page, const Rows<ClaimRow> &claims);

// Widens the voucher number column so that list row `index`'s new number shows whole.
void widenToVoucherNumber(FlexGrid *grid, int index);

} // namespace ClaimPageGrid
