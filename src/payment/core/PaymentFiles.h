#pragma once

#include "PaymentPage.h"
#include "session/core/Outcome.h"

#include <QDateTime>
#include <QString>

#include <functional>

class Connection;

// The bank and cheque files of a payment slip, written into the program folder
// and then opened: the cash payment list ("现金_"), the bank transfer file
// ("转账_") and the cheque issue list ("支票_"). A file is written whole or not
// at all.
namespace PaymentFiles {

// What writing a file asks of the desktop: whether a file of the same name is
// replaced (true replaces it), and to open the file written with its program
// (false when no program took it).
struct Desktop
{
    std::function<bool(const QString &path)> mayReplace;
    std::function<bool(const QString &path)> open;
};

// What writing a file came to: done, with the file's path when one was written,
// or refused / failed with what stopped it (then nothing was written). A file
// written that no program could open is refused with its path.
struct Written
{
    Outcome outcome = Outcome::done();
    QString path;
};

// The file of the slip a payment page confirmed last, named with `stamp` (YYYYMMDDHHMMSS):
// the cash page's payment day at the time of day the payment window was opened, so that a
// window's files of one kind keep one name while that day stands. An empty number (no
// confirmation yet) writes nothing.
Written latestSlipFile(Connection &connection, PaymentPage page, const QString &slipNumber, const QDateTime &stamp,
                       const Desktop &desktop);

// The slip browser's re-issue: the file of the slip with this id, of the kind its
// 支付方式 gives, named with its payment date (YYYYMMDD). A slip of another kind
// ("贷记凭证") writes nothing.
Written reissue(Connection &connection, int slipId, const Desktop &desktop);

} // namespace PaymentFiles
