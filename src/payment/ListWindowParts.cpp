#include "ListWindowParts.h"

#include "platform/FlexGrid.h"

namespace ListWindowParts {

void makeLastRowCurrent(FlexGrid *grid)
{
    if (grid->rows() > grid->fixedRows())
        grid->setRow(grid->rows() - 1);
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
