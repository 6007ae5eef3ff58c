/*
 * Holds the SQL of the voucher audit and turns its rows into plain structures. The tree queries
 * are put together from shared text pieces, so the pending and the submitted reads differ only in
 * their condition and columns. Rows are read by column position, which ties each select list to
 * the helper that reads it. The functions open no transaction themselves: decisionOf, approve,
 * markRejected and releaseBills count on the caller's to make a decision one unit.
 */
#include "IncomeVouchers.h"

#include "common/core/RowValues.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/WholeDays.h"

#include <algorithm>
#include <vector>

namespace IncomeVouchers {

namespace {

// The department named drives the read: its vouchers are sought by its code, whatever the
// engine knows of the tables.
const QString kFromDepartmentVouchers = QStringLiteral(
    " FROM [职能部门new] d CROSS JOIN [收入凭证] v WHERE v.[收款部门编号] = d.[职能部门编号] AND d.[职能部门名称] = ? AND");
// The departments holding such a voucher: one seek each, however many vouchers they hold.
const QString kDepartmentsWith = QStringLiteral(
    "SELECT DISTINCT d.[职能部门名称] FROM [职能部门new] d WHERE EXISTS (SELECT 1 FROM [收入凭证] v "
    "WHERE v.[收款部门编号] = d.[职能部门编号] AND");
// Submitted and not yet decided. The condition begins with a blank because the texts it is
// appended to end in AND.
const QString kPending = QStringLiteral(" v.[交审日期] IS NOT NULL AND v.[审批日期] IS NULL ");
// Whole days, whatever time of day a submission carries, or none.
const QString kSubmittedIn =
    u' ' + WholeDays::betweenSql(QStringLiteral("v.[交审日期]")) + QStringLiteral(" AND v.[预算转账] = 0 ");
// Ordering by code first keeps the vouchers of departments that share a name apart, each
// department's newest submission first.
const QString kVoucherOrder = QStringLiteral(" ORDER BY v.[收款部门编号], v.[交审日期] DESC");

QVariantList rangeParams(const DateRange &range)
{
    return WholeDays::between(range.from, range.to);
}

QStringList firstColumn(Connection &connection, const QString &sql, const QVariantList &params)
{
    QStringList texts;
    Recordset rs = connection.query(sql, params);
    while (rs.next())
        texts.append(rs.text(0));
    return texts;
}

// Keeps NULL apart from false, so that a voucher without a decision is not taken for a rejected
// one.
std::optional<bool> optionalTruth(const Recordset &rs, int column)
{
    return rs.isNull(column) ? std::nullopt : std::optional<bool>(rs.truth(column));
}

// Columns ID, 凭证编号, 职能部门名称, then 金额, or 审批日期 and 审批同意.
Listed listedOf(const Recordset &rs, bool withAmount)
{
    Listed v;
    v.id = rs.integer(0);
    v.number = rs.text(1);
    v.department = rs.text(2);
    // Column 3 is an amount in the pending reads and a decision date in the submitted one, so the
    // flag has to match the select list of the query.
    if (withAmount) {
        v.amount = optionalMoney(rs, 3);
    } else {
        v.decided = rs.dateTime(3);
        v.approved = optionalTruth(rs, 4);
    }
    return v;
}

QList<Listed> listed(Connection &connection, const QString &sql, const QVariantList &params, bool withAmount)
{
    QList<Listed> vouchers;
    Recordset rs = connection.query(sql, params);
    while (rs.next())
        vouchers.append(listedOf(rs, withAmount));
    return vouchers;
}

// The first columns: 摘要, 科目代号, 科目名称, 借方金额, 贷方金额.
Line lineOf(const Recordset &rs)
{
    return {rs.text(0), rs.text(1), rs.text(2), optionalMoney(rs, 3), optionalMoney(rs, 4)};
}

// In the order the database returns them: the company's table need not have a line key.
const QString kLinesOfVoucher = QStringLiteral(
    " FROM [收入凭证明细] l INNER JOIN [收入凭证] v ON l.[凭证ID] = v.[ID] WHERE l.[凭证ID] = ?");

// Item rows of columns 项目, 摘要, 单位, quantity, price, amount, tax, 科目代号.
QList<InvoiceItem> items(Connection &connection, const QString &sql, const QVariantList &params)
{
    QList<InvoiceItem> list;
    Recordset rs = connection.query(sql, params);
    while (rs.next()) {
        list.append({rs.text(0), rs.text(1), rs.text(2), optionalMoney(rs, 3), optionalMoney(rs, 4),
                     optionalMoney(rs, 5), optionalMoney(rs, 6), rs.text(7)});
    }
    return list;
}

// The cast compares bill numbers as numbers; as text, "99" would sort after "100" and fall outside
// a run 98-101. The trailing blank separates the GROUP BY or ORDER BY that callers append.
const QString kRunOfBook = QStringLiteral(
    " FROM [票据开票数据] WHERE [入库单编号] = ? AND CAST([票据编号] AS BIGINT) BETWEEN ? AND ? ");

} // namespace

QStringList pendingDepartments(Connection &connection)
{
    // The added bracket closes the EXISTS subquery that kDepartmentsWith leaves open.
    return firstColumn(connection, kDepartmentsWith + kPending + u')', {});
}

QStringList submittedDepartments(Connection &connection, const DateRange &range)
{
    return firstColumn(connection, kDepartmentsWith + kSubmittedIn + u')', rangeParams(range));
}

QList<Listed> pendingVouchers(Connection &connection, const QString &departmentName)
{
    return listed(connection,
                  QStringLiteral("SELECT v.[ID], v.[凭证编号], d.[职能部门名称], v.[金额]") + kFromDepartmentVouchers + kPending
                      + kVoucherOrder,
                  {departmentName}, true);
}

// Gives the pending vouchers of the whole tree with a single query.
// IncomeAuditDocument::departments builds its names from this order, so the vouchers of one
// department have to stay adjacent.
QList<Listed> everyPendingVoucher(Connection &connection)
{
    // One read. The vouchers come in the order of their index walked backwards, so the engine sorts
    // none of them and walks no decided one: each department's vouchers one run, newest first, with
    // the department's place in name order, by which the runs are put in order here.
    Recordset rs = connection.query(
        QStringLiteral("SELECT v.[ID], v.[凭证编号], d.[职能部门名称], v.[金额], d.[名序] FROM [收入凭证] v CROSS JOIN "
                       "(SELECT [职能部门编号], [职能部门名称], ROW_NUMBER() OVER (ORDER BY [职能部门名称], [职能部门编号]) "
                       "AS [名序] FROM [职能部门new]) d WHERE v.[收款部门编号] = d.[职能部门编号] AND")
        + kPending + QStringLiteral(" ORDER BY v.[收款部门编号] DESC, v.[交审日期] DESC"));
    // A stretch of neighbouring rows from one department: place is its rank by name, and the rows
    // lie in read from first up to, but not including, end.
    struct Run
    {
        int place;
        qsizetype first;
        qsizetype end;
    };
    std::vector<Run> runs;
    QList<Listed> read;
    while (rs.next()) {
        const int place = rs.integer(4);
        // The rank is compared, not the name: ROW_NUMBER gives departments of the same name
        // different ranks, so each keeps its own run.
        if (runs.empty() || runs.back().place != place)
            runs.push_back({place, read.size(), read.size()});
        read.append(listedOf(rs, true));
        runs.back().end = read.size();
    }
    // Only the runs are sorted, never the vouchers. If rows 0 to 2 have place 2 and rows 3 and 4
    // have place 1, the result takes 3, 4, 0, 1, 2, and each department stays newest first. Ranks
    // break ties in name by code, so departments of one name end up side by side.
    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.place < b.place; });
    QList<Listed> vouchers;
    vouchers.reserve(read.size());
    for (const Run &run : runs) {
        for (qsizetype i = run.first; i < run.end; ++i)
            vouchers.append(std::move(read[i]));
    }
    return vouchers;
}

QList<Listed> submittedVouchers(Connection &connection, const QString &departmentName, const DateRange &range)
{
    // Values are bound in the order of the placeholders: the name in kFromDepartmentVouchers comes
    // before the days in kSubmittedIn.
    QVariantList params{departmentName};
    params += rangeParams(range);
    return listed(connection,
                  QStringLiteral("SELECT v.[ID], v.[凭证编号], d.[职能部门名称], v.[审批日期], v.[审批同意]")
                      + kFromDepartmentVouchers + kSubmittedIn + kVoucherOrder,
                  params, false);
}

QStringList departmentNamesContaining(Connection &connection, const QString &text)
{
    return firstColumn(connection,
                       QStringLiteral("SELECT [职能部门名称] FROM [职能部门new] WHERE CHARINDEX(?, [职能部门名称]) > 0"),
                       {text});
}

// One query brings both header and lines, so the header values repeat on each row. The inner join
// gives no row for a voucher without lines, and the result is then empty, just as for an unknown
// id.
std::optional<Voucher> voucherWithLines(Connection &connection, int id)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT l.[摘要], l.[科目代号], l.[科目名称], l.[借方金额], l.[贷方金额], v.[凭证日期], "
                       "v.[收款方式], v.[交审日期], v.[制单人], v.[作废日期], v.[审批日期], v.[审批同意], v.[转帐], v.[上传日期]")
            + kLinesOfVoucher,
        {id});
    std::optional<Voucher> voucher;
    while (rs.next()) {
        // The header is taken from the first row only. Its columns start at 5 because lineOf reads
        // 0 to 4, here as in printedLines.
        if (!voucher) {
            voucher.emplace();
            Header &h = voucher->header;
            h.voucherDate = rs.dateTime(5);
            h.submitted = rs.dateTime(7);
            h.voided = rs.dateTime(9);
            h.decided = rs.dateTime(10);
            h.approved = optionalTruth(rs, 11);
            h.transfer = optionalTruth(rs, 12);
            h.uploaded = rs.dateTime(13);
            h.receiptMethod = rs.text(6);
            h.maker = rs.text(8);
        }
        voucher->lines.append(lineOf(rs));
    }
    return voucher;
}

QList<Line> printedLines(Connection &connection, int id)
{
    QList<Line> lines;
    Recordset rs = connection.query(
        QStringLiteral("SELECT l.[摘要], l.[科目代号], l.[科目名称], l.[借方金额], l.[贷方金额]") + kLinesOfVoucher, {id});
    while (rs.next())
        lines.append(lineOf(rs));
    return lines;
}

std::optional<QString> voucherNumber(Connection &connection, int id)
{
    Recordset rs = connection.query(QStringLiteral("SELECT [凭证编号] FROM [收入凭证] /* informs */ WHERE [ID] = ?"), {id});
    // No result means there is no such voucher; a voucher whose number is empty still gives a
    // text. reject() treats the two differently.
    if (!rs.next())
        return std::nullopt;
    return rs.text(0);
}

// The update lock makes a second desk asking the same question wait, so the decision compared is
// still the stored one when the update runs. Without a surrounding transaction the lock would end
// with the statement.
std::optional<Decision> decisionOf(Connection &connection, int id)
{
    // Held to the end of the transaction: a decision changed from the query is decided on it.
    Recordset rs = connection.query(
        QStringLiteral("SELECT [审批日期], [审批同意] FROM [收入凭证] WITH (UPDLOCK, HOLDLOCK) WHERE [ID] = ?"), {id});
    if (!rs.next())
        return std::nullopt;
    return Decision{rs.dateTime(0), optionalTruth(rs, 1)};
}

QList<AttachedBill> attachedBills(Connection &connection, int voucherId)
{
    QList<AttachedBill> bills;
    Recordset rs = connection.query(
        QStringLiteral("SELECT a.[ID], a.[票据本编号], a.[票据编号], a.[付款人], a.[开票日期], a.[金额], a.[税额], "
                       "a.[开票人], a.[收款人], a.[收款日期], v.[摘要] FROM [收入凭证附件清单] a "
                       "LEFT JOIN [收入凭证] v ON a.[凭证ID] = v.[ID] WHERE a.[凭证ID] = ? ORDER BY a.[ID]"),
        {voucherId});
    while (rs.next()) {
        // Column 10, the summary, comes from the voucher and goes in fifth, ahead of the issue
        // date, so the values do not follow the order of the select list. The left join keeps the
        // bills even when the voucher row is missing.
        bills.append({rs.integer(0), rs.text(1), rs.text(2), rs.text(3), rs.text(10), rs.dateTime(4), rs.money(5),
                      rs.money(6), rs.text(7), rs.text(8), rs.dateTime(9)});
    }
    return bills;
}

QList<InvoiceItem> itemsOfBill(Connection &connection, const QString &book, const QString &number)
{
    // The number is bound before the book, the reverse of the function's own arguments.
    return items(connection,
                 QStringLiteral("SELECT [项目], [摘要], [单位], [数量], [单价], [金额], [税额], [科目代号] "
                                "FROM [票据开票数据] WHERE [票据编号] = ? AND [入库单编号] = ? ORDER BY [ID]"),
                 {number, book});
}

// Groups equal lines of a run into one row, with the count in the quantity column and the amount
// per line in the price column. Five bills of 20 each for the same item come back as quantity 5,
// price 20, amount 100. Lines of a different amount form a row of their own, and MIN([ID]) keeps
// the rows in the order their items were first entered.
QList<InvoiceItem> itemsOfRun(Connection &connection, const QString &book, qint64 first, qint64 last)
{
    return items(connection,
                 QStringLiteral("SELECT [项目], [摘要], [单位], COUNT([ID]) AS [张数], [金额] AS [每张金额], "
                                "SUM([金额]) AS [合计金额], SUM([税额]) AS [合计税额], [科目代号]")
                     + kRunOfBook
                     + QStringLiteral("GROUP BY [项目], [摘要], [单位], [金额], [科目代号] ORDER BY MIN([ID])"),
                 {book, first, last});
}

QStringList itemNamesOfRun(Connection &connection, const QString &book, qint64 first, qint64 last)
{
    // The names come sorted, and runItems puts the run's amounts on the first of them.
    return firstColumn(connection, QStringLiteral("SELECT DISTINCT [项目]") + kRunOfBook + QStringLiteral("ORDER BY [项目]"),
                       {book, first, last});
}

QStringList auditedDepartments(Connection &connection, const QString &postCode)
{
    return firstColumn(connection,
                       QStringLiteral("SELECT g.[部门] FROM [票据管理人员] m INNER JOIN [票据管理人管理部门] g "
                                      "ON m.[管理人ID] = g.[管理人ID] WHERE m.[岗位] = ? AND m.[凭证审核] = 1"),
                       {postCode});
}

namespace {

// Conditions added to both decision updates. An uploaded voucher is left alone in either case;
// with onlyUndecided, so is one that already has a decision. The update then changes no row, which
// the callers report as nothing changed.
QString guards(bool onlyUndecided)
{
    return onlyUndecided ? QStringLiteral(" AND [上传日期] IS NULL AND [审批日期] IS NULL")
                         : QStringLiteral(" AND [上传日期] IS NULL");
}

} // namespace

int approve(Connection &connection, int id, const QString &counterAccount, const QDateTime &when, bool onlyUndecided)
{
    return connection.execute(
        QStringLiteral("UPDATE [收入凭证] SET [审批日期] = ?, [审批同意] = 1, [用友对应科目] = ? WHERE [ID] = ?")
            + guards(onlyUndecided),
        {when, counterAccount, id});
}

// Stores the day alone, where approve() stores the time as well. The account column is not
// touched.
int markRejected(Connection &connection, int id, const QDate &day, bool onlyUndecided)
{
    return connection.execute(
        QStringLiteral("UPDATE [收入凭证] SET [审批日期] = ?, [审批同意] = 0 WHERE [ID] = ?") + guards(onlyUndecided),
        {day, id});
}

// Unties the bills from a voucher so that they no longer refer to it. Bills name their voucher by
// number, in four separate columns, and each column is cleared on its own: a bill that refers to
// this voucher in one and to another voucher in a second keeps the second.
void releaseBills(Connection &connection, const QString &voucherNumber)
{
    for (const char *column : {"收款凭证编号", "退票凭证编号", "内换凭证编号", "税额凭证编号"}) {
        const QString name = QString::fromUtf8(column);
        // A placeholder can stand for a value but not for a column name, so the name is put into
        // the text from the fixed list above while the voucher number is bound.
        connection.execute(QStringLiteral("UPDATE [票据] SET [%1] = NULL WHERE [%1] = ?").arg(name), {voucherNumber});
    }
}

} // namespace IncomeVouchers
