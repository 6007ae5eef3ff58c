/*
 * Sends a list of values to an ODBC statement as input parameters, choosing the C type and SQL
 * type of each from the type its QVariant holds. ODBC takes addresses here and reads them only
 * when the statement is executed, so each value is first copied into its own slot and the driver
 * is pointed at that copy. The object must therefore outlive the execution, and the statement
 * handle must outlive the object, whose destructor still uses it.
 */
#include "OdbcBinding.h"

#include "base/Money.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sqlext.h>

#include <algorithm>

namespace {

// The longest NVARCHAR(n) and VARBINARY(n); a longer value goes as (MAX).
constexpr SQLULEN kMostTextUnits = 4000;
constexpr SQLULEN kMostBytes = 8000;
// Money as DECIMAL(19, 4): every amount a Money holds, to its last unit.
constexpr SQLULEN kMoneyDigits = 19;
constexpr SQLSMALLINT kMoneyScale = 4;
// A date and time to the millisecond, as DATETIME2.
constexpr SQLULEN kStampSize = 23;
// Three digits of a second: "2024-05-06 07:08:09.123" takes the 23 characters of kStampSize.
constexpr SQLSMALLINT kStampScale = 3;

// In Qt 6 a QVariant holding a null QString or an invalid QDate is not itself null, so the held
// value is asked too. An empty text that is not null stays an empty text.
bool isNullValue(const QVariant &value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    case QMetaType::QTime:
        return !value.toTime().isValid();
    default:
        return false;
    }
}

} // namespace

OdbcBinding::OdbcBinding(SQLHSTMT statement) : m_statement(statement) {}

OdbcBinding::~OdbcBinding()
{
    // Runs before the slots are destroyed, so the statement keeps no address into freed memory.
    SQLFreeStmt(m_statement, SQL_RESET_PARAMS);
}

bool OdbcBinding::bind(const QVariantList &values)
{
    // All slots are made before the first is bound: growing the vector inside the loop would move
    // slots whose addresses the driver already holds.
    m_slots.assign(size_t(values.size()), Slot());
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (!SQL_SUCCEEDED(bindOne(SQLUSMALLINT(i + 1), values.at(i), m_slots[size_t(i)])))
            return false;
    }
    return true;
}

SQLRETURN OdbcBinding::bindOne(SQLUSMALLINT at, const QVariant &value, Slot &slot)
{
    // Money is a registered type outside the switch below, and is sent as decimal text, which
    // spares it the rounding of a double.
    if (value.userType() == qMetaTypeId<Money>()) {
        slot.bytes = value.value<Money>().toString(kMoneyScale).toLatin1();
        slot.indicator = slot.bytes.size();
        return SQLBindParameter(m_statement, at, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, kMoneyDigits, kMoneyScale,
                                const_cast<char *>(slot.bytes.constData()), slot.indicator, &slot.indicator);
    }
    const bool isNull = isNullValue(value);
    // A NULL still goes through the switch, so that it is declared with its own type; the driver
    // then ignores the slot's contents.
    if (isNull)
        slot.indicator = SQL_NULL_DATA;
    switch (value.typeId()) {
    case QMetaType::QString:
        return bindText(at, value.toString(), isNull, slot);
    case QMetaType::QByteArray:
        return bindBytes(at, value.toByteArray(), isNull, slot);
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        slot.fixed.date = {SQLSMALLINT(date.year()), SQLUSMALLINT(date.month()), SQLUSMALLINT(date.day())};
        return bindFixed(at, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, slot);
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        slot.fixed.time = {SQLUSMALLINT(time.hour()), SQLUSMALLINT(time.minute()), SQLUSMALLINT(time.second())};
        return bindFixed(at, SQL_C_TYPE_TIME, SQL_TYPE_TIME, 8, 0, slot);
    }
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        const QDate date = when.date();
        const QTime time = when.time();
        // ODBC counts the fraction in nanoseconds: 250 ms becomes 250000000, and the most, 999 ms,
        // still fits 32 bits.
        slot.fixed.stamp = {SQLSMALLINT(date.year()), SQLUSMALLINT(date.month()), SQLUSMALLINT(date.day()),
                            SQLUSMALLINT(time.hour()), SQLUSMALLINT(time.minute()), SQLUSMALLINT(time.second()),
                            SQLUINTEGER(time.msec()) * 1000000};
        return bindFixed(at, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, kStampSize, kStampScale, slot);
    }
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        slot.fixed.integer = value.toInt();
        return bindFixed(at, SQL_C_SLONG, SQL_INTEGER, 0, 0, slot);
    // An unsigned int may exceed 2147483647, the most an SQL INTEGER holds, so it goes as BIGINT.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        slot.fixed.bigInteger = value.toLongLong();
        return bindFixed(at, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, slot);
    case QMetaType::Double:
    case QMetaType::Float:
        slot.fixed.real = value.toDouble();
        return bindFixed(at, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, slot);
    case QMetaType::Bool:
        slot.fixed.bit = value.toBool() ? 1 : 0;
        return bindFixed(at, SQL_C_BIT, SQL_BIT, 0, 0, slot);
    case QMetaType::UnknownType:
        // A NULL of no type goes as VARBINARY, as Qt's driver sends it: the server converts that
        // to any column's type.
        return bindBytes(at, QByteArray(), true, slot);
    default:
        return bindText(at, value.toString(), isNull, slot);
    }
}

SQLRETURN OdbcBinding::bindText(SQLUSMALLINT at, const QString &text, bool isNull, Slot &slot)
{
    slot.text = text;
    const auto units = SQLULEN(text.size());
    // The indicator counts bytes, the column size UTF-16 units: "abc" gives 6 and 3.
    if (!isNull)
        slot.indicator = SQLLEN(units * sizeof(char16_t));
    // Up to 4000 units the declared size is always 4000, so the parameter's type does not vary
    // with the text; 4001 units go as the long type with their own size.
    const bool isLong = units > kMostTextUnits;
    // utf16() of an empty text is a valid pointer all the same.
    auto *data = const_cast<char16_t *>(reinterpret_cast<const char16_t *>(slot.text.utf16()));
    // SQL_NULL_DATA is negative and no buffer length may be, hence the floor of 0.
    return SQLBindParameter(m_statement, at, SQL_PARAM_INPUT, SQL_C_WCHAR, isLong ? SQL_WLONGVARCHAR : SQL_WVARCHAR,
                            isLong ? units : kMostTextUnits, 0, data, std::max<SQLLEN>(slot.indicator, 0),
                            &slot.indicator);
}

SQLRETURN OdbcBinding::bindBytes(SQLUSMALLINT at, const QByteArray &bytes, bool isNull, Slot &slot)
{
    slot.bytes = bytes;
    const auto size = SQLULEN(bytes.size());
    if (!isNull)
        slot.indicator = SQLLEN(size);
    const bool isLong = size > kMostBytes;
    return SQLBindParameter(m_statement, at, SQL_PARAM_INPUT, SQL_C_BINARY, isLong ? SQL_LONGVARBINARY : SQL_VARBINARY,
                            isLong ? size : kMostBytes, 0, const_cast<char *>(slot.bytes.constData()), std::max<SQLLEN>(slot.indicator, 0),
                            &slot.indicator);
}

SQLRETURN OdbcBinding::bindFixed(SQLUSMALLINT at, SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN size,
                                 SQLSMALLINT digits, Slot &slot)
{
    // The C type tells the driver how to read the slot and how long it is, so the buffer length is
    // left 0.
    return SQLBindParameter(m_statement, at, SQL_PARAM_INPUT, cType, sqlType, size, digits, &slot.fixed, 0,
                            &slot.indicator);
}
