#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What an issue slip holds, as its documents make it; drawn by IssueSlip::draw.
namespace IssueSlip {

enum class Variant {
    IssueWindow,   // the issue being prepared, printed
    RecordsWindow, // a stored issue, printed
    Preview,       // a stored issue, drawn on the preview's page
};

struct Content
{
    QString department; // printed after "领用部门："
    QString recipient;
    QString date;       // as the window shows it
    QString number;
    QList<QStringList> rows; // cells of columns 0..7: 序, type, book, stocked in, range, bills, first bill, amount
    QString total;           // printed after "合计             "
};

// The words of the column heading, in column order.
extern const QStringList kColumnWords;
// The heading: the words spaced as the variant prints them.
QString columnHeading(Variant variant);

// An amount cell as the slip prints it: two decimals; a cell that is no amount as it stands.
QString amountText(const QString &cell);

// The sum of the amounts as the rows print them, two decimals.
QString printedTotal(const QList<QStringList> &rows);

} // namespace IssueSlip
