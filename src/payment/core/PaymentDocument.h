#pragma once

#include "ClaimDetails.h"
#include "ClaimLists.h"
#include "PaymentConfirmation.h"
#include "PaymentFiles.h"
#include "common/core/CounterAccounts.h"
#include "common/core/DepartmentTree.h"
#include "rows/Rows.h"
#include "session/core/Outcome.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Connection;

// The lines of the claim the detail panel shows, with the claim they belong to.
struct ClaimDetail
{
    PaymentPage page = PaymentPage::Cash;
    ClaimRow claim;
    QList<ClaimDetailLine> lines;
};

// What the cashier's payment window works on, without its widgets: the department
// choice, each page's claims with their marks and totals, the counter-account
// choice, and the operations on them.
class PaymentDocument
{
public:
    struct Page
    {
        Rows<ClaimRow> claims;              // list order; the grid shows claim i in row i + 1
        std::optional<Money> unpaidTotal;   // once listed
        Money runningTotal;                 // of the claims marked for payment
        QString lastSlip;                   // of the page's latest confirmation, for its payment file
        qint64 chosenClaim = 0;             // of the last row clicked since the listing: what a return sends back
    };

    explicit PaymentDocument(Connection &connection);
    // On the program's connection.
    PaymentDocument();
    // Opens the connection afresh before a read that must see what others wrote since.
    void reopenConnection();

    // Department choice and cut-off date of the lists.
    void chooseDepartment(const QString &code);
    void chooseAllDepartments(bool all);
    void setCutOff(const QDate &day);
    // The moment the window opened. Its pickers keep that time of day, which a payment and every
    // payment file carry with the day picked.
    void setOpenedAt(const QDateTime &moment) { m_openedAt = moment; }
    QDateTime atOpeningTime(const QDate &day) const { return QDateTime(day, m_openedAt.time()); }
    bool departmentChosen() const;
    // The current departments, for the tree. Throws DbError.
    QList<DepartmentTree::Row> departments();

    const Page &page(PaymentPage kind) const;
    // Replaces a page's claims as a listing does: the unpaid total from them, nothing chosen.
    void setClaims(PaymentPage kind, const QList<ClaimRow> &claims);
    // The refresh lists every page, for a chosen department only.
    Outcome canRefresh() const;
    // Lists a page's claims afresh, marks off. A list that fails leaves the page empty.
    Outcome listPage(PaymentPage kind);
    // Every page's total back to "0.00".
    void clearRunningTotals();

    // The pay mark of claim `index`, and the page's running total with it.
    Outcome toggleMark(PaymentPage kind, int index);
    void togglePrintMark(PaymentPage kind, int index);
    void chooseClaim(PaymentPage kind, int index);
    // What the voucher print window prints: the claims marked for printing, in list order.
    QList<ClaimRow> markedForPrinting(PaymentPage kind) const;

    // The counter-accounts a page offers: cash accounts on the cash page, bank accounts elsewhere.
    static QString counterAccountCategory(PaymentPage kind);
    // Lists them with none chosen, as a page switch and a refresh do; with `keepChoice` (the
    // accounts' panel closed on the same page) the account chosen stays chosen while the list
    // still holds it.
    Outcome listCounterAccounts(const QString &category, bool keepChoice = false);
    const QList<CounterAccounts::Account> &counterAccounts() const { return m_counterAccounts; }
    void chooseCounterAccount(const QString &itemText) { m_counterAccount = itemText; }
    const QString &counterAccount() const { return m_counterAccount; }

    // Confirmation: the order is a copy of the marks taken when the button is pressed.
    PaymentOrder paymentOrder(PaymentPage kind, const QDateTime &paymentDate, const QString &confirmer) const;
    // What a confirmation did: the slip it wrote, none when it was refused or failed; after a
    // written slip, the outcome is the re-listing's.
    struct Confirmation
    {
        Outcome outcome = Outcome::done();
        QString slipNumber;
        QString fileNote; // the slip stored, but its file cannot be written yet: why, and how later
    };
    Confirmation confirmPayment(const PaymentOrder &order, const std::function<void()> &beforeWriting = {});
    // The payment file of the page's latest confirmation; nothing before one.
    PaymentFiles::Written writePaymentFile(PaymentPage kind, const QDateTime &stamp, const PaymentFiles::Desktop &desktop);

    // Voucher numbering: the ids are taken before the question is asked.
    QList<qint64> claimsToNumber(PaymentPage kind) const;
    Outcome numberVouchers(PaymentPage kind, const QList<qint64> &claimIds, const QDate &today);
    // The list positions of the claims with these ids, in list order; ids not listed are passed over.
    QList<int> indexesOf(PaymentPage kind, const QList<qint64> &claimIds) const;

    // Cashier return of the chosen claim.
    Outcome canReturnClaim(PaymentPage kind) const;
    // The 报销单编号 of the claim a return sends back, for its panel; empty while none is chosen.
    QString chosenClaimNumber(PaymentPage kind) const;
    Outcome returnClaim(PaymentPage kind, qint64 claimId, const QString &reason, const QString &cashier);

    // The detail panel's claim.
    Outcome loadClaimDetail(PaymentPage kind, int index);
    const ClaimDetail &claimDetail() const { return m_detail; }

private:
    Page &pageOf(PaymentPage kind);
    void clearClaims(PaymentPage kind);
    int indexOf(PaymentPage kind, qint64 claimId) const;

    Connection &m_connection;
    bool m_allDepartments = false;
    QString m_departmentCode;
    QDate m_cutOff;
    QDateTime m_openedAt;
    Page m_pages[3];
    QList<CounterAccounts::Account> m_counterAccounts;
    QString m_counterAccount;
    ClaimDetail m_detail;
};
