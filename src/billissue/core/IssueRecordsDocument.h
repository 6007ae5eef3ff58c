#pragma once

#include "IssueRecords.h"
#include "IssueSlipContent.h"
#include "common/core/ManagerGroups.h"
#include "rows/Rows.h"
#include "session/core/Outcome.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <optional>

class Connection;

// What the issue records window works on: the group's departments and the one chosen, the
// records listed, and the record clicked with its lines, which its slip prints.
class IssueRecordsDocument
{
public:
    // How the lines grid and the slip show a line, column by column after 序.
    using LineText = QString (*)(const IssueLineRow &line);
    static const QList<LineText> &lineTexts();

    explicit IssueRecordsDocument(Connection &connection) : m_connection(connection) {}
    // On the program's connection.
    IssueRecordsDocument();

    void setManagerId(int managerId) { m_managerId = managerId; }
    int managerId() const { return m_managerId; }
    void loadDepartments();
    const QList<GroupDepartment> &departments() const { return m_departments; }

    // The department chosen from the list, by its position there.
    void chooseDepartment(int index);
    const std::optional<GroupDepartment> &department() const { return m_department; }
    // Text of the department box: code, a blank and the name.
    QString departmentText() const;
    // The department the opener had chosen, chosen again at every activation; empty for none.
    void setOpenerDepartment(const QString &code) { m_openerDepartment = code; }
    const QString &openerDepartment() const { return m_openerDepartment; }
    // Chooses the opener's department; its position in the list, -1 when the list lacks it.
    int chooseOpenerDepartment();

    // Refused with "请选择部门" when the filter is on without a department. A new list has no
    // record chosen, so no lines of another record stay beside it.
    Outcome list(bool departmentFilter, const QDate &from, const QDate &to);
    const Rows<IssueRecordRow> &records() const { return m_records; }

    // Row counts from 1, as the grid shows it.
    void select(int row);
    std::optional<int> selected() const { return m_selected; }
    const Rows<IssueLineRow> &lines() const { return m_lines; }

    // The slip's cells of a line: 序 and the first seven of its texts.
    static QStringList lineCells(int row, const IssueLineRow &line);
    // The sum of the lines' amounts as the slip prints them, to two decimals.
    static QString printedTotal(const QList<IssueLineRow> &lines);

    // The slip of the chosen record, its lines read afresh; none without a chosen record.
    std::optional<IssueSlip::Content> slip(IssueSlip::Variant variant);

private:
    Connection &m_connection;
    int m_managerId = 0;
    QList<GroupDepartment> m_departments;
    std::optional<GroupDepartment> m_department;
    QString m_openerDepartment;
    Rows<IssueRecordRow> m_records;
    std::optional<int> m_selected;
    Rows<IssueLineRow> m_lines;
};
