#pragma once

#include <QColor>
#include <QString>

class Connection;
class FlexGrid;
class QFont;

// The report of one department's account mapping: every account in use with
// the package account it posts to; accounts without one are in red.
namespace MappingReport {

inline const QString kFormat =
    QStringLiteral("^序  |<科目代号    |<科目名称    |<对应部门名称    |<对应科目代号    |<对应科目名称    ");
inline const QColor kUnmapped(255, 0, 0);
inline const QColor kEvenRowTint(231, 252, 254);

// Lists the accounts into the grid, below its heading row; columns grow to
// their texts in `font` and never shrink.
void fill(FlexGrid *grid, Connection &connection, const QString &package, const QString &departmentCode,
          const QFont &font);

} // namespace MappingReport
