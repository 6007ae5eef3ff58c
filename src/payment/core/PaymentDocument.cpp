/*
 * Keeps the state of the payment pages in memory and changes it together with the database. A
 * listing fills a page's claims and unpaid total, marking moves the running total, and
 * confirmPayment() turns a copy of the marked claims into a slip and lists the page again. The
 * pages share one connection, one department choice with its cut-off date, and one counter-account
 * choice. Database work comes before the matching change in memory, so a refused return or
 * confirmation leaves the page's rows and totals alone. Choices are kept as claim ids and turned
 * into row positions only when needed, because listings and returns move rows.
 */
#include "PaymentDocument.h"

#include "CashierReturn.h"
#include "VoucherNumbering.h"
#include "base/ColumnLengths.h"
#include "session/core/DbConnection.h"

#include <QSet>

#include <utility>

namespace {

bool validIndex(const QList<ClaimRow> &claims, int index)
{
    return index >= 0 && index < claims.size();
}

Outcome listRefused(const QString &text)
{
    return Outcome::refused(text, Dialogs::Icon::Information, QStringLiteral("提示"));
}

} // namespace

// Only a reference is kept, so the connection must outlive this object.
PaymentDocument::PaymentDocument(Connection &connection)
    : m_connection(connection)
{
}

PaymentDocument::PaymentDocument() : PaymentDocument(DBConnection()) {}

void PaymentDocument::reopenConnection()
{
    m_connection.reopen(false);
}

void PaymentDocument::chooseDepartment(const QString &code)
{
    m_departmentCode = code;
}

void PaymentDocument::chooseAllDepartments(bool all)
{
    m_allDepartments = all;
}

void PaymentDocument::setCutOff(const QDate &day)
{
    m_cutOff = day;
}

bool PaymentDocument::departmentChosen() const
{
    // With all departments chosen the code may be empty, and a code chosen earlier stays stored
    // for when that choice is taken back.
    return m_allDepartments || !m_departmentCode.isEmpty();
}

QList<DepartmentTree::Row> PaymentDocument::departments()
{
    return DepartmentTree::readCurrent(m_connection, DepartmentTree::Order::ByDisplayPosition);
}

const PaymentDocument::Page &PaymentDocument::page(PaymentPage kind) const
{
    // The enum value is the array index, so PaymentPage must run from 0 and stay within the size
    // of m_pages.
    return m_pages[int(kind)];
}

PaymentDocument::Page &PaymentDocument::pageOf(PaymentPage kind)
{
    return m_pages[int(kind)];
}

// Gives -1 when the id is not listed; callers test for that before they use the position.
int PaymentDocument::indexOf(PaymentPage kind, qint64 claimId) const
{
    const QList<ClaimRow> &claims = page(kind).claims;
    for (int i = 0; i < claims.size(); ++i) {
        if (claims[i].id == claimId)
            return i;
    }
    return -1;
}

void PaymentDocument::setClaims(PaymentPage kind, const QList<ClaimRow> &claims)
{
    // The total first: claims whose total cannot be held are not taken.
    Money total;
    // An overflow here throws before the page is touched, so its old claims and total stay
    // together.
    for (const ClaimRow &claim : claims)
        total += claim.amount;
    Page &p = pageOf(kind);
    p.claims.assign(claims);
    p.unpaidTotal = total;
    // The running total is not reset here although the rows are new; clearRunningTotals() or
    // confirmPayment() does that as a separate step.
    p.chosenClaim = 0;
}

void PaymentDocument::clearClaims(PaymentPage kind)
{
    Page &p = pageOf(kind);
    p.claims.clear();
    // Empty rather than zero, so a page without a listing differs from one whose claims add up to
    // nothing.
    p.unpaidTotal.reset();
    p.chosenClaim = 0;
}

Outcome PaymentDocument::canRefresh() const
{
    if (!departmentChosen())
        return Outcome::refused(QStringLiteral("请选择部门！"), Dialogs::Icon::Information, QStringLiteral("系统提示"));
    return Outcome::done();
}

Outcome PaymentDocument::listPage(PaymentPage kind)
{
    // Checked before the page is cleared, so a missing department leaves the current list
    // standing.
    if (!departmentChosen())
        return Outcome::refused(QStringLiteral("请选择部门"), Dialogs::Icon::Warning);
    // A list that cannot be read shows nothing, never the one before as if it were current.
    clearClaims(kind);
    return outcomeOf([&] {
        QList<ClaimRow> claims;
        try {
            claims = ClaimLists::read(m_connection, {kind, m_allDepartments, m_departmentCode, m_cutOff});
        } catch (const ClaimLists::AmountOverflow &claim) {
            // One claim's own amount is out of range here, so the message can name that claim. The
            // catch further down is for amounts that fit singly but not as a sum, where no single
            // claim is at fault.
            return listRefused(MoneyOverflow::messageFor(QStringLiteral("报销单"), claim.number, claim.id,
                                                         QStringLiteral("支付列表不能显示")));
        }
        try {
            setClaims(kind, claims);
        } catch (const MoneyOverflow &) {
            return listRefused(QStringLiteral("本页报销单的合计金额超出允许的范围，支付列表不能显示，请先核对各报销单的金额！"));
        }
        return Outcome::done();
    });
}

void PaymentDocument::clearRunningTotals()
{
    for (Page &p : m_pages)
        p.runningTotal = Money();
}

Outcome PaymentDocument::toggleMark(PaymentPage kind, int index)
{
    Page &p = pageOf(kind);
    if (!validIndex(p.claims, index))
        return Outcome::done();
    const ClaimRow &claim = p.claims.at(index);
    // Slip lines find their claims by voucher number, so every page pays only numbered claims.
    if (claim.voucherNumber.isEmpty() && !claim.payMark)
        return Outcome::refused(QStringLiteral("凭证未打印，不能做支付处理"));
    // The total first: a mark whose total would leave Money's range is refused and stays as it was.
    return outcomeOf([&] {
        // The mark still holds its old value here and decides the sign: with a running total of
        // 500.00, a marked claim of 200.00 brings it to 300.00, an unmarked one to 700.00.
        p.runningTotal += claim.payMark ? -claim.amount : claim.amount;
        p.claims.edit(index, [](ClaimRow &c) { c.payMark = !c.payMark; });
        return Outcome::done();
    });
}

void PaymentDocument::togglePrintMark(PaymentPage kind, int index)
{
    Page &p = pageOf(kind);
    p.claims.edit(index, [](ClaimRow &c) { c.printMark = !c.printMark; });
}

void PaymentDocument::chooseClaim(PaymentPage kind, int index)
{
    Page &p = pageOf(kind);
    // A position outside the list keeps the earlier choice.
    if (validIndex(p.claims, index))
        p.chosenClaim = p.claims[index].id;
}

QList<ClaimRow> PaymentDocument::markedForPrinting(PaymentPage kind) const
{
    QList<ClaimRow> marked;
    for (const ClaimRow &claim : page(kind).claims) {
        if (claim.printMark)
            marked.append(claim);
    }
    return marked;
}

QString PaymentDocument::counterAccountCategory(PaymentPage kind)
{
    return kind == PaymentPage::Cash ? QStringLiteral("现金") : QStringLiteral("银行存款");
}

Outcome PaymentDocument::listCounterAccounts(const QString &category, bool keepChoice)
{
    // The old choice is set aside and the member emptied before the read, so a failed read leaves
    // neither accounts nor a choice that belongs to no list.
    const QString chosen = keepChoice ? std::exchange(m_counterAccount, QString()) : QString();
    m_counterAccount.clear();
    m_counterAccounts.clear();
    return outcomeOf([&] {
        m_counterAccounts = CounterAccounts::ofCategory(m_connection, category);
        for (const CounterAccounts::Account &account : std::as_const(m_counterAccounts)) {
            // Accounts are matched by their full item text, so one whose text has changed counts
            // as gone and the choice stays empty.
            if (account.itemText() == chosen)
                m_counterAccount = chosen;
        }
        return Outcome::done();
    });
}

PaymentOrder PaymentDocument::paymentOrder(PaymentPage kind, const QDateTime &paymentDate, const QString &confirmer) const
{
    // The counter-account may still be empty here; PaymentConfirmation::confirm() refuses such an
    // order.
    PaymentOrder order{kind, {}, m_counterAccount, paymentDate, confirmer};
    for (const ClaimRow &claim : page(kind).claims) {
        if (claim.payMark)
            order.claims.append(claim);
    }
    return order;
}

PaymentDocument::Confirmation PaymentDocument::confirmPayment(const PaymentOrder &order,
                                                             const std::function<void()> &beforeWriting)
{
    const PaymentConfirmation::Result result = PaymentConfirmation::confirm(m_connection, order, beforeWriting);
    if (!result.outcome.isDone())
        return {result.outcome, {}, {}}; // marks and running total stay as they were
    Page &p = pageOf(order.page);
    // Recorded before the listing, so the payment file can still be written for this slip when the
    // listing fails.
    p.lastSlip = result.slipNumber;
    const Outcome listed = listPage(order.page);
    // Zeroed even if the listing failed, since the marked rows are gone either way.
    p.runningTotal = Money();
    // The outcome can be a refusal although the payment is stored; a filled slip number is what
    // tells that it was paid.
    return {listed, result.slipNumber, result.fileNote};
}

PaymentFiles::Written PaymentDocument::writePaymentFile(PaymentPage kind, const QDateTime &stamp,
                                                        const PaymentFiles::Desktop &desktop)
{
    return PaymentFiles::latestSlipFile(m_connection, kind, page(kind).lastSlip, stamp, desktop);
}

QList<qint64> PaymentDocument::claimsToNumber(PaymentPage kind) const
{
    return VoucherNumbering::claimsToNumber(page(kind).claims);
}

Outcome PaymentDocument::numberVouchers(PaymentPage kind, const QList<qint64> &claimIds, const QDate &today)
{
    const VoucherNumbering::Result result = VoucherNumbering::number(m_connection, claimIds, today);
    // Only after the commit, so a row never shows a number that was rolled back.
    pageOf(kind).claims.editEach([&result](ClaimRow &claim) {
        const auto number = result.numbers.constFind(claim.id);
        // Claims that got no number keep their row as it is; returning false reports it unchanged.
        if (number == result.numbers.cend())
            return false;
        claim.voucherNumber = *number;
        return true;
    });
    return result.outcome;
}

QList<int> PaymentDocument::indexesOf(PaymentPage kind, const QList<qint64> &claimIds) const
{
    // A set, so a print of thousands of claims stays one pass over the list.
    const QSet<qint64> wanted(claimIds.cbegin(), claimIds.cend());
    const QList<ClaimRow> &claims = page(kind).claims;
    QList<int> indexes;
    for (int i = 0; i < claims.size(); ++i) {
        if (wanted.contains(claims[i].id))
            indexes.append(i);
    }
    return indexes;
}

Outcome PaymentDocument::canReturnClaim(PaymentPage kind) const
{
    // Only a claim the user chose is returned, never the row a listing left current.
    if (page(kind).chosenClaim == 0)
        return Outcome::refused(QStringLiteral("请先在列表中选择要退回的报销单"), Dialogs::Icon::Information);
    return Outcome::done();
}

QString PaymentDocument::chosenClaimNumber(PaymentPage kind) const
{
    const int index = indexOf(kind, page(kind).chosenClaim);
    return index < 0 ? QString() : page(kind).claims[index].number;
}

Outcome PaymentDocument::returnClaim(PaymentPage kind, qint64 claimId, const QString &reason, const QString &cashier)
{
    if (reason.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("请输入退回原因"));
    // Looked up before the database is written, so a claim that has left the list is never
    // stamped. The position stays good until the row is taken out below.
    const int index = indexOf(kind, claimId);
    if (index < 0) {
        return Outcome::refused(QStringLiteral("要退回的报销单已不在列表中，请刷新后重新选择"),
                                Dialogs::Icon::Information);
    }
    return outcomeOf([&] {
        ColumnLengths::check(u"报销单表", u"出纳退回原因", reason, QStringLiteral("退回原因"));
        // A false result means the claim could not be returned any more; the row stays until the
        // user refreshes.
        if (!CashierReturn::stamp(m_connection, claimId, reason, cashier, QDate::currentDate())) {
            return Outcome::refused(QStringLiteral("该报销单已经支付或已被退回，不能退回。请刷新列表。"),
                                    Dialogs::Icon::Information);
        }
        // A returned claim no longer counts in the page's totals.
        Page &p = pageOf(kind);
        // Taken by value, because the mark and amount are still needed after the row has left the
        // list.
        const ClaimRow claim = p.claims.takeAt(index);
        // Only a marked claim was in the running total. Returning a marked 200.00 from totals of
        // 1000.00 unpaid and 500.00 running leaves 800.00 and 300.00; unmarked, the running total
        // stays 500.00.
        if (claim.payMark)
            p.runningTotal -= claim.amount;
        if (p.unpaidTotal)
            *p.unpaidTotal -= claim.amount;
        p.chosenClaim = 0;
        return Outcome::done();
    });
}

Outcome PaymentDocument::loadClaimDetail(PaymentPage kind, int index)
{
    const QList<ClaimRow> &claims = page(kind).claims;
    if (!validIndex(claims, index))
        return Outcome::done();
    return outcomeOf([&] {
        // The lines are read before the assignment, so a failed read keeps the previous detail
        // whole. The claim is a copy and does not follow later changes to its row.
        m_detail = {kind, claims[index], ClaimDetails::linesOf(m_connection, claims[index].id)};
        return Outcome::done();
    });
}
