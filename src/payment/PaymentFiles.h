#pragma once

#include "PaymentPage.h"

#include <QDateTime>
#include <QString>

// The bank and cheque files of a payment slip, written into the program folder
// and then opened: the cash payment list ("现金_"), the bank transfer file
// ("转账_") and the cheque issue list ("支票_"). A file is written whole or not
// at all; whatever stops it is shown in a message box.
namespace PaymentFiles {

// The payment window's file button: the file of the slip its page confirmed last,
// named with the moment of writing (YYYYMMDDHHMMSS). An empty number (no
// confirmation yet) writes nothing. Returns the file's path, empty when none was written.
QString writeLatestSlip(PaymentPage page, const QString &slipNumber,
                        const QDateTime &now = QDateTime::currentDateTime());

// The slip browser's re-issue: the file of the slip with this id, of the kind its
// 支付方式 gives, named with its payment date (YYYYMMDD). A slip of another kind
// ("贷记凭证") writes nothing. Returns the file's path, empty when none was written.
QString reissueSlip(int slipId);

} // namespace PaymentFiles
