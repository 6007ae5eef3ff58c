/*
 * Loads the stored voucher layout with the lowest ID and derives the grid that drawing code
 * measures by. The head record comes first because its ID selects the lines, texts and fields.
 * Once the lines are in, the vertical ones give the column edges and the horizontal ones the row
 * edges, both sorted, so columns and rows can be addressed by number whatever order the lines were
 * stored in.
 */
#include "VoucherLayout.h"

#include "db/Connection.h"

#include <algorithm>

namespace {

const QString kPageFontName = QStringLiteral("宋体");

// Counts from 1; a k outside the list gives none, which lets callers probe past the last line.
std::optional<double> at(const QList<double> &list, int k)
{
    if (k < 1 || k > list.size())
        return std::nullopt;
    return list[k - 1];
}

double number(const Recordset &rs, int column)
{
    return rs.value(column).toDouble(); // a missing value counts as 0
}

// The font of columns 字体, 字号 and 粗体, from `first` on.
LayoutFont fontOf(const Recordset &rs, int first)
{
    LayoutFont font;
    font.name = rs.isNull(first) ? kPageFontName : rs.text(first);
    const double size = number(rs, first + 1);
    // A missing, zero or negative size becomes 9, since QFont takes only point sizes above 0.
    font.size = size > 0 ? size : 9;
    font.bold = rs.truth(first + 2);
    return font;
}

void loadLines(Connection &db, VoucherLayout &layout)
{
    Recordset rs = db.query(QStringLiteral("SELECT [ID], [格式ID], [X1], [X2], [Y1], [Y2], [W] FROM [凭证自定义格式线] "
                                           "WHERE [格式ID] = ? ORDER BY [ID]"),
                            {layout.id});
    while (rs.next()) {
        // The query returns X1, X2, Y1, Y2 but the line takes its points as x1, y1, x2, y2, hence
        // the crossed indexes. Widths are whole numbers of at least 1: 0.4 becomes 1 and 1.6
        // becomes 2.
        LayoutLine line{number(rs, 2), number(rs, 4), number(rs, 3), number(rs, 5),
                        std::max(1, int(std::lround(number(rs, 6))))};
        layout.lines.append(line);
    }
    // Only after the last line is appended, as the grid is not updated by itself when lines
    // change.
    layout.buildGrid();
}

void loadTexts(Connection &db, VoucherLayout &layout)
{
    Recordset rs = db.query(QStringLiteral("SELECT [ID], [格式ID], [内容], [L], [T], [字体], [字号], [粗体] "
                                           "FROM [凭证自定义格式文字] WHERE [格式ID] = ? ORDER BY [ID]"),
                            {layout.id});
    while (rs.next())
        layout.texts.append({rs.text(2), number(rs, 3), number(rs, 4), fontOf(rs, 5)});
}

void loadFields(Connection &db, VoucherLayout &layout)
{
    // The font columns start at index 7, because 行 at index 6 is selected but not read.
    Recordset rs = db.query(QStringLiteral("SELECT [ID], [格式ID], [内容], [L], [T], [W], [行], [字体], [字号], [粗体] "
                                           "FROM [凭证自定义格式内容] WHERE [格式ID] = ? ORDER BY [ID]"),
                            {layout.id});
    while (rs.next())
        layout.fields.append({rs.text(2), number(rs, 3), number(rs, 4), number(rs, 5), fontOf(rs, 7)});
}

} // namespace

QFont LayoutFont::font() const
{
    QFont f(name);
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

std::optional<double> VoucherLayout::gridX(int k) const
{
    return at(m_gridX, k);
}

// With vertical lines at 10, 30 and 70, column 1 is 20 wide, column 2 is 40, and column 3 has no
// right edge and gives none.
std::optional<double> VoucherLayout::columnWidth(int k) const
{
    const auto left = gridX(k);
    const auto right = gridX(k + 1);
    if (!left || !right)
        return std::nullopt;
    return *right - *left;
}

std::optional<double> VoucherLayout::gridY(int k) const
{
    return at(m_gridY, k);
}

// Starts from empty lists, so it can be repeated. Equal positions are not merged: two vertical
// lines at the same x count as two edges with a column of width 0 between them.
void VoucherLayout::buildGrid()
{
    m_gridX.clear();
    m_gridY.clear();
    for (const LayoutLine &line : lines) {
        if (line.vertical())
            m_gridX.append(line.x1);
        if (line.horizontal())
            m_gridY.append(line.y1);
    }
    std::sort(m_gridX.begin(), m_gridX.end());
    std::sort(m_gridY.begin(), m_gridY.end());
}

namespace VoucherLayouts {

Outcome loadFirst(Connection &connection, VoucherLayout &layout)
{
    // Reset first, so a refusal leaves an empty layout and no remains of an earlier one.
    layout = VoucherLayout();
    if (!connection.hasTable(QStringLiteral("凭证自定义格式")))
        return Outcome::refused(QStringLiteral("数据库中【凭证自定义格式】表没有建立!\n请先创建凭证自定义格式的相关数据表!"),
                                Dialogs::Icon::Information, QStringLiteral("系统提示"));
    {
        // Read whole before the parts are asked for: the server serves one result at a time.
        Recordset rs = connection.query(
            QStringLiteral("SELECT TOP 1 [ID], [格式代号], [格式名称], [高], [宽] FROM [凭证自定义格式] ORDER BY [ID]"));
        if (!rs.next())
            return Outcome::refused(QStringLiteral("您还没有设置凭证自定义格式!\n请先进行凭证自定义格式设置!"),
                                    Dialogs::Icon::Information, QStringLiteral("系统提示"));
        layout.id = rs.integer(0);
        layout.height = number(rs, 3);
        layout.width = number(rs, 4);
    }
    loadLines(connection, layout);
    loadTexts(connection, layout);
    loadFields(connection, layout);
    return Outcome::done();
}

} // namespace VoucherLayouts
