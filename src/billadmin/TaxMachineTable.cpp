#include "TaxMachineTable.h"

#include "platform/Connection.h"

namespace TaxMachineTable {

namespace {

const QString kSelect = QStringLiteral(
    "SELECT [票据税控机].[税控机编号], [票据税控机].[使用单位], [职能部门new].[职能部门名称], [票据税控机].[对应票据类型], "
    "[票据税控机].[税控码], [票据税控机].[税务登记号], [票据税控机].[开户银行], [票据税控机].[银行帐号], "
    "[票据税控机].[启用日期], [票据税控机].[终止日期] FROM [票据税控机] "
    "INNER JOIN [职能部门new] ON [票据税控机].[使用单位] = [职能部门new].[职能部门编号]");

TaxMachine read(const Recordset &r)
{
    return {r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6), r.text(7),
            toDateTime(r.value(8)).date(), toDateTime(r.value(9)).date()};
}

Outcome informed(const QString &text)
{
    return Outcome::refused(text, Dialogs::Icon::Information, Dialogs::programTitle());
}

std::optional<Outcome> checkEntry(const TaxMachine &m)
{
    if (m.number.trimmed().isEmpty())
        return informed(QStringLiteral("税控机编号不能为空，请输入税控机编号！"));
    if (m.department.isEmpty())
        return informed(QStringLiteral("请选择税控机对应部门！"));
    if (m.billType.isEmpty())
        return informed(QStringLiteral("请选择对应票据类型！"));
    return std::nullopt;
}

bool exists(Connection &connection, const QString &number)
{
    return connection.exists(QStringLiteral("SELECT [ID] FROM [票据税控机] WHERE [税控机编号] = ?"), {number});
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

Outcome add(Connection &connection, const TaxMachine &m)
{
    if (auto refusal = checkEntry(m))
        return *refusal;
    return outcomeOf([&] {
        const QString number = m.number.trimmed();
        const Outcome taken = informed(QStringLiteral("已存在相同编号的税控机，请重新设置！"));
        if (exists(connection, number))
            return taken;
        try {
            connection.insert(QStringLiteral("票据税控机"), {{QStringLiteral("税控机编号"), number},
                                                             {QStringLiteral("对应票据类型"), m.billType},
                                                             {QStringLiteral("使用单位"), m.department},
                                                             {QStringLiteral("税控码"), m.taxCode.trimmed()},
                                                             {QStringLiteral("税务登记号"), m.taxRegistration.trimmed()},
                                                             {QStringLiteral("开户银行"), m.bank.trimmed()},
                                                             {QStringLiteral("银行帐号"), m.account.trimmed()}});
        } catch (const DbError &error) {
            // Another desk added the same number after the check.
            if (error.isDuplicate())
                return taken;
            throw;
        }
        return Outcome::done();
    });
}

Outcome change(Connection &connection, const TaxMachine &m)
{
    if (auto refusal = checkEntry(m))
        return *refusal;
    return outcomeOf([&] {
        connection.execute(QStringLiteral("UPDATE [票据税控机] SET [使用单位] = ?, [对应票据类型] = ?, [税控码] = ?, "
                                          "[税务登记号] = ?, [开户银行] = ?, [银行帐号] = ? WHERE [税控机编号] = ?"),
                           {m.department, m.billType, m.taxCode.trimmed(), m.taxRegistration.trimmed(),
                            m.bank.trimmed(), m.account.trimmed(), m.number.trimmed()});
        return Outcome::done();
    });
}

Outcome remove(Connection &connection, const QString &typed, const QDate &day)
{
    const QString number = typed.trimmed();
    if (number.isEmpty())
        return informed(QStringLiteral("请选择要删除的税控机编号！"));
    return outcomeOf([&] {
        Transaction transaction(connection);
        if (connection.exists(QStringLiteral("SELECT [ID] FROM [票据税控机] WHERE [税控机编号] = ? AND [启用日期] IS NOT NULL "
                                             "AND [启用日期] <= ? AND ([终止日期] IS NULL OR [终止日期] > ?)"),
                              {number, day, day}))
            return informed(QStringLiteral("编号为 '") + number + QStringLiteral("'的税控机正在使用，不能删除！"));
        if (connection.exists(QStringLiteral("SELECT [ID] FROM [票据入库单] WHERE [税控机编号] = ?"), {number}))
            return informed(QStringLiteral("编号为 '") + number + QStringLiteral("'的税控机已有票据本使用，不能删除！"));
        const int deleted =
            connection.execute(QStringLiteral("DELETE FROM [票据税控机] WHERE [税控机编号] = ?"), {number});
        transaction.commit();
        if (deleted == 0)
            return Outcome::refused(QStringLiteral("没有编号为 '") + number + QStringLiteral("'的税控机！"));
        return Outcome::done();
    });
}

Outcome setDate(Connection &connection, const QString &typed, const QString &department, bool start,
                const QDate &date)
{
    return outcomeOf([&] {
        const QString number = typed.trimmed();
        Transaction transaction(connection);
        const auto machine = find(connection, number);
        if (!machine || machine->department != department)
            return Outcome::done();
        if (start && machine->started.isValid())
            return informed(QStringLiteral("该税控机已经启用！"));
        if (!start && !machine->started.isValid())
            return informed(QStringLiteral("该税控机尚未启用，不能停用！"));
        if (!start && machine->stopped.isValid())
            return informed(QStringLiteral("该税控机已经停用！"));
        if (!start && date < machine->started)
            return informed(QStringLiteral("停用日期不能早于启用日期！"));
        // Another desk may have started or stopped the machine since it was read.
        const QString column = start ? QStringLiteral("启用日期") : QStringLiteral("终止日期");
        const int changed = connection.execute(
            QStringLiteral("UPDATE [票据税控机] SET [%1] = ? WHERE [税控机编号] = ? AND [使用单位] = ? AND [%1] IS NULL").arg(column),
            {date, number, department});
        if (changed == 0)
            return informed(QStringLiteral("该税控机已被他人修改，请重新选择！"));
        transaction.commit();
        return Outcome::done();
    });
}

} // namespace TaxMachineTable
