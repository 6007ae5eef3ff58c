#pragma once

#include "income/core/IncomeAuditDocument.h"
#include "income/core/ReceiptSheet.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The chosen voucher: its heading, seven of its lines a page with the page's
// sums, the page bar, and the package counter-account to approve it with.
class IncomeVoucherPanel : public QWidget
{
public:
    explicit IncomeVoucherPanel(QWidget *parent);

    // Called with the turn of the page button pressed.
    std::function<void(IncomeAuditDocument::PageTurn)> onTurn;

    // Empty lines with zero sums, page 0 of 0, neither kind nor audit state.
    void clear();
    void showHeading(const ReceiptInputs &captions);
    // The voucher's kind and, when it has one, its audit state.
    void showState(const IncomeVouchers::Header &header);
    void hideAuditState();
    void showPage(const VoucherPages::Page &page, int number, int count);
    void enablePaging();
    void showCounterAccounts(const QList<CounterAccounts::Account> &accounts);
    // Empty while none is chosen.
    QString chosenCounterAccount() const;
    // Where a refusal for want of an account sends the user.
    void focusCounterAccount();
    // Keeps the page bar at the panel's foot, as wide as the panel.
    void layoutPageBar();

private:
    void buildHeading();
    void buildLines();
    void buildPageBar();

    QLabel *numberLabel; // Label5(0)
    QLabel *voucherDateLabel; // Label5(1)
    QLabel *departmentLabel; // Label5(2)
    QLabel *receiptMethodLabel; // Label5(3)
    QLabel *submittedLabel; // Label5(4)
    QLabel *attachmentsLabel; // Label5(5)
    QLabel *kindLabel; // Label10
    QLabel *auditStateLabel; // Label9
    QLabel *makerLabel; // Label4
    QLineEdit *summaryEdits[7]; // Text1(k)
    QLineEdit *accountCodeEdits[7]; // Text2(k)
    QLineEdit *accountNameEdits[7]; // Text3(k)
    QLineEdit *debitEdits[7]; // Text4(k)
    QLineEdit *creditEdits[7]; // Text5(k)
    QLineEdit *capitalsEdit; // Text1(7)
    QLineEdit *debitSumEdit; // Text4(7)
    QLineEdit *creditSumEdit; // Text5(7)
    QLabel *creditTotalLabel; // Label6(0)
    QLabel *debitTotalLabel; // Label6(1)
    QLabel *counterAccountLabel; // Label11
    QComboBox *counterAccountCombo; // Combo1
    QWidget *pageBar; // Picture3
    QPushButton *pageButtons[4]; // Command1(i): "<<", "<", ">", ">>"
    QLabel *pageCounterLabel; // Label3
};

// The heading's captions of the voucher the document shows, as the panel shows
// them; the receipt print prints them as they stand.
ReceiptInputs voucherHeading(const IncomeAuditDocument &document);
