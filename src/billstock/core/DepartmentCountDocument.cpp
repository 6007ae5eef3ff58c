/*
 * Joins the choice of departments and types with the counts read from the database into report
 * rows. loadLists() has to run before count(), because the row labels come from the departments it
 * stored. The order of the type codes passed in fixes the order of the count columns.
 */
#include "DepartmentCountDocument.h"

#include "DepartmentHoldings.h"
#include "session/core/DbConnection.h"

#include <QHash>

#include <algorithm>

DepartmentCountDocument::DepartmentCountDocument() : DepartmentCountDocument(DBConnection()) {}

Outcome DepartmentCountDocument::loadLists()
{
    return outcomeOf([&] {
        m_departments = DepartmentTree::readCurrent(m_connection, DepartmentTree::Order::ByDisplayPosition);
        m_types = BillTypes::stockTypes(m_connection);
        std::sort(m_types.begin(), m_types.end(), [](const BillType &a, const BillType &b) { return a.code < b.code; });
        return Outcome::done();
    });
}

Outcome DepartmentCountDocument::checkChoice(const QStringList &departmentCodes, const QStringList &typeCodes)
{
    if (departmentCodes.isEmpty())
        return Outcome::refused(QStringLiteral("请选择要统计的部门！"), Dialogs::Icon::Information, QStringLiteral("提示"));
    if (typeCodes.isEmpty())
        return Outcome::refused(QStringLiteral("请选择收费项目!"), Dialogs::Icon::Information, QStringLiteral("提示！"));
    return Outcome::done();
}

Outcome DepartmentCountDocument::count(const QStringList &departmentCodes, const QStringList &typeCodes)
{
    // Cleared before the checks, so a refusal also leaves no old counts behind.
    m_counts.clear();
    const Outcome checked = checkChoice(departmentCodes, typeCodes);
    if (!checked.isDone())
        return checked;
    QHash<QString, QList<int>> held;
    const Outcome read = outcomeOf([&] {
        held = DepartmentHoldings::countsByDepartment(m_connection, typeCodes);
        return Outcome::done();
    });
    if (!read.isDone())
        return read;
    QHash<QString, QString> names;
    for (const DepartmentTree::Row &row : std::as_const(m_departments))
        names.insert(row.code, row.name);
    // Follows the caller's order, since the hash has none. A department missing from the hash
    // holds no book of any kind and gets a row without counts, which differs from a row of zeros:
    // that one holds books, but none of the chosen types.
    for (const QString &code : departmentCodes) {
        const auto found = held.constFind(code);
        CountRows::append(m_counts, names.value(code),
                          found == held.cend() ? std::nullopt : std::optional<QList<int>>(*found));
    }
    CountRows::appendTotals(m_counts, QStringLiteral("合计："), int(typeCodes.size()));
    return Outcome::done();
}
