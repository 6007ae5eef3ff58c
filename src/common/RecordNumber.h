#pragma once

#include <QString>
#include <QVariantList>

class Connection;

// Generated record numbers: a prefix, then a zero-padded serial. The serial is
// one above the greatest stored one in its scope (1 when there is none), raised
// while a record with that number exists.
struct RecordNumbering
{
    QString table;
    QString serialColumn; // the stored serial, e.g. 流水号
    QString numberColumn; // the stored number the serial forms
    QString scope;        // further condition of the rows counted, with ? marks; may be empty
    QVariantList scopeParams;
    QString prefix;
    int width = 5;
};

struct RecordNumber
{
    int serial = 0;
    QString number;
};

QString formatRecordNumber(const QString &prefix, int serial, int width);
// Run inside the transaction that stores the record, so the number is not taken twice.
RecordNumber nextRecordNumber(Connection &connection, const RecordNumbering &numbering);
