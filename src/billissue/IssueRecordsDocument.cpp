/*
 * Keeps the records listed, the one selected and its lines in step with each other. list()
 * replaces the records and drops the selection, select() reads the lines of one record, and slip()
 * turns the selected record into printable content. The selection is a row number counted from 1,
 * so it holds only for the records of the latest list().
 */
#include "IssueRecordsDocument.h"

#include "IssueBooks.h"

void IssueRecordsDocument::loadDepartments()
{
    m_departments = ManagerGroups::departments(m_connection, m_managerId);
}

Outcome IssueRecordsDocument::list(bool departmentFilter, const std::optional<QString> &department,
                                   const QDate &from, const QDate &to)
{
    if (departmentFilter && !department)
        return Outcome::refused(QStringLiteral("请选择部门"));
    return outcomeOf([&] {
        // If the query throws, the assignment never happens and the old records, selection and
        // lines remain together.
        m_records = IssueRecords::list(m_connection, m_managerId, from, to,
                                       departmentFilter ? department : std::nullopt);
        m_selected.reset();
        m_lines.clear();
        return Outcome::done();
    });
}

void IssueRecordsDocument::select(int row)
{
    if (row < 1 || row > m_records.size())
        return;
    // Read before m_selected changes, so a read that throws leaves the earlier selection with its
    // own lines. Row 1 is m_records[0].
    m_lines = IssueRecords::lines(m_connection, m_records[row - 1].number);
    m_selected = row;
}

QStringList IssueRecordsDocument::recordCells(int row, const IssueRecordRow &record)
{
    return {QString::number(row),  record.number,        record.date.toString(QStringLiteral("yyyy/MM/dd")),
            record.department,     record.recipient,     QString::number(record.count),
            record.total.toString(2)};
}

QStringList IssueRecordsDocument::lineCells(int row, const IssueLineRow &line)
{
    // slip() keeps the first eight cells and so leaves out the state; a new column must go in with
    // that cut in mind.
    return {QString::number(row),
            line.typeName,
            line.book,
            defaultDateText(line.stockedIn),
            line.firstNumber + u'-' + line.lastNumber,
            QString::number(line.copies),
            line.firstIssued,
            line.amount ? line.amount->toPlainString() : QStringLiteral("0"),
            line.state()};
}

std::optional<IssueSlip::Content> IssueRecordsDocument::slip(IssueSlip::Variant variant)
{
    if (!m_selected)
        return std::nullopt;
    const IssueRecordRow &record = m_records[*m_selected - 1];
    // The slip prints the record it heads, whatever the line grid shows by now.
    m_lines = IssueRecords::lines(m_connection, record.number);
    IssueSlip::Content content;
    content.department = record.department;
    content.recipient = record.recipient;
    content.date = record.date.toString(QStringLiteral("yyyy/MM/dd"));
    content.number = record.number;
    for (int i = 0; i < m_lines.size(); ++i)
        content.rows << lineCells(i + 1, m_lines[i]).mid(0, 8);
    // Preview takes the record's own total; the other variants work theirs out from the rows,
    // which must be filled by now.
    content.total = variant == IssueSlip::Variant::Preview ? record.total.toString(2)
                                                            : IssueSlip::printedTotal(content.rows);
    return content;
}
