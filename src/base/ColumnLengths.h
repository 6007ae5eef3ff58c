#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include "TextTooLong.h"

#include <optional>

// The length of each text column the program writes a typed or read-in text to, as
// schema/mssql.sql declares it. SQL Server refuses a longer text (SQLite keeps it whole), so the
// boxes stop typing there and the documents check what comes from elsewhere. Every column is
// NVARCHAR(n), counted in UTF-16 units as QString::length() counts.
namespace ColumnLengths {

struct Column
{
    QStringView table;
    QStringView column;
    int length;
};

// Every listed column, for the test that holds them to the schema.
QList<Column> all();
// The length of a listed column; a column not listed stops the program, a fault of the caller that
// the column-length test finds in the sources before it ships.
int lengthOf(QStringView table, QStringView column);
// Why `text` is longer than the column holds, naming `field`; nothing when it fits.
std::optional<TextTooLong> excess(QStringView table, QStringView column, const QString &text, const QString &field);
// Throws that excess, when there is one.
void check(QStringView table, QStringView column, const QString &text, const QString &field);

} // namespace ColumnLengths
