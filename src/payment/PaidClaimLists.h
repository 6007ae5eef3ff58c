#pragma once

#include <QDate>
#include <QString>

class FlexGrid;
class QFontMetrics;

// The paid claims of one department: one claimant's cash claims, or all its
// online-bank claims, each list closed by a total row "总计".
namespace PaidClaimLists {

// The grids' layouts: headings, alignments and starting widths.
QString cashFormat();
QString bankFormat();

struct Request
{
    QString departmentCode;
    QString claimant; // the cash list only
    QDate from;       // claim dates, both ends included
    QDate to;
};

// Replace the grid's rows with the list; columns are widened to their texts in
// `metrics`, never narrowed. Every read happens before the grid changes, so a
// DbError leaves the grid as it was.
void fillCash(FlexGrid *grid, const Request &request, const QFontMetrics &metrics);
void fillBank(FlexGrid *grid, const Request &request, const QFontMetrics &metrics);

} // namespace PaidClaimLists
