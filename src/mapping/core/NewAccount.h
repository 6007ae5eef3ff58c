#pragma once

#include <QString>

class Connection;
struct AccountMapping;
struct RowStamp;

// A system account created together with its package mapping.
namespace NewAccount {

// True when the chart of accounts already holds the code, ended or not.
bool chartHolds(Connection &connection, const QString &accountCode);

// Writes the mapping row and the chart row; call inside a transaction, which keeps them together.
// Returns false, writing nothing, when the chart already holds the code.
bool save(Connection &connection, const AccountMapping &mapping, const RowStamp &stamp);

} // namespace NewAccount
