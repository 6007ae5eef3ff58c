#pragma once

#include <QDate>
#include <QString>

class Connection;

// Sends an approved claim back to its claimant instead of paying it.
namespace CashierReturn {

// Stamps the claim as returned on `day`, while it is still unpaid and not returned.
// Returns false when the claim was paid or returned meanwhile. Throws DbError.
bool stamp(Connection &connection, qint64 claimId, const QString &reason, const QString &cashier, const QDate &day);

} // namespace CashierReturn
