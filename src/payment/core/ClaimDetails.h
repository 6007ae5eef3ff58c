#pragma once

#include "base/Money.h"

#include <QList>
#include <QString>

#include <optional>

class Connection;

// One line of a claim, as the detail panel shows it.
struct ClaimDetailLine
{
    qint64 id = 0;
    QString summary;
    std::optional<Money> amountWithoutTax; // empty when Null
    std::optional<Money> tax;
};

namespace ClaimDetails {

// The claim's lines whose account is in the chart, in the order the database gives. Throws DbError.
QList<ClaimDetailLine> linesOf(Connection &connection, qint64 claimId);

} // namespace ClaimDetails
