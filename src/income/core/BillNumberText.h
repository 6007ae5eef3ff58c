#pragma once

#include <QString>

// The bill-number text of an attached bill: a single number, or a run of one
// book's bills written first "-" last, either followed by a remark in brackets
// such as "(退票)". The remark is cut off before the numbers are read, so a run
// with any remark still names its bills.
struct BillNumberText
{
    QString number;  // the single bill, or the first bill of a run, as written
    QString last;    // the last bill of a run; empty for a single bill
    QString remark;  // "(退票)" and the like, brackets included; may be empty

    static BillNumberText parse(const QString &text);

    bool isRun() const { return !last.isEmpty(); }
    // Both ends of a run read as whole numbers; false for a single bill, a run
    // whose ends are not numbers, and a run longer than a book can hold.
    bool runBounds(qint64 *first, qint64 *lastNumber) const;
    // How many bills the text stands for: a run's length, else 1.
    qint64 billCount() const;
    // Adds this text's bills to a count, which stops at the largest count instead of wrapping.
    void addBillsTo(qint64 &total) const;
};
