#pragma once

#include <QList>
#include <QString>

#include <optional>

// One row of a count report: its number, a label and one count per type column. A row
// without counts has nothing to count; the totals row has number 0.
struct CountRow
{
    int number = 0;
    QString label;
    std::optional<QList<qint64>> counts;
};

namespace CountRows {

// Appends a row numbered after the rows there.
void append(QList<CountRow> &rows, const QString &label, const std::optional<QList<int>> &counts);
// Appends the totals: each of the `columns` type columns sums the counts of the rows above.
void appendTotals(QList<CountRow> &rows, const QString &label, int columns);

} // namespace CountRows
