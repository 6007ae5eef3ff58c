#pragma once

#include "PopupPanel.h"

class FlexGrid;
class QLabel;

// Picture9 of the account mapping window: the report of one department's
// account mapping over the middle panel.
class MappingReportPanel : public PopupPanel
{
public:
    explicit MappingReportPanel(QWidget *parent);

    // Takes the given place; the grid fills the panel below the legend.
    void placeOver(const QRect &area);

    QLabel *legend; // Label4(3)
    FlexGrid *grid; // MSFlexGrid1
};
