#pragma once

#include "payment/core/PaymentFiles.h"

// The payment files as the windows write them: the desktop asked and the outcome shown.
namespace PaymentFiles {

// Asks "文件…已存在，是否替换？" before replacing, and opens the file written with its program.
Desktop desktop();

} // namespace PaymentFiles
