#pragma once

#include <QPointF>
#include <QSizeF>

class FlexGrid;
class QLineEdit;
class QWidget;

// Centres a window in the main window's client area; a window that stands on
// its own is centred in a rectangle of that size at the screen's top left.
void CenterInMDI(QWidget *window);
// Centres a window with CenterInMDI once, when it is first shown: only then does it stand in
// its frame in the main window. Call from the window's constructor.
void CenterInMDIWhenShown(QWidget *window);
// The top-left corner, in twips, that centres a window of this outer size; not clamped.
QPointF centredPosition(const QSizeF &clientTwips, const QSizeF &windowTwips);

// Sets every measured column to its widest text plus 90 twips, measured in the
// font of `window`. Columns whose heading alignment is general keep their width.
void AutoSizeColumns(FlexGrid *grid, QWidget *window);

// Filters a key typed into an amount box: digits, Backspace, Enter and "-" pass,
// "." once; anything else is refused with a message. Returns the code to keep, or 0.
int NumericKeyFilter(int keyCode, QLineEdit *box);
