#include "MappingReport.h"

#include "platform/Connection.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QFontMetrics>

namespace MappingReport {

namespace {

constexpr int kLastColumn = 5;

void addRow(FlexGrid *grid, const Recordset &rs)
{
    const int row = grid->rows();
    grid->setRows(row + 1);
    grid->setTextMatrix(row, 0, QString::number(row));
    grid->setTextMatrix(row, 1, rs.text(0));
    grid->setTextMatrix(row, 2, rs.text(1));
    if (rs.value(3).isNull()) {
        for (int c = 1; c <= kLastColumn; ++c)
            grid->setCellForeColor(row, c, kUnmapped);
    } else {
        grid->setTextMatrix(row, 3, rs.text(2));
        grid->setTextMatrix(row, 4, rs.text(3));
        grid->setTextMatrix(row, 5, rs.text(4));
    }
    if (row % 2 == 0)
        grid->tintRow(row, 1, kLastColumn, kEvenRowTint);
}

void widenToRow(FlexGrid *grid, int row, const QFontMetrics &metrics)
{
    for (int c = 0; c <= kLastColumn; ++c) {
        const int wanted = pixelsToTwips(metrics.horizontalAdvance(grid->textMatrix(row, c))) + 90;
        if (wanted > grid->colWidth(c))
            grid->setColWidth(c, wanted);
    }
}

} // namespace

void fill(FlexGrid *grid, Connection &connection, const QString &package, const QString &departmentCode,
          const QFont &font)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT [财务科目].[科目代号], [财务科目].[科目名称], [对照].[MIS部门名称], [对照].[第三方科目代号], "
                       "[对照].[第三方科目名称] FROM [财务科目] LEFT JOIN (SELECT [科目代号], [MIS部门名称], "
                       "[第三方科目代号], [第三方科目名称] FROM [财务科目第三方软件对照表] "
                       "WHERE [MIS部门代号] = ? AND [第三方软件名称] = ?) [对照] "
                       "ON [财务科目].[科目代号] = [对照].[科目代号] WHERE [财务科目].[终止] = 0 "
                       "ORDER BY [财务科目].[科目代号], LEN([财务科目].[科目代号])"),
        {departmentCode, package});
    const QFontMetrics metrics(font);
    // Repainting comes back even when a read fails half-way.
    struct RedrawOff
    {
        FlexGrid *grid;
        explicit RedrawOff(FlexGrid *g) : grid(g) { grid->setRedraw(false); }
        ~RedrawOff() { grid->setRedraw(true); }
    } redrawOff(grid);
    grid->setRows(grid->fixedRows());
    while (rs.next()) {
        addRow(grid, rs);
        widenToRow(grid, grid->rows() - 1, metrics);
    }
}

} // namespace MappingReport
