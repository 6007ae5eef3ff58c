#include "NewAccount.h"

#include "AccountMappingTable.h"
#include "RowStamp.h"
#include "SqlValues.h"
#include "db/Connection.h"

namespace NewAccount {

namespace {

void insertChartRow(Connection &connection, const AccountMapping &mapping, const RowStamp &stamp)
{
    connection.insert(QStringLiteral("财务科目"), {{QStringLiteral("科目代号"), mapping.accountCode},
                                                   {QStringLiteral("科目名称"), mapping.accountName},
                                                   {QStringLiteral("上级科目代号"), nullIfEmpty(mapping.accountParent)},
                                                   {QStringLiteral("预算"), 0},
                                                   {QStringLiteral("非预算"), 0},
                                                   {QStringLiteral("备注"), nullIfEmpty(mapping.remark)},
                                                   {QStringLiteral("CzyDH"), stamp.operatorId},
                                                   {QStringLiteral("updatedate"), stamp.time}});
}

} // namespace

bool chartHolds(Connection &connection, const QString &accountCode)
{
    // Holds the gap where the account would go, so another desk cannot add it meanwhile.
    return connection.exists(QStringLiteral("SELECT [ID] FROM [财务科目] WITH (UPDLOCK, HOLDLOCK) WHERE [科目代号] = ?"),
                             {accountCode});
}

bool save(Connection &connection, const AccountMapping &mapping, const RowStamp &stamp)
{
    if (chartHolds(connection, mapping.accountCode))
        return false;
    AccountMappingTable::insert(connection, mapping, stamp);
    insertChartRow(connection, mapping, stamp);
    return true;
}

} // namespace NewAccount
