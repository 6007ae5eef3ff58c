/*
 * Reads the department tables and marks the records behind a list of upload lines as uploaded.
 * Several lines can share one record, so stamping and naming both reduce the lines to distinct
 * records first. A payment line leads to 报销单表, an income or transfer line to 收入凭证, and lines of
 * other kinds are passed over.
 */
#include "UploadRecords.h"

#include "platform/Connection.h"

#include <QSet>

namespace UploadRecords {

namespace {

bool isClaim(const UploadLine &line)
{
    return line.kind == VoucherKind::Payment;
}

bool isVoucher(const UploadLine &line)
{
    return line.kind == VoucherKind::Income || line.kind == VoucherKind::Transfer;
}

// Each record once, in list order: (is a claim, id).
QList<std::pair<bool, int>> records(const QList<UploadLine> &lines)
{
    QList<std::pair<bool, int>> list;
    QSet<std::pair<bool, int>> seen;
    for (const UploadLine &line : lines) {
        if (!isClaim(line) && !isVoucher(line))
            continue;
        // The ids come from two tables, so the flag is part of the key: payment 7 and income 7
        // stay two records, while three payment lines with id 7 give one.
        const std::pair<bool, int> key{isClaim(line), line.id};
        if (!seen.contains(key)) {
            seen.insert(key);
            list.append(key);
        }
    }
    return list;
}

} // namespace

QList<DepartmentTree::Row> departments(Connection &connection)
{
    QList<DepartmentTree::Row> rows;
    // The left join keeps a department that has no parent row, with a null parent. Two open parent
    // links give two rows for the same department.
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

void stamp(Connection &connection, const QList<UploadLine> &lines, const QString &userId, const QDateTime &when)
{
    // One transaction spans both tables, so an update that throws leaves none of the records
    // stamped.
    Transaction transaction(connection);
    for (const auto &[claim, id] : records(lines)) {
        connection.execute(claim ? QStringLiteral("UPDATE [报销单表] SET [上传日期] = ?, [上传人] = ? WHERE [报销单ID] = ?")
                                 : QStringLiteral("UPDATE [收入凭证] SET [上传日期] = ?, [上传人] = ? WHERE [ID] = ?"),
                           {when, userId, id});
    }
    transaction.commit();
}

QStringList recordNames(const QList<UploadLine> &lines)
{
    QStringList names;
    QSet<std::pair<bool, int>> seen;
    for (const UploadLine &line : lines) {
        const std::pair<bool, int> key{isClaim(line), line.id};
        // A kind that is neither claim nor voucher also gets a false flag in its key, but this
        // test stops it before it can enter the set and hide a real voucher.
        if ((isClaim(line) || isVoucher(line)) && !seen.contains(key)) {
            seen.insert(key);
            names << line.kind + u' ' + line.voucherNumber;
        }
    }
    return names;
}

} // namespace UploadRecords
