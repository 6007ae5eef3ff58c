#include "UploadRecords.h"

#include "db/BoundLists.h"
#include "db/Connection.h"
#include "db/DbError.h"

#include <QHash>
#include <QSet>

#include <functional>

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

// A table the records live in, with its key and, as a literal, the claims' kind of its records.
struct Table
{
    bool ofClaims;
    QString name;
    QString key;
    QString kind;
};

const Table kTables[] = {{true, QStringLiteral("[报销单表]"), QStringLiteral("[报销单ID]"), QStringLiteral("N'报销单'")},
                         {false, QStringLiteral("[收入凭证]"), QStringLiteral("[ID]"), QStringLiteral("N'收入凭证'")}};

// The keys of the records one statement carries, each table's apart.
struct Chunk
{
    QVariantList keys[2]; // as kTables
};

// The records in as few chunks as hold at most `perStatement` keys each.
QList<Chunk> chunksOf(const QList<Record> &records, qsizetype perStatement)
{
    QList<Chunk> chunks;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (i % perStatement == 0)
            chunks.emplaceBack();
        chunks.last().keys[records[i].isClaim ? 0 : 1] << records[i].id;
    }
    return chunks;
}

// A part for each table that has keys in the chunk, made by `part` of the table and the marks of
// its keys; appends each part's values: `each`, then its keys.
QStringList partsOf(const Chunk &chunk, const QVariantList &each, QVariantList *values,
                    const std::function<QString(const Table &, const QString &)> &part)
{
    QStringList parts;
    for (int t = 0; t < 2; ++t) {
        if (chunk.keys[t].isEmpty())
            continue;
        parts << part(kTables[t], placeholders(chunk.keys[t].size()));
        *values << each << chunk.keys[t];
    }
    return parts;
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
    QSet<std::pair<bool, int>> unstamped;
    for (const Chunk &chunk : chunksOf(records, kMaxBoundValues)) {
        QVariantList values;
        const QStringList parts = partsOf(chunk, {}, &values, [](const Table &table, const QString &keys) {
            return QStringLiteral("SELECT %1, r.%2 FROM %3 r /* informs */ WHERE r.%2 IN (%4) AND r.[上传日期] IS NULL")
                .arg(table.ofClaims ? 1 : 0)
                .arg(table.key, table.name, keys);
        });
        Recordset rs = connection.query(parts.join(QStringLiteral(" UNION ALL ")), values);
        while (rs.next())
            unstamped.insert({rs.value(0).toInt() == 1, rs.value(1).toInt()});
    }
    QList<Record> list;
    for (const Record &record : records) {
        if (!unstamped.contains({record.isClaim, record.id}))
            list << record;
    }
    return list;
}

bool stamp(Connection &connection, const QList<Record> &records, const QString &userId, const QDateTime &when)
{
    qsizetype changed = 0;
    for (const Chunk &chunk : chunksOf(records, itemsPerStatement(1, 2))) {
        for (int t = 0; t < 2; ++t) {
            if (chunk.keys[t].isEmpty())
                continue;
            changed += connection.execute(QStringLiteral("UPDATE %1 SET [上传日期] = ?, [上传人] = ? "
                                                         "WHERE %2 IN (%3) AND [上传日期] IS NULL")
                                              .arg(kTables[t].name, kTables[t].key, placeholders(chunk.keys[t].size())),
                                          QVariantList{when, userId} + chunk.keys[t]);
        }
    }
    return changed == records.size();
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
    for (const Chunk &chunk : chunksOf(records, itemsPerStatement(1, 2))) {
        QVariantList values{userId, -kClaimLifeMinutes};
        const QStringList kinds = partsOf(chunk, {}, &values, [](const Table &table, const QString &keys) {
            return QStringLiteral("([凭证种类] = %1 AND [凭证ID] IN (%2))").arg(table.kind, keys);
        });
        connection.execute(QStringLiteral("DELETE FROM [凭证上传认领] WHERE [认领人] = ? AND [结果未知] = 1 AND %1 AND (%2)")
                               .arg(goneUpload(), kinds.join(QStringLiteral(" OR "))),
                           values);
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

QList<Holding> holdings(Connection &connection, const QList<Record> &records, const QString &uploadId)
{
    QHash<std::pair<bool, int>, Holding> held;
    QSet<std::pair<bool, int>> ours;
    for (const Chunk &chunk : chunksOf(records, itemsPerStatement(1, 4))) {
        QVariantList values;
        const QStringList parts =
            partsOf(chunk, {-kClaimLifeMinutes, uploadId}, &values, [](const Table &table, const QString &keys) {
                return QStringLiteral("SELECT %1, r.%2, CASE WHEN r.[上传日期] IS NULL THEN 0 ELSE 1 END, r.[上传人], u.[姓名], "
                                      "c.[认领人], e.[姓名], c.[结果未知], CASE WHEN %3 THEN 0 ELSE 1 END, "
                                      "CASE WHEN c.[上传标识] = ? THEN 1 ELSE 0 END FROM %4 r /* informs */ "
                                      "LEFT JOIN [凭证上传认领] c /* informs */ ON c.[凭证种类] = %5 AND c.[凭证ID] = r.%2 "
                                      "LEFT JOIN [员工档案] u /* informs */ ON u.[工号] = r.[上传人] "
                                      "LEFT JOIN [员工档案] e /* informs */ ON e.[工号] = c.[认领人] WHERE r.%2 IN (%6)")
                    .arg(table.ofClaims ? 1 : 0)
                    .arg(table.key, goneUpload(QStringLiteral("c")), table.name, table.kind, keys);
            });
        Recordset rs = connection.query(parts.join(QStringLiteral(" UNION ALL ")), values);
        while (rs.next()) {
            const std::pair<bool, int> key{rs.value(0).toInt() == 1, rs.value(1).toInt()};
            Holding holding;
            if (rs.value(9).toInt() == 1) {
                ours.insert(key);
            } else if (rs.value(2).toInt() == 1) {
                holding.uploaded = true;
                holding.holderId = rs.text(3);
                holding.holder = personOf(rs, 3);
                held.insert(key, holding);
            } else if (!rs.isNull(5)) {
                holding.holderId = rs.text(5);
                holding.holder = personOf(rs, 5);
                holding.awaitingVerdict = rs.value(7).toInt() == 1;
                holding.running = rs.value(8).toInt() == 1;
                held.insert(key, holding);
            }
        }
    }
    QList<Holding> named;
    QList<Holding> unheld;
    for (const Record &record : records) {
        const std::pair<bool, int> key{record.isClaim, record.id};
        if (ours.contains(key))
            continue;
        Holding holding = held.value(key);
        holding.record = record;
        (held.contains(key) ? named : unheld) << holding;
    }
    return named.isEmpty() ? unheld : named;
}

bool claim(Connection &connection, const QList<Record> &records, const QString &userId, const QString &uploadId)
{
    qsizetype claimed = 0;
    try {
        for (const Chunk &chunk : chunksOf(records, itemsPerStatement(1, 4))) {
            // One statement reads the records' stamps and the claims and writes the claims. Its reads
            // inform: the claims' unique index, not what they read, keeps two uploads from one record.
            QVariantList values;
            const QStringList parts =
                partsOf(chunk, {userId, uploadId}, &values, [](const Table &table, const QString &keys) {
                    return QStringLiteral("SELECT %1, r.%2, ?, GETDATE(), 0, ? FROM %3 r /* informs */ "
                                          "WHERE r.%2 IN (%4) AND r.[上传日期] IS NULL AND NOT EXISTS "
                                          "(SELECT 1 FROM [凭证上传认领] c /* informs */ "
                                          "WHERE c.[凭证种类] = %1 AND c.[凭证ID] = r.%2)")
                        .arg(table.kind, table.key, table.name, keys);
                });
            claimed += connection.execute(QStringLiteral("INSERT INTO [凭证上传认领] ([凭证种类], [凭证ID], [认领人], "
                                                         "[认领时间], [结果未知], [上传标识]) %1")
                                              .arg(parts.join(QStringLiteral(" UNION ALL "))),
                                          values);
        }
    } catch (const DbError &error) {
        // On SQL Server another upload may claim a record between the check and the insert: the
        // unique key then refuses the statement, and the record is taken.
        if (error.isDuplicate())
            return false;
        throw;
    }
    return claimed == records.size();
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
                                      "([凭证种类] = N'报销单' AND EXISTS (SELECT 1 FROM [报销单表] r WITH (UPDLOCK, HOLDLOCK) "
                                      "WHERE r.[报销单ID] = [凭证上传认领].[凭证ID] AND r.[上传日期] IS NOT NULL)) OR "
                                      "([凭证种类] = N'收入凭证' AND EXISTS (SELECT 1 FROM [收入凭证] r WITH (UPDLOCK, HOLDLOCK) "
                                      "WHERE r.[ID] = [凭证上传认领].[凭证ID] AND r.[上传日期] IS NOT NULL)))"),
                       {uploadId});
    connection.execute(
        QStringLiteral("UPDATE [凭证上传认领] SET [结果未知] = 1, [上传标识] = NULL WHERE [上传标识] = ?"), {uploadId});
}

} // namespace UploadRecords
