#include "ListWindowParts.h"

#include "platform/FlexGrid.h"
#include "platform/ColumnWidths.h"
#include "platform/FlexGridRows.h"
#include "platform/Twips.h"

#include <QFontMetrics>

namespace ListWindowParts {

namespace {

// Entries shown as numbered rows: the number in column 0, the entry's cells after it.
class NumberedRows : public FlexGridRows
{
public:
    NumberedRows(const QList<QStringList> &rows, int firstNumber)
        : m_rows(rows)
        , m_firstNumber(firstNumber)
    {}

    int count() const override { return int(m_rows.size()); }

    QString text(int row, int col) const override
    {
        if (row < 0 || row >= m_rows.size())
            return {};
        return col == 0 ? QString::number(m_firstNumber + row) : m_rows.at(row).value(col - 1);
    }

private:
    QList<QStringList> m_rows;
    int m_firstNumber;
};

} // namespace

void fillNumberedRows(FlexGrid *grid, const QList<QStringList> &rows, int lastWidenedCol, const QFontMetrics &metrics,
                      int extraTwips)
{
    const bool redraw = grid->redraw();
    grid->setRedraw(false);
    const int first = grid->fixedRows();
    const auto shown = std::make_shared<NumberedRows>(rows, first);
    grid->showRows(shown);
    ColumnWidths widths(grid, lastWidenedCol + 1, metrics, extraTwips);
    for (int i = 0; i < rows.size(); ++i) {
        widths.fit(0, shown->text(i, 0));
        const QStringList &cells = rows[i];
        for (int c = 0; c < cells.size(); ++c)
            widths.fit(c + 1, cells[c]);
        for (int c = int(cells.size()) + 1; c <= lastWidenedCol; ++c)
            widths.fit(c, QString());
    }
    widths.apply();
    if (!rows.isEmpty())
        grid->setRow(grid->rows() - 1);
    grid->setRedraw(redraw);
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
