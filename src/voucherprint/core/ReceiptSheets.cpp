/*
 * Turns a voucher's lines, read from the database, into numbered sheets of limited length. The
 * lines keep the order in which read returns them, and each sheet carries its own label.
 */
#include "ReceiptSheets.h"

#include "db/Connection.h"

namespace ReceiptSheets {

// "A-0012" with sheet 3 gives "A-03"; without a dash it is just "03". Two digits are a minimum, so
// sheet 100 keeps all three.
QString label(const QString &voucherNumber, int sheet)
{
    const qsizetype dash = voucherNumber.indexOf(u'-');
    const QString prefix = dash < 0 ? QString() : voucherNumber.left(dash + 1);
    return prefix + QStringLiteral("%1").arg(sheet, 2, 10, QChar(u'0'));
}

QList<ReceiptSheet> split(const QString &voucherNumber, const QList<ReceiptLine> &lines, int perSheet)
{
    QList<ReceiptSheet> sheets;
    // The second condition makes the one empty sheet. perSheet must be positive or i never
    // advances; 15 lines at 7 give sheets of 7, 7 and 1.
    for (qsizetype i = 0; i < lines.size() || sheets.isEmpty(); i += perSheet) {
        ReceiptSheet sheet{label(voucherNumber, int(sheets.size()) + 1), lines.mid(i, perSheet)};
        sheets.append(sheet);
    }
    return sheets;
}

// In the order the database returns them: the company's table need not have a line key.
QList<ReceiptLine> read(Connection &connection, qint64 voucherId)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT d.[摘要], d.[科目代号], d.[科目名称], d.[贷方金额], d.[借方金额] FROM [收入凭证明细] d "
                       "INNER JOIN [收入凭证] v ON d.[凭证ID] = v.[ID] WHERE d.[凭证ID] = ?"),
        {voucherId});
    QList<ReceiptLine> lines;
    while (rs.next())
        lines.append({rs.text(0), rs.text(1),
                      rs.text(2), rs.money(3),
                      rs.money(4)});
    return lines;
}

} // namespace ReceiptSheets
