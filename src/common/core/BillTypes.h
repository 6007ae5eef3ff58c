#pragma once

#include "base/Money.h"

#include <QList>
#include <QString>

class Connection;

// One entry of the bill-type list: a row of 票据类型, or a custom receipt
// format usable as a bill type (票据自定义格式 with 票据管理 = 1).
struct BillType
{
    QString code;
    QString name;
    QString category;
    bool noNumbers = false;
    bool taxControl = false;
    bool fixedValue = false;
    Money faceValue;
    int copies = 0; // usual bills per book; 0 when not set
};

namespace BillTypes {

// Bills a book may hold; a longer run is a typing slip that would fill the database, or a damaged text.
inline constexpr qint64 kMaxBillsPerBook = 1000000;

// Category of a custom format in the list.
inline const QString kCustomCategory = QStringLiteral("Z收据");

// The list as a derived table with the columns 票据类型代号, 票据类型, 类别, 无票据编号, 税控,
// 定额, 面值, 份数, for joining: "... JOIN (" + BillTypes::listSql() + ") [类型] ON ...".
QString listSql();

// Every type, 票据类型 rows first, then the usable custom formats.
QList<BillType> all(Connection &connection);
// The types a manager group handles, in the same order; a code listed twice gives one entry.
QList<BillType> ofGroup(Connection &connection, int managerId);
// Ordered by the length of the code, then the code: 票据类型 rows only.
QList<BillType> stockTypes(Connection &connection);

} // namespace BillTypes
