#include "Recordset.h"

#include "DbError.h"
#include "base/Money.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <string_view>
#include <vector>

namespace {

sqlite3_stmt *engineStatement(const QSqlQuery &query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

// Never null: an empty text stays an empty text when it is bound again.
QString textOf(sqlite3_stmt *statement, int column)
{
    const int bytes = sqlite3_column_bytes(statement, column);
    if (bytes == 0)
        return QStringLiteral("");
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)), bytes);
}

// A column of the current row, of the type the Qt driver gives it.
QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT: return sqlite3_column_double(statement, column);
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default: return textOf(statement, column);
    }
}

// The stored form "yyyy-MM-dd hh:mm:ss" read from the engine's bytes, without a text made for it;
// false for any other form.
bool readStoredBytes(std::string_view bytes, QDate *date, QTime *time)
{
    if (bytes.size() != 19 || bytes[4] != '-' || bytes[7] != '-' || bytes[10] != ' ' || bytes[13] != ':'
        || bytes[16] != ':')
        return false;
    const auto number = [bytes](size_t at, size_t length) {
        int n = 0;
        for (char c : bytes.substr(at, length)) {
            if (c < '0' || c > '9')
                return -1;
            n = n * 10 + (c - '0');
        }
        return n;
    };
    *date = QDate(number(0, 4), number(5, 2), number(8, 2));
    *time = QTime(number(11, 2), number(14, 2), number(17, 2));
    return date->isValid() && time->isValid();
}

// The stored form "yyyy-MM-dd hh:mm:ss", read by hand: it is by far the most common and fromString is slow.
bool readStoredForm(const QString &text, QDate *date, QTime *time)
{
    if (text.size() != 19 || text[4] != u'-' || text[7] != u'-' || text[10] != u' ')
        return false;
    const auto number = [&text](int at, int length) { return QStringView(text).mid(at, length).toInt(); };
    *date = QDate(number(0, 4), number(5, 2), number(8, 2));
    *time = QTime(number(11, 2), number(14, 2), number(17, 2));
    return date->isValid() && time->isValid();
}

// The day of a date value, the same as toDateTime(value).date(): the stored form is read without
// the local-time conversion a QDateTime costs.
QDate toDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        QDate date;
        QTime time;
        if (readStoredForm(value.toString().trimmed(), &date, &time))
            return date;
    }
    return toDateTime(value).date();
}

// A wall-clock date and time as a local QDateTime. Making one has the C library look at the
// time-zone file again each time; rows repeat their days and times, so each is made once a thread
// and handed out again.
QDateTime localDateTime(const QDate &date, const QTime &time)
{
    struct Known
    {
        qint64 day = 0;
        int msecs = -1;
        QDateTime value;
    };
    constexpr int kSlotBits = 12;
    thread_local std::vector<Known> known(size_t(1) << kSlotBits);
    const qint64 day = date.toJulianDay();
    const int msecs = time.msecsSinceStartOfDay();
    const quint64 key = (quint64(day) << 27) ^ quint64(msecs);
    Known &slot = known[size_t((key * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits))];
    if (slot.day != day || slot.msecs != msecs)
        slot = {day, msecs, QDateTime(date, time)};
    return slot.value;
}

constexpr int kChangesBeforeTable = 64;
constexpr size_t kKnownTextsPerColumn = 1024;
constexpr int kLookupsBeforeVerdict = 512;

size_t slotOf(std::string_view bytes)
{
    return std::hash<std::string_view>{}(bytes) % kKnownTextsPerColumn;
}

} // namespace

Recordset::Recordset(std::shared_ptr<QSqlQuery> query, std::shared_ptr<const bool> connectionOpen, FailureHandler fail)
    : m_query(std::move(query))
    , m_statement(engineStatement(*m_query))
    , m_record(m_query->record())
    , m_connectionOpen(std::move(connectionOpen))
    , m_fail(std::move(fail))
{}

bool Recordset::next()
{
    if (!*m_connectionOpen)
        throw DbError(3704, QStringLiteral("对象关闭时，不允许操作。"));
    if (m_statement)
        return stepped();
    if (m_query->next())
        return true;
    if (m_query->lastError().isValid())
        m_fail(m_query->lastError());
    return false;
}

bool Recordset::stepped()
{
    if (m_atEnd)
        return false;
    if (m_firstRowPending) {
        m_firstRowPending = false;
        m_atEnd = sqlite3_data_count(m_statement) == 0;
        return !m_atEnd;
    }
    int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    m_atEnd = true;
    if (result == SQLITE_DONE) {
        sqlite3_reset(m_statement);
        return false;
    }
    // A generic failure names its cause only once the statement is reset.
    const int reset = sqlite3_reset(m_statement);
    if (result == SQLITE_ERROR || result == SQLITE_CONSTRAINT)
        result = reset;
    sqlite3 *db = sqlite3_db_handle(m_statement);
    m_fail(QSqlError(QStringLiteral("Unable to fetch row"),
                     QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(db))),
                     QSqlError::ConnectionError, QString::number(result)));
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
    if (m_statement)
        return columnValue(m_statement, column);
    return m_query->value(column);
}

QVariant Recordset::value(const QString &column) const
{
    return value(indexOf(column));
}

bool Recordset::isNull(int column) const
{
    if (m_statement)
        return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
    return m_query->isNull(column);
}

bool Recordset::isNull(const QString &column) const
{
    return isNull(indexOf(column));
}

QString Recordset::text(int column) const
{
    if (m_statement) {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL: return {};
        case SQLITE_TEXT: return sharedText(column);
        default: break;
        }
    }
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

QString Recordset::text(const QString &column) const
{
    return text(indexOf(column));
}

QString Recordset::sharedText(int column) const
{
    const char *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    const std::string_view key(bytes, size_t(sqlite3_column_bytes(m_statement, column)));
    if (key.empty())
        return QStringLiteral("");
    if (m_columnTexts.empty())
        m_columnTexts.resize(size_t(sqlite3_column_count(m_statement)));
    ColumnTexts &texts = m_columnTexts[size_t(column)];
    const auto decoded = [key] { return QString::fromUtf8(key.data(), qsizetype(key.size())); };
    if (texts.decodedEachTime)
        return decoded();
    if (texts.known.empty())
        texts.known.resize(1);
    const bool inTable = texts.known.size() > 1;
    const bool judging = inTable && texts.lookups < kLookupsBeforeVerdict;
    KnownText &slot = inTable ? texts.known[slotOf(key)] : texts.known.front();
    if (judging)
        ++texts.lookups;
    if (slot.bytes == key) {
        if (judging)
            ++texts.found;
        return slot.text;
    }
    if (!inTable && ++texts.changes == kChangesBeforeTable) {
        KnownText last = std::move(texts.known.front());
        texts.known.assign(kKnownTextsPerColumn, {});
        texts.known[slotOf(last.bytes)] = std::move(last);
        return sharedText(column);
    }
    if (judging && texts.lookups == kLookupsBeforeVerdict && texts.found < kLookupsBeforeVerdict / 4) {
        texts.decodedEachTime = true;
        texts.known = {};
        return decoded();
    }
    slot.bytes.assign(key);
    slot.text = decoded();
    return slot.text;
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
    if (v.typeId() == QMetaType::QString)
        return v.toString() != QLatin1String("0") && !v.toString().isEmpty()
               && v.toString().compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    return v.toBool();
}

QDateTime Recordset::dateTime(int column) const
{
    QDate date;
    QTime time;
    if (readStoredText(column, &date, &time)) {
        // A time the clocks skip reads as the text's other forms read it.
        if (const QDateTime dt = localDateTime(date, time); dt.isValid())
            return dt;
    }
    return toDateTime(value(column));
}

QDate Recordset::date(int column) const
{
    QDate date;
    QTime time;
    if (readStoredText(column, &date, &time))
        return date;
    return toDate(value(column));
}

QTime Recordset::time(int column) const
{
    QDate date;
    QTime time;
    if (readStoredText(column, &date, &time))
        return time;
    return toDateTime(value(column)).time();
}

QDateTime Recordset::wallClock(int column) const
{
    QDate date;
    QTime time;
    if (!readStoredText(column, &date, &time)) {
        const QDateTime read = toDateTime(value(column));
        date = read.date();
        time = read.time();
    }
    return date.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

bool Recordset::readStoredText(int column, QDate *date, QTime *time) const
{
    if (!m_statement || sqlite3_column_type(m_statement, column) != SQLITE_TEXT)
        return false;
    const char *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return readStoredBytes({bytes, size_t(sqlite3_column_bytes(m_statement, column))}, date, time);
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
    QDate date;
    QTime time;
    if (readStoredForm(text, &date, &time)) {
        const QDateTime dt = localDateTime(date, time);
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
