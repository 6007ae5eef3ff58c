#include "ListWindowParts.h"

#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QFontMetrics>
#include <QLabel>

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
