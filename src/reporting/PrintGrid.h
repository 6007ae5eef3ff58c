#pragma once

#include <QString>

class FlexGrid;

// A grid printed as a paged report on the printer: on every page a heading
// (company name, title, subtitle, column headers) and a tail (print date,
// signature line, page n of m). Runs of equal texts in merging columns print
// as one tall cell. Returns false when nothing or not all was printed; the
// reason has been shown to the user.
bool PrintGrid(FlexGrid *grid, int scaleMode, const QString &title, const QString &subTitle, bool withSignLine,
               int skipLastCols);
// The same report under the fixed heading of the setting Finora/FirmHeading.
bool PrintGrid2(FlexGrid *grid, int scaleMode, const QString &title, const QString &subTitle, bool withSignLine,
                int skipLastCols);

// Space for one page heading and one page tail, in the printer's unit.
double TitleHeight(bool hasSubTitle, const QString &fontName, double fontSize);
double TailHeight(bool withSignLine, const QString &fontName, double fontSize);

// Draw one page heading; return the y of the bottom of the column-header band.
double PrintTitle(const QString &title, const QString &subTitle, const QString &fontName, double fontSize,
                  FlexGrid *grid, int skipLastCols, double leftMargin);
double PrintFirmTitle(const QString &title, const QString &subTitle, const QString &fontName, double fontSize,
                      FlexGrid *grid, int skipLastCols, double leftMargin);
void PrintTail(double tableWidth, double leftMargin, bool withSignLine, int pageNo, int pageCount, double lineY);
