/*
 * Cuts a voucher's lines into pages and forms each page's sums and texts, holding no state between
 * calls.
 */
#include "VoucherPages.h"

namespace VoucherPages {

QList<Page> cut(const QList<IncomeVouchers::Line> &lines)
{
    QList<Page> pages;
    // mid() stops at the list's end, so the last page may be short: 15 lines give pages of 7, 7
    // and 1.
    for (qsizetype i = 0; i < lines.size(); i += kLinesPerPage)
        pages.append(lines.mid(i, kLinesPerPage));
    return pages;
}

QString pageSuffix(int page)
{
    return QStringLiteral("%1").arg(page, 2, 10, QLatin1Char('0'));
}

Money debitSum(const Page &page)
{
    Money sum;
    for (const IncomeVouchers::Line &line : page)
        sum += line.debit.value_or(Money());
    return sum;
}

Money creditSum(const Page &page)
{
    Money sum;
    for (const IncomeVouchers::Line &line : page)
        sum += line.credit.value_or(Money());
    return sum;
}

QString amountText(const std::optional<Money> &amount)
{
    return amount.value_or(Money()).toString(2);
}

} // namespace VoucherPages
