#pragma once

#include "db/Money.h"

#include <QList>
#include <QString>

class FlexGrid;

// One amount of a totals row and the column it stands in.
struct TotalCell
{
    int col = 0;
    Money amount;
};

// Appends the totals row below a grid's listed rows: the caption in `captionCol` and each amount
// with two decimals in its column. Returns the row, for the window to widen its columns to it.
int appendTotalsRow(FlexGrid *grid, int captionCol, const QList<TotalCell> &amounts,
                    const QString &caption = QStringLiteral("合计"));
