#pragma once

#include "platform/FlexGridRows.h"

#include <QColor>
#include <QObject>

#include <functional>
#include <memory>

class FlexGrid;
class QWidget;

// The lists of the write-off windows: a grid showing typed rows its window keeps, through
// functions that read them, with columns widened to their widest text.
class ListGrid : public FlexGridRows
{
public:
    std::function<int()> rowCount;
    std::function<QString(int row, int col)> cellText;
    std::function<QColor(int row, int col)> cellColor; // may be empty

    int count() const override { return rowCount(); }
    QString text(int row, int col) const override { return row < rowCount() ? cellText(row, col) : QString(); }
    QColor backColor(int row, int col) const override
    {
        return cellColor && row < rowCount() ? cellColor(row, col) : QColor();
    }

    // Shows the rows afresh; columns first..last are widened to their widest text plus `margin`
    // twips, never narrowed.
    static void show(FlexGrid *grid, const std::shared_ptr<ListGrid> &rows, int first, int last, int margin);
};

// A list grid laid out from its format string: one heading row, the "序" column fixed, no data row.
FlexGrid *makeListGrid(QWidget *parent, const QString &name, const QString &format);

// Tells when a mouse button is released over the grid with Shift, Ctrl or Alt held.
class ModifiedRelease : public QObject
{
public:
    ModifiedRelease(FlexGrid *grid, std::function<void()> released);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_released;
};
