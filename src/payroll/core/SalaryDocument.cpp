#include "SalaryDocument.h"

#include "common/core/RecordNumber.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"

namespace {

// Raised when a sheet of the batch was paid meanwhile; ends the transaction unwritten.
struct SheetPaidMeanwhile
{
    QString sheet;
};

} // namespace

SalaryDocument::SalaryDocument(Connection &connection)
    : m_connection(connection)
{
}

SalaryDocument::SalaryDocument() : SalaryDocument(DBConnection()) {}

Outcome SalaryDocument::load(const QString &departmentCode, const QString &postCode, const QDate &today)
{
    m_permitted = SalarySheets::mayPaySalaries(m_connection, departmentCode, postCode);
    if (!m_permitted)
        return Outcome::refused(QStringLiteral("你没有处理工资支付的权限"));
    m_sheets = SalarySheets::unpaidSheets(m_connection);
    m_batches = SalarySheets::batchesOf(m_connection, today.year());
    return Outcome::done();
}

void SalaryDocument::clearLists()
{
    m_lists = {};
    m_hasLists = false;
    m_batchNumber.clear();
    m_builtFrom.clear();
}

Outcome SalaryDocument::build(const QStringList &tickedSheets)
{
    clearLists();
    if (tickedSheets.isEmpty())
        return Outcome::refused(QStringLiteral("请选择工资单"));
    const SalaryLists lists = mergeSalaryLines(SalarySheets::lines(m_connection, tickedSheets));
    // The total the lists show and the batch stores: beyond Money's range it refuses the lists here.
    [[maybe_unused]] const Money total = lists.cashTotal() + lists.cardTotal();
    m_lists = lists;
    m_builtFrom = tickedSheets;
    m_hasLists = true;
    return Outcome::done();
}

Outcome SalaryDocument::pay(const QString &payer, const QDate &today)
{
    if (!canPay())
        return Outcome::done();
    return numberedWrite([&] { return storeBatch(payer, today); }, numberTaken);
}

Outcome SalaryDocument::storeBatch(const QString &payer, const QDate &today)
{
    SalaryLists stored = m_lists;
    try {
        Transaction transaction(m_connection);
        const RecordNumber number = SalarySheets::nextBatchNumber(m_connection, today);
        SalarySheets::insertBatch(m_connection, number, today, m_lists.cashTotal() + m_lists.cardTotal(), payer);
        storeLines(number.number);
        markPaid(number.number, today);
        transaction.commit();
        m_batchNumber = number.number;
    } catch (const SheetPaidMeanwhile &paid) {
        // The lists hold a paid sheet: they go, and the sheets and batches are listed afresh.
        clearLists();
        m_sheets = SalarySheets::unpaidSheets(m_connection);
        m_batches = SalarySheets::batchesOf(m_connection, today.year());
        return Outcome::refused(
            QStringLiteral("工资单 %1 已被支付，本次支付没有保存，请重新选择工资单。").arg(paid.sheet));
    } catch (const DbError &) {
        m_lists = stored;
        throw;
    }
    m_batches << SalarySheets::Batch{m_batchNumber, today, today};
    m_sheets.removeIf([this](const SalarySheets::Sheet &s) { return m_builtFrom.contains(s.number); });
    return Outcome::done();
}

void SalaryDocument::storeLines(const QString &batchNumber)
{
    for (SalaryListRow &row : m_lists.card)
        row.id = insertCardRow(m_connection, batchNumber, row);
    for (SalaryListRow &row : m_lists.cash)
        row.id = insertCashRow(m_connection, batchNumber, row);
}

// Only a sheet still unpaid is marked: one paid by another desk meanwhile ends the batch.
void SalaryDocument::markPaid(const QString &batchNumber, const QDate &today)
{
    for (const QString &sheet : m_builtFrom) {
        if (!SalarySheets::markPaid(m_connection, sheet, batchNumber, today))
            throw SheetPaidMeanwhile{sheet};
    }
}

Outcome SalaryDocument::openBatch(const QString &batchNumber)
{
    clearLists();
    const auto rows = [](const QList<SalarySheets::StoredLine> &lines) {
        QList<SalaryListRow> list;
        for (const SalarySheets::StoredLine &line : lines)
            list << SalaryListRow{line.employee, line.name, line.cardNumber, line.amount, line.id};
        return list;
    };
    m_lists.card = rows(SalarySheets::cardLines(m_connection, batchNumber));
    m_lists.cash = rows(SalarySheets::cashLines(m_connection, batchNumber));
    m_hasLists = true;
    m_batchNumber = batchNumber;
    return Outcome::done();
}
