#include "AccountMappingDocument.h"

#include "AccountMappingTable.h"
#include "AccountingPackages.h"
#include "MappingMessages.h"
#include "NewAccount.h"
#include "RowStamp.h"
#include "common/core/DepartmentTree.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"

#include <algorithm>

using MappingMessages::isBlank;
using MappingMessages::refusal;

namespace {

const QString kChooseBoth = QStringLiteral("请选择第三方软件和会计科目部门！");
const QString kChoosePackage = QStringLiteral("请选择第三方软件!");
const QString kChooseDepartment = QStringLiteral("请选择科目部门!");
const QString kJoiner = QStringLiteral("，");

QString withoutLineBreaks(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

QString duplicateCodeMessage(const QString &code)
{
    return QStringLiteral("新增的科目代号【%1】已经存在，请重新输入！").arg(code);
}

QString chartHoldsMessage(const QString &code)
{
    return QStringLiteral("Ostrel软件会计科目代号【%1】已经存在，请重新输入！").arg(code);
}

AccountMappingDocument::PackageAccount packageAccountOf(const AccountMapping &row)
{
    return {row.packageCode, row.packageName, row.packageParent, row.remark};
}

} // namespace

AccountMappingDocument::AccountMappingDocument(Connection &connection) : m_connection(connection) {}

AccountMappingDocument::AccountMappingDocument() : AccountMappingDocument(DBConnection()) {}

Outcome AccountMappingDocument::loadAccounts()
{
    m_accounts = AccountTree::systemAccounts(m_connection);
    return Outcome::done();
}

Outcome AccountMappingDocument::loadPackages()
{
    const QStringList names = AccountingPackages::names(m_connection);
    if (names.isEmpty()) {
        m_noPackageNamed = true;
        return refusal(MappingMessages::kNoPackage);
    }
    m_packages = names;
    choosePackage(m_packages.first());
    return Outcome::done();
}

Outcome AccountMappingDocument::loadDepartments()
{
    m_departments.clear(); // a failed read leaves the list empty
    for (const DepartmentTree::Row &row : DepartmentTree::readCurrent(m_connection, DepartmentTree::Order::ByCode))
        m_departments.append({row.code, row.name});
    m_department.reset();
    return Outcome::done();
}

void AccountMappingDocument::choosePackage(const QString &package)
{
    m_package = package;
}

void AccountMappingDocument::chooseDepartment(const CodeAndName &department)
{
    m_department = department;
}

CodeAndName AccountMappingDocument::departmentOrNone() const
{
    return m_department.value_or(CodeAndName{});
}

Outcome AccountMappingDocument::readDepartmentMapping()
{
    m_departmentMapping.reset();
    m_departmentMapping = DepartmentMappingTable::first(m_connection, m_package, departmentOrNone().code);
    return Outcome::done();
}

QString AccountMappingDocument::packageDepartment() const
{
    if (!m_departmentMapping)
        return {};
    return packageDepartmentEntry().text();
}

CodeAndName AccountMappingDocument::packageDepartmentEntry() const
{
    if (!m_departmentMapping)
        return {};
    return {m_departmentMapping->packageDepartmentCode, m_departmentMapping->packageDepartmentName};
}

QString AccountMappingDocument::itemId() const
{
    return m_departmentMapping ? m_departmentMapping->itemId : QString();
}

QString AccountMappingDocument::dealerId() const
{
    return m_departmentMapping ? m_departmentMapping->dealerId : QString();
}

Outcome AccountMappingDocument::loadPackageAccounts()
{
    m_packageAccounts.clear(); // a failed read leaves the tree empty
    m_packageAccounts = AccountTree::packageAccounts(m_connection, m_package, departmentOrNone().code);
    return Outcome::done();
}

QString AccountMappingDocument::packageTreeTitle() const
{
    return QStringLiteral("【%1 %2】会计科目对照表").arg(m_package, departmentOrNone().name);
}

Outcome AccountMappingDocument::chooseAccount(const QString &code)
{
    if (!choicesMade())
        return refusal(kChooseBoth);
    m_account = {};
    m_packageAccount = {};
    if (const auto account = AccountTree::systemAccount(m_connection, code))
        m_account = {account->code, account->name, account->parent};
    const auto mapping = AccountMappingTable::ofAccount(m_connection, m_package, m_department->code, code);
    if (mapping)
        m_packageAccount = packageAccountOf(*mapping);
    m_loadedPackageAccount = m_packageAccount;
    m_adding = !mapping;
    m_editing = true;
    return Outcome::done();
}

Outcome AccountMappingDocument::choosePackageAccount(const QString &code)
{
    if (m_adding) {
        // The package account clicked becomes the parent of the one being entered.
        m_packageAccount.parent = code;
        return Outcome::done();
    }
    m_account = {};
    m_packageAccount = {};
    m_hasChildren = AccountTree::hasChildren(m_packageAccounts, code);
    const QList<AccountMapping> rows =
        AccountMappingTable::ofPackageAccount(m_connection, m_package, departmentOrNone().code, code);
    QStringList codes, names, parents;
    for (const AccountMapping &row : rows) {
        codes << row.accountCode;
        names << row.accountName;
        parents << row.accountParent;
        m_packageAccount = packageAccountOf(row);
    }
    m_account = {codes.join(kJoiner), names.join(kJoiner), parents.join(kJoiner)};
    m_loadedPackageAccount = m_packageAccount;
    m_adding = false;
    m_editing = true;
    return Outcome::done();
}

Outcome AccountMappingDocument::startAdding(const std::optional<QString> &selectedAccount)
{
    m_adding = true;
    if (selectedAccount)
        return chooseAccount(*selectedAccount);
    m_account = {}; // a mapping is only ever added for one chosen account
    return Outcome::done();
}

Outcome AccountMappingDocument::stopAdding(const std::optional<QString> &selectedPackageAccount)
{
    m_adding = false;
    if (selectedPackageAccount)
        return choosePackageAccount(*selectedPackageAccount);
    return Outcome::done();
}

Outcome AccountMappingDocument::checkChoices()
{
    if (m_package.isEmpty())
        return m_refused.refuse(kChoosePackage, Field::PackageChoice);
    if (!m_department)
        return m_refused.refuse(kChooseDepartment, Field::DepartmentChoice);
    return Outcome::done();
}

Outcome AccountMappingDocument::checkNewMapping()
{
    if (!m_adding)
        return Outcome::done();
    Outcome outcome = checkChoices();
    if (!outcome.isDone() || m_packageAccount.code.isEmpty())
        return outcome;
    if (AccountMappingTable::hasMapping(m_connection, m_package, m_department->code, m_packageAccount.code,
                                        m_account.code))
        return m_refused.refuse(QStringLiteral("对应科目代号【%1】已经存在，请重新输入！").arg(m_packageAccount.code),
                      Field::PackageCode);
    return Outcome::done();
}

// A typed text of the package account past its column, the focus on the code's, name's or
// parent's box as `fields` name them.
std::optional<Outcome> AccountMappingDocument::packageLengthRefusal(const PackageAccount &account,
                                                                   const std::array<Field, 3> &fields)
{
    const std::tuple<const char16_t *, QString, QString, Field> typed[] = {
        {u"第三方科目代号", account.code, QStringLiteral("第三方科目代号"), fields[0]},
        {u"第三方科目名称", account.name, QStringLiteral("第三方科目名称"), fields[1]},
        {u"第三方上级科目代号", account.parent, QStringLiteral("第三方上级科目代号"), fields[2]},
        {u"备注", account.remark, QStringLiteral("备注"), Field::None},
    };
    for (const auto &[column, text, label, field] : typed) {
        if (auto refusal = m_refused.refuseTooLong(u"财务科目第三方软件对照表", column, text, label, field))
            return refusal;
    }
    return std::nullopt;
}

Outcome AccountMappingDocument::checkSaving()
{
    Outcome outcome = checkChoices();
    if (!outcome.isDone())
        return outcome;
    if (isBlank(m_account.code))
        return m_refused.refuse(QStringLiteral("请选择Ostrel软件会计科目!"), Field::AccountTree);
    if (isBlank(m_packageAccount.code))
        return m_refused.refuse(QStringLiteral("输入【%1】对应科目代号!").arg(m_package), Field::PackageCode);
    if (isBlank(m_packageAccount.name))
        return m_refused.refuse(QStringLiteral("输入【%1】对应科目名称!").arg(m_package), Field::PackageName);
    const QString parent = m_packageAccount.parent.trimmed();
    if (!parent.isEmpty() && parent.size() >= m_packageAccount.code.size())
        return m_refused.refuse(QStringLiteral("上级科目代号长度出错!\n(上级科目长度应小于科目代号长度!)"), Field::PackageParent);
    return packageLengthRefusal(m_packageAccount, {Field::PackageCode, Field::PackageName, Field::PackageParent})
        .value_or(Outcome::done());
}

// Checked against the package and department chosen now: another user may
// have saved meanwhile, and the choice may have changed since adding began.
Outcome AccountMappingDocument::insertMapping(const QString &userId)
{
    Transaction transaction(m_connection);
    Outcome outcome = checkNewMapping();
    if (!outcome.isDone())
        return outcome;
    if (AccountMappingTable::hasAccount(m_connection, m_package, m_department->code, m_account.code))
        return m_refused.refuse(QStringLiteral("Ostrel软件会计科目【%1】已经有对应科目，不能再新增！").arg(m_account.code),
                      Field::AccountTree);
    const CodeAndName packageDepartment = packageDepartmentEntry();
    const AccountMapping row{m_package,
                             m_department->code,
                             m_department->name,
                             m_account.code,
                             m_account.name,
                             m_account.parent,
                             m_packageAccount.code,
                             m_packageAccount.name,
                             m_packageAccount.parent,
                             withoutLineBreaks(m_packageAccount.remark),
                             packageDepartment.code,
                             packageDepartment.name};
    AccountMappingTable::insert(m_connection, row, RowStamp::toTheMinute(userId));
    transaction.commit();
    return Outcome::done();
}

// Whether another desk renamed the shown package account since it was read, to other than this edit.
bool AccountMappingDocument::changedElsewhere()
{
    if (m_packageAccount.code != m_loadedPackageAccount.code)
        return false; // a typed code names rows this window never showed
    const auto differs = [](const AccountMapping &row, const PackageAccount &account) {
        return row.packageName != account.name || row.packageParent != account.parent;
    };
    const QList<AccountMapping> rows =
        AccountMappingTable::ofPackageAccountToChange(m_connection, m_package, m_department->code, m_packageAccount.code);
    return std::any_of(rows.cbegin(), rows.cend(), [&](const AccountMapping &row) {
        return differs(row, m_loadedPackageAccount) && differs(row, m_packageAccount);
    });
}

Outcome AccountMappingDocument::updatePackageAccount(const QString &userId)
{
    Transaction transaction(m_connection);
    if (changedElsewhere())
        return refusal(QStringLiteral("对应科目【%1】已被其他用户修改，没有保存任何修改，请重新选择后再修改！")
                           .arg(m_packageAccount.code));
    if (AccountMappingTable::updatePackageAccount(m_connection, m_package, m_department->code, m_packageAccount.code,
                                                  m_packageAccount.name, m_packageAccount.parent,
                                                  RowStamp::toTheMinute(userId))
        == 0)
        return refusal(QStringLiteral("对应科目【%1】不存在，没有保存任何修改！").arg(m_packageAccount.code));
    transaction.commit();
    return Outcome::done();
}

Outcome AccountMappingDocument::save(const QString &userId)
{
    Outcome outcome = checkSaving();
    if (!outcome.isDone())
        return outcome;
    outcome = m_adding ? insertMapping(userId) : updatePackageAccount(userId);
    if (outcome.isDone()) {
        m_adding = false;
        m_loadedPackageAccount = m_packageAccount;
    }
    return outcome;
}

Outcome AccountMappingDocument::checkDeletion()
{
    if (m_adding)
        return refusal(QStringLiteral("当前是在新增对应科目状态，不能进行删除操作！"));
    // Looked up in the package tree as it stands: the account shown may come from either tree.
    m_hasChildren = AccountTree::hasChildren(m_packageAccounts, m_packageAccount.code);
    if (*m_hasChildren)
        return refusal(QStringLiteral("所选科目含有子科目，不能进行删除操作！"));
    return Outcome::done();
}

QString AccountMappingDocument::shownPackageAccount() const
{
    return m_packageAccount.code + u' ' + m_packageAccount.name;
}

Outcome AccountMappingDocument::deleteShown()
{
    AccountMappingTable::removePackageAccount(m_connection, m_package, departmentOrNone().code, m_packageAccount.code);
    m_account = {};
    m_packageAccount = {};
    return Outcome::done();
}

Outcome AccountMappingDocument::openNewAccount() const
{
    return choicesMade() ? Outcome::done() : refusal(kChooseBoth);
}

Outcome AccountMappingDocument::checkNewPackageCode(const QString &code)
{
    if (code.isEmpty()
        || !AccountMappingTable::hasPackageAccount(m_connection, m_package, departmentOrNone().code, code))
        return Outcome::done();
    return m_refused.refuse(duplicateCodeMessage(code), Field::NewPackageCode);
}

Outcome AccountMappingDocument::checkNewAccountCode(const QString &code)
{
    if (code.isEmpty())
        return Outcome::done();
    if (AccountMappingTable::hasAccount(m_connection, m_package, departmentOrNone().code, code))
        return m_refused.refuse(duplicateCodeMessage(code), Field::NewAccountCode);
    // The chart takes each code once, whatever the mappings say.
    if (NewAccount::chartHolds(m_connection, code))
        return m_refused.refuse(chartHoldsMessage(code), Field::NewAccountCode);
    return Outcome::done();
}

Outcome AccountMappingDocument::saveNewAccount(const NewAccountInput &input, const QString &userId)
{
    if (isBlank(input.package.code))
        return m_refused.refuse(QStringLiteral("请输入第三方软件会计科目代号！"), Field::NewPackageCode);
    if (isBlank(input.package.name))
        return m_refused.refuse(QStringLiteral("请输入第三方软件会计科目名称！"), Field::NewPackageName);
    if (isBlank(input.system.code))
        return m_refused.refuse(QStringLiteral("请输入Ostrel软件会计科目代号！"), Field::NewAccountCode);
    if (isBlank(input.system.name))
        return m_refused.refuse(QStringLiteral("请输入Ostrel软件会计科目名称！"), Field::NewAccountName);
    if (auto refusal = packageLengthRefusal(input.package, {Field::NewPackageCode, Field::NewPackageName, Field::None}))
        return *refusal;
    const std::tuple<const char16_t *, QString, QString, Field> system[] = {
        {u"科目代号", input.system.code, QStringLiteral("Ostrel软件会计科目代号"), Field::NewAccountCode},
        {u"科目名称", input.system.name, QStringLiteral("Ostrel软件会计科目名称"), Field::NewAccountName},
        {u"上级科目代号", input.system.parent, QStringLiteral("Ostrel软件上级科目代号"), Field::None},
        {u"备注", input.package.remark, QStringLiteral("备注"), Field::None},
    };
    for (const auto &[column, text, label, field] : system) {
        if (auto refusal = m_refused.refuseTooLong(u"财务科目", column, text, label, field))
            return *refusal;
    }
    Outcome outcome = checkNewPackageCode(input.package.code);
    if (outcome.isDone())
        outcome = checkNewAccountCode(input.system.code);
    if (!outcome.isDone())
        return outcome;
    const CodeAndName department = departmentOrNone();
    const CodeAndName packageDepartment = packageDepartmentEntry();
    const AccountMapping row{m_package,
                             department.code,
                             department.name,
                             input.system.code,
                             input.system.name,
                             input.system.parent,
                             input.package.code,
                             input.package.name,
                             input.package.parent,
                             withoutLineBreaks(input.package.remark),
                             packageDepartment.code,
                             packageDepartment.name};
    Transaction transaction(m_connection);
    if (!NewAccount::save(m_connection, row, RowStamp::toTheMinute(userId)))
        return m_refused.refuse(chartHoldsMessage(row.accountCode), Field::NewAccountCode);
    transaction.commit();
    return Outcome::done();
}

Outcome AccountMappingDocument::loadCopyTargets()
{
    m_copyTargets.clear(); // a failed read leaves the list empty
    for (const MappingCopy::Target &target : MappingCopy::targets(m_connection, departmentOrNone().code))
        m_copyTargets.append({target, false});
    return Outcome::done();
}

void AccountMappingDocument::tick(int target, bool ticked)
{
    if (target >= 0 && target < m_copyTargets.size())
        m_copyTargets[target].ticked = ticked;
}

void AccountMappingDocument::tickAll(bool ticked)
{
    for (CopyTarget &target : m_copyTargets)
        target.ticked = ticked;
}

Outcome AccountMappingDocument::checkCopyTicks() const
{
    const bool any = std::any_of(m_copyTargets.begin(), m_copyTargets.end(),
                                 [](const CopyTarget &target) { return target.ticked; });
    return any ? Outcome::done() : refusal(QStringLiteral("请勾选部门！"));
}

AccountMappingDocument::CopyRequest AccountMappingDocument::copyRequest() const
{
    CopyRequest request{m_package, departmentOrNone(), {}};
    for (const CopyTarget &target : m_copyTargets) {
        if (target.ticked)
            request.targets.append({target.department.code, target.department.name});
    }
    return request;
}

Outcome AccountMappingDocument::copy(const CopyRequest &request, const QString &userId,
                                     const std::function<void()> &progress)
{
    const QList<AccountMapping> sourceRows =
        AccountMappingTable::currentOfDepartment(m_connection, request.package, request.source.code);
    if (sourceRows.isEmpty())
        return refusal(QStringLiteral("【%1】部门没有会计科目对照表，不能复制！").arg(request.source.text()));
    const RowStamp stamp = RowStamp::toTheSecond(userId);
    progress();
    for (const CodeAndName &target : request.targets) {
        // The list may offer the department that has since become the source.
        if (target.code == request.source.code)
            continue;
        Transaction transaction(m_connection);
        MappingCopy::copyTo(m_connection, request.package, sourceRows, target.code, target.name, stamp);
        transaction.commit();
        progress();
    }
    return Outcome::done();
}

Outcome AccountMappingDocument::loadReport()
{
    m_report.clear(); // a failed read leaves the report empty
    m_report = MappingReport::rows(m_connection, m_package, departmentOrNone().code);
    return Outcome::done();
}
