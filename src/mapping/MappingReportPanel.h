#pragma once

#include "mapping/core/MappingReport.h"
#include "PopupPanel.h"

class FlexGrid;

// Picture9 of the account mapping window: the report of one department's
// account mapping over the middle panel.
class MappingReportPanel : public PopupPanel
{
public:
    explicit MappingReportPanel(QWidget *parent);

    // Takes the given place; the grid fills the panel below the legend.
    void placeOver(const QRect &area);

    // Leaves only the headings, while the report is read.
    void clearReport();
    // Shows the report's rows below the headings.
    void showReport(const QList<MappingReport::Row> &rows);

private:
    FlexGrid *m_grid; // MSFlexGrid1
};
