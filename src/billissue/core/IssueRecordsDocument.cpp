/*
 * Holds the state behind the records window and keeps its parts in step. The manager id has to be
 * set before departments are loaded or records listed; select() then takes a row of the list and
 * reads its lines, and slip() turns that record into printable content. The chosen record is kept
 * as a position in the current list, so list() drops it whenever new records come in. list()
 * reports through an Outcome, while the other reads let a database error pass to the caller.
 */
#include "IssueRecordsDocument.h"

#include "IssueBooks.h"
#include "base/DateText.h"
#include "session/core/DbConnection.h"

namespace {

// lineTexts() has eight entries, and lineCells() takes the first seven. A text inserted before the
// last one would push the amount off the slip.
constexpr int kSlipTexts = 7; // the slip prints no state

} // namespace

IssueRecordsDocument::IssueRecordsDocument() : IssueRecordsDocument(DBConnection()) {}

const QList<IssueRecordsDocument::LineText> &IssueRecordsDocument::lineTexts()
{
    static const QList<LineText> texts{
        [](const IssueLineRow &l) { return l.typeName; },
        [](const IssueLineRow &l) { return l.book; },
        [](const IssueLineRow &l) { return shortDateTime(l.stockedIn); },
        [](const IssueLineRow &l) { return l.range(); },
        [](const IssueLineRow &l) { return QString::number(l.copies); },
        [](const IssueLineRow &l) { return l.firstIssued; },
        [](const IssueLineRow &l) { return l.amountText(); },
        [](const IssueLineRow &l) { return l.state(); },
    };
    return texts;
}

void IssueRecordsDocument::loadDepartments()
{
    m_departments = ManagerGroups::departments(m_connection, m_managerId);
}

void IssueRecordsDocument::chooseDepartment(int index)
{
    // An index outside the list leaves the earlier choice standing.
    if (index >= 0 && index < m_departments.size())
        m_department = m_departments[index];
}

QString IssueRecordsDocument::departmentText() const
{
    return m_department ? m_department->code + u' ' + m_department->name : QString();
}

int IssueRecordsDocument::chooseOpenerDepartment()
{
    for (int i = 0; i < m_departments.size(); ++i) {
        if (m_departments[i].code == m_openerDepartment) {
            chooseDepartment(i);
            return i;
        }
    }
    return -1;
}

Outcome IssueRecordsDocument::list(bool departmentFilter, const QDate &from, const QDate &to)
{
    if (departmentFilter && !m_department)
        return Outcome::refused(QStringLiteral("请选择部门"));
    return outcomeOf([&] {
        const std::optional<QString> department =
            departmentFilter ? std::optional<QString>(m_department->code) : std::nullopt;
        // The read comes first: if it throws, the old records, choice and lines stay as they were,
        // still matching.
        m_records.assign(IssueRecords::list(m_connection, m_managerId, from, to, department));
        m_selected.reset();
        m_lines.clear();
        return Outcome::done();
    });
}

void IssueRecordsDocument::select(int row)
{
    if (row < 1 || row > m_records.size())
        return;
    // m_selected follows the read, so a failed read leaves the earlier record with its own lines.
    m_lines.assign(IssueRecords::lines(m_connection, m_records[row - 1].number));
    m_selected = row;
}

QStringList IssueRecordsDocument::lineCells(int row, const IssueLineRow &line)
{
    QStringList cells{QString::number(row)};
    for (int i = 0; i < kSlipTexts; ++i)
        cells << lineTexts().at(i)(line);
    return cells;
}

QString IssueRecordsDocument::printedTotal(const QList<IssueLineRow> &lines)
{
    Money sum;
    // Rounding before adding makes the total agree with the printed cells: two lines of 0.004
    // print as 0.00 and add up to 0.00, where rounding the sum 0.008 would give 0.01.
    for (const IssueLineRow &line : lines)
        sum += line.amount.value_or(Money()).rounded(2);
    return sum.toString(2);
}

std::optional<IssueSlip::Content> IssueRecordsDocument::slip(IssueSlip::Variant variant)
{
    if (!m_selected)
        return std::nullopt;
    const IssueRecordRow &record = m_records[*m_selected - 1];
    // The slip prints the record it heads, whatever the line grid shows by now.
    m_lines.assign(IssueRecords::lines(m_connection, record.number));
    IssueSlip::Content content;
    content.department = record.department;
    content.recipient = record.recipient;
    content.date = shortDateText(record.date.date());
    content.number = record.number;
    for (int i = 0; i < m_lines.size(); ++i)
        content.rows << lineCells(i + 1, m_lines[i]);
    // The preview shows the total stored with the record; the other variants add up the lines just
    // read.
    content.total = variant == IssueSlip::Variant::Preview ? record.total.toString(2) : printedTotal(m_lines);
    return content;
}
