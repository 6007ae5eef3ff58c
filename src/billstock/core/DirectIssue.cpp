/*
 * Issues a stocked book straight to the department that holds a tax machine. issue() finds the
 * department through the machine, marks the book as issued, then writes one issue record and one
 * issue line under a freshly taken record number, all inside one transaction. The steps sit in a
 * lambda handed to numberedWrite, so the number is taken inside the write and not before it.
 */
#include "DirectIssue.h"

#include "BillBooks.h"
#include "common/core/IssueRecordNumber.h"
#include "common/core/TaxMachines.h"
#include "db/Connection.h"

namespace DirectIssue {

namespace {

// The number goes back to the caller because the issue line has to carry the same one.
RecordNumber insertRecord(Connection &connection, const DirectIssueRequest &request, const QString &department)
{
    const RecordNumber number = nextIssueRecordNumber(connection);
    insertNumbered(connection, QStringLiteral("票据领用记录"),
                   {{QStringLiteral("票据领用记录编号"), number.number},
                    {QStringLiteral("管理人ID"), request.managerId},
                    {QStringLiteral("领用日期"), request.date},
                    {QStringLiteral("领用部门代号"), department},
                    {QStringLiteral("领用人代号"), kRecipient},
                    {QStringLiteral("领用数量"), 1},
                    {QStringLiteral("流水号"), number.serial}});
    return number;
}

} // namespace

Outcome issue(Connection &connection, const DirectIssueRequest &request, const QDate &today, QString *recordNumber)
{
    const auto write = [&] {
        // An empty machine number skips the lookup and ends in the same refusal as a machine not
        // in use. `today` decides only this lookup; the record itself is dated with request.date.
        const auto machine = request.machine.isEmpty()
                                 ? std::nullopt
                                 : TaxMachines::inUse(connection, request.machine, today);
        if (!machine)
            return Outcome::refused(QStringLiteral("没有设置使用单位，不能作领用处理？"));
        Transaction transaction(connection);
        // Set before the issue line goes in, so another desk's issue of the book is what refuses it.
        if (BillBooks::markIssued(connection, request.bookNumber) != 1)
            return Outcome::refused(QStringLiteral("票据本%1已经领用或者已经使用，不能领用，请刷新列表").arg(request.bookNumber));
        // The department comes from the machine just looked up, not from the request.
        const RecordNumber number = insertRecord(connection, request, machine->department);
        connection.insert(QStringLiteral("票据领用清单"), {{QStringLiteral("领用记录编号"), number.number},
                                                           {QStringLiteral("入库单编号"), request.bookNumber},
                                                           {QStringLiteral("领用份数"), request.copies},
                                                           {QStringLiteral("起始编号"), request.start}});
        transaction.commit();
        // Written only after the commit, so a refused issue leaves the caller's string as it was.
        if (recordNumber)
            *recordNumber = number.number;
        return Outcome::done();
    };
    return numberedWrite(write, numberTaken);
}

} // namespace DirectIssue
