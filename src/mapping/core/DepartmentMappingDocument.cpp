#include "DepartmentMappingDocument.h"

#include "AccountingPackages.h"
#include "MappingMessages.h"
#include "RowStamp.h"
#include "common/core/DepartmentTree.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"

#include <algorithm>

using MappingMessages::isBlank;

namespace {

// The package whose departments need an item id.
const QString kItemIdPackage = QStringLiteral("博科财务");
const QString kJoiner = QStringLiteral("，");

// What an edit writes on the package department's rows, as stored: ids and accounts trimmed.
QStringList editedFields(const DepartmentMapping &row)
{
    return {row.packageDepartmentName, row.itemId.trimmed(),   row.dealerId.trimmed(), row.bankCode.trimmed(),
            row.bankName.trimmed(),    row.cashCode.trimmed(), row.cashName.trimmed()};
}

} // namespace

DepartmentMappingDocument::DepartmentMappingDocument(Connection &connection) : m_connection(connection) {}

DepartmentMappingDocument::DepartmentMappingDocument() : DepartmentMappingDocument(DBConnection()) {}

Outcome DepartmentMappingDocument::loadPackage()
{
    // Closed unless the read gets through with a name.
    m_closedAtLoad = true;
    const QStringList packages = AccountingPackages::names(m_connection);
    if (packages.isEmpty())
        return MappingMessages::refusal(MappingMessages::kNoPackage);
    m_package = packages.first();
    m_closedAtLoad = false;
    return Outcome::done();
}

Outcome DepartmentMappingDocument::loadSystemDepartments()
{
    m_systemDepartments.clear(); // a failed read leaves the list empty
    for (const DepartmentTree::Row &row : DepartmentTree::readCurrent(m_connection, DepartmentTree::Order::ByCode))
        m_systemDepartments.append({row.code, row.name});
    return Outcome::done();
}

Outcome DepartmentMappingDocument::loadPackageDepartments()
{
    m_packageDepartments.clear(); // a failed read leaves the list empty
    m_packageDepartments = DepartmentMappingTable::packageDepartments(m_connection, m_package);
    return Outcome::done();
}

void DepartmentMappingDocument::edit(const DepartmentMapping &typed)
{
    showMapping(typed);
}

void DepartmentMappingDocument::setAdding(bool adding)
{
    m_adding = adding;
    if (adding)
        m_loadedPackageDepartment.clear();
}

void DepartmentMappingDocument::clearForm()
{
    m_form = DepartmentMapping{};
    m_form.package = m_package;
}

// The package department and accounts of the row; the system department stays.
void DepartmentMappingDocument::showMapping(const DepartmentMapping &row)
{
    const QString code = m_form.departmentCode;
    const QString name = m_form.departmentName;
    m_form = row;
    m_form.package = m_package;
    m_form.departmentCode = code;
    m_form.departmentName = name;
}

// The department alone: its package department and accounts are still to be read.
void DepartmentMappingDocument::startForm(const CodeAndName &department)
{
    clearForm();
    m_form.departmentCode = department.code;
    m_form.departmentName = department.name;
}

// The department's current row in the edit state, or the new state without one.
void DepartmentMappingDocument::showCurrentRow(const std::optional<DepartmentMapping> &row)
{
    setAdding(!row);
    if (row) {
        showMapping(*row);
        m_loadedPackageDepartment = row->packageDepartmentCode;
        m_loaded = *row;
    }
    m_commandsEnabled = true;
}

Outcome DepartmentMappingDocument::chooseSystemDepartment(const CodeAndName &department)
{
    startForm(department);
    showCurrentRow(DepartmentMappingTable::current(m_connection, m_package, department.code));
    return Outcome::done();
}

Outcome DepartmentMappingDocument::choosePackageDepartment(const QString &packageDepartmentCode)
{
    // The accounts stay as they were until a row replaces them.
    m_form.departmentCode.clear();
    m_form.departmentName.clear();
    m_form.packageDepartmentCode.clear();
    m_form.packageDepartmentName.clear();
    m_form.itemId.clear();
    m_form.dealerId.clear();
    const QList<DepartmentMapping> rows =
        DepartmentMappingTable::ofPackageDepartment(m_connection, m_package, packageDepartmentCode);
    QStringList codes;
    QStringList names;
    for (const DepartmentMapping &row : rows) {
        codes << row.departmentCode;
        names << row.departmentName;
        showMapping(row);
    }
    m_form.departmentCode = codes.join(kJoiner);
    m_form.departmentName = names.join(kJoiner);
    setAdding(false);
    m_loadedPackageDepartment = rows.isEmpty() ? QString() : m_form.packageDepartmentCode;
    if (!rows.isEmpty())
        m_loaded = rows.last();
    m_commandsEnabled = true;
    return Outcome::done();
}

void DepartmentMappingDocument::startAdding()
{
    setAdding(true);
    const QString code = m_form.departmentCode;
    const QString name = m_form.departmentName;
    clearForm();
    if (m_systemDepartments.isEmpty()) {
        m_form.departmentCode = code;
        m_form.departmentName = name;
    }
}

void DepartmentMappingDocument::stopAdding()
{
    setAdding(false);
}

Outcome DepartmentMappingDocument::checkSaving()
{
    if (isBlank(m_form.departmentCode))
        return m_refused.refuse(QStringLiteral("请选择Ostrel软件部门!"), Field::SystemList);
    if (isBlank(m_form.packageDepartmentCode))
        return m_refused.refuse(QStringLiteral("输入【%1】对应部门代号!").arg(m_package), Field::PackageDepartmentCode);
    if (isBlank(m_form.packageDepartmentName))
        return m_refused.refuse(QStringLiteral("输入【%1】对应部门名称!").arg(m_package), Field::PackageDepartmentName);
    if (m_package == kItemIdPackage && isBlank(m_form.itemId))
        return m_refused.refuse(QStringLiteral("输入对应部门的专项ID!"), Field::ItemId);
    const std::tuple<const char16_t *, QString, QString, Field> typed[] = {
        {u"对应部门代号", m_form.packageDepartmentCode, QStringLiteral("对应部门代号"), Field::PackageDepartmentCode},
        {u"对应部门名称", m_form.packageDepartmentName, QStringLiteral("对应部门名称"), Field::PackageDepartmentName},
        {u"itemid", m_form.itemId, QStringLiteral("账套ID"), Field::ItemId},
        {u"dealerid", m_form.dealerId, QStringLiteral("客户ID"), Field::None},
        {u"银行科目代号", m_form.bankCode, QStringLiteral("银行科目代号"), Field::None},
        {u"银行科目名称", m_form.bankName, QStringLiteral("银行科目名称"), Field::None},
        {u"现金科目代号", m_form.cashCode, QStringLiteral("现金科目代号"), Field::None},
        {u"现金科目名称", m_form.cashName, QStringLiteral("现金科目名称"), Field::None},
    };
    for (const auto &[column, text, label, field] : typed) {
        if (auto refusal = m_refused.refuseTooLong(u"财务部门第三方软件对照表", column, text, label, field))
            return *refusal;
    }
    return Outcome::done();
}

// Another desk mapped the department since it was chosen: its row is shown as a click on the
// department would show it, and the refusal names it.
Outcome DepartmentMappingDocument::mappedElsewhere(const SavedDepartmentMapping &saved)
{
    const CodeAndName department{m_form.departmentCode, m_form.departmentName};
    startForm(department);
    showCurrentRow(saved.row);
    const QString by = saved.savedBy.isEmpty() ? QString() : QStringLiteral("，由用户 %1 保存").arg(saved.savedBy);
    return MappingMessages::refusal(
        QStringLiteral("Ostrel软件部门【%1】已有对应部门【%2】%3，本次新增没有保存。已重新读取该部门的对应部门，请核对后再修改！")
            .arg(department.text(),
                 CodeAndName{saved.row.packageDepartmentCode, saved.row.packageDepartmentName}.text(), by));
}

Outcome DepartmentMappingDocument::insert(const QString &userId)
{
    Transaction transaction(m_connection);
    // A department keeps one current row of the package, whatever two desks do: the upload reads one.
    if (const auto saved = DepartmentMappingTable::currentLocked(m_connection, m_package, m_form.departmentCode))
        return mappedElsewhere(*saved);
    if (DepartmentMappingTable::exists(m_connection, m_package, m_form.departmentCode, m_form.packageDepartmentCode))
        return m_refused.refuse(QStringLiteral("Ostrel软件部门【%1】的对应部门【%2】已经存在，请重新输入！")
                          .arg(m_form.departmentCode, m_form.packageDepartmentCode),
                      Field::PackageDepartmentCode);
    DepartmentMappingTable::insert(m_connection, m_form, RowStamp::toTheMinute(userId));
    transaction.commit();
    m_loadedPackageDepartment = m_form.packageDepartmentCode;
    m_loaded = m_form;
    return Outcome::done();
}

// Whether another desk changed the shown row since it was read, to values other than the edit's own.
bool DepartmentMappingDocument::changedElsewhere(const DepartmentMapping &edit)
{
    const QList<DepartmentMapping> stored =
        DepartmentMappingTable::ofPackageDepartment(m_connection, m_package, m_loadedPackageDepartment);
    const bool unchanged = std::any_of(stored.cbegin(), stored.cend(), [&](const DepartmentMapping &row) {
        return row.departmentCode == m_loaded.departmentCode
               && (editedFields(row) == editedFields(m_loaded) || editedFields(row) == editedFields(edit));
    });
    return !stored.isEmpty() && !unchanged; // none at all: the update says so itself
}

Outcome DepartmentMappingDocument::update(const QString &userId)
{
    // Only the package department read from the database is changed, never a code typed since.
    if (m_loadedPackageDepartment.isEmpty())
        return m_refused.refuse(QStringLiteral("请先选择要修改的对应部门!"), Field::PackageList);
    DepartmentMapping row = m_form;
    row.packageDepartmentCode = m_loadedPackageDepartment;
    Transaction transaction(m_connection);
    if (changedElsewhere(row))
        return MappingMessages::refusal(QStringLiteral("对应部门【%1】已被其他用户修改或删除，没有保存任何修改，请重新选择后再修改！")
                                            .arg(m_loadedPackageDepartment));
    if (DepartmentMappingTable::updatePackageDepartment(m_connection, row, RowStamp::toTheMinute(userId)) == 0)
        return MappingMessages::refusal(
            QStringLiteral("对应部门【%1】不存在，没有保存任何修改！").arg(m_loadedPackageDepartment));
    transaction.commit();
    const QString shownDepartment = m_loaded.departmentCode;
    m_loaded = row;
    m_loaded.departmentCode = shownDepartment;
    return Outcome::done();
}

Outcome DepartmentMappingDocument::save(const QString &userId)
{
    Outcome outcome = checkSaving();
    if (!outcome.isDone())
        return outcome;
    outcome = m_adding ? insert(userId) : update(userId);
    if (outcome.isDone())
        setAdding(false);
    return outcome;
}

Outcome DepartmentMappingDocument::checkDeletion() const
{
    if (m_adding)
        return MappingMessages::refusal(QStringLiteral("当前是在新增对应部门状态，不能进行删除操作！"));
    return Outcome::done();
}

QString DepartmentMappingDocument::shownPackageDepartment() const
{
    return m_form.packageDepartmentCode + u' ' + m_form.packageDepartmentName;
}

Outcome DepartmentMappingDocument::deleteShown()
{
    const int removed =
        DepartmentMappingTable::remove(m_connection, m_package, m_form.departmentCode, m_form.packageDepartmentCode);
    if (removed == 0)
        return MappingMessages::refusal(
            QStringLiteral("所选对应部门【%1】不存在，没有删除任何记录！").arg(shownPackageDepartment()));
    clearForm();
    m_loadedPackageDepartment.clear();
    return Outcome::done();
}
