/*
 * Holds one receipt voucher as sheets and keeps the current one drawn on the page. The layout has
 * to be loaded before prepare, which takes the sheet length from it, reads and splits the lines
 * and draws sheet 1; move then redraws from the sheets in memory. The header is not stored, so the
 * caller passes it each time.
 */
#include "ReceiptVoucherDocument.h"

#include "VoucherDrawing.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"

ReceiptVoucherDocument::ReceiptVoucherDocument(Connection &connection)
    : m_connection(connection)
{}

ReceiptVoucherDocument::ReceiptVoucherDocument() : ReceiptVoucherDocument(DBConnection()) {}

Outcome ReceiptVoucherDocument::loadLayout()
{
    const Outcome loaded = loadVoucherPage(m_connection, m_page);
    m_layoutLoaded = loaded.isDone();
    return loaded;
}

Outcome ReceiptVoucherDocument::prepare(const QString &voucherIdText, const QString &voucherNumber,
                                        const ReceiptHeader &header)
{
    return outcomeOf([&] {
        bool isNumber = false;
        const qint64 id = voucherIdText.trimmed().toLongLong(&isNumber);
        // A tag that names no voucher shows one sheet without lines.
        const QList<ReceiptLine> lines = isNumber ? ReceiptSheets::read(m_connection, id) : QList<ReceiptLine>();
        // Lines beyond the layout's rows go on further sheets; a layout without detail rows takes none.
        const int perSheet = ReceiptVoucherDrawing::linesPerSheet(m_page);
        // With no detail rows, fitRows refuses a voucher that has lines but accepts an empty one.
        // The refusal is returned only after drawing, so the page still shows header and captions
        // on one empty sheet.
        const Outcome fits = perSheet > 0 ? Outcome::done() : VoucherDrawing::fitRows(int(lines.size()), 0);
        // At least 1, because split steps by this number.
        m_sheets = ReceiptSheets::split(voucherNumber, perSheet > 0 ? lines : QList<ReceiptLine>(), std::max(perSheet, 1));
        m_current = 1;
        drawCurrent(header);
        return fits;
    });
}

Outcome ReceiptVoucherDocument::move(SheetNavigation::Move move, const ReceiptHeader &header)
{
    // Before prepare the count is 0 and target gives none, so drawCurrent is never reached without
    // a sheet.
    const auto next = SheetNavigation::target(move, m_current, sheetCount());
    if (!next)
        return Outcome::done();
    m_current = *next;
    return outcomeOf([&] {
        drawCurrent(header);
        return Outcome::done();
    });
}

QString ReceiptVoucherDocument::counterText() const
{
    return QStringLiteral("第 %1 张 共 %2 张").arg(m_current).arg(sheetCount());
}

void ReceiptVoucherDocument::drawCurrent(const ReceiptHeader &header)
{
    ReceiptVoucherDrawing::draw(m_page, m_sheets[m_current - 1], header);
}
