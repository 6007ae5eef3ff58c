#pragma once

#include <QObject>

#include <functional>

class FlexGrid;

// Tells when a mouse button is released over the grid with Shift, Ctrl or Alt held. Such a
// release marks a range, so the click that follows it must not toggle a row. The grid keeps
// the ranges a drag or Shift highlights.
class ModifiedRelease : public QObject
{
public:
    ModifiedRelease(FlexGrid *grid, std::function<void()> released);

    // Whether the click now arriving follows such a release; it is then taken up.
    bool swallowsClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_released;
    bool m_ignoreClick = false;
};
