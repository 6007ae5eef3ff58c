#pragma once

#include "AccountTree.h"
#include "CodeAndName.h"
#include "DepartmentMappingTable.h"
#include "MappingCopy.h"
#include "MappingReport.h"
#include "MappingMessages.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class Connection;

// What the account mapping window works on, without its widgets: the package
// and department chosen, both account lists, the mapping in the edit panel
// and its mode, the copy targets and the report. Operations may throw DbError;
// refusals come back as outcomes, never as boxes.
class AccountMappingDocument
{
public:
    // Where a refusal sends the user.
    enum class Field {
        None,
        PackageChoice,
        DepartmentChoice,
        AccountTree,
        PackageCode,
        PackageName,
        PackageParent,
        NewPackageCode,
        NewPackageName,
        NewAccountCode,
        NewAccountName,
    };

    // A system account: code, name and parent code. Shown from a package
    // account, each field lists every account mapped to it.
    struct Account
    {
        QString code;
        QString name;
        QString parent;
    };
    // The package account of the edit panel, as shown or typed.
    struct PackageAccount
    {
        QString code;
        QString name;
        QString parent;
        QString remark;
    };
    // The boxes of the new account panel.
    struct NewAccountInput
    {
        PackageAccount package;
        Account system;
    };
    struct CopyTarget
    {
        MappingCopy::Target department;
        bool ticked = false;
    };
    // What a copy writes, taken when the user confirms it.
    struct CopyRequest
    {
        QString package;
        CodeAndName source;
        QList<CodeAndName> targets;
    };

    explicit AccountMappingDocument(Connection &connection);
    // On the program's connection.
    AccountMappingDocument();

    Outcome loadAccounts();
    // The packages of the settings, the first one chosen; refused when there is none.
    Outcome loadPackages();
    // True once the settings were read and name no package: the window does not open.
    bool noPackageNamed() const { return m_noPackageNamed; }
    Outcome loadDepartments();

    const QList<AccountTree::Entry> &accounts() const { return m_accounts; }
    const QStringList &packages() const { return m_packages; }
    const QList<CodeAndName> &departments() const { return m_departments; }

    // The choices; they change neither the mode nor the edit panel.
    void choosePackage(const QString &package);
    void chooseDepartment(const CodeAndName &department);
    const QString &package() const { return m_package; }
    const std::optional<CodeAndName> &department() const { return m_department; }
    bool choicesMade() const { return !m_package.isEmpty() && m_department.has_value(); }

    // The department mapping of the choices: package department and ids.
    Outcome readDepartmentMapping();
    // "code name" of the package department; empty without a department mapping.
    QString packageDepartment() const;
    QString itemId() const;
    QString dealerId() const;

    Outcome loadPackageAccounts();
    const QList<AccountTree::Entry> &packageAccounts() const { return m_packageAccounts; }
    QString packageTreeTitle() const;

    // A click on a system account: its mapping, or adding mode without one.
    Outcome chooseAccount(const QString &code);
    // A click on a package account: every account mapped to it; in adding
    // mode it only becomes the parent of the package account being entered.
    Outcome choosePackageAccount(const QString &code);
    // The mode button: the click again on the selected node, when the tree has one.
    Outcome startAdding(const std::optional<QString> &selectedAccount);
    Outcome stopAdding(const std::optional<QString> &selectedPackageAccount);

    bool adding() const { return m_adding; }
    // Once an account click got through, the edit panel stays open.
    bool editing() const { return m_editing; }
    const Account &account() const { return m_account; }
    const PackageAccount &packageAccount() const { return m_packageAccount; }
    void edit(const PackageAccount &typed) { m_packageAccount = typed; }
    // Whether the package account shown last has sub-accounts; unknown before the first look.
    std::optional<bool> hasChildren() const { return m_hasChildren; }

    // The package code box is left in adding mode.
    Outcome checkNewMapping();
    // Rows written are stamped with the user.
    Outcome save(const QString &userId);

    Outcome checkDeletion();
    bool packageAccountShown() const { return !m_packageAccount.code.isEmpty(); }
    // "code name" of the package account shown, as the question and the notice name it.
    QString shownPackageAccount() const;
    Outcome deleteShown();

    Outcome openNewAccount() const;
    Outcome checkNewPackageCode(const QString &code);
    Outcome checkNewAccountCode(const QString &code);
    Outcome saveNewAccount(const NewAccountInput &input, const QString &userId);

    Outcome loadCopyTargets();
    const QList<CopyTarget> &copyTargets() const { return m_copyTargets; }
    void tick(int target, bool ticked);
    void tickAll(bool ticked);
    Outcome checkCopyTicks() const;
    CopyRequest copyRequest() const;
    // `progress` runs before the first write and after each target.
    Outcome copy(const CopyRequest &request, const QString &userId, const std::function<void()> &progress);

    // A package and a department chosen, for the report.
    Outcome checkChoices();
    Outcome loadReport();
    const QList<MappingReport::Row> &report() const { return m_report; }

    // The field the last refusal points at, once; None when there is none.
    Field takeRefusedField() { return m_refused.take(); }

private:
    // The package department of the department mapping; empty without one.
    CodeAndName packageDepartmentEntry() const;

    Outcome checkSaving();
    std::optional<Outcome> packageLengthRefusal(const PackageAccount &account, const std::array<Field, 3> &fields);
    Outcome insertMapping(const QString &userId);
    Outcome updatePackageAccount(const QString &userId);
    bool changedElsewhere();
    CodeAndName departmentOrNone() const;

    Connection &m_connection;
    QList<AccountTree::Entry> m_accounts;
    QStringList m_packages;
    bool m_noPackageNamed = false;
    QList<CodeAndName> m_departments;
    QString m_package;
    std::optional<CodeAndName> m_department;
    std::optional<DepartmentMapping> m_departmentMapping;
    QList<AccountTree::Entry> m_packageAccounts;
    bool m_adding = false;
    bool m_editing = false;
    Account m_account;
    PackageAccount m_packageAccount;
    // The package account as read, before any edit: what another desk may have changed since.
    PackageAccount m_loadedPackageAccount;
    std::optional<bool> m_hasChildren;
    QList<CopyTarget> m_copyTargets;
    QList<MappingReport::Row> m_report;
    MappingMessages::RefusedField<Field> m_refused;
};
