#include "UploadRecords.h"

#include "db/Connection.h"
#include "db/DbError.h"

#include <QHash>
#include <QSet>

namespace UploadRecords {

namespace {

bool isVoucher(const UploadLine &line)
{
    return line.voucher->kind == VoucherKind::Income || line.voucher->kind == VoucherKind::Transfer;
}

// The claim table's name for the table a record lives in.
QString kindOf(const Record &record)
{
    return record.isClaim ? QStringLiteral("报销单") : QStringLiteral("收入凭证");
}

// A claim no running upload holds: ended without a verdict, or not renewed within its life. Takes
// one bound value, minus kClaimLifeMinutes; `table` qualifies the columns.
QString goneUpload(const QString &table = {})
{
    const QString prefix = table.isEmpty() ? QString() : table + u'.';
    return QStringLiteral("(%1[上传标识] IS NULL OR %1[认领时间] < DATEADD(MINUTE, ?, GETDATE()))").arg(prefix);
}

// The record's row as `r`, with its uploader as `e`; takes the record's key. Its reads inform: the
// claims' unique index, not what they read, keeps two uploads from one record.
QString rowOf(const Record &record)
{
    return QStringLiteral("%1 r /* informs */ LEFT JOIN [员工档案] e /* informs */ ON e.[工号] = r.[上传人] WHERE r.[%2] = ?")
        .arg(record.isClaim ? QStringLiteral("[报销单表]") : QStringLiteral("[收入凭证]"),
             record.isClaim ? QStringLiteral("报销单ID") : QStringLiteral("ID"));
}

QString personOf(const Recordset &rs, int column)
{
    return (rs.text(column) + u' ' + rs.text(column + 1)).trimmed();
}

} // namespace

QList<DepartmentTree::Row> departments(Connection &connection)
{
    QList<DepartmentTree::Row> rows;
    Recordset rs = connection.query(QStringLiteral(
        "SELECT d.[职能部门编号], d.[职能部门名称], p.[上级部门编号] FROM [职能部门new] d "
        "LEFT JOIN [上级部门new] p ON p.[职能部门编号] = d.[职能部门编号] "
        "WHERE d.[终止日期] IS NULL AND p.[终止日期] IS NULL "
        "ORDER BY LEN(d.[职能部门编号]), d.[职能部门编号]"));
    while (rs.next()) {
        QString name = rs.text(1);
        name.remove(QStringLiteral("\r\n"));
        rows.append({rs.text(0), name, rs.text(2)});
    }
    return rows;
}

QList<Record> records(const QList<UploadLine> &lines)
{
    QList<Record> list;
    QSet<std::pair<bool, int>> seen;
    for (const UploadLine &line : lines) {
        const bool claim = line.voucher->kind == VoucherKind::Payment;
        if (!claim && !isVoucher(line))
            continue;
        if (!seen.contains({claim, line.voucher->id})) {
            seen.insert({claim, line.voucher->id});
            list.append({claim, line.voucher->id, line.voucher->kind + u' ' + line.voucher->voucherNumber});
        }
    }
    return list;
}

QStringList namesOf(const QList<Record> &records)
{
    QStringList names;
    for (const Record &record : records)
        names << record.name;
    return names;
}

QList<Record> stampedAmong(Connection &connection, const QList<Record> &records)
{
    QList<Record> list;
    for (const Record &record : records) {
        if (connection.exists(QStringLiteral("SELECT 1 FROM %1 AND r.[上传日期] IS NOT NULL").arg(rowOf(record)),
                              {record.id}))
            list << record;
    }
    return list;
}

QList<Record> stamp(Connection &connection, const QList<Record> &records, const QString &userId, const QDateTime &when)
{
    QList<Record> stampedBefore;
    for (const Record &record : records) {
        const int changed = connection.execute(
            record.isClaim ? QStringLiteral("UPDATE [报销单表] SET [上传日期] = ?, [上传人] = ? "
                                            "WHERE [报销单ID] = ? AND [上传日期] IS NULL")
                           : QStringLiteral("UPDATE [收入凭证] SET [上传日期] = ?, [上传人] = ? "
                                            "WHERE [ID] = ? AND [上传日期] IS NULL"),
            {when, userId, record.id});
        if (changed != 1)
            stampedBefore << record;
    }
    return stampedBefore;
}

void freeLeftClaims(Connection &connection)
{
    connection.execute(QStringLiteral("DELETE FROM [凭证上传认领] WHERE [结果未知] = 0 "
                                      "AND [认领时间] < DATEADD(MINUTE, ?, GETDATE())"),
                       {-kClaimLifeMinutes});
}

QList<Record> heldByGoneUpload(Connection &connection, const QList<Record> &records, const QString &userId)
{
    QSet<std::pair<QString, int>> held;
    Recordset rs = connection.query(QStringLiteral("SELECT [凭证种类], [凭证ID] FROM [凭证上传认领] /* informs */ "
                                                   "WHERE [认领人] = ? AND [结果未知] = 1 AND %1")
                                        .arg(goneUpload()),
                                    {userId, -kClaimLifeMinutes});
    while (rs.next())
        held.insert({rs.text(0), rs.value(1).toInt()});
    QList<Record> list;
    for (const Record &record : records) {
        if (held.contains({kindOf(record), record.id}))
            list << record;
    }
    return list;
}

void dropGoneHolds(Connection &connection, const QList<Record> &records, const QString &userId)
{
    for (const Record &record : records) {
        connection.execute(QStringLiteral("DELETE FROM [凭证上传认领] WHERE [凭证种类] = ? AND [凭证ID] = ? "
                                          "AND [认领人] = ? AND [结果未知] = 1 AND %1")
                               .arg(goneUpload()),
                           {kindOf(record), record.id, userId, -kClaimLifeMinutes});
    }
}

QList<Held> heldElsewhere(Connection &connection, const QList<UploadLine> &lines, const QString &userId,
                          const QString &ownUploadId)
{
    QHash<std::pair<QString, int>, Held> holders;
    // Another user's after an unknown outcome; the user's own while another window's upload runs.
    Recordset rs = connection.query(QStringLiteral("SELECT c.[凭证种类], c.[凭证ID], c.[认领人], e.[姓名], c.[结果未知] "
                                                   "FROM [凭证上传认领] c /* informs */ "
                                                   "LEFT JOIN [员工档案] e /* informs */ ON e.[工号] = c.[认领人] "
                                                   "WHERE (c.[结果未知] = 1 AND c.[认领人] <> ? AND %1) "
                                                   "OR (c.[认领人] = ? AND NOT %1 AND c.[上传标识] <> ISNULL(?, ''))")
                                        .arg(goneUpload(QStringLiteral("c"))),
                                    {userId, -kClaimLifeMinutes, userId, -kClaimLifeMinutes, ownUploadId});
    while (rs.next()) {
        const bool ownUser = rs.text(2).compare(userId, Qt::CaseInsensitive) == 0;
        holders.insert({rs.text(0), rs.value(1).toInt()}, {{}, personOf(rs, 2), ownUser, rs.value(4).toInt() == 1});
    }
    QList<Held> list;
    if (holders.isEmpty())
        return list; // as a rule: the list's records are not gathered for nothing
    for (const Record &record : records(lines)) {
        const auto holder = holders.constFind({kindOf(record), record.id});
        if (holder != holders.constEnd())
            list.append({record, holder->holder, holder->ownUser, holder->awaitingVerdict});
    }
    return list;
}

QList<Holding> holdings(Connection &connection, const QList<Record> &records)
{
    QList<Holding> list;
    for (const Record &record : records) {
        Holding holding{record};
        Recordset stamp = connection.query(
            QStringLiteral("SELECT r.[上传人], e.[姓名] FROM %1 AND r.[上传日期] IS NOT NULL").arg(rowOf(record)), {record.id});
        if (stamp.next()) {
            holding.uploaded = true;
            holding.holderId = stamp.text(0);
            holding.holder = personOf(stamp, 0);
        } else {
            Recordset rs = connection.query(QStringLiteral("SELECT c.[认领人], e.[姓名], c.[结果未知], "
                                                           "CASE WHEN %1 THEN 0 ELSE 1 END FROM [凭证上传认领] c /* informs */ "
                                                           "LEFT JOIN [员工档案] e /* informs */ ON e.[工号] = c.[认领人] "
                                                           "WHERE c.[凭证种类] = ? AND c.[凭证ID] = ?")
                                                .arg(goneUpload(QStringLiteral("c"))),
                                            {-kClaimLifeMinutes, kindOf(record), record.id});
            if (rs.next()) {
                holding.holderId = rs.text(0);
                holding.holder = personOf(rs, 0);
                holding.awaitingVerdict = rs.value(2).toInt() == 1;
                holding.running = rs.value(3).toInt() == 1;
            }
        }
        list << holding;
    }
    return list;
}

bool claim(Connection &connection, const Record &record, const QString &userId, const QString &uploadId)
{
    // One statement reads the record's stamp and the claims and writes the claim.
    const QString source = record.isClaim ? QStringLiteral("FROM [报销单表] WHERE [报销单ID] = ? AND [上传日期] IS NULL")
                                          : QStringLiteral("FROM [收入凭证] WHERE [ID] = ? AND [上传日期] IS NULL");
    const QString kind = kindOf(record);
    try {
        return connection.execute(QStringLiteral("INSERT INTO [凭证上传认领] ([凭证种类], [凭证ID], [认领人], [认领时间], "
                                                 "[结果未知], [上传标识]) SELECT ?, ?, ?, GETDATE(), 0, ? %1 AND NOT EXISTS "
                                                 "(SELECT 1 FROM [凭证上传认领] WHERE [凭证种类] = ? AND [凭证ID] = ?)")
                                      .arg(source),
                                  {kind, record.id, userId, uploadId, record.id, kind, record.id})
            == 1;
    } catch (const DbError &error) {
        // On SQL Server another upload may claim the record between the check and the insert: the
        // unique key then refuses the row, and the record is taken.
        if (error.isDuplicate())
            return false;
        throw;
    }
}

int renew(Connection &connection, const QString &uploadId)
{
    return connection.execute(
        QStringLiteral("UPDATE [凭证上传认领] SET [认领时间] = GETDATE() WHERE [上传标识] = ?"), {uploadId});
}

int holdForVerdict(Connection &connection, const QString &uploadId)
{
    return connection.execute(QStringLiteral("UPDATE [凭证上传认领] SET [结果未知] = 1, [认领时间] = GETDATE() "
                                             "WHERE [上传标识] = ? AND [结果未知] = 0"),
                              {uploadId});
}

void release(Connection &connection, const QString &uploadId)
{
    connection.execute(QStringLiteral("DELETE FROM [凭证上传认领] WHERE [上传标识] = ?"), {uploadId});
}

void keep(Connection &connection, const QString &uploadId)
{
    connection.execute(QStringLiteral("DELETE FROM [凭证上传认领] WHERE [上传标识] = ? AND ("
                                      "([凭证种类] = N'报销单' AND EXISTS (SELECT 1 FROM [报销单表] r "
                                      "WHERE r.[报销单ID] = [凭证上传认领].[凭证ID] AND r.[上传日期] IS NOT NULL)) OR "
                                      "([凭证种类] = N'收入凭证' AND EXISTS (SELECT 1 FROM [收入凭证] r "
                                      "WHERE r.[ID] = [凭证上传认领].[凭证ID] AND r.[上传日期] IS NOT NULL)))"),
                       {uploadId});
    connection.execute(
        QStringLiteral("UPDATE [凭证上传认领] SET [结果未知] = 1, [上传标识] = NULL WHERE [上传标识] = ?"), {uploadId});
}

} // namespace UploadRecords
