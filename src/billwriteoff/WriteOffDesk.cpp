/*
 * Holds the state of a write-off: the chosen group and department, the filters, the books found, a
 * mark per book and the proposed number. loadGroups comes first, as it sets the prefix the
 * proposals need. Choosing a group clears the list, choosing a department loads it, and writeOff
 * writes the marked books and drops them from it. m_marks runs parallel to m_books, so whatever
 * replaces one must replace the other.
 */
#include "WriteOffDesk.h"

#include "StaleBooks.h"
#include "platform/Connection.h"

#include <algorithm>

WriteOffDesk::WriteOffDesk(Connection &connection)
    : m_connection(connection)
{}

void WriteOffDesk::loadGroups(const QString &postCode)
{
    m_groups = ManagerGroups::获取管理人ID(m_connection, postCode, BillTask::WriteOff);
    m_prefix = WriteOffs::latestPrefix(m_connection);
}

// Clears what belonged to the previous group, the type filter included; the used-up filter and the
// prefix carry over.
void WriteOffDesk::chooseGroup(int managerId)
{
    m_managerId = managerId;
    m_department = {};
    m_typeCode.clear();
    m_books.clear();
    m_marks.clear();
    m_totalsShown = false;
    m_types = BillTypes::ofGroup(m_connection, managerId);
    m_departments = ManagerGroups::departments(m_connection, managerId);
}

void WriteOffDesk::chooseDepartment(const GroupDepartment &department)
{
    m_department = department;
    reload();
}

QString WriteOffDesk::departmentText() const
{
    return m_department.code.isEmpty() ? QString() : m_department.code + u' ' + m_department.name;
}

// Without a department the filter is just kept, and the next chooseDepartment applies it.
void WriteOffDesk::setTypeFilter(const QString &typeCode)
{
    m_typeCode = typeCode;
    if (!m_department.code.isEmpty())
        reload();
}

void WriteOffDesk::setUsedUpOnly(bool usedUpOnly)
{
    m_usedUpOnly = usedUpOnly;
    if (!m_department.code.isEmpty())
        reload();
}

void WriteOffDesk::reload()
{
    // Read into a local list first: if the query throws, the old books and their marks still
    // match.
    QList<HeldBook> books = WriteOffs::heldBooks(m_connection, m_department.code, m_typeCode, m_usedUpOnly);
    m_books = std::move(books);
    m_marks = QList<bool>(m_books.size(), false);
    m_totalsShown = false;
    propose();
}

void WriteOffDesk::propose()
{
    m_number = WriteOffs::proposal(m_connection, m_prefix);
}

void WriteOffDesk::toggle(int row)
{
    // Rows outside the list, such as -1, are ignored and do not turn the totals on.
    if (row < 0 || row >= m_marks.size())
        return;
    m_marks[row] = !m_marks[row];
    m_totalsShown = true;
}

// Marks the rows after current up to and including last, cut to the list. With current 2 and last
// 5, rows 3, 4 and 5 are marked and row 2 keeps its state; with current -1, marking starts at row
// 0. Marks are only set here, never removed.
void WriteOffDesk::markRange(int current, int last)
{
    for (int row = std::max(current + 1, 0); row <= last && row < m_marks.size(); ++row)
        m_marks[row] = true;
    m_totalsShown = true;
}

void WriteOffDesk::markAll(bool marked)
{
    m_marks.fill(marked);
    m_totalsShown = true;
}

int WriteOffDesk::markedCount() const
{
    return int(std::count(m_marks.begin(), m_marks.end(), true));
}

QList<HeldBook> WriteOffDesk::markedBooks() const
{
    QList<HeldBook> marked;
    for (qsizetype i = 0; i < m_books.size(); ++i) {
        if (m_marks[i])
            marked.append(m_books[i]);
    }
    return marked;
}

void WriteOffDesk::setPrefix(const QString &prefix)
{
    m_prefix = prefix;
    propose();
}

std::optional<int> WriteOffDesk::firstUnpaidMarked() const
{
    for (qsizetype i = 0; i < m_books.size(); ++i) {
        if (m_marks[i] && m_books[i].unpaid > 0)
            return int(i);
    }
    return std::nullopt;
}

Outcome WriteOffDesk::writeOff(const QDate &date, const WriteOffOptions &options, const QString &reason,
                               const QString &operatorId)
{
    const QList<HeldBook> marked = markedBooks();
    // With nothing marked the call succeeds without touching the database.
    if (marked.isEmpty())
        return Outcome::done();
    // One marked book with unpaid bills refuses the whole write-off, unless the options void
    // unpaid bills.
    if (!options.voidUnpaid && firstUnpaidMarked())
        return Outcome::refused(QStringLiteral("存在未收款的预开票据，不能核销，请核对"));
    return numberedWrite([&] {
        WriteOffHeader header{m_managerId, m_department.code, date, operatorId, m_prefix, m_number.serial, reason,
                              options};
        // The long write-off must not be cut off by the command time-out.
        m_connection.reopen(true);
        RecordNumber written;
        try {
            // An exception destroys the transaction before the catch block runs, so the stale
            // books are looked up after it has ended.
            Transaction transaction(m_connection);
            written = WriteOffs::write(m_connection, header, marked);
            transaction.commit();
        } catch (const StaleBooks &stale) {
            return staleRefusal(QStringLiteral("核销"), stale,
                                [&] { return WriteOffs::staleBooks(m_connection, marked); });
        }
        // Reached after the commit, so a failed write leaves list and marks as they were for
        // another try.
        m_lastWritten = written.number;
        // The written books are dropped without a new query: of A, B and C with B marked, A and C
        // remain, both unmarked.
        QList<HeldBook> kept;
        for (qsizetype i = 0; i < m_books.size(); ++i) {
            if (!m_marks[i])
                kept.append(m_books[i]);
        }
        m_books = kept;
        m_marks = QList<bool>(m_books.size(), false);
        m_totalsShown = false;
        // The next proposal follows the serial really written: after 12 it is 13, without asking
        // the database.
        m_number = {written.serial + 1, formatRecordNumber(m_prefix, written.serial + 1, 5)};
        return Outcome::done();
    }, numberTaken);
}
