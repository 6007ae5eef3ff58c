/*
 * Holds the state behind the slip browser: the list found, the chosen row, the shown header and
 * the lines of three grids. A search empties the choice, choosing a row loads its header and
 * lines, and the grid for viewing, printing or exporting follows from the header's payment method.
 * Grid contents change through setLines alone, which keeps lines, chosen line and revision in
 * step. Printing and file re-issue start from these choices and go back to the database.
 */
#include "SlipBrowserDocument.h"
#include "session/core/DbConnection.h"

namespace {

const QString kCash = QStringLiteral("现金");
const QString kCheque = QStringLiteral("支票");
const QString kOnline = QStringLiteral("网上银行");
const QString kCredit = QStringLiteral("贷记凭证");

} // namespace

SlipBrowserDocument::SlipBrowserDocument(Connection &connection)
    : m_connection(connection)
{
}

SlipBrowserDocument::SlipBrowserDocument() : SlipBrowserDocument(DBConnection()) {}

void SlipBrowserDocument::loadDepartments()
{
    // The old list is replaced only once the query has returned, so a failed read keeps it.
    m_departments = PaymentSlips::departments(m_connection);
}

void SlipBrowserDocument::findSlips(const PaymentSlips::Filter &filter)
{
    // Must come before the list is cleared: m_chosen is a row in m_slips, and chosenSlipId would
    // index an empty list.
    showNoSlip();
    m_slips.clear();
    m_slips.assign(PaymentSlips::find(m_connection, filter));
}

void SlipBrowserDocument::chooseSlip(int row)
{
    if (row < 0 || row >= m_slips.size()) {
        showNoSlip();
        return;
    }
    m_chosen = row;
    showSlip(m_slips[row].id);
}

std::optional<int> SlipBrowserDocument::chosenSlipId() const
{
    return m_chosen ? std::optional<int>(m_slips[*m_chosen].id) : std::nullopt;
}

// Everything is read before anything changes, so a failure leaves the slip shown before.
void SlipBrowserDocument::showSlip(int slipId)
{
    const auto header = PaymentSlips::header(m_connection, slipId);
    // The row stays chosen, so chosenSlipId still gives the ID and a re-issue is answered with the
    // refusal for a slip that no longer exists.
    if (!header) { // deleted since it was listed
        m_header.reset();
        for (LineGrid grid : {LineGrid::Cash, LineGrid::OnlineBank, LineGrid::Cheque})
            setLines(grid, {});
        return;
    }
    const auto grid = gridOfKind(header->method);
    const QList<PaymentSlips::Line> lines = grid ? PaymentSlips::lines(m_connection, header->number)
                                                 : QList<PaymentSlips::Line>();
    m_header = header;
    // A kind no writer stores shows the cheque grid, unfilled.
    m_visible = grid.value_or(LineGrid::Cheque);
    // The other grids keep their lines and revisions, so a view has no cause to redraw them.
    if (grid)
        setLines(*grid, lines);
}

// The chosen line goes with the old lines, since its index would point at a different line or past
// the end. The revision rises even when the new lines equal the old ones.
void SlipBrowserDocument::setLines(LineGrid grid, const QList<PaymentSlips::Line> &lines)
{
    m_lines[index(grid)] = lines;
    m_chosenLines[index(grid)].reset();
    ++m_revisions[index(grid)];
}

// m_visible is left alone, so the same grid stays in sight, now empty.
void SlipBrowserDocument::showNoSlip()
{
    m_chosen.reset();
    m_header.reset();
    for (LineGrid grid : {LineGrid::Cash, LineGrid::OnlineBank, LineGrid::Cheque})
        setLines(grid, {});
}

std::optional<SlipBrowserDocument::LineGrid> SlipBrowserDocument::gridOfKind(const QString &kind)
{
    if (kind == kCash)
        return LineGrid::Cash;
    if (kind == kOnline || kind == kCredit)
        return LineGrid::OnlineBank;
    if (kind == kCheque)
        return LineGrid::Cheque;
    return std::nullopt;
}

// A credit voucher shares the online-bank grid for viewing but is not printed, so it is taken out
// here. With no slip shown the kind is empty and gridOfKind gives none.
std::optional<SlipBrowserDocument::LineGrid> SlipBrowserDocument::printGrid() const
{
    const QString kind = shownKind();
    return kind == kCredit ? std::nullopt : gridOfKind(kind);
}

// Unlike gridOfKind this has an answer for every kind, even for the empty one before a slip is
// shown.
SlipBrowserDocument::LineGrid SlipBrowserDocument::exportGrid() const
{
    const QString kind = shownKind();
    if (kind == kCash)
        return LineGrid::Cash;
    if (kind == kCheque)
        return LineGrid::Cheque;
    return LineGrid::OnlineBank;
}

// An index outside the grid's lines clears the choice, so a stored index can be used without
// another check.
void SlipBrowserDocument::chooseLine(LineGrid grid, int lineIndex)
{
    const bool isLine = lineIndex >= 0 && lineIndex < lines(grid).size();
    m_chosenLines[index(grid)] = isLine ? std::optional<int>(lineIndex) : std::nullopt;
}

Outcome SlipBrowserDocument::canPrintVoucher() const
{
    const auto grid = printGrid();
    if (grid && !m_chosenLines[index(*grid)])
        return Outcome::refused(QStringLiteral("请先选择要打印凭证的报销单"), Dialogs::Icon::Information);
    return Outcome::done();
}

std::optional<int> SlipBrowserDocument::claimOfChosenLine() const
{
    // Follows the same print grid as canPrintVoucher, so a line chosen in another grid has no
    // effect.
    const auto grid = printGrid();
    const auto line = grid ? m_chosenLines[index(*grid)] : std::nullopt;
    if (!line)
        return std::nullopt;
    return PaymentSlips::claimOfVoucher(m_connection, lines(*grid)[*line].voucherNumber);
}

PaymentFiles::Written SlipBrowserDocument::reissueFile(const PaymentFiles::Desktop &desktop) const
{
    const auto slip = chosenSlipId();
    if (!slip)
        return {};
    // Only the ID is passed on: the header is read afresh, so the file follows the slip as stored
    // now, not as shown.
    return PaymentFiles::reissue(m_connection, *slip, desktop);
}
