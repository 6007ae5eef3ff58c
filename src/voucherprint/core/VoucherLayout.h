#pragma once

#include "session/core/Outcome.h"

#include <QFont>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// Positions and sizes in millimetres, font sizes in points, line widths in pixels.
struct LayoutFont
{
    QString name;
    double size = 9;
    bool bold = false;
    QFont font() const;
};

struct LayoutLine
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width = 1;
    bool vertical() const { return x1 == x2; }
    bool horizontal() const { return y1 == y2; }
};

struct LayoutText
{
    QString text;
    double left = 0, top = 0;
    LayoutFont font;
};

// A place for a voucher's value, named by its key; until a voucher is drawn it shows the key.
struct LayoutField
{
    QString key;
    double left = 0, top = 0, width = 0;
    LayoutFont font;
};

// The first stored layout, as the voucher windows put it on their page.
struct VoucherLayout
{
    int id = 0;
    double width = 0, height = 0;
    QList<LayoutLine> lines;
    QList<LayoutText> texts;
    QList<LayoutField> fields;

    // The ruled grid, counted from 1 as the drawing counts it: column k spans from gridX(k)
    // to gridX(k + 1); detail line l has its top edge at gridY(l + 1). None past the end.
    std::optional<double> gridX(int k) const;
    std::optional<double> columnWidth(int k) const;
    std::optional<double> gridY(int k) const;
    int gridXCount() const { return int(m_gridX.size()); }
    int gridYCount() const { return int(m_gridY.size()); }

    // Every vertical line's X and every horizontal line's Y, ascending, equal values kept.
    void buildGrid();

private:
    QList<double> m_gridX;
    QList<double> m_gridY;
};

namespace VoucherLayouts {

// The layout with the smallest ID with its lines, texts and fields; refused with the
// message to show when the layout table is missing or holds no layout. Throws DbError.
Outcome loadFirst(Connection &connection, VoucherLayout &layout);

} // namespace VoucherLayouts
