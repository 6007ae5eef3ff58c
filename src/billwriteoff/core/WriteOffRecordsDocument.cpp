#include "WriteOffRecordsDocument.h"

#include "base/DateText.h"
#include "session/core/DbConnection.h"

WriteOffRecordsDocument::WriteOffRecordsDocument(Connection &connection, int managerId)
    : m_connection(connection)
    , m_managerId(managerId)
{}

WriteOffRecordsDocument::WriteOffRecordsDocument(int managerId) : WriteOffRecordsDocument(DBConnection(), managerId) {}

Outcome WriteOffRecordsDocument::loadDepartments()
{
    return outcomeOf([this] {
        m_departments = ManagerGroups::departments(m_connection, m_managerId);
        return Outcome::done();
    });
}

int WriteOffRecordsDocument::departmentIndex(const QString &code) const
{
    for (int i = 0; i < m_departments.size(); ++i) {
        if (m_departments[i].code == code)
            return i;
    }
    return -1;
}

Outcome WriteOffRecordsDocument::list(const std::optional<QDate> &from, const std::optional<QDate> &to,
                                  bool byDepartment, int department)
{
    if (m_managerId == 0)
        return Outcome::refused(QStringLiteral("请选择票据管理组"));
    if (byDepartment && (department < 0 || department >= m_departments.size()))
        return Outcome::refused(QStringLiteral("请选择部门"));
    if (!from || !to)
        return Outcome::refused(QStringLiteral("日期范围请输入日期"));
    if (*from > *to)
        return Outcome::refused(reversedRangeText(QStringLiteral("核销日期")));
    const QString code = byDepartment ? m_departments[department].code : QString();
    return outcomeOf([&] {
        m_records.assign(WriteOffs::records(m_connection, m_managerId, *from, *to, code));
        // The books shown belong to the record picked; a new list waits for a new pick.
        m_picked.reset();
        m_lines.clear();
        return Outcome::done();
    });
}

Outcome WriteOffRecordsDocument::pick(int index)
{
    if (index < 0 || index >= m_records.size())
        return Outcome::done();
    return outcomeOf([&] {
        m_lines.assign(WriteOffs::lines(m_connection, m_records[index].number));
        m_picked = m_records[index];
        return Outcome::done();
    });
}
