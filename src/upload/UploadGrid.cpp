#include "UploadGrid.h"

#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QFontMetrics>
#include <QHash>

namespace UploadGrid {

namespace {

const QColor kTint(208, 248, 255);
const QColor kUnmapped(255, 0, 0);
constexpr int kExtraTwips = 90;

// Widens each column to the widest text put in it; a column is never narrowed.
class Widths
{
public:
    Widths(FlexGrid *grid) : m_grid(grid), m_metrics(grid->font()), m_widths(grid->cols(), 0) {}

    void fit(int col, const QString &text)
    {
        auto cached = m_measured.constFind(text);
        const int width = cached != m_measured.constEnd() ? *cached : *m_measured.insert(text, m_metrics.horizontalAdvance(text));
        m_widths[col] = std::max(m_widths[col], width);
    }

    void apply()
    {
        for (int col = 0; col < m_widths.size(); ++col) {
            const int wanted = pixelsToTwips(m_widths[col]) + kExtraTwips;
            if (m_widths[col] > 0 && wanted > m_grid->colWidth(col))
                m_grid->setColWidth(col, wanted);
        }
    }

private:
    FlexGrid *m_grid;
    QFontMetrics m_metrics;
    QList<int> m_widths;
    QHash<QString, int> m_measured;
};

} // namespace

QStringList headings()
{
    return {QStringLiteral("序"), QStringLiteral("凭证类型"), QStringLiteral("凭证编号"), QStringLiteral("凭证日期"),
            QStringLiteral("摘要"), QStringLiteral("科目代号"), QStringLiteral("科目名称"), QStringLiteral("借方金额"),
            QStringLiteral("贷方金额"), QStringLiteral("部门名称")};
}

void setUp(FlexGrid *grid, int columns)
{
    grid->setCols(columns);
    grid->setFixedCols(0);
    grid->setRows(1);
    grid->setFixedRows(1);
    const QStringList titles = headings();
    for (int col = 0; col < columns; ++col) {
        grid->setTextMatrix(0, col, titles[col]);
        grid->setFixedAlignment(col, FlexGrid::CenterCenter);
        grid->setColAlignment(col, col == 7 || col == 8 ? FlexGrid::RightCenter : FlexGrid::LeftCenter);
    }
    grid->setSelectionMode(FlexGrid::SelectionByRow);
}

QStringList cellsOf(const UploadLine &line, int columns)
{
    QStringList cells = {QString::number(line.number), line.kind, line.voucherNumber, line.date, line.summary,
                         line.accountCode, line.accountName, line.debit.toString(2), line.credit.toString(2),
                         line.department};
    return cells.mid(0, columns);
}

void show(FlexGrid *grid, const QList<UploadLine> &lines, const std::optional<UploadTotals> &totals)
{
    const int columns = grid->cols();
    const bool withTotals = totals && !lines.isEmpty();
    grid->setRedraw(false);
    grid->setRows(1);
    grid->setRows(int(lines.size()) + 1 + (withTotals ? 1 : 0));
    Widths widths(grid);
    for (int i = 0; i < lines.size(); ++i) {
        const int row = i + 1;
        const QStringList cells = cellsOf(lines[i], columns);
        for (int col = 0; col < columns; ++col) {
            grid->setTextMatrix(row, col, cells[col]);
            widths.fit(col, cells[col]);
        }
        if (row % 2 == 1)
            grid->tintRow(row, 0, columns - 1, kTint);
        if (lines[i].isUnmapped()) {
            for (int col = 0; col < columns; ++col)
                grid->setCellForeColor(row, col, kUnmapped);
        }
    }
    if (withTotals) {
        const int row = grid->rows() - 1;
        grid->setTextMatrix(row, 1, QStringLiteral("合计"));
        grid->setTextMatrix(row, 7, totals->debit.toString(2));
        grid->setTextMatrix(row, 8, totals->credit.toString(2));
        for (int col : {1, 7, 8})
            widths.fit(col, grid->textMatrix(row, col));
    }
    widths.apply();
    grid->setRedraw(true);
}

} // namespace UploadGrid
