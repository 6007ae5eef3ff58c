#pragma once

#include "UploadFixture.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"

#include <QStringList>

// The upload tests' three lines of D1 and what an upload leaves in the database, read on the
// program's connection.
namespace UploadState {

// A claim with a tax line, and an income voucher: three lines of D1.
inline QString threeLines()
{
    using namespace UploadFixture;
    return claim(1, "BX1") + claimLine(1, "660201", "纸", "100", "13", "'222101'") + voucher(20, "SZ1", 0)
        + voucherLine(20, "6001", "0", "113");
}

// Each claim as its kind and record, its user and whether the verdict is awaited or unknown, sorted.
inline QStringList claims()
{
    QStringList list;
    Recordset rs = DBConnection().query(QStringLiteral(
        "SELECT CONCAT([凭证种类], [凭证ID], ' ', [认领人], ' ', [结果未知]) FROM [凭证上传认领]"));
    while (rs.next())
        list << rs.text(0);
    list.sort();
    return list;
}

// Each record stamped as uploaded, with its uploader, sorted.
inline QStringList stamped()
{
    QStringList list;
    Recordset rs = DBConnection().query(QStringLiteral(
        "SELECT CONCAT('BX', [报销单ID], ' ', [上传人]) FROM [报销单表] WHERE [上传日期] IS NOT NULL "
        "UNION ALL SELECT CONCAT('V', [ID], ' ', [上传人]) FROM [收入凭证] WHERE [上传日期] IS NOT NULL"));
    while (rs.next())
        list << rs.text(0);
    list.sort();
    return list;
}

} // namespace UploadState
