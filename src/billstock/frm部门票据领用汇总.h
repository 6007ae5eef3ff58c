#pragma once

#include "billstock/core/DepartmentCountDocument.h"

#include <QList>
#include <QWidget>

class FlexGrid;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// How many books each ticked department holds now, per ticked bill type.
class frm部门票据领用汇总 : public QWidget
{
public:
    frm部门票据领用汇总();

    void runStatistics(); // "统计"
    void exportGrid();    // "输出EXCEL"

private:
    void buildControls();
    QWidget *buildFrame();
    void loadTrees();
    void nodeChecked(QTreeWidgetItem *item);
    // One row per department, then the totals, with the type columns spread.
    void fillCounts();

    DepartmentCountDocument m_document;
    QCheckBox *m_allDepartmentsCheck;
    QTreeWidget *m_departmentTree;
    QCheckBox *m_allTypesCheck;
    QTreeWidget *m_typeTree;
    FlexGrid *m_countGrid;
    QLabel *m_messagePanel;
    QPushButton *m_runButton;
    QPushButton *m_exportButton;
    QPushButton *m_closeButton;
};
