#pragma once

#include <QString>
#include <QStringList>

class FlexGrid;
class QFontMetrics;

// Lays a grid out from a format string: one item per column separated by "|";
// a leading "<", ">" or "^" aligns the column's cells left, right or centred;
// the rest, trailing blanks included, is the heading, and its width in the
// grid's font the column's starting width.
void setFormatString(FlexGrid *grid, const QString &format);

// Centres every column's heading cells.
void centreHeadings(FlexGrid *grid);

// Spreads columns `firstCol` to `lastCol` over the grid's spare width: each gets (grid width −
// the other columns) ÷ their count − `margin` twips. Nothing when the grid is not wider than
// all its columns.
void spreadColumns(FlexGrid *grid, int firstCol, int lastCol, int margin);

// Widens each shown column so that its heading shows whole, as the grid's header draws it with
// its margins; a column is never narrowed.
void widenToHeadings(FlexGrid *grid);

// Widens the column to its texts in every row plus 90 twips in `metrics`; a column is never narrowed.
void widenToTexts(FlexGrid *grid, int col, const QFontMetrics &metrics);

// The same for a long list whose owner knows its longest texts: no cell's text is longer than one
// of `longest` but in its digits, which a text font draws at one width. Those alone are measured.
void widenToLongestTexts(FlexGrid *grid, int col, const QStringList &longest, const QFontMetrics &metrics);
