#include "Sealings.h"

#include "db/BoundLists.h"
#include "db/Connection.h"
#include "base/MergedRuns.h"

namespace Sealings {

namespace {

const QString kTable = QStringLiteral("封帐");

// The sealings a department's list holds: its own and its direct sub-departments', of departments on file.
// No sealing changes the departments, so their reads inform.
const QString kOnFile =
    QStringLiteral("INNER JOIN [职能部门new] /* informs */ ON [封帐].[职能部门代号] = [职能部门new].[职能部门编号] ");
const QString kListedDepartment = QStringLiteral(
    "[封帐].[职能部门代号] IN (SELECT ? UNION ALL SELECT [职能部门编号] FROM [上级部门new] /* informs */ "
    "WHERE [上级部门编号] = ?) ");

// Staff are joined on the left: an operator without a staff row (the super-user)
// still sees the sealing, under the operator code. The rows come in the index's order, each
// department's run newest first, and are merged by date here: a department with many
// sub-departments is not sorted whole.
const QString kList = QStringLiteral(
    "SELECT [封帐].[ID], [职能部门new].[职能部门名称], [封帐].[封帐日期], "
    "ISNULL([员工档案].[姓名], [封帐].[封帐人]) AS [姓名], [封帐].[职能部门代号], [封帐].[封帐年月] "
    "FROM [封帐] ") + kOnFile + QStringLiteral("LEFT JOIN [员工档案] ON [封帐].[封帐人] = [员工档案].[工号] WHERE ")
    + kListedDepartment + QStringLiteral("ORDER BY [封帐].[职能部门代号] DESC, [封帐].[封帐日期] DESC, [封帐].[ID] DESC");

// A closure, not a function: the merge's many comparisons are inlined.
constexpr auto newerFirst = [](const Listed &a, const Listed &b) {
    if (a.date != b.date)
        return a.date > b.date;
    return a.time != b.time ? a.time > b.time : a.id > b.id;
};

const QString kLatestDate = QStringLiteral(
    "SELECT MAX([封帐日期]) FROM [封帐] WITH (UPDLOCK, HOLDLOCK) WHERE [职能部门代号] = ?");

// In the list's order: by date and time, then by id.
const QString kNewerListed = QStringLiteral("SELECT TOP 1 [封帐].[ID] FROM [封帐] WITH (UPDLOCK, HOLDLOCK) ") + kOnFile
                             + QStringLiteral("WHERE ") + kListedDepartment
                             + QStringLiteral("AND [封帐].[封帐日期] >= ? AND ([封帐].[封帐日期] > ? OR [封帐].[ID] > ?)");

const QString kRemove = QStringLiteral("DELETE FROM [封帐] WHERE [ID] = ?");

} // namespace

QString monthOf(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMM"));
}

QList<Listed> listOf(Connection &connection, const QString &departmentCode, qsizetype expected)
{
    QList<Listed> rows;
    rows.reserve(expected);
    Recordset rs = connection.query(kList, {departmentCode, departmentCode});
    while (rs.next())
        rows.append({rs.value(0).toLongLong(), rs.text(1), rs.date(2), rs.text(3), rs.text(4),
                     rs.text(5), rs.time(2)});
    return mergedRuns(std::move(rows), newerFirst);
}

std::optional<QDate> latestDate(Connection &connection, const QString &departmentCode)
{
    const QDateTime latest = toDateTime(connection.scalar(kLatestDate, {departmentCode}));
    return latest.isValid() ? std::optional<QDate>(latest.date()) : std::nullopt;
}

QHash<QString, QDate> latestDates(Connection &connection, const QStringList &departmentCodes)
{
    QHash<QString, QDate> latest;
    forEachChunk(departmentCodes, itemsPerStatement(1), [&](const QStringList &chunk) {
        Recordset rows = connection.query(QStringLiteral("SELECT [职能部门代号], MAX([封帐日期]) FROM [封帐] "
                                                         "WITH (UPDLOCK, HOLDLOCK) WHERE [职能部门代号] IN (%1) "
                                                         "GROUP BY [职能部门代号]")
                                              .arg(placeholders(chunk.size())),
                                          boundValues(chunk));
        while (rows.next())
            latest.insert(rows.text(0), rows.date(1));
    });
    return latest;
}

bool newerListed(Connection &connection, const QString &departmentCode, const Listed &sealing)
{
    const QDateTime when(sealing.date, sealing.time);
    return connection.exists(kNewerListed, {departmentCode, departmentCode, when, when, sealing.id});
}

qint64 insert(Connection &connection, const QString &departmentCode, const QDate &date, const QString &sealer)
{
    return connection
        .insert(kTable, {{QStringLiteral("职能部门代号"), departmentCode},
                         {QStringLiteral("封帐年月"), monthOf(date)},
                         {QStringLiteral("封帐日期"), date},
                         {QStringLiteral("封帐人"), sealer}})
        .toLongLong();
}

void insertAll(Connection &connection, const QStringList &departmentCodes, const QDate &date, const QString &sealer)
{
    QList<QVariantList> rows;
    rows.reserve(departmentCodes.size());
    for (const QString &code : departmentCodes)
        rows << QVariantList{code, monthOf(date), date, sealer};
    connection.insertRows(kTable, {QStringLiteral("职能部门代号"), QStringLiteral("封帐年月"), QStringLiteral("封帐日期"),
                                   QStringLiteral("封帐人")},
                          rows);
}

int remove(Connection &connection, qint64 id)
{
    return connection.execute(kRemove, {id});
}

} // namespace Sealings
