/*
 * Puts rows on a grid and fits the chosen columns to their texts, totals row included where
 * count() takes it in, and builds that row's texts.
 */
#include "TypedList.h"

#include "ColumnWidths.h"
#include "FlexGrid.h"

#include <algorithm>

void showTypedRows(FlexGrid *grid, const std::shared_ptr<const FlexGridRows> &rows, const QList<int> &widenedColumns,
                   int extraTwips)
{
    // Restored at the end rather than set to true, so a caller that had already turned redrawing
    // off keeps it off.
    const bool redraw = grid->redraw();
    grid->setRedraw(false);
    grid->showRows(rows);
    if (!widenedColumns.isEmpty()) {
        const int last = *std::max_element(widenedColumns.cbegin(), widenedColumns.cend());
        ColumnWidths widths(grid, last + 1, QFontMetrics(grid->font()), extraTwips);
        for (int i = 0; i < rows->count(); ++i) {
            for (int col : widenedColumns)
                widths.fit(col, rows->text(i, col));
        }
        widths.apply();
    }
    grid->setRedraw(redraw);
}

QStringList totalsTexts(int columnCount, int captionColumn, const QList<TotalCell> &amounts, const QString &caption)
{
    QStringList texts(columnCount);
    if (captionColumn >= 0 && captionColumn < columnCount)
        texts[captionColumn] = caption;
    // A later amount for the same column replaces the earlier one, or the caption; columns out of
    // range are skipped.
    for (const TotalCell &cell : amounts) {
        if (cell.col >= 0 && cell.col < columnCount)
            texts[cell.col] = cell.amount.toString(2);
    }
    return texts;
}
