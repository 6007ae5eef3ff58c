#pragma once

#include "billstock/core/DepartmentBooksDocument.h"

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

    DepartmentBooksDocument m_document;
    QComboBox *m_departmentCombo;
    FlexGrid *m_bookGrid;
};
