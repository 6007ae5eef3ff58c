/*
 * Lets the mouse wheel scroll a hooked grid by rows. One shared filter takes the wheel events of
 * the hooked grid and hands the delta to WheelScroll, which acts on WheelGrid and not on the
 * widget that got the event; both must therefore be set to the same grid.
 */
#include "WheelHook.h"

#include "ui/FlexGrid.h"

#include <QEvent>
#include <QPointer>
#include <QWheelEvent>

namespace {

// Consumes wheel messages of the hooked grid; everything else passes untouched.
class WheelFilter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        WheelScroll(static_cast<QWheelEvent *>(event)->angleDelta().y());
        // Taking the event keeps the grid's own wheel scrolling from running as well.
        return true;
    }
};

WheelFilter *filter()
{
    static WheelFilter instance;
    return &instance;
}

void raiseTopRow()
{
    WheelGrid->setTopRow(WheelGrid->topRow() + 1);
}

} // namespace

void HookWheel(FlexGrid *grid)
{
    grid->installEventFilter(filter());
    // Grid and viewport are separate event receivers, so both need the filter, and unhooking must
    // undo both.
    grid->viewport()->installEventFilter(filter());
}

void UnhookWheel(FlexGrid *grid)
{
    grid->removeEventFilter(filter());
    grid->viewport()->removeEventFilter(filter());
}

void WheelScroll(int delta)
{
    if (!WheelGrid)
        return;
    if (delta >= 0) {
        if (WheelGrid->topRow() > 0)
            WheelGrid->setTopRow(WheelGrid->topRow() - 1);
        return;
    }
    const int rows = WheelGrid->rows();
    int i = WheelGrid->topRow();
    // Looks downwards from the top row for the first row that is not visible.
    for (; i <= rows - 1; ++i) {
        if (!WheelGrid->rowIsVisible(i)) {
            raiseTopRow();
            if (i == rows - 1)
                raiseTopRow();
            return;
        }
    }
    raiseTopRow();
}
