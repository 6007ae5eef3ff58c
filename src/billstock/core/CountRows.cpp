/*
 * Builds a count report row by row; the totals come last, as append() numbers a row by the list's
 * size.
 */
#include "CountRows.h"

namespace CountRows {

void append(QList<CountRow> &rows, const QString &label, const std::optional<QList<int>> &counts)
{
    CountRow row{int(rows.size()) + 1, label, std::nullopt};
    if (counts)
        row.counts = QList<qint64>(counts->cbegin(), counts->cend());
    rows.append(row);
}

void appendTotals(QList<CountRow> &rows, const QString &label, int columns)
{
    QList<qint64> sums(columns, 0);
    for (const CountRow &row : std::as_const(rows)) {
        if (!row.counts)
            continue;
        // value() gives 0 past a list's end, so a shorter row adds nothing there.
        for (int c = 0; c < columns; ++c)
            sums[c] += row.counts->value(c);
    }
    rows.append({0, label, sums});
}

} // namespace CountRows
