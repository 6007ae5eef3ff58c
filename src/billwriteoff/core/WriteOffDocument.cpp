#include "WriteOffDocument.h"

#include "StaleBooks.h"
#include "base/ColumnLengths.h"
#include "db/Connection.h"
#include "base/DateText.h"
#include "session/core/DbConnection.h"
#include "common/core/RecordNumber.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// A book cannot come back before it went out.
Outcome writtenOffBeforeIssue(const WriteOffs::IssuedBook &book)
{
    return Outcome::refused(QStringLiteral("票据簿 %1 于 %2 领用，核销日期不能早于领用日期，本次核销没有保存，请重新选择核销日期")
                                .arg(book.bookNumber, shortDateText(book.issueDate)));
}

} // namespace

WriteOffDocument::WriteOffDocument(Connection &connection)
    : m_connection(connection)
{}

WriteOffDocument::WriteOffDocument() : WriteOffDocument(DBConnection()) {}

Outcome WriteOffDocument::loadGroups(const QString &postCode)
{
    return outcomeOf([&] {
        m_groups = ManagerGroups::ofPost(m_connection, postCode, BillTask::WriteOff);
        m_prefix = WriteOffs::latestPrefix(m_connection);
        return Outcome::done();
    });
}

Outcome WriteOffDocument::chooseGroup(int managerId)
{
    m_managerId = managerId;
    m_department = {};
    m_typeCode.clear();
    m_books.clear();
    m_totalsShown = false;
    return outcomeOf([&] {
        m_types = BillTypes::ofGroup(m_connection, managerId);
        m_departments = ManagerGroups::departments(m_connection, managerId);
        return Outcome::done();
    });
}

Outcome WriteOffDocument::chooseDepartment(const GroupDepartment &department)
{
    m_department = department;
    return reload();
}

QString WriteOffDocument::departmentText() const
{
    return m_department.code.isEmpty() ? QString() : m_department.code + u' ' + m_department.name;
}

Outcome WriteOffDocument::setTypeFilter(const QString &typeCode)
{
    m_typeCode = typeCode;
    return m_department.code.isEmpty() ? Outcome::done() : reload();
}

Outcome WriteOffDocument::setUsedUpOnly(bool usedUpOnly)
{
    m_usedUpOnly = usedUpOnly;
    return m_department.code.isEmpty() ? Outcome::done() : reload();
}

Outcome WriteOffDocument::reload()
{
    // Let go before the new books are read beside them; a list that cannot be read shows nothing.
    m_books.clear();
    m_totalsShown = false;
    return outcomeOf([this] {
        m_books.assign(WriteOffs::heldBooks(m_connection, m_department.code, m_typeCode, m_usedUpOnly));
        m_number = WriteOffs::proposal(m_connection, m_prefix);
        return Outcome::done();
    });
}

void WriteOffDocument::toggle(int row)
{
    if (row < 0 || row >= m_books.size())
        return;
    m_books.edit(row, [](HeldBook &b) { b.marked = !b.marked; });
    m_totalsShown = true;
}

void WriteOffDocument::markRange(int current, int last)
{
    const auto mark = [](HeldBook &b) { return !std::exchange(b.marked, true); };
    if (last < current)
        m_books.editRange(last, current - 1, mark);
    else
        m_books.editRange(current + 1, last, mark);
    m_totalsShown = true;
}

void WriteOffDocument::markAll(bool marked)
{
    m_books.editEach([marked](HeldBook &b) { return std::exchange(b.marked, marked) != marked; });
    m_totalsShown = true;
}

int WriteOffDocument::markedCount() const
{
    return int(std::count_if(m_books.begin(), m_books.end(), [](const HeldBook &b) { return b.marked; }));
}

QList<HeldBook> WriteOffDocument::markedBooks() const
{
    QList<HeldBook> marked;
    std::copy_if(m_books.begin(), m_books.end(), std::back_inserter(marked), [](const HeldBook &b) { return b.marked; });
    return marked;
}

Outcome WriteOffDocument::setPrefix(const QString &prefix)
{
    m_prefix = prefix;
    return outcomeOf([this] {
        m_number = WriteOffs::proposal(m_connection, m_prefix);
        return Outcome::done();
    });
}

std::optional<int> WriteOffDocument::firstUnpaidMarked() const
{
    for (qsizetype i = 0; i < m_books.size(); ++i) {
        if (m_books[i].marked && m_books[i].unpaid > 0)
            return int(i);
    }
    return std::nullopt;
}

Outcome WriteOffDocument::writeOff(const QDate &date, const WriteOffOptions &options, const QString &reason,
                               const QString &operatorId)
{
    const QList<HeldBook> marked = markedBooks();
    if (marked.isEmpty())
        return Outcome::done();
    if (!options.voidUnpaid && firstUnpaidMarked())
        return Outcome::refused(QStringLiteral("存在未收款的预开票据，不能核销，请核对"));
    if (auto refusal = lengthRefusal([&] {
            ColumnLengths::check(u"票据核销记录", u"核销说明", reason, QStringLiteral("核销原因"));
            ColumnLengths::check(u"票据核销记录", u"字", m_prefix, QStringLiteral("字"));
        }))
        return *refusal;
    return numberedWrite([&] {
        WriteOffHeader header{m_managerId, m_department.code, date, operatorId, m_prefix, m_number.serial, reason,
                              options};
        // The long write-off must not be cut off by the command time-out.
        m_connection.reopen(true);
        RecordNumber written;
        try {
            Transaction transaction(m_connection);
            if (const auto early = WriteOffs::issuedAfter(m_connection, marked, date))
                return writtenOffBeforeIssue(*early);
            written = WriteOffs::write(m_connection, header, marked);
            transaction.commit();
        } catch (const StaleBooks &stale) {
            return staleRefusal(QStringLiteral("核销"), stale,
                                [&] { return WriteOffs::staleBooks(m_connection, marked); });
        }
        m_lastWritten = written.number;
        m_books.removeIf([](const HeldBook &b) { return b.marked; });
        m_totalsShown = false;
        m_number = {written.serial + 1, formatRecordNumber(m_prefix, written.serial + 1, 5)};
        return Outcome::done();
    }, numberTaken);
}
