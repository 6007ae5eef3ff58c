/*
 * Issues one bill book to the department its tax machine belongs to. The issue record, its single
 * list line and the book's new state are written in one transaction. The steps sit in a closure
 * handed to numberedWrite(), so each run of it tests the book and draws a record number anew.
 */
#include "DirectIssue.h"

#include "BillBooks.h"
#include "common/IssueRecordNumber.h"
#include "common/TaxMachines.h"
#include "platform/Connection.h"

namespace DirectIssue {

namespace {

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
        // An empty machine skips the lookup and meets the same refusal as one not in use on
        // `today`; the record's department comes from the machine.
        const auto machine = request.machine.isEmpty()
                                 ? std::nullopt
                                 : TaxMachines::inUse(connection, request.machine, today);
        if (!machine)
            return Outcome::refused(QStringLiteral("没有设置使用单位，不能作领用处理？"));
        Transaction transaction(connection);
        // Tested inside the transaction that changes the state, and before the first insert, so a
        // refusal leaves nothing written.
        if (!BillBooks::isUntouched(connection, request.bookNumber))
            return Outcome::refused(QStringLiteral("该票据本已经领用或者已经使用，不能领用"));
        const RecordNumber number = insertRecord(connection, request, machine->department);
        connection.insert(QStringLiteral("票据领用清单"), {{QStringLiteral("领用记录编号"), number.number},
                                                           {QStringLiteral("入库单编号"), request.bookNumber},
                                                           {QStringLiteral("领用份数"), request.copies},
                                                           {QStringLiteral("起始编号"), request.start}});
        BillBooks::setState(connection, request.bookNumber, BillBooks::kIssued);
        transaction.commit();
        // Set only after the commit, so the caller gets no number of an issue that failed.
        if (recordNumber)
            *recordNumber = number.number;
        return Outcome::done();
    };
    return numberedWrite(write, numberTaken);
}

} // namespace DirectIssue
