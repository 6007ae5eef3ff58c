#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Canvas;

// The issue slip ("票据领用清单"): a heading naming department, recipient, date and record
// number, one row per book, the total and a line for the print date and the signature.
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

QString columnHeading(Variant variant);

// The sum of the amounts as the rows print them, two decimals.
QString printedTotal(const QList<QStringList> &rows);

// Draws the slip; with `newPage` a new page follows every 50th row (paper), without it the
// rows run on down the one page (the preview).
void draw(Canvas &canvas, Variant variant, const Content &content, const QDate &printDate,
          const std::function<void()> &newPage = {});

// Prints the slip in portrait as one job. Returns the printer's failure, empty when printed.
QString print(Variant variant, const Content &content, const QDate &printDate);

} // namespace IssueSlip
