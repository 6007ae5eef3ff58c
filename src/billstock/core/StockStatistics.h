#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// Books counted by stored state and bill type; tax-cancelled books count nowhere.
namespace StockStatistics {

// The rows of the statistics, in this order.
inline const QStringList kStates = {QStringLiteral("在库"), QStringLiteral("领用"), QStringLiteral("核销")};

// One count per type code, in the order given; 0 where no book matches. `typeCodes` must not be empty.
QList<int> countsOf(Connection &connection, const QString &state, const QStringList &typeCodes);

// One count expression per code, each comparing the column to a bound code: "SUM(CASE …) AS [n]".
QString countColumns(const QString &column, qsizetype codeCount, bool zeroWhenEmpty);

} // namespace StockStatistics
