/*
 * Reads bill types from two tables through one eight-column SELECT, whose rows read() turns into
 * BillType values by position. listSql() and all() use it unfiltered, and ofGroup() narrows both
 * halves to one manager group. stockTypes() has its own query over 票据类型 alone, but must keep the
 * same column order for read().
 */
#include "BillTypes.h"

#include "db/Connection.h"

namespace BillTypes {

namespace {

QString half(const QString &typeCondition, const QString &formatCondition)
{
    // The first half has no WHERE of its own and the second has one, so typeCondition must start
    // with WHERE and formatCondition with AND.
    return QStringLiteral(
               "SELECT [票据类型代号], [票据类型], [类别], ISNULL([无票据编号], 0) AS [无票据编号], "
               "ISNULL([税控], 0) AS [税控], ISNULL([定额], 0) AS [定额], ISNULL([面值], 0) AS [面值], "
               "ISNULL([份数], 0) AS [份数] FROM [票据类型]%1 "
               "UNION ALL SELECT [编号字], [格式名称], N'Z收据', 0, 0, 0, 0, ISNULL([份数], 0) "
               "FROM [票据自定义格式] WHERE [票据管理] = 1%2")
        .arg(typeCondition, formatCondition);
}

QList<BillType> read(Recordset rows)
{
    QList<BillType> types;
    while (rows.next()) {
        BillType t;
        t.code = rows.text(0);
        t.name = rows.text(1);
        t.category = rows.text(2);
        t.noNumbers = rows.value(3).toInt() != 0;
        t.taxControl = rows.value(4).toInt() != 0;
        t.fixedValue = rows.value(5).toInt() != 0;
        t.faceValue = Money::fromVariant(rows.value(6));
        t.copies = rows.value(7).toInt();
        types.append(t);
    }
    return types;
}

const QString kOfGroup = QStringLiteral(
    " IN (SELECT [票据类型代号] FROM [票据管理人票据类型] WHERE [管理人ID] = ?)");

} // namespace

QString listSql()
{
    return half({}, {});
}

QList<BillType> all(Connection &connection)
{
    return read(connection.query(listSql()));
}

QList<BillType> ofGroup(Connection &connection, int managerId)
{
    // The group condition stands once in each half, each with its own ? mark, hence the id twice.
    return read(connection.query(half(QStringLiteral(" WHERE [票据类型代号]") + kOfGroup,
                                      QStringLiteral(" AND [编号字]") + kOfGroup),
                                 {managerId, managerId}));
}

QList<BillType> stockTypes(Connection &connection)
{
    return read(connection.query(
        QStringLiteral("SELECT [票据类型代号], [票据类型], [类别], ISNULL([无票据编号], 0), ISNULL([税控], 0), "
                       "ISNULL([定额], 0), ISNULL([面值], 0), ISNULL([份数], 0) FROM [票据类型] "
                       "ORDER BY LEN([票据类型代号]), [票据类型代号]")));
}

} // namespace BillTypes
