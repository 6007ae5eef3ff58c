#pragma once

#include "ClaimLists.h"
#include "session/core/Outcome.h"

#include <QDate>
#include <QHash>
#include <QList>

class Connection;

// Voucher numbers for the claims marked for printing on a payment page: "o", the
// year and month of numbering, and a six-digit serial from one series over all claims.
namespace VoucherNumbering {

// The claims marked for printing that have no number yet, in list order.
QList<qint64> claimsToNumber(const QList<ClaimRow> &claims);

struct Result
{
    Outcome outcome = Outcome::done();
    QHash<qint64, QString> numbers; // the number each claim bears afterwards, when done
};

// Numbers the claims in one transaction, as on `today`. A claim numbered meanwhile
// elsewhere keeps its number; one returned or voided meanwhile, or one whose voucher
// cannot show its amounts, refuses them all. A failure writes nothing and comes back
// refused with the text to show.
Result number(Connection &connection, const QList<qint64> &claimIds, const QDate &today);

} // namespace VoucherNumbering
