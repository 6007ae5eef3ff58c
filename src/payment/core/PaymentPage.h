#pragma once

#include <QString>

// The three pages of the payment window, one per payment method.
enum class PaymentPage { Cash, Cheque, OnlineBank };

// Column positions every page grid shares: marks in 1 and 2, the voucher number
// in 3, amounts in 7 to 9. The grids only show the window document's rows.
namespace ClaimColumn {
constexpr int PayMark = 1;
constexpr int PrintMark = 2;
constexpr int VoucherNumber = 3;
constexpr int Summary = 4;
constexpr int AmountWithoutTax = 7;
constexpr int Tax = 8;
constexpr int Amount = 9;
constexpr int Department = 10;
} // namespace ClaimColumn

// The cheque page shows a pay mark as this text instead of a picture.
inline const QString kChequePayMark = QStringLiteral("√");
