#pragma once

#include "PaymentPage.h"

#include <QDateTime>
#include <QString>

#include <functional>

class FlexGrid;
class QWidget;

// What a page of the payment window hands over when the cashier presses "支付确认".
struct PaymentRequest
{
    PaymentPage page = PaymentPage::Cash;
    FlexGrid *grid = nullptr;            // the page's claims with their pay marks
    QString counterAccount;              // the chosen package account: code, a blank, name
    QDateTime paymentDate;               // the page's payment-date picker
    QString confirmer;                   // the signed-in user's name
    std::function<void()> showWaitPanel; // called once the checks pass, before anything is written
    QWidget *parent = nullptr;           // owner of the message boxes
};

// Writes one payment slip for the claims marked on the page: the slip, a line per
// claim, the payment stamp on each claim and on the claims its cost-sharing
// generated, and the slip number on its contract payments. All or nothing: a claim
// that is no longer payable, or any database failure, undoes everything.
// Returns the slip number; empty when nothing was written, after telling the user why.
QString ConfirmPayment(const PaymentRequest &request);
