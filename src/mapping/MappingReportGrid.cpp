#include "MappingReportGrid.h"

#include "ui/FlexGrid.h"
#include "ui/TypedList.h"

namespace MappingReport {

namespace {

// The report's columns: every second row tinted after the number.
QList<ListColumn<Row>> columns()
{
    const auto tint = [](const Row &, int index) { return index % 2 == 1 ? kEvenRowTint : QColor(); };
    const auto column = [&](std::function<QString(const Row &)> text) {
        return ListColumn<Row>{{}, std::move(text), {}, tint};
    };
    const auto mappedOnly = [](QString Row::*field) {
        return [field](const Row &row) { return row.mapped ? row.*field : QString(); };
    };
    return {ListColumn<Row>::numbering({}),
            column([](const Row &row) { return row.accountCode; }),
            column([](const Row &row) { return row.accountName; }),
            column(mappedOnly(&Row::departmentName)),
            column(mappedOnly(&Row::packageCode)),
            column(mappedOnly(&Row::packageName))};
}

} // namespace

void fill(FlexGrid *grid, const QList<Row> &rows)
{
    const auto list = makeTypedList(rows, columns());
    // Unmapped accounts in red, all but the number.
    list->setInk([](const Row &row, int col) { return col > 0 && !row.mapped ? kUnmapped : QColor(); });
    list->show(grid);
}

} // namespace MappingReport
