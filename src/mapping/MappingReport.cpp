#include "MappingReport.h"

#include "platform/Connection.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/Twips.h"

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

QList<Row> rows(Connection &connection, const QString &package, const QString &departmentCode)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT [财务科目].[科目代号], [财务科目].[科目名称], [对照].[MIS部门名称], [对照].[第三方科目代号], "
                       "[对照].[第三方科目名称] FROM [财务科目] LEFT JOIN (SELECT [科目代号], [MIS部门名称], "
                       "[第三方科目代号], [第三方科目名称] FROM [财务科目第三方软件对照表] "
                       "WHERE [MIS部门代号] = ? AND [第三方软件名称] = ?) [对照] "
                       "ON [财务科目].[科目代号] = [对照].[科目代号] WHERE [财务科目].[终止] = 0 "
                       "ORDER BY [财务科目].[科目代号], LEN([财务科目].[科目代号])"),
        {departmentCode, package});
    QList<Row> list;
    while (rs.next())
        list.append({rs.text(0), rs.text(1), !rs.value(3).isNull(), rs.text(2), rs.text(3), rs.text(4)});
    return list;
}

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
