#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <sql.h>

#include <vector>

// The values of a statement bound on its ODBC handle past Qt's driver. Under FreeTDS that driver
// binds a text as VARCHAR in the database's code page, which refuses or silently changes whatever
// the code page lacks, and declares each text by its own length, so the server plans the statement
// again for every length. Here a text goes as NVARCHAR, whole under any collation, money as an
// exact decimal, and each kind of value in one declaration whatever its value.
class OdbcBinding
{
public:
    explicit OdbcBinding(SQLHSTMT statement);
    // Unbinds, so the handle keeps no pointer to values that are gone.
    ~OdbcBinding();
    OdbcBinding(const OdbcBinding &) = delete;
    OdbcBinding &operator=(const OdbcBinding &) = delete;

    // Binds `values` in order; they stay bound while this object lives. False when the driver
    // refused one.
    bool bind(const QVariantList &values);

private:
    struct Slot
    {
        SQLLEN indicator = 0;
        union {
            SQLINTEGER integer;
            SQLBIGINT bigInteger;
            double real;
            unsigned char bit;
            SQL_DATE_STRUCT date;
            SQL_TIME_STRUCT time;
            SQL_TIMESTAMP_STRUCT stamp;
        } fixed{};
        QString text;
        QByteArray bytes;
    };

    SQLRETURN bindOne(SQLUSMALLINT at, const QVariant &value, Slot &slot);
    SQLRETURN bindText(SQLUSMALLINT at, const QString &text, bool isNull, Slot &slot);
    SQLRETURN bindBytes(SQLUSMALLINT at, const QByteArray &bytes, bool isNull, Slot &slot);
    SQLRETURN bindFixed(SQLUSMALLINT at, SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits,
                        Slot &slot);

    SQLHSTMT m_statement;
    // Sized once before binding: the driver keeps pointers into it.
    std::vector<Slot> m_slots;
};
