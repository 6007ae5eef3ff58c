#pragma once

#include "ReceiptSheet.h"
#include "session/core/Outcome.h"

class Connection;

// What the receipt print works on, without widgets: the voucher and captions
// the audit window handed over, its lines in sheets of seven, and the sheet
// on the preview.
class ReceiptPrintDocument
{
public:
    enum class SheetTurn { Previous, Next, First, Last };

    explicit ReceiptPrintDocument(Connection &connection);
    // On the program's connection.
    ReceiptPrintDocument();

    void setInputs(const ReceiptInputs &inputs) { m_inputs = inputs; }
    const ReceiptInputs &inputs() const { return m_inputs; }

    // Reads the voucher's lines into sheets, the first one current; a voucher whose
    // sums would pass Money's range is refused and the sheets read before stay.
    Outcome load();
    const QList<ReceiptSheet> &sheets() const { return m_sheets; }
    int sheetCount() const { return int(m_sheets.size()); }
    // From 1; a turn past either end stays at that end.
    int currentSheet() const { return m_current; }
    void turn(SheetTurn turn);

private:
    Connection &m_connection;
    ReceiptInputs m_inputs;
    QList<ReceiptSheet> m_sheets;
    int m_current = 1;
};
