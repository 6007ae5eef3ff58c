#pragma once

#include "common/ManagerGroups.h"

#include <QList>
#include <QString>
#include <QStringList>

class FlexGrid;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

// Pieces the issue window and the issue records window share.
namespace IssueWindowParts {

QPushButton *button(const QString &caption, const QString &name, QWidget *parent);

// A list grid with one heading row laid out from a format string, headings centred.
FlexGrid *listGrid(const QString &name, const QString &format, QWidget *parent);

// Replaces the grid's rows, hidden while filled; columns 0..lastWidened grow to their texts
// plus `extraTwips`, never shrink.
void fill(FlexGrid *grid, const QList<QStringList> &rows, int lastWidened, int extraTwips);

// The group's departments as a flat drop-down list keyed "$" and the code, hidden at first.
QTreeWidget *departmentList(QWidget *window);
void fillDepartments(QTreeWidget *list, const QList<GroupDepartment> &departments);
// Shows the list opening upwards from the box, or hides it when shown.
void toggleDepartments(QTreeWidget *list, const QLineEdit *box);
// Keeps the list standing on the box.
void placeDepartments(QTreeWidget *list, const QLineEdit *box);

} // namespace IssueWindowParts
