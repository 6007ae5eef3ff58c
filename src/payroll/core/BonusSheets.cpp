#include "BonusSheets.h"

#include "SqlLists.h"
#include "db/Connection.h"
#include "common/core/RecordNumber.h"

namespace BonusSheets {

namespace {

QString joined(const QString &code, const QString &name)
{
    return code + QLatin1Char(' ') + name;
}

QVariant orNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

QList<Sheet> unpaidSheets(Connection &connection)
{
    QList<Sheet> list;
    Recordset rs = connection.query(QStringLiteral(
        "SELECT [编号], [标题] FROM [奖金单] WHERE [财务发放日期] IS NULL AND [退回] = 0 AND [同意] = 1 "
        "AND [审批日期] IS NOT NULL ORDER BY [编号]"));
    while (rs.next())
        list << Sheet{rs.text(0), rs.text(1)};
    return list;
}

QList<EmployeeSum> employeeSums(Connection &connection, const QStringList &sheetNumbers)
{
    return rowsIn<EmployeeSum>(
        connection,
        QStringLiteral("SELECT [员工编号], [姓名], SUM([金额]) AS [金额] FROM [奖金单详细] WHERE [奖金单编号] IN (%1) "
                       "GROUP BY [员工编号], [姓名] ORDER BY [员工编号]"),
        sheetNumbers, [](const Recordset &rs) {
            return EmployeeSum{rs.text(0), rs.text(1), rs.money(2)};
        });
}

std::optional<Card> rememberedCard(Connection &connection, const QString &employee)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT TOP 1 [ID], [银行], [卡号] FROM [银行卡设置] WHERE [员工编号] = ? ORDER BY [ID]"),
        {employee});
    if (!rs.next())
        return std::nullopt;
    return Card{rs.integer(0), rs.text(1), rs.text(2)};
}

QList<Payout> payouts(Connection &connection, const QDate &from, const QDate &to)
{
    QList<Payout> list;
    Recordset rs = connection.query(QStringLiteral("SELECT [发放编号], [发放日期], [经办人], [支付方式] FROM [奖金出纳记录] "
                                                   "WHERE [发放日期] >= ? AND [发放日期] < ? ORDER BY [发放编号]"),
                                    {from.startOfDay(), to.addDays(1).startOfDay()});
    while (rs.next())
        list << Payout{rs.text(0), rs.date(1), rs.text(2), rs.text(3)};
    return list;
}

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
    enum Column {
        Number, Title, DrawingDepartment, Date, Total, Headcount, TaxMethod, Quota, Base, OwnDepartmentBudget,
        BudgetDepartment, FromBudget, Approved, DepartmentName, AccountName, PayItem
    };
    while (rs.next()) {
        PaidSheet sheet;
        sheet.number = rs.text(Number);
        sheet.title = rs.text(Title);
        sheet.department = rs.text(DepartmentName);
        if (sheet.department.isEmpty())
            sheet.department = rs.text(DrawingDepartment);
        sheet.date = rs.date(Date);
        sheet.total = rs.money(Total);
        sheet.headcount = rs.integer(Headcount);
        sheet.payItem = rs.text(PayItem);
        sheet.budgetSource =
            budgetSource(rs.truth(FromBudget), !rs.isNull(BudgetDepartment), rs.truth(OwnDepartmentBudget));
        sheet.quota = rs.money(Quota);
        sheet.base = rs.money(Base);
        sheet.taxMethod = rs.text(TaxMethod);
        sheet.approved = rs.date(Approved);
        sheet.accountName = rs.text(AccountName);
        list << sheet;
    }
    return list;
}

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
            enum Column { Employee, Name, PostCode, PostName, DepartmentCode, DepartmentName, Amount, Category, Identity };
            EmployeeLine line;
            line.department = joined(rs.text(DepartmentCode), rs.text(DepartmentName));
            line.post = joined(rs.text(PostCode), rs.text(PostName));
            line.staffCategory = rs.text(Category);
            line.employee = rs.text(Employee);
            line.name = rs.text(Name);
            line.amount = rs.money(Amount);
            line.identityNumber = rs.text(Identity);
            return line;
        });
}

RecordNumber nextPayoutNumber(Connection &connection, const QDate &today)
{
    const QString prefix = QStringLiteral("JF-%1-").arg(today.year(), 4, 10, QLatin1Char('0'));
    return nextRecordNumber(connection, {QStringLiteral("奖金出纳记录"), QStringLiteral("流水号"),
                                         QStringLiteral("发放编号"), {}, {}, prefix, 8});
}

void insertPayout(Connection &connection, const RecordNumber &number, const QDate &date, const QString &handler,
                  const QString &method)
{
    insertNumbered(connection, QStringLiteral("奖金出纳记录"),
                   {{QStringLiteral("发放编号"), number.number},
                    {QStringLiteral("发放日期"), date.startOfDay()},
                    {QStringLiteral("经办人"), handler},
                    {QStringLiteral("支付方式"), method},
                    {QStringLiteral("流水号"), number.serial}});
}

bool stampPaid(Connection &connection, const QString &sheetNumber, const QString &payoutNumber, const QDate &day)
{
    connection.insert(QStringLiteral("奖金出纳记录详细"),
                      {{QStringLiteral("发放编号"), payoutNumber}, {QStringLiteral("奖金单编号"), sheetNumber}});
    const int changed = connection.execute(
        QStringLiteral("UPDATE [奖金单] SET [财务发放日期] = ? WHERE [编号] = ? AND [财务发放日期] IS NULL"),
        {day.startOfDay(), sheetNumber});
    return changed == 1;
}

void insertPayoutLine(Connection &connection, const QString &payoutNumber, const BonusPayLine &line)
{
    connection.insert(QStringLiteral("奖金出纳记录清单"), {{QStringLiteral("发放编号"), payoutNumber},
                                                          {QStringLiteral("员工编号"), line.employee},
                                                          {QStringLiteral("姓名"), line.name},
                                                          {QStringLiteral("金额"), line.amount.toVariant()},
                                                          {QStringLiteral("银行"), orNull(line.bank)},
                                                          {QStringLiteral("卡号"), orNull(line.cardNumber)}});
}

void rememberCard(Connection &connection, const BonusPayLine &line)
{
    if (line.cardId) {
        connection.execute(QStringLiteral("UPDATE [银行卡设置] SET [银行] = ?, [卡号] = ? WHERE [ID] = ?"),
                           {line.bank, line.cardNumber, *line.cardId});
        return;
    }
    connection.insert(QStringLiteral("银行卡设置"), {{QStringLiteral("员工编号"), line.employee},
                                                    {QStringLiteral("银行"), line.bank},
                                                    {QStringLiteral("卡号"), line.cardNumber}});
}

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
    return QStringLiteral("%1 [%2]").arg(sheet.number, sheet.title);
}

} // namespace BonusSheets
