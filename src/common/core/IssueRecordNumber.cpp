/*
 * Supplies the table, columns and format for nextRecordNumber(): serial 42 becomes PL-00000042.
 */
#include "IssueRecordNumber.h"

RecordNumber nextIssueRecordNumber(Connection &connection)
{
    return nextRecordNumber(connection, {QStringLiteral("票据领用记录"), QStringLiteral("流水号"),
                                         QStringLiteral("票据领用记录编号"), {}, {}, QStringLiteral("PL-"), 8});
}
