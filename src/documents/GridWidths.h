#pragma once

class FlexGrid;
class QFontMetrics;

// Widens the cell's column to its text plus 90 twips; a column is never narrowed.
void widenToText(FlexGrid *grid, int row, int col, const QFontMetrics &metrics);
