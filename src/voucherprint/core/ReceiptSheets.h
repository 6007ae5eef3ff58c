#pragma once

#include "base/Money.h"

#include <QList>
#include <QString>

class Connection;

// One line of an income or transfer voucher; a missing amount counts as 0.
struct ReceiptLine
{
    QString summary;
    QString accountCode;
    QString accountName;
    Money credit;
    Money debit;
};

// Seven lines to a sheet, labelled with the voucher number's prefix and the sheet number.
struct ReceiptSheet
{
    QString label;
    QList<ReceiptLine> lines;
};

namespace ReceiptSheets {

constexpr int kLinesPerSheet = 7;

// The voucher number up to and including its first "-", then the sheet number in two digits.
QString label(const QString &voucherNumber, int sheet);
// The voucher's lines on sheets of `perSheet` lines, in order; one empty sheet for a voucher without lines.
QList<ReceiptSheet> split(const QString &voucherNumber, const QList<ReceiptLine> &lines, int perSheet = kLinesPerSheet);

// The lines of the voucher in the order they were entered. Throws DbError.
QList<ReceiptLine> read(Connection &connection, qint64 voucherId);

} // namespace ReceiptSheets
