#include "MappingReportGrid.h"

#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"

#include <QFontMetrics>

namespace MappingReport {

namespace {

constexpr int kLastColumn = 5;

void addRow(FlexGrid *grid, const Row &row)
{
    const int r = grid->rows();
    grid->setRows(r + 1);
    grid->setTextMatrix(r, 0, QString::number(r));
    grid->setTextMatrix(r, 1, row.accountCode);
    grid->setTextMatrix(r, 2, row.accountName);
    if (!row.mapped) {
        for (int c = 1; c <= kLastColumn; ++c)
            grid->setCellForeColor(r, c, kUnmapped);
    } else {
        grid->setTextMatrix(r, 3, row.departmentName);
        grid->setTextMatrix(r, 4, row.packageCode);
        grid->setTextMatrix(r, 5, row.packageName);
    }
    if (r % 2 == 0)
        grid->tintRow(r, 1, kLastColumn, kEvenRowTint);
}

void widenToRow(FlexGrid *grid, int row, const QFontMetrics &metrics)
{
    for (int c = 0; c <= kLastColumn; ++c)
        widenToText(grid, row, c, metrics);
}

} // namespace

void fill(FlexGrid *grid, const QList<Row> &rows, const QFont &font)
{
    const QFontMetrics metrics(font);
    grid->setRedraw(false);
    grid->setRows(grid->fixedRows());
    for (const Row &row : rows) {
        addRow(grid, row);
        widenToRow(grid, grid->rows() - 1, metrics);
    }
    grid->setRedraw(true);
}

} // namespace MappingReport
