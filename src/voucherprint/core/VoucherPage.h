#pragma once

#include "VoucherLayout.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

// One text on the page, in millimetres. A right-aligned text ends at left + width.
struct VoucherText
{
    QString text;
    double left = 0, top = 0, width = 0;
    QFont font;
    bool visible = true;
    bool rightAligned = false;
};

// A text cell of a detail line: one line, or two at 9 points when it is wider than its column.
struct VoucherCell
{
    VoucherText text;
    double columnWidth = 0;
    bool wrapped = false;
};

// The page of a voucher window: the stored layout, and what the drawing of one voucher put on it.
struct VoucherPage
{
    VoucherLayout layout;
    QList<VoucherText> fields; // one per layout field, in layout order: its caption as drawn
    QList<VoucherCell> cells;
    QList<VoucherText> amounts;
    QList<VoucherText> extras; // approval lines, payee or counterparty lines, totals in figures
    std::optional<QPointF> attachmentIcon;

    // The bare layout: every field shows its key, nothing else is drawn.
    void reset(const VoucherLayout &newLayout);
    void clearDrawing();
};

class Connection;

// The first stored layout onto the page, bare; refused with the layout's message. The page
// stays as it was unless it loads.
Outcome loadVoucherPage(Connection &connection, VoucherPage &page);

// Text measured in millimetres, the same on screen and on paper.
namespace PageMetrics {

// The page's own font, in which the drawing measures what has no font of its own.
QFont pageFont();
double width(const QFont &font, const QString &text);
// Height of the text "高" in the font.
double height(const QFont &font);

// The two-line rule: how many characters of a text go on the first line when it is split
// in a column of `columnWidth`, given its width at 9 points. Zero or less leaves the first
// line empty.
int firstLineLength(double columnWidth, double widthAtNine, int characters);

struct CellLines
{
    QString first;
    QString second; // empty when the text fits on one line
    bool split = false;
};
// The lines a cell prints in: one at its own font when it fits its column, else two at 9 points.
CellLines cellLines(const VoucherCell &cell);

} // namespace PageMetrics
