/*
 * Walks the rows of an executed query and hands out their cells as typed values. Nothing can be
 * read before next() has moved to a row; each reader then works on the row the query stands on.
 * The overloads that take a column name turn it into a position with indexOf() and pass on to the
 * overload by position, which does the conversion. Database failures go to the handler given at
 * construction, while a closed connection or an unknown column name throws DbError.
 */
#include "Recordset.h"

#include "DbError.h"

#include <QSqlError>
#include <QSqlRecord>

// The record is read through m_query because the parameter has been moved from by then, so m_query
// must be initialised first.
Recordset::Recordset(std::shared_ptr<QSqlQuery> query, std::shared_ptr<const bool> connectionOpen, FailureHandler fail)
    : m_query(std::move(query))
    , m_record(m_query->record())
    , m_connectionOpen(std::move(connectionOpen))
    , m_fail(std::move(fail))
{}

bool Recordset::next()
{
    // Tested on each call, since the flag is shared and may change while the recordset lives.
    if (!*m_connectionOpen)
        throw DbError(3704, QStringLiteral("对象关闭时，不允许操作。"));
    if (m_query->next())
        return true;
    // A false from the query means either the last row was passed or reading failed; only a valid
    // error tells them apart.
    if (m_query->lastError().isValid())
        m_fail(m_query->lastError());
    return false;
}

int Recordset::columnCount() const
{
    return m_record.count();
}

QString Recordset::columnName(int column) const
{
    return m_record.fieldName(column);
}

int Recordset::indexOf(const QString &column) const
{
    // Each spelling is looked up in the record once. A missing name is not stored, so it throws
    // again each time.
    const auto known = m_indexes.constFind(column);
    if (known != m_indexes.cend())
        return *known;
    const int index = m_record.indexOf(column);
    if (index < 0)
        throw DbError(-1, QStringLiteral("项目在集合中找不到: ") + column);
    m_indexes.insert(column, index);
    return index;
}

QVariant Recordset::value(int column) const
{
    return m_query->value(column);
}

QVariant Recordset::value(const QString &column) const
{
    return m_query->value(indexOf(column));
}

bool Recordset::isNull(int column) const
{
    return m_query->isNull(column);
}

bool Recordset::isNull(const QString &column) const
{
    return isNull(indexOf(column));
}

QString Recordset::text(int column) const
{
    const QVariant v = m_query->value(column);
    return v.isNull() ? QString() : v.toString();
}

QString Recordset::text(const QString &column) const
{
    return text(indexOf(column));
}

Money Recordset::money(int column) const
{
    return Money::fromVariant(value(column));
}

Money Recordset::money(const QString &column) const
{
    return money(indexOf(column));
}

int Recordset::integer(int column) const
{
    return value(column).toInt();
}

int Recordset::integer(const QString &column) const
{
    return integer(indexOf(column));
}

bool Recordset::truth(const QString &column) const
{
    return truth(indexOf(column));
}

bool Recordset::truth(int column) const
{
    const QVariant v = value(column);
    // Text is true unless it is empty, "0" or "false" in any case, so "0.0" counts as true.
    if (v.typeId() == QMetaType::QString)
        return v.toString() != QLatin1String("0") && !v.toString().isEmpty()
               && v.toString().compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    return v.toBool();
}

QDateTime Recordset::dateTime(int column) const
{
    return toDateTime(value(column));
}

QDateTime Recordset::dateTime(const QString &column) const
{
    return dateTime(indexOf(column));
}

QDateTime toDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    // The stored form first, read by hand: it is by far the most common and fromString is slow.
    if (text.size() == 19 && text[4] == u'-' && text[7] == u'-' && text[10] == u' ') {
        // A month or day that is no number reads as 0, which makes the date invalid and leaves the
        // text to the formats below.
        const auto number = [&text](int at, int length) { return QStringView(text).mid(at, length).toInt(); };
        const QDateTime dt(QDate(number(0, 4), number(5, 2), number(8, 2)),
                           QTime(number(11, 2), number(14, 2), number(17, 2)));
        if (dt.isValid())
            return dt;
    }
    for (const char *format : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss",
                               "yyyy-MM-dd", "yyyy/MM/dd", "yyyy/M/d", "yyyy/M/d h:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    return {};
}
