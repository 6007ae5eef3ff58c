#pragma once

#include <QHash>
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

    QTreeWidget *departmentTree() const { return m_departments; }
    QTreeWidget *typeTree() const { return m_types; }
    FlexGrid *grid() const { return m_grid; }

private:
    void buildControls();
    QWidget *buildFrame();
    void loadTrees();
    void nodeChecked(QTreeWidgetItem *item);
    // One row per department, then the totals, with the type columns spread.
    void fillCounts(const QList<QTreeWidgetItem *> &departments, const QHash<QString, QList<int>> &held);

    QCheckBox *m_allDepartments;
    QTreeWidget *m_departments;
    QCheckBox *m_allTypes;
    QTreeWidget *m_types;
    FlexGrid *m_grid;
    QLabel *m_message;
    QPushButton *m_run;
    QPushButton *m_export;
    QPushButton *m_close;
};
