#pragma once

#include "IncomeVouchers.h"

#include <QList>
#include <QString>

// A voucher's lines cut into pages of seven, as the audit display and the
// receipt print show them.
namespace VoucherPages {

inline constexpr int kLinesPerPage = 7;

using Page = QList<IncomeVouchers::Line>;

// ceil(n / 7) pages; none for a voucher without lines.
QList<Page> cut(const QList<IncomeVouchers::Line> &lines);
// The page number as the voucher number's suffix: two digits at least ("01", "100").
QString pageSuffix(int page);
// Sums of a page's amounts; a missing amount counts 0.
Money debitSum(const Page &page);
Money creditSum(const Page &page);
// An amount as the vouchers show it; a missing one as "0.00".
QString amountText(const std::optional<Money> &amount);

} // namespace VoucherPages
