#pragma once

#include "common/core/DepartmentTree.h"

#include <QList>
#include <QString>

#include <optional>

class Connection;

// The two account trees of the account mapping window: the system's chart of
// accounts and the package accounts mapped for one package and department.
namespace AccountTree {

// Code, name and parent code (empty for a top-level account).
using Entry = DepartmentTree::Row;

// Accounts in use, by code length and then code.
QList<Entry> systemAccounts(Connection &connection);
// The first chart row of a code, ended or not.
std::optional<Entry> systemAccount(Connection &connection, const QString &code);
// Current mapping rows of the package and department, by code length and then
// code; a package code repeats once per system account mapped to it.
QList<Entry> packageAccounts(Connection &connection, const QString &package, const QString &departmentCode);

// Whether the node of the code has sub-accounts in the tree that fill() makes of the entries.
bool hasChildren(const QList<Entry> &entries, const QString &code);
// Whether that tree has any node.
bool hasNodes(const QList<Entry> &entries);

} // namespace AccountTree
