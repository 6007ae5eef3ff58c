#include "Recordset.h"

#include "DbError.h"
#include "EngineBinding.h"
#include "base/Money.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <optional>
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

// Reads a date text from its start, one character at a time; works on the engine's bytes and on a
// QString's characters alike, so that no text is made for it.
template <typename Char>
class DateScanner
{
public:
    explicit DateScanner(std::basic_string_view<Char> text) : m_text(text)
    {
        while (!m_text.empty() && m_text.front() == Char(' '))
            m_text.remove_prefix(1);
        while (!m_text.empty() && m_text.back() == Char(' '))
            m_text.remove_suffix(1);
    }

    bool atEnd() const { return m_at == m_text.size(); }

    bool take(char c)
    {
        if (atEnd() || m_text[m_at] != Char(c))
            return false;
        ++m_at;
        return true;
    }

    // The number of the next `least` to `most` digits; -1 when fewer than `least` stand there.
    int number(int least, int most)
    {
        int n = 0;
        int digits = 0;
        for (; digits < most && !atEnd() && isDigit(m_text[m_at]); ++digits, ++m_at)
            n = n * 10 + int(m_text[m_at] - Char('0'));
        return digits < least ? -1 : n;
    }

    // The milliseconds of a fraction of any length (SQL Server writes seven digits), cut, never
    // rounded: rounding could carry into the next second, or day. -1 when no digit stands there.
    int fraction()
    {
        int ms = 0;
        int digits = 0;
        for (; !atEnd() && isDigit(m_text[m_at]); ++digits, ++m_at) {
            if (digits < 3)
                ms = ms * 10 + int(m_text[m_at] - Char('0'));
        }
        if (digits == 0)
            return -1;
        for (; digits < 3; ++digits)
            ms *= 10;
        return ms;
    }

private:
    static bool isDigit(Char c) { return c >= Char('0') && c <= Char('9'); }

    std::basic_string_view<Char> m_text;
    size_t m_at = 0;
};

// The zone after the time, after a blank or none, and not applied: "Z", "+08", "+0800", "+08:00".
// True when none stands there too; false for a zone cut short.
template <typename Char>
bool skipZone(DateScanner<Char> &scan)
{
    if (scan.atEnd())
        return true;
    scan.take(' ');
    if (scan.take('Z'))
        return true;
    if (!(scan.take('+') || scan.take('-')) || scan.number(2, 2) < 0)
        return false;
    if (scan.atEnd())
        return true;
    scan.take(':');
    return scan.number(2, 2) >= 0;
}

// The time of day after the day: "h:mm", "h:mm:ss" with any fraction, then a zone (see skipZone), the
// time being the one written, as the day is. "24:00" is the next day's start, and a time that names
// no time of day ("25:00:00") leaves the day at its start. False for a field that runs on or stops
// short: then the text names nothing.
template <typename Char>
bool readTimeOfDay(DateScanner<Char> &scan, QDate *day, QTime *time)
{
    const int hour = scan.number(1, 2);
    const int minute = hour < 0 || !scan.take(':') ? -1 : scan.number(2, 2);
    if (minute < 0)
        return false;
    int second = 0;
    int ms = 0;
    if (scan.take(':')) {
        second = scan.number(2, 2);
        if (second >= 0 && (scan.take('.') || scan.take(',')))
            ms = scan.fraction();
    }
    if (second < 0 || ms < 0 || !skipZone(scan) || !scan.atEnd())
        return false;
    const bool dayEnd = hour == 24 && minute == 0 && second == 0 && ms == 0;
    *time = QTime(hour, minute, second, ms);
    if (dayEnd)
        *day = day->addDays(1);
    if (dayEnd || !time->isValid())
        *time = QTime(0, 0);
    return true;
}

// A stored date in any form the office's programs write: the day "yyyy-MM-dd" or "yyyy/M/d" (month
// and day of one or two digits), then, after a blank or a "T", the time of day (see readTimeOfDay).
// A text that runs on past a field, or stops short in one, names nothing: "2026-03-123" is no 12 March.
template <typename Char>
bool readDateText(std::basic_string_view<Char> text, QDate *date, QTime *time)
{
    DateScanner<Char> scan(text);
    const int year = scan.number(4, 4);
    const char separator = scan.take('-') ? '-' : scan.take('/') ? '/' : 0;
    if (year < 0 || !separator)
        return false;
    const int month = scan.number(1, 2);
    if (!scan.take(separator))
        return false;
    QDate day(year, month, scan.number(1, 2));
    QTime at(0, 0);
    if (!day.isValid())
        return false;
    if (!scan.atEnd() && !((scan.take(' ') || scan.take('T')) && readTimeOfDay(scan, &day, &at)))
        return false;
    *date = day;
    *time = at;
    return true;
}

// Whether a date in the form this program writes, "yyyy-MM-dd hh:mm:ss", names a day, told from its
// digits alone; nothing for any other form, left to readDateText. Any two digits of a time leave
// the day named (see readTimeOfDay).
std::optional<bool> storedFormNamesDay(std::string_view text)
{
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':'
        || text[16] != ':')
        return std::nullopt;
    static constexpr int digitsAt[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
    unsigned notDigit = 0;
    for (const int at : digitsAt)
        notDigit |= unsigned(text[at] - '0') > 9;
    if (notDigit)
        return std::nullopt;
    const auto digit = [text](int at) { return text[at] - '0'; };
    const int year = digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3);
    return QDate::isValid(year, digit(5) * 10 + digit(6), digit(8) * 10 + digit(9));
}

bool readDateText(const QString &text, QDate *date, QTime *time)
{
    return readDateText(std::u16string_view(QStringView(text).utf16(), size_t(text.size())), date, time);
}

// The day of a date value, the same as toDateTime(value).date(): a text is read without the
// local-time conversion a QDateTime costs.
QDate toDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        QDate date;
        QTime time;
        return readDateText(value.toString(), &date, &time) ? date : QDate();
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

// A time the clocks skip has no local date-time of its own: it reads as Qt's own reading of it.
QDateTime wallClockToLocal(const QDate &date, const QTime &time)
{
    if (const QDateTime dt = localDateTime(date, time); dt.isValid())
        return dt;
    return QDateTime::fromString(date.toString(Qt::ISODate) + u'T' + time.toString(Qt::ISODateWithMs),
                                 Qt::ISODateWithMs);
}

constexpr int kChangesBeforeTable = 64;
constexpr size_t kKnownTextsPerColumn = 1024;
constexpr int kLookupsBeforeVerdict = 512;

size_t slotOf(std::string_view bytes)
{
    return std::hash<std::string_view>{}(bytes) % kKnownTextsPerColumn;
}

} // namespace

Recordset::Recordset(std::shared_ptr<QSqlQuery> query, std::shared_ptr<const bool> connectionOpen, FailureHandler fail,
                     std::shared_ptr<void> unread)
    : m_query(std::move(query))
    , m_statement(engineStatement(*m_query))
    , m_record(m_query->record())
    , m_connectionOpen(std::move(connectionOpen))
    , m_fail(std::move(fail))
    , m_unread(std::move(unread))
{}

namespace {

QSqlRecord columnsOf(sqlite3_stmt *statement)
{
    QSqlRecord columns;
    for (int i = 0; i < sqlite3_column_count(statement); ++i)
        columns.append(QSqlField(QString::fromUtf8(sqlite3_column_name(statement, i)).remove(u'"')));
    return columns;
}

} // namespace

Recordset::Recordset(std::shared_ptr<EngineRead> read, std::shared_ptr<const bool> connectionOpen, FailureHandler fail,
                     std::shared_ptr<void> unread)
    : m_read(std::move(read))
    , m_statement(m_read->statement())
    , m_record(columnsOf(m_statement))
    , m_connectionOpen(std::move(connectionOpen))
    , m_fail(std::move(fail))
    , m_unread(std::move(unread))
{}

bool Recordset::next()
{
    if (!*m_connectionOpen)
        throw DbError(3704, QStringLiteral("对象关闭时，不允许操作。"));
    if (m_statement) {
        if (stepped())
            return true;
        m_unread.reset();
        return false;
    }
    if (m_atEnd)
        return false;
    if (m_query->next())
        return true;
    m_atEnd = true;
    m_unread.reset();
    const QSqlError error = m_query->lastError();
    // The cursor closes here, not when the record set goes: the link is free for the next statement.
    m_query->finish();
    if (error.isValid())
        m_fail(error);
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
    m_unread.reset();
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
    const std::string_view key = storedBytes(column);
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
    // Ids and counts come stored as integers: read without a variant.
    if (m_statement && sqlite3_column_type(m_statement, column) == SQLITE_INTEGER)
        return int(sqlite3_column_int64(m_statement, column)); // cut to an int as QVariant::toInt cuts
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
    if (readStoredText(column, &date, &time))
        return date.isValid() ? wallClockToLocal(date, time) : QDateTime();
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

bool Recordset::namesDay(int column) const
{
    if (m_statement) {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL: return false;
        case SQLITE_TEXT:
            if (const std::optional<bool> names = storedFormNamesDay(storedBytes(column)))
                return *names;
            break;
        default: break;
        }
    }
    return date(column).isValid();
}

std::string_view Recordset::storedBytes(int column) const
{
    const char *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return std::string_view(bytes, size_t(sqlite3_column_bytes(m_statement, column)));
}

// True for a null or a text the engine holds, read from its bytes: the date and time it names, both
// invalid when it names no day. False for any other value, left to toDateTime.
bool Recordset::readStoredText(int column, QDate *date, QTime *time) const
{
    if (!m_statement)
        return false;
    const int type = sqlite3_column_type(m_statement, column);
    if (type != SQLITE_TEXT && type != SQLITE_NULL)
        return false;
    if (type == SQLITE_NULL || !readDateText(storedBytes(column), date, time)) {
        *date = QDate();
        *time = QTime();
    }
    return true;
}

QDateTime Recordset::dateTime(const QString &column) const
{
    return dateTime(indexOf(column));
}


// A text is read as the date and time written in it, whatever zone it names: "2026-03-01",
// "2026/3/1 9:05", "2026-03-01T10:20:30.1234567+08:00"; "24:00:00" is the next day's start.
QDateTime toDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    QDate date;
    QTime time;
    if (!readDateText(value.toString(), &date, &time))
        return {};
    return wallClockToLocal(date, time);
}
