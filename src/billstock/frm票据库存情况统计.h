#pragma once

#include "billstock/core/StockCountDocument.h"

#include <QWidget>

class FlexGrid;
class QPushButton;

// How many books of each bill type are in stock, issued and written off.
class frm票据库存情况统计 : public QWidget
{
public:
    frm票据库存情况统计();

    void runStatistics(); // "统计"
    void exportGrid();    // "输出EXCEL"

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void loadTypes();

    StockCountDocument m_document;
    FlexGrid *m_countGrid;
    QPushButton *m_runButton;
    QPushButton *m_exportButton;
    QPushButton *m_closeButton;
};
