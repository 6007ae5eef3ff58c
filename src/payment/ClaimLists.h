#pragma once

#include "PaymentPage.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>

class FlexGrid;
class QFont;

// The approved, unpaid claims of one payment page.
namespace ClaimLists {

// The page grid's layout: headings, alignments and starting widths.
QString formatString(PaymentPage page);

struct Request
{
    PaymentPage page = PaymentPage::Cash;
    bool allDepartments = false;
    QString departmentCode;
    QDate cutOff; // claims dated after the start of this day are left out (cash and online pages)
};

// Replaces the grid's rows with the page's claims, marks off, odd rows tinted,
// columns widened to their texts in `font`; returns the total of the amounts.
// Throws DbError.
Money fill(FlexGrid *grid, const Request &request, const QFont &font);

// Column 9 as the page writes it: two decimals on the cash page, plain on the others.
QString amountText(PaymentPage page, const Money &amount);

} // namespace ClaimLists
