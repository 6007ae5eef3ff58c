#pragma once

#include "CodeAndName.h"
#include "DepartmentMappingTable.h"
#include "MappingMessages.h"

#include <QList>
#include <QString>

#include <optional>

class Connection;

// What the department mapping window works on, without its widgets: the
// package, both department lists, the mapping in the boxes and whether a new
// one is being entered. Operations may throw DbError; refusals come back as
// outcomes, never as boxes.
class DepartmentMappingDocument
{
public:
    // Where a refusal sends the user.
    enum class Field { None, SystemList, PackageList, PackageDepartmentCode, PackageDepartmentName, ItemId };

    explicit DepartmentMappingDocument(Connection &connection);
    // On the program's connection.
    DepartmentMappingDocument();

    // The first package of the settings; refused when the settings name none.
    Outcome loadPackage();
    // True once loading found no package or could not read the settings: the window does not open.
    bool closedAtLoad() const { return m_closedAtLoad; }
    Outcome loadSystemDepartments();
    Outcome loadPackageDepartments();

    const QString &package() const { return m_package; }
    const QList<CodeAndName> &systemDepartments() const { return m_systemDepartments; }
    const QList<CodeAndName> &packageDepartments() const { return m_packageDepartments; }

    // The boxes: system department (joined codes and names when several), the
    // package department with its ids, and the bank and cash accounts.
    const DepartmentMapping &form() const { return m_form; }
    // What the user typed into the package department and account boxes.
    void edit(const DepartmentMapping &typed);

    // New state: a mapping is being entered and its package department code may be typed.
    bool adding() const { return m_adding; }
    bool commandsEnabled() const { return m_commandsEnabled; }

    // A click on a system department: its current mapping, or the new state without one.
    Outcome chooseSystemDepartment(const CodeAndName &department);
    // A click on a package department: every system department booked to it.
    Outcome choosePackageDepartment(const QString &packageDepartmentCode);
    // The new button: the window then repeats the click on the selected department.
    void startAdding();
    void stopAdding();

    // Inserts in the new state, else writes the package department read last; stamped with the user.
    // An insert for a department another desk has mapped meanwhile is refused, and its row shown.
    Outcome save(const QString &userId);

    Outcome checkDeletion() const;
    bool packageDepartmentShown() const { return !m_form.packageDepartmentCode.isEmpty(); }
    // "code name" of the package department in the boxes, as the question and the notice name it.
    QString shownPackageDepartment() const;
    Outcome deleteShown();

    // The field the last refusal points at, once; None when there is none.
    Field takeRefusedField() { return m_refused.take(); }

private:
    void setAdding(bool adding);
    void clearForm();
    void showMapping(const DepartmentMapping &row);
    void startForm(const CodeAndName &department);
    void showCurrentRow(const std::optional<DepartmentMapping> &row);
    Outcome mappedElsewhere(const SavedDepartmentMapping &saved);
    Outcome checkSaving();
    Outcome insert(const QString &userId);
    Outcome update(const QString &userId);
    bool changedElsewhere(const DepartmentMapping &edit);

    Connection &m_connection;
    QString m_package;
    bool m_closedAtLoad = false;
    QList<CodeAndName> m_systemDepartments;
    QList<CodeAndName> m_packageDepartments;
    DepartmentMapping m_form;
    bool m_adding = false;
    bool m_commandsEnabled = false;
    // The package department shown from the database: the only one an edit may change.
    QString m_loadedPackageDepartment;
    // The row whose package department, ids and accounts the form showed when it was read.
    DepartmentMapping m_loaded;
    MappingMessages::RefusedField<Field> m_refused;
};
