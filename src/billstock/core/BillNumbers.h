#pragma once

#include <QString>

#include <optional>

// Bill numbers are decimal texts of any length: counted exactly, never through floating
// point, zero-padded to the width of the typed start number and never cut.
namespace BillNumbers {

// Whether the text is one or more digits and nothing else.
bool isDigits(const QString &text);
// The value of a text's leading digits without leading zeros; "0" when it has none.
QString valueOf(const QString &text);
// value + amount (amount >= 0), both decimal.
QString add(const QString &value, qint64 amount);
// The value written with at least `width` digits.
QString padded(const QString &value, int width);
// Whether two ranges of bill numbers share a number; a range ending below its start is empty.
bool overlap(const QString &start1, const QString &end1, const QString &start2, const QString &end2);
// end - start + 1 for two digit texts; 0 when end is below start; nothing when the range
// holds more than a book can (BillTypes::kMaxBillsPerBook).
std::optional<qint64> countOf(const QString &start, const QString &end);

// The numbers of one book, in ascending order.
class Run
{
public:
    Run(const QString &first, qint64 count, int width);
    bool atEnd() const { return m_left <= 0; }
    const QString &number() const { return m_number; }
    void advance();

private:
    QString m_number; // digits alone, padded to the first's width
    qint64 m_left;
};

} // namespace BillNumbers
