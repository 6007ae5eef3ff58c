#include "ListWindowParts.h"

#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QFontMetrics>

namespace ListWindowParts {

void widenToRow(FlexGrid *grid, int row, int firstCol, int lastCol, const QFontMetrics &metrics, int extraTwips)
{
    for (int c = firstCol; c <= lastCol && c < grid->cols(); ++c) {
        const int width = pixelsToTwips(metrics.horizontalAdvance(grid->textMatrix(row, c))) + extraTwips;
        if (width > grid->colWidth(c))
            grid->setColWidth(c, width);
    }
}

void emptyToHeading(FlexGrid *grid)
{
    grid->setRows(grid->fixedRows());
}

int appendNumberedRow(FlexGrid *grid, const QStringList &cells, int lastWidenedCol, const QFontMetrics &metrics,
                      int extraTwips)
{
    const int row = grid->rows();
    grid->setRows(row + 1);
    grid->setRow(row);
    grid->setTextMatrix(row, 0, QString::number(row));
    for (int c = 0; c < cells.size(); ++c)
        grid->setTextMatrix(row, c + 1, cells[c]);
    widenToRow(grid, row, 0, lastWidenedCol, metrics, extraTwips);
    return row;
}

QString shortDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy/M/d"));
}

QString shortDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    QString text = shortDate(value.date());
    if (value.time() != QTime(0, 0))
        text += value.time().toString(QStringLiteral(" H:mm:ss"));
    return text;
}

} // namespace ListWindowParts
