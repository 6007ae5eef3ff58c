/*
 * Reads payment slips, their lines and the departments from the database, and writes nothing. Each
 * function builds one query, binds the caller's values as parameters and copies the rows into
 * plain structs by column position, so a SELECT list and the indexes that read it must change
 * together. Lines reach their department through the claim with the same voucher number. Where
 * that path is an inner join, lines without a claim or department drop out, and a voucher number
 * borne by several claims multiplies rows; firstOrphanLine finds the former before the bank files
 * are built.
 */
#include "PaymentSlips.h"

#include "common/core/RowValues.h"
#include "db/Connection.h"

namespace PaymentSlips {

namespace {

const QString kCash = QStringLiteral("现金");
const QString kCheque = QStringLiteral("支票");
const QString kOnline = QStringLiteral("网上银行");
const QString kCredit = QStringLiteral("贷记凭证");

// The column name is put into the text because an identifier cannot be bound; it must stay a
// constant from the callers here, while the key is bound. The first matching row is taken.
std::optional<Header> readHeader(Connection &connection, const QString &keyColumn, const QVariant &key)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT [ID], [报销支付单编号], [支付日期], [支付方式], [确认人], [金额] FROM [报销支付确认单] "
                       "WHERE [%1] = ?")
            .arg(keyColumn),
        {key});
    if (!rs.next())
        return std::nullopt;
    return Header{rs.integer(0), rs.text(1), rs.dateTime(2), rs.text(3), rs.text(4), optionalMoney(rs, 5)};
}

} // namespace

// A slip counts once whatever number of its lines match: the lines are asked whether one exists,
// not joined and folded again.
QList<ListedSlip> find(Connection &connection, const Filter &filter)
{
    // The EXISTS bracket stays open here so that the department condition can fall inside it,
    // where C is known; it is closed right after. Parameters must be appended in the order their
    // question marks appear.
    QString sql = QStringLiteral(
        "SELECT S.[ID], S.[报销支付单编号], S.[支付日期] FROM [报销支付确认单] S "
        "WHERE EXISTS (SELECT 1 FROM [报销支付确认清单] L INNER JOIN [报销单表] C ON C.[凭证编号] = L.[凭证编号] "
        "WHERE L.[报销支付单编号] = S.[报销支付单编号]");
    QVariantList params;
    if (filter.departmentCode) {
        sql += QStringLiteral(" AND C.[部门代号] = ?");
        params << *filter.departmentCode;
    }
    sql += u')';
    switch (filter.kinds) {
    case KindFilter::Cash:
    case KindFilter::Cheque:
        sql += QStringLiteral(" AND S.[支付方式] = ?");
        params << (filter.kinds == KindFilter::Cash ? kCash : kCheque);
        break;
    case KindFilter::OnlineBank:
        // The brackets are needed: AND binds tighter than OR, so without them the second kind
        // would escape the other conditions.
        sql += QStringLiteral(" AND (S.[支付方式] = ? OR S.[支付方式] = ?)");
        params << kCredit << kOnline;
        break;
    case KindFilter::All:
        break;
    }
    // One end alone sets no limit; both must be given.
    if (filter.from && filter.to) {
        // Whole days at both ends: the time of day plays no part.
        sql += QStringLiteral(" AND S.[支付日期] >= ? AND S.[支付日期] < ?");
        // The upper end is the start of the following day, exclusive: from the 3rd to the 5th
        // takes everything before midnight at the start of the 6th.
        params << filter.from->startOfDay() << filter.to->addDays(1).startOfDay();
    }
    if (filter.slipNumber) {
        sql += QStringLiteral(" AND S.[报销支付单编号] = ?");
        params << *filter.slipNumber;
    }
    // The ID settles the order of slips with the same payment date.
    sql += QStringLiteral(" ORDER BY S.[支付日期] DESC, S.[ID] DESC");

    Recordset rs = connection.query(sql, params);
    QList<ListedSlip> slips;
    while (rs.next())
        slips.append({rs.integer(0), rs.text(1), rs.date(2)});
    return slips;
}

std::optional<Header> header(Connection &connection, int slipId)
{
    return readHeader(connection, QStringLiteral("ID"), slipId);
}

std::optional<Header> headerByNumber(Connection &connection, const QString &slipNumber)
{
    return readHeader(connection, QStringLiteral("报销支付单编号"), slipNumber);
}

QList<Line> lines(Connection &connection, const QString &slipNumber)
{
    // DISTINCT folds the copies of a line that several claims of one department produce. The ID in
    // the list keeps two separate lines with equal contents apart, and the ordering needs it there
    // too.
    Recordset rs = connection.query(
        QStringLiteral("SELECT DISTINCT [报销支付确认清单].[ID], [报销支付确认清单].[凭证编号], [报销支付确认清单].[银行], "
                       "[报销支付确认清单].[卡号], [报销支付确认清单].[姓名], [报销支付确认清单].[单位], "
                       "[报销支付确认清单].[用途], [报销支付确认清单].[金额], [职能部门new].[职能部门名称] "
                       "FROM [报销支付确认清单] INNER JOIN [报销单表] "
                       "ON [报销支付确认清单].[凭证编号] = [报销单表].[凭证编号] "
                       "INNER JOIN [职能部门new] ON [报销单表].[部门代号] = [职能部门new].[职能部门编号] "
                       "WHERE [报销支付确认清单].[报销支付单编号] = ? "
                       "ORDER BY [报销支付确认清单].[ID], [职能部门new].[职能部门名称]"),
        {slipNumber});
    QList<Line> result;
    while (rs.next()) {
        // Reading starts at column 1; column 0 is the ID, which Line does not carry.
        result.append({rs.text(1), rs.text(2), rs.text(3), rs.text(4), rs.text(5), rs.text(6), optionalMoney(rs, 7), rs.text(8)});
    }
    return result;
}

QList<Department> departments(Connection &connection)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT [职能部门编号], [职能部门名称] FROM [职能部门new] ORDER BY [职能部门编号]"));
    QList<Department> result;
    while (rs.next())
        result.append({rs.text(0), rs.text(1)});
    return result;
}

// Several claims may bear the number; the ordering makes the one with the lowest ID win each time.
std::optional<int> claimOfVoucher(Connection &connection, const QString &voucherNumber)
{
    const QVariant claim = connection.scalar(
        QStringLiteral("SELECT [报销单ID] FROM [报销单表] WHERE [凭证编号] = ? ORDER BY [报销单ID]"), {voucherNumber});
    return claim.isNull() ? std::nullopt : std::optional<int>(claim.toInt());
}

// Sums the slip's lines per group after the joins, so a line of 200 whose voucher matches two
// claims adds 400; requireSlipTotal catches the difference. Inner joins leave out orphan lines, so
// callers check firstOrphanLine first.
QList<PayeeGroup> payeeGroups(Connection &connection, const QString &slipNumber, bool byDepartmentName)
{
    const QString departmentName = byDepartmentName ? QStringLiteral(", D.[职能部门名称]") : QString();
    // The placeholder stands in both the SELECT list and GROUP BY, and arg() fills both, so the
    // two cannot disagree. The cheque number is grouped by but not selected: lines differing only
    // in it come back as separate groups that look alike. Groups follow the order of their first
    // line.
    Recordset rs = connection.query(
        QStringLiteral("SELECT L.[银行], L.[卡号], L.[姓名], L.[单位], D.[帐号]%1, SUM(L.[金额]) AS [金额] "
                       "FROM [报销支付确认清单] L "
                       "INNER JOIN [报销单表] C ON C.[凭证编号] = L.[凭证编号] "
                       "INNER JOIN [职能部门new] D ON D.[职能部门编号] = C.[部门代号] "
                       "WHERE L.[报销支付单编号] = ? "
                       "GROUP BY L.[银行], L.[卡号], L.[姓名], L.[单位], L.[支票号码], D.[帐号]%1 "
                       "ORDER BY MIN(L.[ID])")
            .arg(departmentName),
        {slipNumber});
    const int amount = byDepartmentName ? 6 : 5; // the department name comes before it
    QList<PayeeGroup> groups;
    while (rs.next()) {
        // The fields are filled in the order PayeeGroup declares them, which differs from the
        // column order: the bank is column 0 but the fourth field.
        groups.append({optionalText(rs, 1), rs.text(2), rs.text(3), rs.text(0), optionalText(rs, 4),
                       byDepartmentName ? rs.text(5) : QString(), optionalMoney(rs, amount)});
    }
    return groups;
}

std::optional<OrphanLine> firstOrphanLine(Connection &connection, const QString &slipNumber)
{
    // Outer joins keep the lines that payeeGroups would lose. A missing claim leaves its
    // department code null, which matches no department, so the single IS NULL test covers both
    // cases.
    Recordset rs = connection.query(
        QStringLiteral("SELECT L.[凭证编号], L.[姓名], L.[单位], C.[报销单ID], C.[部门代号] "
                       "FROM [报销支付确认清单] L "
                       "LEFT JOIN [报销单表] C ON C.[凭证编号] = L.[凭证编号] "
                       "LEFT JOIN [职能部门new] D ON D.[职能部门编号] = C.[部门代号] "
                       "WHERE L.[报销支付单编号] = ? AND D.[职能部门编号] IS NULL ORDER BY L.[ID]"),
        {slipNumber});
    if (!rs.next())
        return std::nullopt;
    // A null claim ID means that no claim was joined; otherwise the claim exists and its
    // department is what is missing.
    return OrphanLine{rs.text(0), rs.text(1), rs.text(2), !rs.isNull(3), rs.text(4)};
}

// Reads the lines alone, without joins, so each slip line appears exactly once whatever its claims
// are.
QList<ChequeLine> chequeLines(Connection &connection, const QString &slipNumber)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT [单位], [用途], [金额] FROM [报销支付确认清单] WHERE [报销支付单编号] = ? ORDER BY [ID]"),
        {slipNumber});
    QList<ChequeLine> result;
    while (rs.next())
        result.append({rs.text(0), rs.text(1), optionalMoney(rs, 2)});
    return result;
}

} // namespace PaymentSlips
