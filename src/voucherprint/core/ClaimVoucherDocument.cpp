/*
 * Works out which claims an opening asks for, reads their vouchers together and draws one at a
 * time on a single page. prepare builds the claim list and draws the first; move changes the
 * position and draws again. Both go through drawCurrent, which notes in m_drawn whether the page
 * holds the claim, and canPrint relies on that. The layout must be loaded first, because drawClaim
 * checks the voucher's lines against its rows.
 */
#include "ClaimVoucherDocument.h"

#include "VoucherDrawing.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"

namespace {

const QString kBatchTag = QStringLiteral("报销支付确认");

// The leading whole number of a text, 0 when it starts with none.
qint64 leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    // "12a" gives 12 and "-7 x" gives -7. An empty cut, a lone sign or a number beyond 64 bits
    // gives 0.
    return t.left(end).toLongLong();
}

} // namespace

ClaimVoucherDocument::ClaimVoucherDocument(Connection &connection)
    : m_connection(connection)
{}

ClaimVoucherDocument::ClaimVoucherDocument() : ClaimVoucherDocument(DBConnection()) {}

Outcome ClaimVoucherDocument::loadLayout()
{
    const Outcome loaded = loadVoucherPage(m_connection, m_page);
    m_layoutLoaded = loaded.isDone();
    return loaded;
}

bool ClaimVoucherDocument::batchMode() const
{
    static const QStringList pages = {QStringLiteral("现金"), QStringLiteral("网上银行"), QStringLiteral("支票支付")};
    // Both must match: the batch tag with another page name selects no claims.
    return m_opening.tag == kBatchTag && pages.contains(m_opening.pageName);
}

bool ClaimVoucherDocument::singleMode() const
{
    return m_opening.tag == QStringLiteral("支付确认清单") || m_opening.tag == QStringLiteral("报销单");
}

Outcome ClaimVoucherDocument::prepare()
{
    m_claimIds.clear();
    // Dropping the stored vouchers makes the next drawing read the database again, so a repeated
    // preparation shows current data.
    m_vouchers.reset();
    m_current = 0;
    // Single mode yields exactly one id, even from a text without a number. That asks for claim 0
    // and does not count as an empty list.
    if (batchMode())
        m_claimIds = m_opening.markedClaims;
    else if (singleMode())
        m_claimIds = {leadingNumber(m_opening.claimIdText)};
    if (m_claimIds.isEmpty()) {
        // Nothing marked stays unprepared; a tag that names no claims shows the bare layout.
        m_prepared = !batchMode();
        return Outcome::done();
    }
    // Positions count from 1 and 0 means no claim, so drawCurrent subtracts 1 for the list index.
    m_current = 1;
    const Outcome drawn = drawCurrent();
    m_prepared = drawn.isDone();
    return drawn;
}

Outcome ClaimVoucherDocument::move(SheetNavigation::Move move)
{
    const auto next = SheetNavigation::target(move, m_current, claimCount());
    if (!next)
        return Outcome::done();
    // The position moves before the drawing. If the claim is refused, the counter already names it
    // and a further move starts from there.
    m_current = *next;
    return drawCurrent();
}

QString ClaimVoucherDocument::counterText() const
{
    return QStringLiteral("第 %1 张 共 %2 张").arg(m_current).arg(claimCount());
}

Outcome ClaimVoucherDocument::drawCurrent()
{
    const Outcome drawn = outcomeOf([&] { return drawClaim(m_claimIds[m_current - 1]); });
    m_drawn = drawn.isDone();
    // Under the counter of a claim that could not be drawn stands no other claim's voucher, nor half of one.
    if (!m_drawn)
        m_page.clearDrawing();
    return drawn;
}

// Every claim of the opening at once, when the first is drawn: moving on reads nothing more.
void ClaimVoucherDocument::readClaims()
{
    const auto headers = ClaimVouchers::headersOf(m_connection, m_claimIds);
    const auto attachments = ClaimVouchers::attachmentsOf(m_connection, m_claimIds);
    const auto lines = ClaimVouchers::linesOf(m_connection, m_claimIds);
    const auto entries = ClaimVouchers::approvalEntriesOf(m_connection, m_claimIds);
    QHash<qint64, ClaimVoucher> vouchers;
    // Only claims with a header get a voucher; drawClaim refuses the others as not found. A claim
    // without attachments, lines or approval entries gets empty values for them.
    for (auto header = headers.cbegin(); header != headers.cend(); ++header) {
        const qint64 id = header.key();
        vouchers.insert(id, {header.value(), attachments.value(id), lines.lines.value(id), entries.value(id)});
    }
    // Stored only after all four reads have succeeded. If one throws, m_vouchers stays unset and
    // the next drawing tries again.
    m_vouchers = std::move(vouchers);
    m_unheld = lines.unheld;
}

Outcome ClaimVoucherDocument::drawClaim(qint64 claimId)
{
    if (!m_vouchers)
        readClaims();
    const auto found = m_vouchers->constFind(claimId);
    if (found == m_vouchers->cend()) {
        return Outcome::refused(QStringLiteral("没有找到这张报销单，凭证无法显示。"), Dialogs::Icon::Information,
                                QStringLiteral("系统提示"));
    }
    const ClaimVoucher &voucher = found.value();
    try {
        // Thrown inside the try so that claims listed in m_unheld get the same message as those
        // whose totals overflow.
        if (m_unheld.contains(claimId))
            throw MoneyOverflow();
        // The totals are discarded here; the call serves to find an overflow before anything is
        // drawn.
        ClaimVouchers::totalsOf(voucher.lines);
    } catch (const MoneyOverflow &) {
        return Outcome::refused(MoneyOverflow::messageFor(QStringLiteral("报销单"), voucher.header.claimNumber, claimId,
                                                          QStringLiteral("凭证无法显示")),
                                Dialogs::Icon::Information, QStringLiteral("系统提示"));
    }
    // A voucher with more lines than the layout has rows is refused whole, before drawing starts.
    if (Outcome fits = VoucherDrawing::fitRows(int(voucher.lines.size()), VoucherDrawing::detailRows(m_page.layout));
        !fits.isDone())
        return fits;
    // An opening tagged 报销单 draws its voucher without the attachment icon.
    const bool icon = m_opening.tag == kBatchTag || m_opening.tag == QStringLiteral("支付确认清单");
    ClaimVoucherDrawing::draw(m_page, voucher, icon);
    if (icon && voucher.attachments.count != 0)
        m_attachmentLineId = voucher.attachments.firstLineId;
    return Outcome::done();
}

Outcome ClaimVoucherDocument::canPrint() const
{
    if (m_current == 0 || m_drawn)
        return Outcome::done(); // no claim at all prints the bare layout
    return Outcome::refused(QStringLiteral("这张报销单的凭证没有显示出来，不能打印。"), Dialogs::Icon::Information,
                            QStringLiteral("系统提示"));
}
