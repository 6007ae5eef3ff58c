#pragma once

#include "common/BillTypes.h"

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

    QList<BillType> m_types;
    FlexGrid *m_grid;
    QPushButton *m_run;
    QPushButton *m_export;
    QPushButton *m_close;
};
