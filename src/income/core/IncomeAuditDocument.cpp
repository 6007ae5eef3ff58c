/*
 * Carries the audit of income vouchers from the department tree to the decision. The mode selects
 * which reads fill the tree; show() then puts one voucher on display, and approve() and reject()
 * act on that one alone. Attached bills come in two layouts, plain or one row per item, and the
 * list accessors follow whichever was read last. A decision runs in one transaction that first
 * compares the stored decision with the one shown, and the voucher leaves the display only after
 * the commit.
 */
#include "IncomeAuditDocument.h"

#include "BillNumberText.h"
#include "CompactMonths.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"

IncomeAuditDocument::IncomeAuditDocument(Connection &connection)
    : m_connection(connection)
{
}

IncomeAuditDocument::IncomeAuditDocument() : IncomeAuditDocument(DBConnection()) {}

void IncomeAuditDocument::loadManagedDepartments(const QString &postCode)
{
    m_managed = IncomeVouchers::auditedDepartments(m_connection, postCode);
}

QStringList IncomeAuditDocument::departmentNamesContaining(const QString &text) const
{
    return IncomeVouchers::departmentNamesContaining(m_connection, text);
}

void IncomeAuditDocument::reopenConnection()
{
    m_connection.reopen(false);
}

Outcome IncomeAuditDocument::checkRange(const IncomeVouchers::DateRange &range)
{
    if (range.from > range.to)
        return Outcome::refused(QStringLiteral("提交日期范围的开始日期晚于结束日期，请重新选择日期范围！"),
                                Dialogs::Icon::Information, QStringLiteral("系统提示"));
    return Outcome::done();
}

Outcome IncomeAuditDocument::nothingListedFor(const QString &departmentName) const
{
    const QString text = m_mode == Mode::Pending ? QStringLiteral("部门“%1”没有待审核的收入凭证。")
                                                 : QStringLiteral("部门“%1”在所选提交日期范围内没有收入凭证。");
    return Outcome::refused(text.arg(departmentName), Dialogs::Icon::Information, QStringLiteral("系统提示"));
}

QStringList IncomeAuditDocument::departments()
{
    // Emptied in both modes, so vouchers held from an earlier pending tree are not handed out
    // after the tree is built again.
    m_pendingByName.clear();
    if (m_mode == Mode::Query)
        return IncomeVouchers::submittedDepartments(m_connection, m_range);
    // One statement for the whole tree, not one per department opened: the names come in the
    // order it returns them, each name's vouchers together.
    QStringList names;
    QList<IncomeVouchers::Listed> *department = nullptr;
    for (IncomeVouchers::Listed &voucher : IncomeVouchers::everyPendingVoucher(m_connection)) {
        // The pointer into the hash is fetched again at each change of name, because inserting
        // another name may move the stored lists. If a name returns after a different one, names
        // keeps its first place and the vouchers join the list already begun.
        if (!department || names.constLast() != voucher.department) {
            if (!m_pendingByName.contains(voucher.department)) // met again after a lookalike name
                names.append(voucher.department);
            department = &m_pendingByName[voucher.department];
        }
        department->append(std::move(voucher));
    }
    m_pendingByName.remove(QString()); // a department without a name is matched by nothing
    // The collected names may now hold several spellings of what the engine takes for one name, so
    // the list is read again. Names that were not dropped keep their held vouchers.
    if (dropLookalikeNames())
        return IncomeVouchers::pendingDepartments(m_connection);
    return names;
}

// The engines match a name regardless of trailing blanks and letter case: names that differ only
// so are read per department and listed by the engine's own distinct read. True when there were any.
bool IncomeAuditDocument::dropLookalikeNames()
{
    // The key is the name without trailing blanks and case-folded: "Sales" and "SALES " both
    // become "sales". Both are then dropped, and vouchersOf, finding neither held, asks the
    // database with the engine's own matching.
    QHash<QString, QStringList> byLooks;
    for (auto it = m_pendingByName.cbegin(); it != m_pendingByName.cend(); ++it) {
        QString looks = it.key();
        while (looks.endsWith(u' '))
            looks.chop(1);
        byLooks[looks.toCaseFolded()].append(it.key());
    }
    bool dropped = false;
    for (const QStringList &names : std::as_const(byLooks)) {
        if (names.size() > 1) {
            for (const QString &name : names)
                m_pendingByName.remove(name);
            dropped = true;
        }
    }
    return dropped;
}

QList<IncomeVouchers::Listed> IncomeAuditDocument::vouchersOf(const QString &departmentName)
{
    if (m_mode == Mode::Query)
        return IncomeVouchers::submittedVouchers(m_connection, departmentName, m_range);
    if (auto held = m_pendingByName.find(departmentName); held != m_pendingByName.end()) {
        // The list has to be moved out before the erase, which destroys the entry and invalidates
        // the iterator.
        QList<IncomeVouchers::Listed> vouchers = std::move(*held);
        m_pendingByName.erase(held);
        return vouchers;
    }
    return IncomeVouchers::pendingVouchers(m_connection, departmentName);
}

// The mode has to be the one the voucher was read in: the pending reads fill only the amount, the
// query read only the decision date and flag.
QString IncomeAuditDocument::nodeText(const IncomeVouchers::Listed &voucher, Mode mode)
{
    QString state;
    if (mode == Mode::Pending) {
        state = voucher.amount ? voucher.amount->toString(2) : QString();
    } else if (!voucher.decided.isValid()) {
        state = QStringLiteral("已交审未审批");
    } else {
        // A decided voucher whose approval flag is missing is shown as not approved.
        state = QStringLiteral("审批日期：") + voucher.decided.toString(QStringLiteral("yyyy-MM-dd")) + u' '
                + (voucher.approved.value_or(false) ? QStringLiteral("审批通过") : QStringLiteral("审批未通过"));
    }
    return voucher.number + QStringLiteral(" 【") + state + QStringLiteral("】");
}

void IncomeAuditDocument::show(int id, const QString &number, const QString &department)
{
    // Reset before the read, so that neither a missing voucher nor a read that throws leaves the
    // previous one on display, where a decision would act on it.
    m_shown.reset();
    const std::optional<IncomeVouchers::Voucher> voucher = IncomeVouchers::voucherWithLines(m_connection, id);
    if (!voucher)
        return;
    // The mode is kept with the voucher: switching the tree afterwards does not change whether
    // approve and reject may overwrite an earlier decision.
    m_shown = Shown{id, number, department, voucher->header, VoucherPages::cut(voucher->lines), 1,
                    m_mode == Mode::Query};
    // Every page's sums and the totals the window shows: beyond Money's range the voucher is not shown.
    try {
        // The results are dropped on purpose; the calls are made for the MoneyOverflow they may
        // throw.
        debitTotal();
        creditTotal();
    } catch (const MoneyOverflow &) {
        m_shown.reset();
        throw;
    }
}

void IncomeAuditDocument::clear()
{
    m_shown.reset();
    m_bills.clear();
    m_itemised.clear();
    m_billsLayout = BillsLayout::Bills;
    m_attachmentCount.reset();
    m_items.clear();
}

bool IncomeAuditDocument::canDecide() const
{
    if (!m_shown)
        return false;
    const IncomeVouchers::Header &h = m_shown->header;
    // An approved voucher is not stopped here, so until it is uploaded it can be decided again.
    // The comparison with false does not hold for a missing flag, so a decided voucher without one
    // is not taken as rejected.
    const bool rejected = h.decided.isValid() && h.approved == false;
    return !h.voided.isValid() && !rejected && !h.uploaded.isValid();
}

void IncomeAuditDocument::turnPage(PageTurn turn)
{
    if (!m_shown)
        return;
    // Pages count from 1, and each turn stays within 1 to count, which currentPage relies on when
    // it takes page - 1 as the index.
    int &p = m_shown->page;
    const int count = int(m_shown->pages.size());
    switch (turn) {
    case PageTurn::First: p = 1; break;
    case PageTurn::Previous: p = qMax(1, p - 1); break;
    case PageTurn::Next: p = qMin(count, p + 1); break;
    case PageTurn::Last: p = count; break;
    }
}

const VoucherPages::Page &IncomeAuditDocument::currentPage() const
{
    // Static because a reference is returned: the empty page has to outlive the call.
    static const VoucherPages::Page none;
    return m_shown ? m_shown->pages.at(m_shown->page - 1) : none;
}

Money IncomeAuditDocument::debitTotal() const
{
    Money sum;
    if (m_shown) {
        for (const VoucherPages::Page &page : m_shown->pages)
            sum += VoucherPages::debitSum(page);
    }
    return sum;
}

Money IncomeAuditDocument::creditTotal() const
{
    Money sum;
    if (m_shown) {
        for (const VoucherPages::Page &page : m_shown->pages)
            sum += VoucherPages::creditSum(page);
    }
    return sum;
}

Money IncomeAuditDocument::shownIncome(const Money &amount, const Money &tax)
{
    // Rounding comes before the subtraction so that the three shown figures agree. An amount of
    // 1.006 and a tax of 0.004 show as 1.01 and 0.00, and the income as 1.01; rounding the
    // difference 1.002 would show 1.00.
    return amount.rounded(2) - tax.rounded(2);
}

void IncomeAuditDocument::readBills(int voucherId)
{
    m_billsLayout = BillsLayout::Bills;
    // Emptied before the read, so that a read that throws leaves no bills of another voucher in
    // the list.
    m_bills.clear();
    m_bills = IncomeVouchers::attachedBills(m_connection, voucherId);
    // The count is replaced here, whereas readItemisedBills adds to it. With no bills the earlier
    // count stays.
    if (!m_bills.isEmpty())
        m_attachmentCount = billCount();
}

qint64 IncomeAuditDocument::billCount() const
{
    qint64 count = 0;
    for (const IncomeVouchers::AttachedBill &bill : m_bills)
        BillNumberText::parse(bill.billText).addBillsTo(count);
    return count;
}

QList<IncomeVouchers::InvoiceItem> IncomeAuditDocument::itemsOf(const QString &book, const QString &billText)
{
    const BillNumberText bill = BillNumberText::parse(billText);
    qint64 first = 0;
    qint64 last = 0;
    // A run with whole-number ends is read by range, and its remark plays no part in the search.
    if (bill.runBounds(&first, &last))
        return IncomeVouchers::itemsOfRun(m_connection, book, first, last);
    // Other runs are sought as one text, rebuilt without the remark and the blanks around the
    // ends: "A1 - A5(退票)" is looked up as "A1-A5".
    return IncomeVouchers::itemsOfBill(m_connection, book, bill.isRun() ? bill.number + u'-' + bill.last : bill.number);
}

void IncomeAuditDocument::readItems(int row)
{
    // The row belongs to the layout read last, so the items have to be read before another bills
    // read replaces the list.
    const IncomeVouchers::AttachedBill &bill = listedBill(row);
    m_items = itemsOf(bill.book, bill.billText);
}

IncomeAuditDocument::ItemSums IncomeAuditDocument::itemSums() const
{
    ItemSums sums;
    for (const IncomeVouchers::InvoiceItem &item : m_items) {
        sums.amount += item.amount.value_or(Money());
        sums.tax += item.tax.value_or(Money());
    }
    return sums;
}

namespace {

using ItemisedBill = IncomeAuditDocument::ItemisedBill;

// The items of one single bill, signed by the words of its bill text.
QList<ItemisedBill> singleBillItems(Connection &connection, const IncomeVouchers::AttachedBill &bill,
                                    const BillNumberText &number)
{
    const bool returned = bill.billText.contains(QStringLiteral("换票")) || bill.billText.contains(QStringLiteral("退票"));
    const bool preissued = bill.billText.contains(QStringLiteral("预开"));
    QList<ItemisedBill> rows;
    const QList<IncomeVouchers::InvoiceItem> items = IncomeVouchers::itemsOfBill(connection, bill.book, number.number);
    for (const IncomeVouchers::InvoiceItem &item : items) {
        // The last value marks only the first item's row as firstOfBill, by which
        // readItemisedBills counts a bill with several items once.
        ItemisedBill row{bill, item.item, joinSummaryMonths(item.summary), {}, {}, !preissued, rows.isEmpty()};
        const Money amount = item.amount.value_or(Money());
        const Money tax = item.tax.value_or(Money());
        // The returned words are tested first: a text that also says "预开" gets the negated
        // amounts, though its receipt day stays hidden. A bill that is only pre-issued keeps the
        // zero amounts the row began with.
        if (returned) {
            // When the bill itself stands at zero, its own amount and tax are shown instead of the
            // negated item lines.
            row.amount = bill.amount.isZero() ? bill.amount : -amount;
            row.tax = bill.amount.isZero() ? bill.tax : -tax;
        } else if (!preissued) {
            row.amount = amount;
            row.tax = tax;
        }
        rows.append(row);
    }
    return rows;
}

// One row per distinct item of a run; the run's own amounts go on the first of them, so the
// totals count the run once.
QList<ItemisedBill> runItems(Connection &connection, const IncomeVouchers::AttachedBill &bill, const BillNumberText &number)
{
    qint64 first = 0;
    qint64 last = 0;
    if (!number.runBounds(&first, &last))
        return {};
    // A run differs from a single bill here: the returned and exchanged words leave its amounts at
    // zero instead of negating them.
    const bool zeroed = bill.billText.contains(QStringLiteral("换票")) || bill.billText.contains(QStringLiteral("退票"))
                        || bill.billText.contains(QStringLiteral("预开"));
    QList<ItemisedBill> rows;
    for (const QString &name : IncomeVouchers::itemNamesOfRun(connection, bill.book, first, last)) {
        const bool firstItem = rows.isEmpty();
        ItemisedBill row{bill, name, QString(), {}, {}, !bill.billText.contains(QStringLiteral("预开")), firstItem};
        // Later items of the run keep zero amounts. A run of 500 with three items shows 500, 0 and
        // 0, so the totals row still gives 500.
        if (firstItem && !zeroed) {
            row.amount = bill.amount;
            row.tax = bill.tax;
        }
        rows.append(row);
    }
    return rows;
}

} // namespace

void IncomeAuditDocument::readItemisedBills(int voucherId)
{
    QList<ItemisedBill> rows;
    for (const IncomeVouchers::AttachedBill &bill : IncomeVouchers::attachedBills(m_connection, voucherId)) {
        const BillNumberText number = BillNumberText::parse(bill.billText);
        rows += number.isRun() ? runItems(m_connection, bill, number) : singleBillItems(m_connection, bill, number);
    }
    // Bills without an issue date come first, the others by ascending date. The sort has to be
    // stable: rows of one bill share a date and so stay together in the order they were read, as
    // do bills issued at the same time.
    std::stable_sort(rows.begin(), rows.end(), [](const ItemisedBill &a, const ItemisedBill &b) {
        return a.bill.issued.isValid() != b.bill.issued.isValid() ? !a.bill.issued.isValid()
                                                                  : a.bill.issued < b.bill.issued;
    });
    m_itemised = rows;
    m_billsLayout = BillsLayout::Itemised;
    // The layout has already changed by now, so an empty result shows an empty itemised list while
    // the attachment count stays as it was.
    if (rows.isEmpty())
        return;
    // Counting goes on from the present value: with 3 already counted, a listed run 101-105 makes
    // 8. clear() is what starts the count afresh.
    qint64 count = m_attachmentCount.value_or(0);
    for (const ItemisedBill &row : rows) {
        if (row.firstOfBill)
            BillNumberText::parse(row.bill.billText).addBillsTo(count);
    }
    m_attachmentCount = count;
}

int IncomeAuditDocument::listedBillCount() const
{
    return int(m_billsLayout == BillsLayout::Itemised ? m_itemised.size() : m_bills.size());
}

const IncomeVouchers::AttachedBill &IncomeAuditDocument::listedBill(int row) const
{
    // The row has to lie below listedBillCount(). The reference points into the list itself, so it
    // holds only until the next read or clear().
    return m_billsLayout == BillsLayout::Itemised ? m_itemised.at(row).bill : m_bills.at(row);
}

bool IncomeAuditDocument::showsReceipt(int row) const
{
    return m_billsLayout == BillsLayout::Bills || m_itemised.at(row).showsReceipt;
}

IncomeAuditDocument::BillSums IncomeAuditDocument::listedSums() const
{
    BillSums sums;
    // Each row is rounded before it is added, so the totals match the figures a reader would add
    // up from the list: two rows of 0.004 total 0.00, not 0.01.
    const auto add = [&sums](const Money &amount, const Money &tax) {
        sums.amount += amount.rounded(2);
        sums.tax += tax.rounded(2);
        sums.income += shownIncome(amount, tax);
    };
    if (m_billsLayout == BillsLayout::Itemised) {
        for (const ItemisedBill &row : m_itemised)
            add(row.amount, row.tax);
    } else {
        for (const IncomeVouchers::AttachedBill &bill : m_bills)
            add(bill.amount, bill.tax);
    }
    return sums;
}

QList<CounterAccounts::Account> IncomeAuditDocument::counterAccounts(const QString &receiptMethod)
{
    return CounterAccounts::ofCategory(m_connection, receiptMethod == QStringLiteral("现金")
                                                         ? QStringLiteral("现金")
                                                         : QStringLiteral("银行存款"));
}

Outcome IncomeAuditDocument::checkApproval(const QString &counterAccount) const
{
    if (counterAccount.isEmpty())
        return Outcome::refused(QStringLiteral("请选择用友对应科目!"), Dialogs::Icon::Information,
                                QStringLiteral("系统提示"));
    return Outcome::done();
}

Outcome IncomeAuditDocument::nothingChanged() const
{
    return Outcome::refused(QStringLiteral("该凭证已经审核或已经上传，本次操作没有更改任何数据！"),
                            Dialogs::Icon::Information, QStringLiteral("系统提示"));
}

// Another desk may have decided the voucher since it was shown here.
bool IncomeAuditDocument::decidedElsewhere()
{
    const IncomeVouchers::Decision shown{m_shown->header.decided, m_shown->header.approved};
    return IncomeVouchers::decisionOf(m_connection, m_shown->id) != shown;
}

Outcome IncomeAuditDocument::decidedMeanwhile() const
{
    return Outcome::refused(QStringLiteral("凭证%1已被其他用户审核，本次操作没有更改任何数据，请刷新后重新审核！")
                                .arg(m_shown->number),
                            Dialogs::Icon::Information, QStringLiteral("系统提示"));
}

Outcome IncomeAuditDocument::approve(const QString &counterAccount)
{
    if (!m_shown)
        return Outcome::done();
    const Outcome check = checkApproval(counterAccount);
    if (!check.isDone())
        return check;
    return outcomeOf([&] {
        Transaction transaction(m_connection);
        // Checked inside the transaction and ahead of the update. For a voucher from the query the
        // update does not require it to be undecided, so only this comparison notices a decision
        // made by someone else.
        if (decidedElsewhere())
            return decidedMeanwhile();
        const int changed = IncomeVouchers::approve(m_connection, m_shown->id, counterAccount,
                                                    QDateTime::currentDateTime(), !m_shown->fromQuery);
        // The update's own conditions can still match no row, for instance when the voucher has
        // been uploaded since it was shown.
        if (changed == 0)
            return nothingChanged();
        transaction.commit();
        // Cleared only after the commit, so after a refusal the voucher is still on display.
        m_shown.reset();
        return Outcome::done();
    });
}

Outcome IncomeAuditDocument::reject()
{
    if (!m_shown)
        return Outcome::done();
    return outcomeOf([&] {
        Transaction transaction(m_connection);
        if (decidedElsewhere())
            return decidedMeanwhile();
        // The number is read from the table, not taken from m_shown, which holds what the caller
        // passed to show(): the bills are released by matching this text.
        const std::optional<QString> number = IncomeVouchers::voucherNumber(m_connection, m_shown->id);
        // The order matters: a voucher that is gone has no number, and the rejection is then not
        // attempted.
        if (!number
            || IncomeVouchers::markRejected(m_connection, m_shown->id, QDate::currentDate(), !m_shown->fromQuery) == 0)
            return nothingChanged();
        // With an empty number the release would match bills by empty text rather than by this
        // voucher, so it is skipped; the rejection itself still stands.
        if (!number->isEmpty())
            IncomeVouchers::releaseBills(m_connection, *number);
        transaction.commit();
        m_shown.reset();
        return Outcome::done();
    });
}
