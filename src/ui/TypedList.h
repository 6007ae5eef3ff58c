#pragma once

#include "FlexGridRows.h"
#include "TotalsRow.h"
#include "base/MoneyOverflow.h"
#include "rows/Rows.h"

#include <QList>
#include <QStringList>

#include <algorithm>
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
    std::function<bool(const Row &row)> numbered = nullptr; // with `numbers`: the rows numbered, where given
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
// list. The list shows the rows of a store (`Rows`) and follows it: a change of the
// owner's rows reaches the grid without a call, and a grid showing the list shows it
// when it next paints. It keeps the store's rows alive, so it may outlive their owner.
// Made of plain rows, it holds them and they stay as shown. The grid asks for a cell
// only when it shows it, so a long list costs nothing per row beyond widening. Keys,
// amounts and marks are read from the rows, never from the grid. Each list names its
// columns with an enum in the table's order. A totals row, when added, follows the rows.
template<class Row>
class TypedList final : public FlexGridRows, public std::enable_shared_from_this<TypedList<Row>>
{
public:
    using Store = typename Rows<Row>::Shared;

    TypedList(std::shared_ptr<const Store> rows, QList<ListColumn<Row>> columns)
        : m_store(std::move(rows))
        , m_columns(std::move(columns))
    {
        follow();
    }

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

    // The listed rows, without the totals row.
    int size() const { return int(rows().size()); }
    const Row &row(int index) const { return rows().at(index); }

    // Colours the texts of a cell, where it gives a colour; the grid's colour elsewhere.
    void setInk(std::function<QColor(const Row &row, int col)> ink) { m_ink = std::move(ink); }

    // Closes the list with a totals row: `caption` in `captionColumn` and, in each column
    // with a `total`, the sum of the rows to the cent, summed again when the rows change.
    // Throws MoneyOverflow when a sum leaves Money's range, before anything changes.
    void addTotalsRow(int captionColumn, const QString &caption = QStringLiteral("合计"))
    {
        m_totals = totalsTexts(int(m_columns.size()), captionColumn, columnSums(), caption);
        m_summed = {captionColumn, caption};
    }

    // The same with sums the owner keeps; without amounts the row holds its caption alone.
    void addTotalsRow(int captionColumn, const QList<TotalCell> &amounts, const QString &caption = QStringLiteral("合计"))
    {
        m_totals = totalsTexts(int(m_columns.size()), captionColumn, amounts, caption);
        m_summed.reset();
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
            return showsRowNumber(row, col) ? QString::number(row + 1) : QString();
        return column->text ? column->text(rows().at(row)) : QString();
    }

    QPixmap picture(int row, int col) const override
    {
        const ListColumn<Row> *column = columnOf(row, col);
        return column && column->picture ? column->picture(rows().at(row)) : QPixmap();
    }

    QColor backColor(int row, int col) const override
    {
        const ListColumn<Row> *column = columnOf(row, col);
        return column && column->tint ? column->tint(rows().at(row), row) : QColor();
    }

    QColor foreColor(int row, int col) const override
    {
        return m_ink && columnOf(row, col) ? m_ink(rows().at(row), col) : QColor();
    }

    bool showsRowNumber(int row, int col) const override
    {
        const ListColumn<Row> *column = columnOf(row, col);
        return column && column->numbers && (!column->numbered || column->numbered(rows().at(row)));
    }

    const RowChanges *changes() const override { return &m_changes; }

private:
    struct Summed
    {
        int captionColumn = 0;
        QString caption;
    };

    const QList<Row> &rows() const { return m_store->list; }
    bool isTotalsRow(int row) const { return m_totals && row == size(); }

    // A listed row's column; none for the totals row.
    const ListColumn<Row> *columnOf(int row, int col) const
    {
        if (row < 0 || row >= size() || col < 0 || col >= m_columns.size())
            return nullptr;
        return &m_columns.at(col);
    }

    QList<TotalCell> columnSums() const
    {
        QList<TotalCell> sums;
        for (int c = 0; c < m_columns.size(); ++c) {
            if (const auto &total = m_columns.at(c).total) {
                Money sum;
                for (const Row &row : rows())
                    sum += total(row);
                sums.append({c, sum});
            }
        }
        return sums;
    }

    // Passes the store's changes on to the grid, the totals row summed again first. Rows
    // after an insertion or removal show their new tints by index, and the totals row its
    // new sums, in one change after it; their numbers are the grid's row headings.
    void follow()
    {
        const RowChanges *store = &m_store->changes;
        QObject::connect(store, &RowChanges::aboutToReset, &m_changes, &RowChanges::aboutToReset);
        QObject::connect(store, &RowChanges::reset, &m_changes, [this] {
            resum();
            emit m_changes.reset();
        });
        QObject::connect(store, &RowChanges::changed, &m_changes, [this](int first, int last) {
            resum();
            emit m_changes.changed(first, m_totals ? size() : last);
        });
        QObject::connect(store, &RowChanges::aboutToInsert, &m_changes, &RowChanges::aboutToInsert);
        QObject::connect(store, &RowChanges::inserted, &m_changes, [this](int first, int last) {
            resum();
            emit m_changes.inserted(first, last);
            movedFrom(last + 1);
        });
        QObject::connect(store, &RowChanges::aboutToRemove, &m_changes, &RowChanges::aboutToRemove);
        QObject::connect(store, &RowChanges::removed, &m_changes, [this](int first, int last) {
            resum();
            emit m_changes.removed(first, last);
            movedFrom(first);
        });
    }

    // The rows from `first` on now stand elsewhere.
    void movedFrom(int first)
    {
        const int last = count() - 1;
        if (!showsPlaces())
            first = m_totals ? size() : last + 1;
        if (first <= last)
            emit m_changes.changed(first, last);
    }

    bool showsPlaces() const
    {
        return std::any_of(m_columns.cbegin(), m_columns.cend(),
                           [](const ListColumn<Row> &column) { return bool(column.tint); });
    }

    // A sum that no longer fits leaves its cell empty rather than wrong.
    void resum()
    {
        if (!m_summed)
            return;
        try {
            m_totals = totalsTexts(int(m_columns.size()), m_summed->captionColumn, columnSums(), m_summed->caption);
        } catch (const MoneyOverflow &) {
            m_totals = totalsTexts(int(m_columns.size()), m_summed->captionColumn, {}, m_summed->caption);
        }
    }

    std::shared_ptr<const Store> m_store;
    QList<ListColumn<Row>> m_columns;
    std::function<QColor(const Row &row, int col)> m_ink;
    std::optional<QStringList> m_totals;
    std::optional<Summed> m_summed;
    RowChanges m_changes; // the grid's; gone with the list, and its connections with it
};

// Makes a list of `rows` that stay as they are, to be kept by the grid that shows it.
template<class Row>
std::shared_ptr<TypedList<Row>> makeTypedList(QList<Row> rows, QList<ListColumn<Row>> columns)
{
    auto store = std::make_shared<typename Rows<Row>::Shared>();
    store->list = std::move(rows);
    return std::make_shared<TypedList<Row>>(std::move(store), std::move(columns));
}

// Makes a list that follows the owner's rows, to be kept by the grid that shows it.
template<class Row>
std::shared_ptr<TypedList<Row>> makeTypedList(const Rows<Row> &rows, QList<ListColumn<Row>> columns)
{
    return std::make_shared<TypedList<Row>>(rows.shared(), std::move(columns));
}
