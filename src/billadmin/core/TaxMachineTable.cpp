#include "TaxMachineTable.h"

#include "db/Connection.h"

namespace TaxMachineTable {

namespace {

const QString kSelect = QStringLiteral(
    "SELECT [票据税控机].[税控机编号], [票据税控机].[使用单位], [职能部门new].[职能部门名称], [票据税控机].[对应票据类型], "
    "[票据税控机].[税控码], [票据税控机].[税务登记号], [票据税控机].[开户银行], [票据税控机].[银行帐号], "
    "[票据税控机].[启用日期], [票据税控机].[终止日期] FROM [票据税控机] /* informs */ "
    "INNER JOIN [职能部门new] /* informs */ ON [票据税控机].[使用单位] = [职能部门new].[职能部门编号]");

TaxMachine read(const Recordset &r)
{
    return {r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6), r.text(7),
            r.date(8), r.date(9)};
}

} // namespace

QList<TaxMachine> list(Connection &connection, bool withStopped)
{
    Recordset r = connection.query(kSelect + (withStopped ? QString() : QStringLiteral(" WHERE [票据税控机].[终止日期] IS NULL"))
                                   + QStringLiteral(" ORDER BY LEN([票据税控机].[税控机编号]), [票据税控机].[税控机编号]"));
    QList<TaxMachine> machines;
    while (r.next())
        machines.append(read(r));
    return machines;
}

std::optional<TaxMachine> find(Connection &connection, const QString &number)
{
    // A change decided on it repeats what it relies on in its own condition.
    Recordset r = connection.query(kSelect + QStringLiteral(" WHERE [票据税控机].[税控机编号] = ?"), {number});
    if (!r.next())
        return std::nullopt;
    return read(r);
}

QList<DepartmentTree::Row> departmentsValidOn(Connection &connection, const QDate &day)
{
    Recordset r = connection.query(
        QStringLiteral("SELECT [职能部门new].[职能部门编号], [职能部门new].[职能部门名称], MIN(ISNULL([上级部门new].[上级部门编号], '')) "
                       "FROM [职能部门new] INNER JOIN [上级部门new] ON [职能部门new].[职能部门编号] = [上级部门new].[职能部门编号] "
                       "WHERE [职能部门new].[起始日期] <= ? AND ([职能部门new].[终止日期] IS NULL OR [职能部门new].[终止日期] > ?) "
                       "AND [上级部门new].[起始日期] <= ? AND ([上级部门new].[终止日期] IS NULL OR [上级部门new].[终止日期] > ?) "
                       "GROUP BY [职能部门new].[职能部门编号], [职能部门new].[职能部门名称] "
                       "ORDER BY [职能部门new].[职能部门编号]"),
        {day, day, day, day});
    QList<DepartmentTree::Row> rows;
    while (r.next())
        rows.append({r.text(0), r.text(1), r.text(2)});
    return rows;
}

bool exists(Connection &connection, const QString &number)
{
    return connection.exists(QStringLiteral("SELECT [ID] FROM [票据税控机] WHERE [税控机编号] = ?"), {number});
}

void add(Connection &connection, const TaxMachine &m)
{
    connection.insert(QStringLiteral("票据税控机"), {{QStringLiteral("税控机编号"), m.number.trimmed()},
                                                     {QStringLiteral("对应票据类型"), m.billType},
                                                     {QStringLiteral("使用单位"), m.department},
                                                     {QStringLiteral("税控码"), m.taxCode.trimmed()},
                                                     {QStringLiteral("税务登记号"), m.taxRegistration.trimmed()},
                                                     {QStringLiteral("开户银行"), m.bank.trimmed()},
                                                     {QStringLiteral("银行帐号"), m.account.trimmed()}});
}

void change(Connection &connection, const TaxMachine &m)
{
    connection.execute(QStringLiteral("UPDATE [票据税控机] SET [使用单位] = ?, [对应票据类型] = ?, [税控码] = ?, "
                                      "[税务登记号] = ?, [开户银行] = ?, [银行帐号] = ? WHERE [税控机编号] = ?"),
                       {m.department, m.billType, m.taxCode.trimmed(), m.taxRegistration.trimmed(), m.bank.trimmed(),
                        m.account.trimmed(), m.number.trimmed()});
}

bool inUseOn(Connection &connection, const QString &number, const QDate &day)
{
    return connection.exists(QStringLiteral("SELECT [ID] FROM [票据税控机] WITH (UPDLOCK, HOLDLOCK) WHERE [税控机编号] = ? "
                                            "AND [启用日期] IS NOT NULL "
                                            "AND [启用日期] <= ? AND ([终止日期] IS NULL OR [终止日期] > ?)"),
                             {number, day, day});
}

bool namedByBook(Connection &connection, const QString &number)
{
    return connection.exists(QStringLiteral("SELECT [ID] FROM [票据入库单] WITH (UPDLOCK, HOLDLOCK) WHERE [税控机编号] = ?"),
                             {number});
}

int remove(Connection &connection, const QString &number)
{
    return connection.execute(QStringLiteral("DELETE FROM [票据税控机] WHERE [税控机编号] = ?"), {number});
}

int setDate(Connection &connection, const QString &number, const QString &department, bool start, const QDate &date)
{
    const QString column = start ? QStringLiteral("启用日期") : QStringLiteral("终止日期");
    return connection.execute(
        QStringLiteral("UPDATE [票据税控机] SET [%1] = ? WHERE [税控机编号] = ? AND [使用单位] = ? AND [%1] IS NULL").arg(column),
        {date, number, department});
}

} // namespace TaxMachineTable
