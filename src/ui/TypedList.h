#pragma once

#include "FlexGridRows.h"
#include "TotalsRow.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class FlexGrid;

// How one column of a list shows a row. `heading` is the column's item of the
// grid's format string: an alignment mark, the heading, trailing blanks for width.
template<class Row>
struct ListColumn
{
    QString heading;
    std::function<QString(const Row &row)> text = nullptr;
    std::function<QPixmap(const Row &row)> picture = nullptr;
    std::function<QColor(const Row &row, int index)> tint = nullptr;
    bool widened = true;   // widened to its texts when the list is shown
    bool numbers = false;  // shows the row's number from 1 instead of a text
    // Summed into the totals row, when the list has one.
    std::function<Money(const Row &row)> total = nullptr;

    static ListColumn numbering(const QString &heading);
    static ListColumn blank(const QString &heading = {});
};

template<class Row>
ListColumn<Row> ListColumn<Row>::numbering(const QString &heading)
{
    ListColumn column;
    column.heading = heading;
    column.numbers = true;
    return column;
}

template<class Row>
ListColumn<Row> ListColumn<Row>::blank(const QString &heading)
{
    ListColumn column;
    column.heading = heading;
    column.widened = false;
    return column;
}

// Shows rows on the grid and widens the given columns to their texts plus
// `extraTwips` in the grid's font, measuring only texts that may not fit.
void showTypedRows(FlexGrid *grid, const std::shared_ptr<const FlexGridRows> &rows, const QList<int> &widenedColumns,
                   int extraTwips);

// A totals row's cells: `caption` in `captionColumn`, each amount to the cent in its column.
QStringList totalsTexts(int columnCount, int captionColumn, const QList<TotalCell> &amounts, const QString &caption);

// Typed rows a grid shows through a column table; the only way a window shows a
// list. The list holds its rows (a shared QList: a copy costs a reference count),
// so it may outlive whatever handed them over; an owner that changes its rows in
// place hands them over again (setRows). The grid asks for a cell only when it
// shows it, so a long list costs nothing per row beyond widening. Keys, amounts and
// marks are read from the rows, never from the grid. Each list names its columns
// with an enum in the table's order. A totals row, when added, follows the rows.
template<class Row>
class TypedList final : public FlexGridRows, public std::enable_shared_from_this<TypedList<Row>>
{
public:
    TypedList(QList<Row> rows, QList<ListColumn<Row>> columns)
        : m_rows(std::move(rows))
        , m_columns(std::move(columns))
    {}

    // The grid's layout: the columns' headings joined as a format string.
    QString formatString() const
    {
        QStringList items;
        for (const ListColumn<Row> &column : m_columns)
            items.append(column.heading);
        return items.join(u'|');
    }

    // Shows the rows on the grid (laid out beforehand) and widens the widened columns.
    void show(FlexGrid *grid, int extraTwips = 90) const
    {
        QList<int> widened;
        for (int c = 0; c < m_columns.size(); ++c) {
            if (m_columns.at(c).widened)
                widened.append(c);
        }
        showTypedRows(grid, this->shared_from_this(), widened, extraTwips);
    }

    // Takes the owner's rows again after a change; the totals row goes with the old rows.
    // A grid showing the list shows the new rows when it next paints.
    void setRows(QList<Row> rows)
    {
        m_rows = std::move(rows);
        m_totals.reset();
    }

    // Takes one changed row of the owner's; after the first, costs nothing beyond the row.
    // A totals row goes too, its sums being of the rows before.
    void setRow(int index, Row row)
    {
        if (index < 0 || index >= m_rows.size())
            return;
        m_rows[index] = std::move(row);
        m_totals.reset();
    }

    // The listed rows, without the totals row.
    int size() const { return int(m_rows.size()); }
    const Row &row(int index) const { return m_rows.at(index); }

    // Colours the texts of a cell, where it gives a colour; the grid's colour elsewhere.
    void setInk(std::function<QColor(const Row &row, int col)> ink) { m_ink = std::move(ink); }

    // Closes the list with a totals row: `caption` in `captionColumn` and, in each column
    // with a `total`, the sum of the rows to the cent. Throws MoneyOverflow when a sum
    // leaves Money's range, before anything changes.
    void addTotalsRow(int captionColumn, const QString &caption = QStringLiteral("合计"))
    {
        QList<TotalCell> sums;
        for (int c = 0; c < m_columns.size(); ++c) {
            if (const auto &total = m_columns.at(c).total) {
                Money sum;
                for (const Row &row : m_rows)
                    sum += total(row);
                sums.append({c, sum});
            }
        }
        addTotalsRow(captionColumn, sums, caption);
    }

    // The same with sums the owner keeps; without amounts the row holds its caption alone.
    void addTotalsRow(int captionColumn, const QList<TotalCell> &amounts, const QString &caption = QStringLiteral("合计"))
    {
        m_totals = totalsTexts(int(m_columns.size()), captionColumn, amounts, caption);
    }

    int count() const override { return size() + (m_totals ? 1 : 0); }

    QString text(int row, int col) const override
    {
        if (isTotalsRow(row))
            return m_totals->value(col);
        const ListColumn<Row> *column = columnOf(row, col);
        if (!column)
            return {};
        if (column->numbers)
            return QString::number(row + 1);
        return column->text ? column->text(m_rows.at(row)) : QString();
    }

    QPixmap picture(int row, int col) const override
    {
        const ListColumn<Row> *column = columnOf(row, col);
        return column && column->picture ? column->picture(m_rows.at(row)) : QPixmap();
    }

    QColor backColor(int row, int col) const override
    {
        const ListColumn<Row> *column = columnOf(row, col);
        return column && column->tint ? column->tint(m_rows.at(row), row) : QColor();
    }

    QColor foreColor(int row, int col) const override
    {
        return m_ink && columnOf(row, col) ? m_ink(m_rows.at(row), col) : QColor();
    }

private:
    bool isTotalsRow(int row) const { return m_totals && row == m_rows.size(); }

    // A listed row's column; none for the totals row.
    const ListColumn<Row> *columnOf(int row, int col) const
    {
        if (row < 0 || row >= m_rows.size() || col < 0 || col >= m_columns.size())
            return nullptr;
        return &m_columns.at(col);
    }

    QList<Row> m_rows;
    QList<ListColumn<Row>> m_columns;
    std::function<QColor(const Row &row, int col)> m_ink;
    std::optional<QStringList> m_totals;
};

// Makes a list of `rows`, to be kept by the grid that shows it.
template<class Row>
std::shared_ptr<TypedList<Row>> makeTypedList(QList<Row> rows, QList<ListColumn<Row>> columns)
{
    return std::make_shared<TypedList<Row>>(std::move(rows), std::move(columns));
}
