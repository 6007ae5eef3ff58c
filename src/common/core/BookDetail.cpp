/*
 * Reads the bills of one book and words their state for display. bills() and listedBills() each
 * give readBook() a SELECT and a row maker; it adds the filter, runs the query and builds the
 * list. Both row makers get voucher states from voucherOf(), while the status comes from
 * billStatus(), for the list as it is read and for the detail in statusText(). Columns are read by
 * position, so a change to a SELECT must be matched in its reader.
 */
#include "BookDetail.h"

#include "db/Connection.h"
#include "base/DateText.h"


namespace BookDetail {

namespace {

// The bill list's columns by position; each voucher's four columns follow its first.
enum BillColumn {
    // Same order as the SELECT in bills(). The receipt voucher takes columns 13 to 16, so the
    // exchange voucher starts at 17.
    BId, BNumber, BPayer, BAmount, BIssued, BPaid, BVoided, BWrittenOff, BRefunded, BExchanged, BReceiver,
    BDepartmentCode, BDepartmentName, BReceiptVoucher, BExchangeVoucher = BReceiptVoucher + 4
};

// The voucher's columns from `first` on: its number, submission date, approval date and approval.
Voucher voucherOf(const Recordset &rs, int first)
{
    // The vouchers come from LEFT JOINs, so the number is null both when the bill names no voucher
    // and when the one it names has no row.
    if (rs.isNull(first))
        return Voucher::None;
    if (rs.isNull(first + 1))
        return Voucher::NotSubmitted;
    if (rs.isNull(first + 2))
        return Voucher::AwaitingAudit;
    // The approval flag is read only once there is an approval date; before that the voucher is
    // still waiting, whatever the flag holds.
    return rs.truth(first + 3) ? Voucher::Approved : Voucher::Rejected;
}

// An amount as money with its two decimals; empty when none.
QString amountText(const QVariant &value)
{
    return value.isNull() ? QString() : Money::fromVariant(value).toString();
}

QString filterClause(Filter filter)
{
    // Each clause continues an existing WHERE and names only columns of 票据 as p. Apart from All
    // and Void, the cases leave out voided bills; 核销日期 is not tested, so a written-off bill passes
    // or fails by its other dates.
    switch (filter) {
    case Filter::All: return {};
    case Filter::Issued:
        return QStringLiteral(" AND p.[开票日期] IS NOT NULL AND p.[作废日期] IS NULL AND p.[收款日期] IS NOT NULL");
    case Filter::Unissued: return QStringLiteral(" AND p.[开票日期] IS NULL AND p.[作废日期] IS NULL");
    case Filter::Void: return QStringLiteral(" AND p.[作废日期] IS NOT NULL");
    case Filter::PreIssued:
        return QStringLiteral(" AND p.[开票日期] IS NOT NULL AND p.[作废日期] IS NULL AND p.[收款日期] IS NULL");
    case Filter::ByIssueDate:
        return QStringLiteral(" AND p.[开票日期] >= ? AND p.[开票日期] < ? AND p.[作废日期] IS NULL");
    }
    return {};
}

// The book's bills through the filter, by bill number, as `select` (up to its joins) reads them and
// `row` makes each. Counted first, so that a long book's list is laid out once instead of moved at
// every growth.
template<class Row>
QList<Row> readBook(Connection &connection, const QString &select, const QString &book, Filter filter,
                    const QDate &from, const QDate &to, Row (*row)(const Recordset &))
{
    QVariantList params = {book};
    // The upper bound is midnight after `to` and is excluded: from 3 May to 3 May covers that
    // whole day, whatever time is stored. The two dates follow the book because their ? marks do.
    if (filter == Filter::ByIssueDate)
        params << QDateTime(from, QTime(0, 0)) << QDateTime(to.addDays(1), QTime(0, 0));
    // Shared by the count and the query, so both see the same filter and parameters. The count can
    // do without the joins of `select`, as the clause needs only p.
    const QString where = QStringLiteral(" WHERE p.[入库单编号] = ?") + filterClause(filter);
    QList<Row> rows;
    // The count only sizes the list; the loop below reads to the end of the rows, so a bill stored
    // between the two queries is still listed.
    rows.reserve(connection.scalar(QStringLiteral("SELECT COUNT(*) FROM [票据] p") + where, params).toLongLong());
    Recordset rs = connection.query(select + where + QStringLiteral(" ORDER BY p.[票据编号]"), params);
    while (rs.next())
        rows.append(row(rs));
    return rows;
}

Bill billOf(const Recordset &rs)
{
    Bill bill;
    bill.id = rs.value(BId).toInt();
    bill.number = rs.text(BNumber);
    bill.use = BillUse{rs.dateTime(BWrittenOff), rs.dateTime(BVoided), rs.dateTime(BIssued), rs.dateTime(BPaid),
                       rs.text(BDepartmentCode)};
    bill.payer = rs.text(BPayer);
    // A null amount leaves the optional empty, so the bill shows no amount instead of zero.
    if (!rs.isNull(BAmount))
        bill.amount = rs.money(BAmount);
    bill.receiver = rs.text(BReceiver);
    bill.department = rs.text(BDepartmentName);
    bill.refunded = rs.dateTime(BRefunded);
    bill.exchanged = rs.dateTime(BExchanged);
    bill.receipt = voucherOf(rs, BReceiptVoucher);
    bill.exchange = voucherOf(rs, BExchangeVoucher);
    return bill;
}

// The bill list's tint of a bill of this status; a used bill whose voucher is not audited is not
// tinted but names how far its voucher is.
void markByStatus(const QString &status, ListedBill &bill)
{
    // 未使用 and 预开 match no branch, so those bills keep Mark::None and show their number alone. A
    // rejected voucher is tinted like an approved one, since both have been audited.
    if (status == QStringLiteral("已作废"))
        bill.mark = Mark::Void;
    else if (status == QStringLiteral("已核销"))
        bill.mark = Mark::WrittenOff;
    else if (status == QStringLiteral("已使用") && (bill.receipt == Voucher::Approved || bill.receipt == Voucher::Rejected))
        bill.mark = Mark::VoucherAudited;
    else if (status == QStringLiteral("已使用"))
        bill.namesVoucher = true;
}

ListedBill listedBillOf(const Recordset &rs)
{
    // Positions follow the SELECT in listedBills(): the four dates stand at 2 to 5 in the field
    // order of BillDatesSet, and the voucher starts at 6.
    ListedBill bill;
    bill.id = rs.integer(0);
    bill.number = rs.text(1);
    // Must be set before markByStatus(), which reads it to choose between the tint and the voucher
    // text.
    bill.receipt = voucherOf(rs, 6);
    markByStatus(billStatus(BillDatesSet{rs.namesDay(2), rs.namesDay(3), rs.namesDay(4), rs.namesDay(5)}), bill);
    return bill;
}

} // namespace

std::optional<BookType> typeOf(Connection &connection, const QString &book)
{
    // Custom formats read as receipts showing 项目, 摘要, 数量, 单价 and 金额.
    Recordset rs = connection.query(
        QStringLiteral("SELECT t.* FROM [票据入库单] b INNER JOIN ("
                       "SELECT [票据类型代号], [定额], [面值], [类别], [品名], [规格], [项目], [摘要], [单位], [数量], "
                       "[单价], [金额] FROM [票据类型] UNION ALL "
                       "SELECT [编号字], 0, 0, N'收据', 0, 0, 1, 1, 0, 1, 1, 1 FROM [票据自定义格式] WHERE [票据管理] = 1"
                       ") t ON b.[票据类型编号] = t.[票据类型代号] WHERE b.[入库单编号] = ?"),
        {book});
    if (!rs.next())
        return std::nullopt;
    BookType type;
    // A null 定额 counts as fixed-value, while custom formats select 0 and so do not.
    type.fixedValue = rs.value(1).isNull() || rs.value(1).toBool();
    type.faceValue = Money::fromVariant(rs.value(2));
    type.category = rs.text(3);
    for (int k = 0; k < kItemColumns.size(); ++k) {
        // The flags start at column 4 in the order of kItemColumns, 品名 at 4 and 金额 at 11. Both
        // halves of the UNION must keep that order.
        const QVariant flag = rs.value(4 + k);
        // An empty flag hides its column, except 品名, hidden only when it is false.
        const bool shown = flag.isNull() ? k == 0 : flag.toBool();
        if (shown)
            type.itemColumns << kItemColumns[k];
    }
    return type;
}

QString voucherText(Voucher voucher)
{
    switch (voucher) {
    case Voucher::None: return QStringLiteral("未获取凭证");
    case Voucher::NotSubmitted: return QStringLiteral("收款凭证未提交");
    case Voucher::AwaitingAudit: return QStringLiteral("审批中");
    case Voucher::Approved: return QStringLiteral("审批通过");
    case Voucher::Rejected: return QStringLiteral("审批未通过");
    }
    return {};
}

QList<Bill> bills(Connection &connection, const QString &book, Filter filter, const QDate &from, const QDate &to)
{
    // LEFT JOINs keep bills without a voucher or department in the list. 收入凭证 is joined twice, as
    // rv for the receipt voucher and ev for the exchange voucher.
    return readBook(
        connection,
        QStringLiteral("SELECT p.[ID], p.[票据编号], p.[付款人], p.[金额], p.[开票日期], p.[收款日期], p.[作废日期], "
                       "p.[核销日期], p.[退票日期], p.[内换日期], p.[收款人], p.[开票部门编号], d.[职能部门名称], "
                       "rv.[凭证编号] AS [收款凭证], rv.[交审日期] AS [收款交审日期], rv.[审批日期] AS [收款审批日期], "
                       "rv.[审批同意] AS [收款审批同意], ev.[凭证编号] AS [内换凭证], ev.[交审日期] AS [内换交审日期], "
                       "ev.[审批日期] AS [内换审批日期], ev.[审批同意] AS [内换审批同意] FROM [票据] p "
                       "LEFT JOIN [收入凭证] rv ON rv.[凭证编号] = p.[收款凭证编号] "
                       "LEFT JOIN [收入凭证] ev ON ev.[凭证编号] = p.[内换凭证编号] "
                       "LEFT JOIN [职能部门new] d ON d.[职能部门编号] = p.[开票部门编号]"),
        book, filter, from, to, billOf);
}

QList<ListedBill> listedBills(Connection &connection, const QString &book, Filter filter, const QDate &from,
                              const QDate &to)
{
    return readBook(connection,
                    QStringLiteral("SELECT p.[ID], p.[票据编号], p.[核销日期], p.[作废日期], p.[开票日期], p.[收款日期], "
                                   "rv.[凭证编号], rv.[交审日期], rv.[审批日期], rv.[审批同意] FROM [票据] p "
                                   "LEFT JOIN [收入凭证] rv ON rv.[凭证编号] = p.[收款凭证编号]"),
                    book, filter, from, to, listedBillOf);
}

QString amountText(const Bill &bill)
{
    return bill.amount ? bill.amount->toString() : QString();
}

ListLine listLine(const ListedBill &bill)
{
    // Bill 00012 with a voucher awaiting audit reads "00012  已使用审批中".
    if (bill.namesVoucher)
        return {bill.number + QStringLiteral("  已使用") + voucherText(bill.receipt), bill.mark};
    return {bill.number, bill.mark};
}

QStringList longestLines(const QList<ListedBill> &bills)
{
    if (bills.isEmpty())
        return {};
    // Not a bill of the book but a composite: the longest number, later paired with each voucher
    // state found, even if no single bill has both. With bill 100 unused and bill 98 awaiting
    // audit, the lines are "100" and "100  已使用审批中".
    ListedBill longest;
    QList<Voucher> named;
    for (const ListedBill &bill : bills) {
        if (bill.number.size() > longest.number.size())
            longest.number = bill.number;
        if (bill.namesVoucher && !named.contains(bill.receipt))
            named.append(bill.receipt);
    }
    // Built while namesVoucher is still false, so this first line is the number alone.
    QStringList lines = {listLine(longest).text};
    longest.namesVoucher = true;
    for (const Voucher voucher : std::as_const(named)) {
        longest.receipt = voucher;
        lines.append(listLine(longest).text);
    }
    return lines;
}

QString statusText(const Bill &bill)
{
    QString a = billStatus(bill.use);
    // A missing receipt voucher is named in the first part, so it still shows when the exchange
    // state fills the second. A used bill without a receipt voucher, exchanged under an approved
    // one, reads " (已使用未获取凭证审批通过)".
    if (bill.receipt == Voucher::None)
        a += voucherText(Voucher::None);
    QString b = bill.receipt == Voucher::None ? QString() : voucherText(bill.receipt);
    // For an exchanged bill the exchange voucher's state replaces the receipt's.
    if (bill.exchanged.isValid())
        b = voucherText(bill.exchange);
    return QStringLiteral(" (") + a + b + u')';
}

Preview preview(Connection &connection, int billId)
{
    QStringList items;
    // Built from kItemColumns, so the item cells follow its order from column 6 on.
    for (const QString &column : kItemColumns)
        items << QStringLiteral("i.[%1]").arg(column);
    Recordset rs = connection.query(
        QStringLiteral("SELECT p.[付款人], p.[开票日期], d.[职能部门名称], p.[开票人], p.[金额] AS [总计], "
                       "i.[ID] AS [项目行], %1 FROM [票据] p "
                       "LEFT JOIN [票据开票数据] i ON i.[票据编号] = p.[票据编号] AND i.[入库单编号] = p.[入库单编号] "
                       "LEFT JOIN [职能部门new] d ON p.[开票部门编号] = d.[职能部门编号] WHERE p.[ID] = ? ORDER BY i.[ID]")
            .arg(items.join(QStringLiteral(", "))),
        {billId});
    // Stays empty when no bill has this id.
    Preview shown;
    bool first = true;
    while (rs.next()) {
        // The query gives one row per item line and repeats the bill's own fields on each, so they
        // are taken from the first row only.
        if (first) {
            shown.payer = rs.text(0);
            shown.issued = shortDateText(rs.date(1));
            shown.department = rs.text(2);
            shown.issuer = rs.text(3);
            shown.total = amountText(rs.value(4));
            first = false;
        }
        // A bill without item lines still gives one row through the LEFT JOIN, with a null item
        // ID. Skipping it keeps the heading fields and adds no blank item.
        if (rs.value(5).isNull())
            continue;
        QStringList cells;
        for (int k = 0; k < kItemColumns.size(); ++k)
            cells << (kItemColumns[k] == QStringLiteral("金额") ? amountText(rs.value(6 + k)) : rs.text(6 + k));
        shown.items << cells;
    }
    return shown;
}

} // namespace BookDetail
