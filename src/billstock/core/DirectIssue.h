#pragma once

#include "session/core/Outcome.h"

#include <QDate>
#include <QString>

class Connection;

// A tax-invoice book goes straight to the department of its machine: one issue record to
// the recipient "电脑自动", one issue line, and the book set 领用, all or nothing.
struct DirectIssueRequest
{
    int managerId = 0;
    QString bookNumber;
    QString machine; // empty when none was chosen
    int copies = 0;
    QString start;
    QDate date; // the book's stock-in date
};

namespace DirectIssue {

inline const QString kRecipient = QStringLiteral("电脑自动");

// Done with the record number in `recordNumber`.
Outcome issue(Connection &connection, const DirectIssueRequest &request, const QDate &today,
              QString *recordNumber = nullptr);

} // namespace DirectIssue
