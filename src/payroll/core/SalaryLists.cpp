/*
 * Splits salary lines into card rows and cash rows and stores single rows of either kind. The
 * merge looks back at the last row of each list and no further, so it needs lines sorted by
 * employee.
 */
#include "SalaryLists.h"

#include "db/Connection.h"

Money SalaryLists::total(const QList<SalaryListRow> &rows)
{
    Money sum;
    for (const SalaryListRow &row : rows)
        sum += row.amount;
    return sum;
}

SalaryLists mergeSalaryLines(const QList<SalarySheets::Line> &lines)
{
    SalaryLists lists;
    for (const SalarySheets::Line &line : lines) {
        // The whole net amount is cash until a card takes its part. With net 5000 and 3000 on the
        // card, the card row gets 3000 and the cash row 2000; with wholeOnCard the card gets 5000
        // and the cash is zero.
        Money cash = line.net;
        if (!line.onCard.isZero() || line.wholeOnCard) {
            const Money onCard = line.wholeOnCard ? line.net : line.onCard;
            cash = line.wholeOnCard ? Money() : line.net - line.onCard;
            // Cards X, Y, X of one employee give three rows, since the third line is compared with
            // Y.
            if (!lists.card.isEmpty() && lists.card.last().employee == line.employee
                && lists.card.last().cardNumber == line.cardNumber)
                lists.card.last().amount += onCard;
            else
                lists.card << SalaryListRow{line.employee, line.name, line.cardNumber, onCard};
        }
        // A line fully on the card adds no cash row.
        if (cash.isZero())
            continue;
        if (!lists.cash.isEmpty() && lists.cash.last().employee == line.employee)
            lists.cash.last().amount += cash;
        else
            lists.cash << SalaryListRow{line.employee, line.name, QString(), cash};
    }
    return lists;
}

int insertCardRow(Connection &connection, const QString &batchNumber, const SalaryListRow &row)
{
    // The insert's result is the new line's id, which storeBatch later puts into the row.
    return connection
        .insert(QStringLiteral("工资支付入卡表"), {{QStringLiteral("支付表编号"), batchNumber},
                                                  {QStringLiteral("员工编号"), row.employee},
                                                  {QStringLiteral("姓名"), row.name},
                                                  {QStringLiteral("卡号"), row.cardNumber},
                                                  {QStringLiteral("入卡金额"), row.amount.toVariant()}})
        .toInt();
}

int insertCashRow(Connection &connection, const QString &batchNumber, const SalaryListRow &row)
{
    return connection
        .insert(QStringLiteral("工资支付现金表"), {{QStringLiteral("支付表编号"), batchNumber},
                                                  {QStringLiteral("员工编号"), row.employee},
                                                  {QStringLiteral("姓名"), row.name},
                                                  {QStringLiteral("金额"), row.amount.toVariant()}})
        .toInt();
}
