#pragma once

#include "billstock/core/DepartmentHoldings.h"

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

private:
    void buildControls();

    QList<DepartmentHoldings::Department> m_departments; // the combo's entries
    QList<DepartmentHoldings::HeldBook> m_books;         // the grid's rows
    QComboBox *m_departmentCombo;
    FlexGrid *m_bookGrid;
};
