/*
 * Opens the detail window for one book, its number filled in before the window runs.
 */
#include "BillDetail.h"

#include "common/frm票据详细.h"

#include <QLineEdit>

void showBillDetail(const QString &bookNumber)
{
    if (bookNumber.isEmpty())
        return;
    frm票据详细 detail;
    detail.bookNumber()->setText(bookNumber);
    detail.exec();
}
