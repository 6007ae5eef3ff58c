#include "TaxCancellationRecordsDocument.h"

#include "base/DateText.h"
#include "session/core/DbConnection.h"

TaxCancellationRecordsDocument::TaxCancellationRecordsDocument(Connection &connection)
    : m_connection(connection)
{}

TaxCancellationRecordsDocument::TaxCancellationRecordsDocument() : TaxCancellationRecordsDocument(DBConnection()) {}

Outcome TaxCancellationRecordsDocument::list(const std::optional<QDate> &from, const std::optional<QDate> &to)
{
    m_listed = false;
    if (!from || !to)
        return Outcome::refused(QStringLiteral("日期范围请输入日期"));
    if (*from > *to)
        return Outcome::refused(reversedRangeText(QStringLiteral("注销日期")));
    const Outcome outcome = outcomeOf([&] {
        m_records.assign(TaxCancellations::records(m_connection, *from, *to));
        return Outcome::done();
    });
    m_listed = outcome.isDone();
    return outcome;
}

Outcome TaxCancellationRecordsDocument::pick(int index)
{
    if (index < 0 || index >= m_records.size())
        return Outcome::done();
    return outcomeOf([&] {
        m_lines.assign(TaxCancellations::lines(m_connection, m_records[index].number));
        return Outcome::done();
    });
}
