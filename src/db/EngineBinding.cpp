#include "EngineBinding.h"

#include "base/Money.h"

#include <sqlite3.h>

#include <cstring>

// By hand: QDate::startOfDay() and QDateTime::toString() look at the time-zone file for every
// value, which costs more than the insert it is bound to.
bool writeStoredForm(QDate date, QTime time, char *text)
{
    if (!date.isValid() || !time.isValid() || date.year() < 1 || date.year() > 9999)
        return false;
    std::memcpy(text, "0000-00-00 00:00:00", kStoredFormLength);
    const auto put = [text](int at, int digits, int number) {
        for (int i = at + digits - 1; i >= at; --i, number /= 10)
            text[i] = char('0' + number % 10);
    };
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day); // one calendar conversion, not three
    put(0, 4, year);
    put(5, 2, month);
    put(8, 2, day);
    put(11, 2, time.hour());
    put(14, 2, time.minute());
    put(17, 2, time.second());
    return true;
}

namespace {

const QString *textIn(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? static_cast<const QString *>(value.constData()) : nullptr;
}

// The longest amount as text: nineteen digits, a sign and a point.
constexpr qsizetype kMoneyTextLength = 21;

int bindUtf8(sqlite3_stmt *statement, int at, const QString &text, QStringEncoder &toUtf8, char *&utf8)
{
    char *const start = utf8;
    utf8 = toUtf8.appendToBuffer(utf8, text);
    return sqlite3_bind_text(statement, at, start, int(utf8 - start), SQLITE_STATIC);
}

int bindStoredForm(sqlite3_stmt *statement, int at, QDate date, QTime time, char *&utf8)
{
    if (!writeStoredForm(date, time, utf8))
        return -1; // out of the years written by hand
    char *const start = utf8;
    utf8 += kStoredFormLength;
    return sqlite3_bind_text(statement, at, start, int(kStoredFormLength), SQLITE_STATIC);
}

} // namespace

qsizetype utf8SpaceOf(const QVariant &value, const QStringEncoder &toUtf8)
{
    if (value.userType() == qMetaTypeId<Money>())
        return kMoneyTextLength;
    if (const QString *text = textIn(value))
        return toUtf8.requiredSpace(text->size());
    const int type = value.typeId();
    return type == QMetaType::QDate || type == QMetaType::QDateTime ? kStoredFormLength : 0;
}

int bindOnSqlite(sqlite3_stmt *statement, int at, const QVariant &value, QStringEncoder &toUtf8, char *&utf8)
{
    if (value.userType() == qMetaTypeId<Money>())
        return bindUtf8(statement, at, value.value<Money>().toString(4), toUtf8, utf8);
    if (value.isNull())
        return sqlite3_bind_null(statement, at);
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString &text = *textIn(value);
        if (text.isNull())
            return sqlite3_bind_null(statement, at);
        return bindUtf8(statement, at, text, toUtf8, utf8);
    }
    case QMetaType::QDate:
        return bindStoredForm(statement, at, value.toDate(), QTime(0, 0), utf8);
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        return bindStoredForm(statement, at, when.date(), when.time(), utf8);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, at, value.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, at, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, at, value.toDouble());
    default:
        return -1; // left to the driver
    }
}

EngineRead::EngineRead(sqlite3_stmt *statement) : m_statement(statement) {}

EngineRead::~EngineRead()
{
    finish();
}

bool EngineRead::bind(const QVariantList &values)
{
    QStringEncoder toUtf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    qsizetype space = 0;
    for (const QVariant &value : values)
        space += utf8SpaceOf(value, toUtf8);
    m_texts = std::make_unique<char[]>(size_t(space));
    char *utf8 = m_texts.get();
    for (int i = 0; i < values.size(); ++i) {
        if (bindOnSqlite(m_statement, i + 1, values.at(i), toUtf8, utf8) != SQLITE_OK) {
            sqlite3_clear_bindings(m_statement);
            return false;
        }
    }
    return true;
}

void EngineRead::finish()
{
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
}
