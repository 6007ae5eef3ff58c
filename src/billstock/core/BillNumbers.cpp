/*
 * Calculates with decimal texts digit by digit, so no integer type limits a number's length.
 * Ranges are first reduced by valueOf() to digits without leading zeros, which compareValues() and
 * subtract() rely on. Run puts the zeros back through padded() and then counts on the text itself.
 */
#include "BillNumbers.h"

#include "common/core/BillTypes.h"

#include <algorithm>

namespace BillNumbers {

namespace {

// Both texts must come without leading zeros: then the longer one is the greater, and only equal
// lengths need a text comparison. So "99" is below "100".
int compareValues(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return QString::compare(a, b);
}

// a - b for values with a >= b.
QString subtract(const QString &a, const QString &b)
{
    QString result(a.size(), u'0');
    int borrow = 0;
    // Goes right to left and takes b's missing digits as 0: 102 - 97 writes 5, 0, 0 with two
    // borrows, and valueOf() cuts "005" to "5".
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0; --i, --j) {
        int digit = a[i].digitValue() - borrow - (j >= 0 ? b[j].digitValue() : 0);
        borrow = digit < 0 ? 1 : 0;
        result[i] = QChar(u'0' + digit + borrow * 10);
    }
    return valueOf(result);
}

} // namespace

bool isDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString valueOf(const QString &text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    qsizetype begin = 0;
    while (begin < end && text[begin] == u'0')
        ++begin;
    return begin == end ? QStringLiteral("0") : text.mid(begin, end - begin);
}

QString add(const QString &value, qint64 amount)
{
    QString digits = value;
    qint64 carry = amount;
    // One decimal digit of the amount at a time: digit + carry itself could pass qint64's end.
    for (qsizetype i = digits.size() - 1; i >= 0 && carry > 0; --i) {
        const int sum = digits[i].digitValue() + int(carry % 10);
        digits[i] = QChar(u'0' + sum % 10);
        carry = carry / 10 + sum / 10;
    }
    // A carry left after the first digit goes in front: "995" + 7 leaves "002" with carry 1, so
    // "1002".
    return carry > 0 ? QString::number(carry) + digits : digits;
}

QString padded(const QString &value, int width)
{
    return value.rightJustified(width, u'0');
}

bool overlap(const QString &start1, const QString &end1, const QString &start2, const QString &end2)
{
    const auto less = [](const QString &a, const QString &b) { return compareValues(a, b) < 0; };
    // The shared numbers run from the greater start to the smaller end: 001-050 and 50-80 share
    // just 50.
    const QString from = std::max(valueOf(start1), valueOf(start2), less);
    const QString to = std::min(valueOf(end1), valueOf(end2), less);
    return !less(to, from);
}

std::optional<qint64> countOf(const QString &start, const QString &end)
{
    const QString first = valueOf(start);
    const QString last = valueOf(end);
    if (compareValues(last, first) < 0)
        return 0;
    const QString span = subtract(last, first);
    // The length test comes first so that toLongLong() cannot overflow. "0098" to "0102" has span
    // 4 and counts 5.
    if (span.size() > 7 || span.toLongLong() + 1 > BillTypes::kMaxBillsPerBook)
        return std::nullopt;
    return span.toLongLong() + 1;
}

Run::Run(const QString &first, qint64 count, int width)
    : m_number(padded(valueOf(first), width)), m_left(count)
{}

void Run::advance()
{
    --m_left;
    // Counted up on a copy of the digits, which the bill before keeps: one new text a bill.
    QString next = m_number;
    qsizetype i = next.size() - 1;
    // Trailing nines become 0 and the digit before them rises: "0099" gives "0100". All nines grow
    // by a digit: "99" gives "100".
    for (; i >= 0 && next.at(i) == u'9'; --i)
        next[i] = u'0';
    if (i >= 0)
        next[i] = QChar(next.at(i).unicode() + 1);
    else
        next.prepend(u'1');
    m_number = std::move(next);
}

} // namespace BillNumbers
