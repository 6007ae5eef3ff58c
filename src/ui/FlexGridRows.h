#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class RowChanges;

// Body rows a grid shows from typed rows its owner keeps. The grid asks for a
// cell's text, picture, tint and text colour when it shows the cell, so a long list costs
// the grid nothing per row. Row 0 is the first row below the headings; a row
// past the owner's current rows must read as empty. Rows that change say so through
// `changes()`, and the grid follows them.
class FlexGridRows
{
public:
    virtual ~FlexGridRows() = default;

    virtual int count() const = 0;
    virtual QString text(int row, int col) const = 0;
    virtual QPixmap picture(int, int) const { return {}; }
    virtual Qt::Alignment pictureAlignment(int, int) const { return Qt::AlignCenter; }
    virtual QColor backColor(int, int) const { return {}; }
    virtual QColor foreColor(int, int) const { return {}; }
    // Whether the cell shows the row's number from 1. The grid serves it as the row's heading,
    // so that rows coming in or going leave the cells of the others as they were.
    virtual bool showsRowNumber(int, int) const { return false; }
    // Where the rows say that they changed; none for rows that stay as shown.
    virtual const RowChanges *changes() const { return nullptr; }
};
