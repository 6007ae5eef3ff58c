#pragma once

#include <QWidget>

class FlexGrid;
class QComboBox;

// The books a department holds at present, one line per book.
class frm管理处现有票据查询 : public QWidget
{
public:
    frm管理处现有票据查询();

    // Lists the books of the department chosen in the box.
    void listBooks();
    void exportGrid();

    QComboBox *departments() const { return m_departments; }
    FlexGrid *grid() const { return m_grid; }

private:
    void buildControls();

    QComboBox *m_departments;
    FlexGrid *m_grid;
};
