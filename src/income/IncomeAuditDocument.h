#pragma once

#include "IncomeVouchers.h"
#include "VoucherPages.h"
#include "common/CounterAccounts.h"
#include "session/Outcome.h"

#include <optional>

class Connection;

// What the income voucher audit works on, without widgets: the mode and date
// range of the tree, the voucher on display in pages, its attached bills, and
// the decision on it. Reads throw DbError; decisions return an Outcome.
class IncomeAuditDocument
{
public:
    enum class Mode { Pending, Query };
    enum class PageTurn { First, Previous, Next, Last };

    // The voucher on display. Approve and reject act on it, never on the tree's current item.
    struct Shown
    {
        int id = 0;
        QString number;
        QString department;
        IncomeVouchers::Header header;
        QList<VoucherPages::Page> pages;
        int page = 1;
        bool fromQuery = false; // a decided voucher found by the query may be decided again
    };

    explicit IncomeAuditDocument(Connection &connection);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }
    void setRange(const IncomeVouchers::DateRange &range) { m_range = range; }
    // Refused while the range ends before it starts: it would list nothing.
    static Outcome checkRange(const IncomeVouchers::DateRange &range);

    // 获取项目: the departments the login post audits for; read once when the window loads.
    void 获取项目(const QString &postCode);
    const QStringList &managedDepartments() const { return m_managed; }

    // The tree of the current mode: department names, then a department's vouchers.
    QStringList departments();
    QList<IncomeVouchers::Listed> vouchersOf(const QString &departmentName);
    static QString nodeText(const IncomeVouchers::Listed &voucher, Mode mode);

    // Reads the voucher; nothing is on display when it has no line.
    void show(int id, const QString &number, const QString &department);
    void clear() { m_shown.reset(); }
    const std::optional<Shown> &shown() const { return m_shown; }
    // Neither void, nor rejected, nor uploaded.
    bool canDecide() const;
    void turnPage(PageTurn turn);
    const VoucherPages::Page &currentPage() const;
    Money debitTotal() const;
    Money creditTotal() const;

    // A bill's income as the list shows it: the shown amount less the shown tax, each rounded once.
    static Money shownIncome(const Money &amount, const Money &tax);
    // The attached bills of a voucher and how many bills they stand for.
    void readBills(int voucherId);
    const QList<IncomeVouchers::AttachedBill> &bills() const { return m_bills; }
    qint64 billCount() const;
    // The item lines of one attached bill, a run's items grouped.
    QList<IncomeVouchers::InvoiceItem> itemsOf(const QString &book, const QString &billText);

    // An attached bill with one of its items, amounts signed by the bill's state:
    // returned or exchanged bills count negative (or zero), pre-issued ones zero.
    struct ItemisedBill
    {
        IncomeVouchers::AttachedBill bill;
        QString item;
        QString summary;   // months joined
        Money amount;
        Money tax;
        bool showsReceipt = true; // not for a pre-issued bill
        bool firstOfBill = true;  // a run's amounts and its count go with its first item only
    };
    // The voucher's bills with their items, by issue date.
    QList<ItemisedBill> itemisedBills(int voucherId);

    // The package accounts offered for a receipt method: cash for "现金", else bank.
    QList<CounterAccounts::Account> counterAccounts(const QString &receiptMethod);

    // Refused with "请选择用友对应科目!" while no account is chosen.
    Outcome checkApproval(const QString &counterAccount) const;
    Outcome approve(const QString &counterAccount);
    // Marks the voucher rejected and releases its bills, all or nothing.
    Outcome reject();

private:
    Outcome nothingChanged() const;
    bool decidedElsewhere();
    Outcome decidedMeanwhile() const;

    Connection &m_connection;
    Mode m_mode = Mode::Pending;
    IncomeVouchers::DateRange m_range;
    QStringList m_managed;
    std::optional<Shown> m_shown;
    QList<IncomeVouchers::AttachedBill> m_bills;
};
