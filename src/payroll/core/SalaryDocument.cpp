/*
 * Prepares and pays salary lists. load checks the right and reads the sheets and batches, build
 * turns ticked sheets into card and cash rows, and pay stores those rows as one batch in a
 * transaction; openBatch fills the same two row sets from a stored batch instead. The state rests
 * on m_hasLists and m_batchNumber: rows with an empty number can be paid, rows with a number are
 * already stored. m_builtFrom must name exactly the sheets the rows came from, because those are
 * the sheets pay marks.
 */
#include "SalaryDocument.h"

#include "common/core/RecordNumber.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"

namespace {

// Raised when a sheet of the batch was paid meanwhile; ends the transaction unwritten.
struct SheetPaidMeanwhile
{
    // Goes into the refusal text, so the user learns which sheet stopped the payment.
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
    // Leaves before the two queries; canBuild stays false too, since it tests m_permitted first.
    if (!m_permitted)
        return Outcome::refused(QStringLiteral("你没有处理工资支付的权限"));
    m_sheets = SalarySheets::unpaidSheets(m_connection);
    m_batches = SalarySheets::batchesOf(m_connection, today.year());
    return Outcome::done();
}

void SalaryDocument::clearLists()
{
    m_card.clear();
    m_cash.clear();
    m_hasLists = false;
    m_batchNumber.clear();
    m_builtFrom.clear();
}

Outcome SalaryDocument::build(const QStringList &tickedSheets)
{
    // The old lists go even when the new selection is refused, so rows of an earlier selection
    // cannot be paid afterwards.
    clearLists();
    if (tickedSheets.isEmpty())
        return Outcome::refused(QStringLiteral("请选择工资单"));
    const SalaryLists lists = mergeSalaryLines(SalarySheets::lines(m_connection, tickedSheets));
    // The total the lists show and the batch stores: beyond Money's range it refuses the lists here.
    [[maybe_unused]] const Money total = lists.cashTotal() + lists.cardTotal();
    showLists(lists);
    m_builtFrom = tickedSheets;
    return Outcome::done();
}

void SalaryDocument::showLists(const SalaryLists &lists)
{
    m_card.assign(lists.card);
    m_cash.assign(lists.cash);
    m_hasLists = true;
}

Outcome SalaryDocument::pay(const QString &payer, const QDate &today)
{
    if (!canPay())
        return Outcome::done();
    // storeBatch begins with fresh id lists and a new transaction and sets m_batchNumber after the
    // commit, so an attempt that throws earlier leaves the document as it was.
    return numberedWrite([&] { return storeBatch(payer, today); }, numberTaken);
}

// The lines get their stored ids once the batch is stored.
Outcome SalaryDocument::storeBatch(const QString &payer, const QDate &today)
{
    // Kept apart from the rows until the commit, so that an attempt rolled back leaves no row with
    // the id of a line that does not exist.
    QList<int> cardIds;
    QList<int> cashIds;
    try {
        Transaction transaction(m_connection);
        const RecordNumber number = SalarySheets::nextBatchNumber(m_connection, today);
        SalarySheets::insertBatch(m_connection, number, today, SalaryLists::total(m_cash) + SalaryLists::total(m_card),
                                  payer);
        for (const SalaryListRow &row : m_card)
            cardIds << insertCardRow(m_connection, number.number, row);
        for (const SalaryListRow &row : m_cash)
            cashIds << insertCashRow(m_connection, number.number, row);
        markPaid(number.number, today);
        transaction.commit();
        // From here canPay is false, and a second call of pay returns without writing.
        m_batchNumber = number.number;
    } catch (const SheetPaidMeanwhile &paid) {
        // The lists hold a paid sheet: they go, and the sheets and batches are listed afresh.
        clearLists();
        // The transaction object was destroyed when the exception left the try block, so these
        // reads run outside it.
        m_sheets = SalarySheets::unpaidSheets(m_connection);
        m_batches = SalarySheets::batchesOf(m_connection, today.year());
        return Outcome::refused(
            QStringLiteral("工资单 %1 已被支付，本次支付没有保存，请重新选择工资单。").arg(paid.sheet));
    }
    // Pairs ids and rows by position: the first id belongs to the first row inserted. Both must
    // keep the order of the insert loops above.
    const auto setIds = [](Rows<SalaryListRow> &rows, const QList<int> &ids) {
        int i = 0;
        rows.editEach([&](SalaryListRow &row) {
            row.id = ids.at(i++);
            return true;
        });
    };
    setIds(m_card, cardIds);
    setIds(m_cash, cashIds);
    m_batches << SalarySheets::Batch{m_batchNumber, today, today};
    // Drops the sheets just paid from memory, without another query.
    m_sheets.removeIf([this](const SalarySheets::Sheet &s) { return m_builtFrom.contains(s.number); });
    return Outcome::done();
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
    // The id comes first in StoredLine but last in SalaryListRow, hence the reordering.
    const auto rows = [](const QList<SalarySheets::StoredLine> &lines) {
        QList<SalaryListRow> list;
        for (const SalarySheets::StoredLine &line : lines)
            list << SalaryListRow{line.employee, line.name, line.cardNumber, line.amount, line.id};
        return list;
    };
    showLists({rows(SalarySheets::cardLines(m_connection, batchNumber)),
               rows(SalarySheets::cashLines(m_connection, batchNumber))});
    // Set after clearLists, which empties it; with the number in place an opened batch cannot be
    // paid again.
    m_batchNumber = batchNumber;
    return Outcome::done();
}
