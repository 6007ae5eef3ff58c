/*
 * Splits a bill-number text into number, run end and remark, and counts the bills it names;
 * counting rests on runBounds, so a text without usable run ends still counts as one bill.
 */
#include "BillNumberText.h"

#include "common/core/BillTypes.h"

#include <QtNumeric>

#include <limits>

namespace {

bool readWhole(const QString &text, qint64 *value)
{
    bool ok = false;
    *value = text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

BillNumberText BillNumberText::parse(const QString &text)
{
    BillNumberText bill;
    QString numbers = text;
    const qsizetype bracket = text.indexOf(u'(');
    if (bracket >= 0) {
        bill.remark = text.mid(bracket);
        numbers = text.left(bracket);
    }
    const qsizetype dash = numbers.indexOf(u'-');
    // A dash at the very end makes no run: "100-" is kept whole as the number.
    if (dash >= 0 && dash + 1 < numbers.size()) {
        bill.number = numbers.left(dash).trimmed();
        bill.last = numbers.mid(dash + 1).trimmed();
    } else {
        bill.number = numbers.trimmed();
    }
    return bill;
}

bool BillNumberText::runBounds(qint64 *first, qint64 *lastNumber) const
{
    if (!isRun() || !readWhole(number, first) || !readWhole(last, lastNumber))
        return false;
    qint64 span = 0;
    // The span is one less than the count, so a run of exactly kMaxBillsPerBook bills passes.
    // Reversed ends pass too; billCount answers 1 for them.
    return *lastNumber < *first || (!qSubOverflow(*lastNumber, *first, &span) && span < BillTypes::kMaxBillsPerBook);
}

qint64 BillNumberText::billCount() const
{
    qint64 first = 0;
    qint64 lastNumber = 0;
    if (!runBounds(&first, &lastNumber) || lastNumber < first)
        return 1;
    return lastNumber - first + 1;
}

void BillNumberText::addBillsTo(qint64 &total) const
{
    if (qAddOverflow(total, billCount(), &total))
        total = std::numeric_limits<qint64>::max();
}
