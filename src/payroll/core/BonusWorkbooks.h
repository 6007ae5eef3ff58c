#pragma once

#include "session/core/Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

// The bank's worksheets of a bonus payout, written into the workbook the user names, keeping
// its other sheets: "清单" (name, card number, amount) and "详细清单" (every employee line).
namespace BonusWorkbooks {

// Per line: name, card number, amount as shown.
Outcome writePaymentList(const QString &path, const QList<QStringList> &lines);
// The header texts, then per line the eight texts of the detailed list.
Outcome writeDetailList(const QString &path, const QStringList &headers, const QList<QStringList> &lines);

} // namespace BonusWorkbooks
