#pragma once

#include "IncomeVouchers.h"
#include "VoucherPages.h"
#include "common/core/CounterAccounts.h"
#include "session/core/Outcome.h"

#include <QHash>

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

    // The voucher node last clicked: its bills and its receipt print follow it, even
    // when it has no line to show.
    struct Chosen
    {
        int id = 0;
        QString number;
        QString department;
    };

    // Sums of a bills list as it shows its amounts, each to the cent.
    struct BillSums
    {
        Money amount;
        Money tax;
        Money income;
    };

    // Sums of a bill's items, a missing amount counting 0.
    struct ItemSums
    {
        Money amount;
        Money tax;
    };

    explicit IncomeAuditDocument(Connection &connection);
    // On the program's connection.
    IncomeAuditDocument();

    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }
    void setRange(const IncomeVouchers::DateRange &range) { m_range = range; }
    // Refused while the range ends before it starts: it would list nothing.
    static Outcome checkRange(const IncomeVouchers::DateRange &range);

    // The departments the login post audits for; read once when the window loads.
    void loadManagedDepartments(const QString &postCode); // 获取项目
    // The department names holding the text, for the search box.
    QStringList departmentNamesContaining(const QString &text) const;
    // Opens the connection afresh before a read that must see what others wrote since.
    void reopenConnection();
    const QStringList &managedDepartments() const { return m_managed; }

    // The tree of the current mode: department names, then a department's vouchers.
    // The pending tree is read whole with its departments; each department hands out
    // what was read once, then reads again when it is opened anew.
    QStringList departments();
    QList<IncomeVouchers::Listed> vouchersOf(const QString &departmentName);
    // Said of a department the search found that the tree does not hold: it has nothing listed.
    Outcome nothingListedFor(const QString &departmentName) const;
    static QString nodeText(const IncomeVouchers::Listed &voucher, Mode mode);

    void choose(const std::optional<Chosen> &voucher) { m_chosen = voucher; }
    const std::optional<Chosen> &chosen() const { return m_chosen; }

    // Reads the voucher; nothing is on display when it has no line.
    void show(int id, const QString &number, const QString &department);
    // Nothing on display, no bill or item listed, no attachment counted; the chosen voucher stays.
    void clear();
    const std::optional<Shown> &shown() const { return m_shown; }
    // Neither void, nor rejected, nor uploaded.
    bool canDecide() const;
    void turnPage(PageTurn turn);
    const VoucherPages::Page &currentPage() const;
    Money debitTotal() const;
    Money creditTotal() const;

    // A bill's income as the list shows it: the shown amount less the shown tax, each rounded once.
    static Money shownIncome(const Money &amount, const Money &tax);
    // The attached bills of a voucher and how many bills they stand for; listing
    // any sets the attachment count to it.
    void readBills(int voucherId);
    const QList<IncomeVouchers::AttachedBill> &bills() const { return m_bills; }
    qint64 billCount() const;
    // Nothing until a read lists a bill.
    std::optional<qint64> attachmentCount() const { return m_attachmentCount; }
    // The item lines of one attached bill, a run's items grouped.
    QList<IncomeVouchers::InvoiceItem> itemsOf(const QString &book, const QString &billText);
    // The items of the listed bill at `row`, kept for the invoice's list.
    void readItems(int row);
    const QList<IncomeVouchers::InvoiceItem> &items() const { return m_items; }
    ItemSums itemSums() const;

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
    // The voucher's bills with their items, by issue date; listing any adds the bills
    // they stand for to the attachment count.
    void readItemisedBills(int voucherId);
    const QList<ItemisedBill> &itemisedBills() const { return m_itemised; }

    // The rows of the list the last read filled: the bill behind each and whether its
    // receipt day shows, and the sums its totals row shows.
    int listedBillCount() const;
    const IncomeVouchers::AttachedBill &listedBill(int row) const;
    bool showsReceipt(int row) const;
    BillSums listedSums() const;

    // The package accounts offered for a receipt method: cash for "现金", else bank.
    QList<CounterAccounts::Account> counterAccounts(const QString &receiptMethod);

    // Refused with "请选择用友对应科目!" while no account is chosen.
    Outcome checkApproval(const QString &counterAccount) const;
    Outcome approve(const QString &counterAccount);
    // Marks the voucher rejected and releases its bills, all or nothing.
    Outcome reject();

private:
    // Which read last filled the attached-bills list.
    enum class BillsLayout { Bills, Itemised };

    bool dropLookalikeNames();

    Outcome nothingChanged() const;
    bool decidedElsewhere();
    Outcome decidedMeanwhile() const;

    Connection &m_connection;
    Mode m_mode = Mode::Pending;
    IncomeVouchers::DateRange m_range;
    QStringList m_managed;
    QHash<QString, QList<IncomeVouchers::Listed>> m_pendingByName; // read with the tree, not yet handed out
    std::optional<Chosen> m_chosen;
    std::optional<Shown> m_shown;
    QList<IncomeVouchers::AttachedBill> m_bills;
    QList<ItemisedBill> m_itemised;
    BillsLayout m_billsLayout = BillsLayout::Bills;
    std::optional<qint64> m_attachmentCount;
    QList<IncomeVouchers::InvoiceItem> m_items;
};
