#pragma once

#include <QDate>

class FlexGrid;
class QWidget;

// Voucher numbers for the claims marked for printing on a payment page grid:
// "o", the year and month of numbering, and a six-digit serial from one series
// over all claims.
//
// Numbers the marked claims whose column 3 is empty, after the user agrees, in
// one transaction; a claim numbered meanwhile elsewhere keeps its number. The
// numbers then stand in column 3. Returns false when the voucher print window
// must not open: the user said no, or the numbering failed (already reported).
bool NumberMarkedVouchers(FlexGrid *grid, QWidget *parent = nullptr);
// The same, numbering as on `today`.
bool NumberMarkedVouchers(FlexGrid *grid, const QDate &today, QWidget *parent = nullptr);
