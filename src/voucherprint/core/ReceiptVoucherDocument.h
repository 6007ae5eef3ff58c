#pragma once

#include "ReceiptVoucherDrawing.h"
#include "SheetNavigation.h"
#include "VoucherPage.h"
#include "session/core/Outcome.h"

class Connection;

// What the receipt voucher window works on: one income or transfer voucher in sheets of
// seven lines (fewer when the layout has fewer detail rows), the sheet shown, and the page it is drawn on.
class ReceiptVoucherDocument
{
public:
    explicit ReceiptVoucherDocument(Connection &connection);
    // On the program's connection.
    ReceiptVoucherDocument();

    // The first stored layout onto the page; refused with the layout's message.
    Outcome loadLayout();
    bool layoutLoaded() const { return m_layoutLoaded; }
    // Reads the voucher's lines into sheets and draws the first.
    Outcome prepare(const QString &voucherIdText, const QString &voucherNumber, const ReceiptHeader &header);
    Outcome move(SheetNavigation::Move move, const ReceiptHeader &header);

    const QList<ReceiptSheet> &sheets() const { return m_sheets; }
    int currentSheetNo() const { return m_current; }
    int sheetCount() const { return int(m_sheets.size()); }
    QString counterText() const;
    const VoucherPage &page() const { return m_page; }

private:
    void drawCurrent(const ReceiptHeader &header);

    Connection &m_connection;
    VoucherPage m_page;
    bool m_layoutLoaded = false;
    QList<ReceiptSheet> m_sheets;
    int m_current = 0;
};
