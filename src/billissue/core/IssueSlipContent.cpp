/*
 * Makes the parts of an issue slip that are plain text: the heading line, an amount cell and the
 * total. Nothing here draws or keeps state.
 */
#include "IssueSlipContent.h"

#include "base/Money.h"

#include <optional>

namespace IssueSlip {

const QStringList kColumnWords = {QStringLiteral("序"),       QStringLiteral("票据类型"), QStringLiteral("入库编号"),
                                  QStringLiteral("入库时间"), QStringLiteral("编号范围"), QStringLiteral("份数"),
                                  QStringLiteral("可用票据起始号"), QStringLiteral("金额")};

QString amountText(const QString &cell)
{
    const std::optional<Money> amount = Money::parse(cell);
    return amount ? amount->toString(2) : cell;
}

namespace {

// Blanks after each heading word but the last.
QList<int> blanksOf(Variant variant)
{
    switch (variant) {
    case Variant::IssueWindow: return {2, 7, 3, 3, 12, 2, 11};
    case Variant::RecordsWindow: return {2, 7, 8, 5, 12, 2, 8};
    // Preview leaves the switch for the return below it, which thus also answers a value outside
    // the enum.
    case Variant::Preview: break;
    }
    return {2, 7, 6, 6, 9, 5, 8};
}

} // namespace

QString columnHeading(Variant variant)
{
    const QList<int> blanks = blanksOf(variant);
    QString heading;
    // Eight words have seven gaps, so the size test keeps the last word from reading past the
    // blanks.
    for (int i = 0; i < kColumnWords.size(); ++i)
        heading += kColumnWords[i] + (i < blanks.size() ? QString(blanks[i], u' ') : QString());
    return heading;
}

QString printedTotal(const QList<QStringList> &rows)
{
    Money sum;
    for (const QStringList &cells : rows) {
        // The cell is parsed after amountText() has cut it to two decimals; one that is no amount
        // adds nothing.
        if (const std::optional<Money> amount = Money::parse(amountText(cells.value(7))))
            sum += *amount;
    }
    return sum.toString(2);
}

} // namespace IssueSlip
