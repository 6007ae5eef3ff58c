#pragma once

#include <QList>
#include <QString>

class Connection;

// The report of one department's account mapping: every account in use with
// the package account it posts to; accounts without one are in red.
namespace MappingReport {

inline const QString kFormat =
    QStringLiteral("^序  |<科目代号    |<科目名称    |<对应部门名称    |<对应科目代号    |<对应科目名称    ");

// One account of the chart, once per mapping row it has.
struct Row
{
    QString accountCode;
    QString accountName;
    bool mapped = false;
    QString departmentName; // the mapping row's
    QString packageCode;
    QString packageName;
};

QList<Row> rows(Connection &connection, const QString &package, const QString &departmentCode);

} // namespace MappingReport
