#pragma once

#include "payment/core/PaymentFiles.h"

// The payment files as the windows write them: the desktop asked and the outcome shown.
namespace PaymentFiles {

// Asks "文件…已存在，是否替换？" before replacing, and opens the file written with its program.
Desktop desktop();

// The payment window's file button: latestSlipFile on the window's connection, with
// what stops it shown in a box. Returns the file's path, empty when none was written.
QString writeLatestSlip(Connection &connection, PaymentPage page, const QString &slipNumber, const QDateTime &stamp);

} // namespace PaymentFiles
