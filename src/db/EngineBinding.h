#pragma once

#include <QDate>
#include <QTime>
#include <QVariant>
#include <QVariantList>

#include <memory>

struct sqlite3_stmt;

// Values bound on SQLite's own statements, past Qt's driver: the driver names each ? of a
// statement it prepares, and the engine then looks each name up among all of them, so a
// statement of many values would cost their square.

// The stored form of a date: "yyyy-MM-dd hh:mm:ss".
constexpr qsizetype kStoredFormLength = 19;

// Writes the stored form of a date in the years 1 to 9999 at `text`; false for another.
bool writeStoredForm(QDate date, QTime time, char *text);

// What the values' texts take at most of a statement's UTF-8 buffer.
qsizetype utf8SpaceOf(const QVariant *const *values, qsizetype count);

// Binds the values in order as Connection::bindable() makes them and the Qt driver binds that,
// without making a value of each. Their texts go as UTF-8, the file's own encoding, written at
// `utf8` (utf8SpaceOf() bytes), which must stay until the statement's last step. False, with
// nothing left bound, when one is a value the driver must bind.
bool bindAll(sqlite3_stmt *statement, const QVariant *const *values, qsizetype count, char *utf8);

// A read prepared on the engine, holding the texts its values were bound from. It is finalized
// when its last holder lets go, or sooner by finish(): the engine will not close while one is left.
class EngineRead
{
public:
    explicit EngineRead(sqlite3_stmt *statement);
    ~EngineRead();
    EngineRead(const EngineRead &) = delete;
    EngineRead &operator=(const EngineRead &) = delete;

    sqlite3_stmt *statement() const { return m_statement; }
    // False, with nothing bound, when a value is one the driver must bind.
    bool bind(const QVariantList &values);
    void finish();

private:
    sqlite3_stmt *m_statement = nullptr;
    std::unique_ptr<char[]> m_texts;
};
