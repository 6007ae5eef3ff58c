#pragma once

#include "common/core/ManagerGroups.h"

#include <QTreeWidget>

class QLineEdit;

// The group's departments as a flat list that drops up from a department box, hidden at
// first. An entry's position is the department's position in the list it was filled from.
class DepartmentDropList : public QTreeWidget
{
public:
    explicit DepartmentDropList(QWidget *window);

    void fill(const QList<GroupDepartment> &departments);
    // Shows the list opening upwards from the box, or hides it when shown.
    void toggleAbove(const QLineEdit *box);
    // Keeps the list standing on the box.
    void placeAbove(const QLineEdit *box);
};
