/*
 * Turns a voucher's printed lines into sheets and keeps the preview's place among them: load()
 * replaces both together, and turn() then moves within what load() stored.
 */
#include "ReceiptPrintDocument.h"

#include "IncomeVouchers.h"
#include "session/core/DbConnection.h"

ReceiptPrintDocument::ReceiptPrintDocument(Connection &connection)
    : m_connection(connection)
{
}

ReceiptPrintDocument::ReceiptPrintDocument() : ReceiptPrintDocument(DBConnection()) {}

Outcome ReceiptPrintDocument::load()
{
    return outcomeOf([this] {
        const QList<ReceiptSheet> sheets
            = receiptSheets(m_inputs, IncomeVouchers::printedLines(m_connection, m_inputs.voucherId));
        // The sums each sheet prints: beyond Money's range the voucher is refused before it is drawn.
        for (const ReceiptSheet &sheet : sheets) {
            // The sums are thrown away here; the calls are made only for the exception an overflow
            // raises.
            VoucherPages::debitSum(sheet.lines);
            VoucherPages::creditSum(sheet.lines);
        }
        // Sheets and position change together, after the read and the sums have gone through, so
        // the position fits the sheets held.
        m_sheets = sheets;
        m_current = 1;
        return Outcome::done();
    });
}

void ReceiptPrintDocument::turn(SheetTurn turn)
{
    switch (turn) {
    case SheetTurn::First: m_current = 1; break;
    case SheetTurn::Previous: m_current = qMax(1, m_current - 1); break;
    case SheetTurn::Next: m_current = qMin(sheetCount(), m_current + 1); break;
    case SheetTurn::Last: m_current = sheetCount(); break;
    }
}
