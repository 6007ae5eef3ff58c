#pragma once

#include "ClaimLists.h"
#include "session/core/Outcome.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class Connection;

// What the cashier confirms on a page, taken as values when "支付确认" is pressed:
// nothing clicked afterwards changes it.
struct PaymentOrder
{
    PaymentPage page = PaymentPage::Cash;
    QList<ClaimRow> claims;  // those marked for payment, in list order
    QString counterAccount;  // the chosen package account: code, a blank, name
    QDateTime paymentDate;   // the page's payment-date picker
    QString confirmer;       // the signed-in user's name
};

namespace PaymentConfirmation {

struct Result
{
    Outcome outcome = Outcome::done();
    QString slipNumber; // when done
    // When done but the program folder cannot take the payment's file now: what to tell the user,
    // who writes it with the page's file button once the folder is mended.
    QString fileNote;
};

// Checks the order, calls `beforeWriting` once the checks pass, then writes one
// payment slip: the slip, a line per claim, the payment stamp on each claim and on
// the claims its cost-sharing generated, and the slip number on its contract
// payments. All or nothing: a claim that is no longer payable, or any database
// failure, undoes everything and comes back refused with the text to show. The payment's file is
// written later, by the page's own button; the folder that takes it is made now, and one that
// cannot take it is said in `fileNote`, the payment stored all the same.
Result confirm(Connection &connection, const PaymentOrder &order, const std::function<void()> &beforeWriting = {});

} // namespace PaymentConfirmation
