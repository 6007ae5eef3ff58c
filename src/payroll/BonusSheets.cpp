/*
 * Reads bonus sheets, their employee lines, bank cards and payout records from the database and
 * returns them as plain structs. Every query function takes the connection from its caller, runs
 * one SELECT and copies the rows out, so the results do not depend on an open recordset. The
 * functions share no state and can be called in any order; sheet numbers from one query serve as
 * the input of another.
 */
#include "BonusSheets.h"

#include "SqlLists.h"
#include "platform/Connection.h"

namespace BonusSheets {

namespace {

QString joined(const QString &code, const QString &name)
{
    return code + QLatin1Char(' ') + name;
}

QDate day(const Recordset &rs, const char *column)
{
    return rs.dateTime(QString::fromUtf8(column)).date();
}

// The column names are Chinese and reach this helper as narrow literals, so they must be decoded
// as UTF-8; Latin-1 would garble them.
QString text(const Recordset &rs, const char *column)
{
    return rs.text(QString::fromUtf8(column));
}

} // namespace

// Unpaid means that 财务发放日期 is null. In SQL a null in 退回 or 同意 satisfies neither comparison, so
// such a sheet is left out as well.
QList<Sheet> unpaidSheets(Connection &connection)
{
    QList<Sheet> list;
    Recordset rs = connection.query(QStringLiteral(
        "SELECT [编号], [标题] FROM [奖金单] WHERE [财务发放日期] IS NULL AND [退回] = 0 AND [同意] = 1 "
        "AND [审批日期] IS NOT NULL ORDER BY [编号]"));
    while (rs.next())
        list << Sheet{text(rs, "编号"), text(rs, "标题")};
    return list;
}

// Grouping includes the name: if one employee number appears with 300 under one name and 200 under
// another, the result has two rows, not one of 500.
QList<EmployeeSum> employeeSums(Connection &connection, const QStringList &sheetNumbers)
{
    return rowsIn<EmployeeSum>(
        connection,
        QStringLiteral("SELECT [员工编号], [姓名], SUM([金额]) AS [金额] FROM [奖金单详细] WHERE [奖金单编号] IN (%1) "
                       "GROUP BY [员工编号], [姓名] ORDER BY [员工编号]"),
        sheetNumbers, [](const Recordset &rs) {
            return EmployeeSum{text(rs, "员工编号"), text(rs, "姓名"), rs.money(QStringLiteral("金额"))};
        });
}

// The lowest ID wins; without the ORDER BY, TOP 1 could return any of the employee's cards. An
// employee with no card gives nullopt.
std::optional<Card> rememberedCard(Connection &connection, const QString &employee)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT TOP 1 [ID], [银行], [卡号] FROM [银行卡设置] WHERE [员工编号] = ? ORDER BY [ID]"),
        {employee});
    if (!rs.next())
        return std::nullopt;
    return Card{rs.integer(QStringLiteral("ID")), text(rs, "银行"), text(rs, "卡号")};
}

QList<Payout> payouts(Connection &connection, const QDate &from, const QDate &to)
{
    QList<Payout> list;
    // The upper bound is the midnight after the last day and is itself excluded. For 1 to 31 March
    // the range ends before 1 April 00:00, so a payout at 17:30 on the 31st is still found.
    Recordset rs = connection.query(QStringLiteral("SELECT [发放编号], [发放日期], [经办人], [支付方式] FROM [奖金出纳记录] "
                                                   "WHERE [发放日期] >= ? AND [发放日期] < ? ORDER BY [发放编号]"),
                                    {from.startOfDay(), to.addDays(1).startOfDay()});
    while (rs.next())
        list << Payout{text(rs, "发放编号"), day(rs, "发放日期"), text(rs, "经办人"), text(rs, "支付方式")};
    return list;
}

// The sheet itself is inner joined: a payout detail whose sheet no longer exists yields no row.
// Rows follow the ID of the payout details, not the sheet number.
QList<PaidSheet> sheetsOf(Connection &connection, const QString &payoutNumber)
{
    QList<PaidSheet> list;
    // A sheet whose department, pay item or account is gone is still listed: left joins.
    Recordset rs = connection.query(
        QStringLiteral("SELECT [奖金单].[编号], [奖金单].[标题], [奖金单].[制单部门], [奖金单].[日期], [奖金单].[总金额], "
                       "[奖金单].[总人数], [奖金单].[计税方式], [奖金单].[额度], [奖金单].[基数], "
                       "[奖金单].[所在部门预算], [奖金单].[预算部门], [奖金单].[预算], [奖金单].[审批日期], "
                       "[职能部门new].[职能部门名称], [财务科目].[科目名称], [工资项目].[项目名称] "
                       "FROM [奖金出纳记录详细] INNER JOIN [奖金单] ON [奖金出纳记录详细].[奖金单编号] = [奖金单].[编号] "
                       "LEFT JOIN [职能部门new] ON [奖金单].[制单部门] = [职能部门new].[职能部门编号] "
                       "LEFT JOIN [财务科目] ON [奖金单].[预算科目] = [财务科目].[科目代号] "
                       "LEFT JOIN [工资项目] ON [奖金单].[奖金项目] = [工资项目].[项目编号] "
                       "WHERE [奖金出纳记录详细].[发放编号] = ? ORDER BY [奖金出纳记录详细].[ID]"),
        {payoutNumber});
    while (rs.next()) {
        PaidSheet sheet;
        sheet.number = text(rs, "编号");
        sheet.title = text(rs, "标题");
        sheet.department = text(rs, "职能部门名称");
        if (sheet.department.isEmpty())
            sheet.department = text(rs, "制单部门");
        sheet.date = day(rs, "日期");
        sheet.total = rs.money(QStringLiteral("总金额"));
        sheet.headcount = rs.integer(QStringLiteral("总人数"));
        sheet.payItem = text(rs, "项目名称");
        // For 预算部门 only the presence of a value counts, so it is tested for null and its content
        // is not read.
        sheet.budgetSource = budgetSource(rs.truth(QStringLiteral("预算")), !rs.isNull(QStringLiteral("预算部门")),
                                          rs.truth(QStringLiteral("所在部门预算")));
        sheet.quota = rs.money(QStringLiteral("额度"));
        sheet.base = rs.money(QStringLiteral("基数"));
        sheet.taxMethod = text(rs, "计税方式");
        sheet.approved = day(rs, "审批日期");
        sheet.accountName = text(rs, "科目名称");
        list << sheet;
    }
    return list;
}

// The left join keeps lines of employees without a staff record. Rows are ordered by line ID over
// all the given sheets together, so lines of different sheets may alternate.
QList<EmployeeLine> employeeLines(Connection &connection, const QStringList &sheetNumbers)
{
    return rowsIn<EmployeeLine>(
        connection,
        QStringLiteral("SELECT [奖金单详细].[员工编号], [奖金单详细].[姓名], [奖金单详细].[岗位编号], "
                       "[奖金单详细].[岗位名称], [奖金单详细].[部门编号], [奖金单详细].[部门名称], [奖金单详细].[金额], "
                       "[员工档案].[员工类别], [员工档案].[身份证号码] FROM [奖金单详细] "
                       "LEFT JOIN [员工档案] ON [奖金单详细].[员工编号] = [员工档案].[工号] "
                       "WHERE [奖金单详细].[奖金单编号] IN (%1) ORDER BY [奖金单详细].[ID]"),
        sheetNumbers, [](const Recordset &rs) {
            EmployeeLine line;
            line.department = joined(text(rs, "部门编号"), text(rs, "部门名称"));
            line.post = joined(text(rs, "岗位编号"), text(rs, "岗位名称"));
            line.staffCategory = text(rs, "员工类别");
            line.employee = text(rs, "员工编号");
            line.name = text(rs, "姓名");
            line.amount = rs.money(QStringLiteral("金额"));
            line.identityNumber = text(rs, "身份证号码");
            return line;
        });
}

// The first matching test decides, so the order is the precedence: with all three flags set the
// result is 指定部门预算, and without fromBudget the other two are ignored.
QString budgetSource(bool fromBudget, bool departmentNamed, bool ownDepartment)
{
    if (!fromBudget)
        return QStringLiteral("非预算");
    if (departmentNamed)
        return QStringLiteral("指定部门预算");
    if (ownDepartment)
        return QStringLiteral("员工所在部门预算");
    return QStringLiteral("制单部门预算");
}

QString nodeText(const Sheet &sheet)
{
    // Both values go into one arg() call, which replaces them in a single pass; a title that
    // itself contains %1 is left as it is. Number 12 with title 年终奖 gives "12 [年终奖]".
    return QStringLiteral("%1 [%2]").arg(sheet.number, sheet.title);
}

} // namespace BonusSheets
