/*
 * Loads the bill types and counts the books of each state by them. loadTypes() has to succeed
 * before count(), which takes its columns from the loaded types.
 */
#include "StockCountDocument.h"

#include "StockStatistics.h"
#include "session/core/DbConnection.h"

StockCountDocument::StockCountDocument() : StockCountDocument(DBConnection()) {}

Outcome StockCountDocument::loadTypes()
{
    return outcomeOf([&] {
        // Assigned only once the read has succeeded, so a failed reload keeps the earlier types.
        m_types = BillTypes::stockTypes(m_connection);
        return Outcome::done();
    });
}

Outcome StockCountDocument::count()
{
    m_counts.clear();
    // Without types there is nothing to count by.
    if (m_types.isEmpty())
        return Outcome::refused(QStringLiteral("没有票据类型，无法统计！"), Dialogs::Icon::Information);
    // The order of the codes fixes the order of the counts in each row, which is why it follows
    // types().
    QStringList codes;
    for (const BillType &type : std::as_const(m_types))
        codes << type.code;
    return outcomeOf([&] {
        for (const QString &state : StockStatistics::kStates)
            CountRows::append(m_counts, state, StockStatistics::countsOf(m_connection, state, codes));
        CountRows::appendTotals(m_counts, QStringLiteral("合计"), int(codes.size()));
        return Outcome::done();
    });
}
