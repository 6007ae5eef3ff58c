#include "EngineBinding.h"

#include "base/Money.h"

#include <QStringEncoder>

#include <sqlite3.h>

#include <cstring>
#include <vector>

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

// What a value takes at most of a statement's UTF-8 buffer.
qsizetype utf8SpaceOf(const QVariant &value, const QStringEncoder &toUtf8)
{
    if (value.userType() == qMetaTypeId<Money>())
        return kMoneyTextLength;
    if (const QString *text = textIn(value))
        return toUtf8.requiredSpace(text->size());
    const int type = value.typeId();
    return type == QMetaType::QDate || type == QMetaType::QDateTime ? kStoredFormLength : 0;
}

// One value as bindAll() binds it, a null text as NULL; -1 for a value left to the driver. Its text
// is written at `utf8`, which moves past it.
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

} // namespace

qsizetype utf8SpaceOf(const QVariant *const *values, qsizetype count)
{
    const QStringEncoder toUtf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    qsizetype space = 0;
    for (qsizetype i = 0; i < count; ++i)
        space += utf8SpaceOf(*values[i], toUtf8);
    return space;
}

bool bindAll(sqlite3_stmt *statement, const QVariant *const *values, qsizetype count, char *utf8)
{
    QStringEncoder toUtf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    for (int i = 0; i < count; ++i) {
        if (bindOnSqlite(statement, i + 1, *values[i], toUtf8, utf8) != SQLITE_OK) {
            sqlite3_clear_bindings(statement);
            return false;
        }
    }
    return true;
}

EngineRead::EngineRead(sqlite3_stmt *statement) : m_statement(statement) {}

EngineRead::~EngineRead()
{
    finish();
}

bool EngineRead::bind(const QVariantList &values)
{
    std::vector<const QVariant *> each;
    each.reserve(size_t(values.size()));
    for (const QVariant &value : values)
        each.push_back(&value);
    m_texts = std::make_unique<char[]>(size_t(utf8SpaceOf(each.data(), values.size())));
    return bindAll(m_statement, each.data(), values.size(), m_texts.get());
}

void EngineRead::finish()
{
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
}
