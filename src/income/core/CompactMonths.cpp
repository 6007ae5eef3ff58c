/*
 * Turns a comma-separated month list into bracketed runs: joinSummaryMonths walks the elements,
 * and CompactMonths moves the shared index past those a run takes in.
 */
#include "CompactMonths.h"

#include <QDate>

#include <optional>

namespace {

// Months counted from year 0, for a text that is a year and month written yyyymm.
std::optional<int> monthNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 6)
        return std::nullopt;
    for (QChar c : t) {
        if (!c.isDigit())
            return std::nullopt;
    }
    const int value = t.toInt();
    const int year = value / 100;
    const int month = value % 100;
    // QDate knows no year 0, so a short number such as 12 is refused just as 201513 is.
    if (!QDate(year, month, 1).isValid())
        return std::nullopt;
    return year * 12 + month - 1;
}

} // namespace

// Blanks around an element are no part of it: what is shown is trimmed.
QString CompactMonths(const QStringList &elements, int &index)
{
    const QString start = elements.at(index).trimmed();
    std::optional<int> last = monthNumber(start);
    if (!last)
        return start;
    QString lastText = start;
    for (int j = index + 1; j < elements.size(); ++j) {
        if (elements.at(j).trimmed().isEmpty())
            continue;
        const std::optional<int> next = monthNumber(elements.at(j));
        // December and January are neighbours in this count: 201512 gives 24191 and 201601 gives
        // 24192. A repeated month stays in the run as well.
        if (!next || (*next != *last && *next != *last + 1))
            break;
        last = next;
        lastText = elements.at(j).trimmed();
        // The index moves only onto months taken, so the element that ended the run starts the
        // next group.
        index = j;
    }
    return lastText == start ? start : start + u'-' + lastText;
}

QString joinSummaryMonths(const QString &summary)
{
    if (!summary.contains(u','))
        return summary;
    const QStringList elements = summary.split(u',');
    QStringList groups;
    for (int i = 0; i < elements.size(); ++i) {
        if (elements.at(i).trimmed().isEmpty())
            continue;
        groups.append(u'[' + CompactMonths(elements, i) + u']');
    }
    return groups.join(u',');
}
