/*
 * Lays out the voucher list on a FlexGrid from one table of columns. setUp() fixes how many
 * columns the grid has and writes the heading row; show() reads that count back from the grid, so
 * setUp() has to come first. clear() is show() with no lines.
 */
#include "UploadGrid.h"

#include "ui/FlexGrid.h"
#include "ui/TypedList.h"

namespace UploadGrid {

namespace {

const QColor kTint(208, 248, 255);
const QColor kUnmapped(255, 0, 0);
constexpr int kExtraTwips = 90;

using LineColumn = ListColumn<UploadLine>;

LineColumn column(const QString &heading, std::function<QString(const UploadLine &)> text)
{
    const auto tint = [](const UploadLine &, int index) { return index % 2 == 0 ? kTint : QColor(); };
    return {heading, std::move(text), {}, tint};
}

// All columns in order, each tinted on odd rows.
QList<LineColumn> columns()
{
    return {
        column(QStringLiteral("序"), [](const UploadLine &l) { return QString::number(l.number); }),
        column(QStringLiteral("凭证类型"), [](const UploadLine &l) { return l.voucher->kind; }),
        column(QStringLiteral("凭证编号"), [](const UploadLine &l) { return l.voucher->voucherNumber; }),
        column(QStringLiteral("凭证日期"), [](const UploadLine &l) { return l.voucher->date; }),
        column(QStringLiteral("摘要"), [](const UploadLine &l) { return l.summary; }),
        column(QStringLiteral("科目代号"), [](const UploadLine &l) { return l.accountCode; }),
        column(QStringLiteral("科目名称"), [](const UploadLine &l) { return l.accountName; }),
        column(QStringLiteral("借方金额"), [](const UploadLine &l) { return l.debit.toString(2); }),
        column(QStringLiteral("贷方金额"), [](const UploadLine &l) { return l.credit.toString(2); }),
        column(QStringLiteral("部门名称"), [](const UploadLine &l) { return l.voucher->department; }),
    };
}

} // namespace

// The enum Column and columns() must keep the same order, since col indexes both the table and the
// Debit and Credit test. columnCount may be at most ColumnCount, or table[col] runs past the end.
void setUp(FlexGrid *grid, int columnCount)
{
    grid->setCols(columnCount);
    grid->setFixedCols(0);
    grid->setRows(1);
    grid->setFixedRows(1);
    const QList<LineColumn> table = columns();
    for (int col = 0; col < columnCount; ++col) {
        grid->setTextMatrix(0, col, table[col].heading);
        grid->setFixedAlignment(col, FlexGrid::CenterCenter);
        grid->setColAlignment(col, col == Debit || col == Credit ? FlexGrid::RightCenter : FlexGrid::LeftCenter);
    }
    grid->setSelectionMode(FlexGrid::SelectionByRow);
}

void show(FlexGrid *grid, QList<UploadLine> lines, const std::optional<UploadTotals> &totals)
{
    // Cuts the table to the grid's width: a grid set up with 9 columns drops the tenth, the
    // department name.
    const auto list = makeTypedList(std::move(lines), columns().mid(0, grid->cols()));
    list->setInk([](const UploadLine &line, int) { return line.isUnmapped() ? kUnmapped : QColor(); });
    // An empty list gets no totals row, even when totals are given.
    if (totals && list->size() > 0)
        list->addTotalsRow(Kind, {{Debit, totals->debit}, {Credit, totals->credit}});
    list->show(grid, kExtraTwips);
}

void clear(FlexGrid *grid)
{
    show(grid, {}, std::nullopt);
}

} // namespace UploadGrid
