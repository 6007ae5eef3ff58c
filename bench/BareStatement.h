#pragma once

// The engine itself, for the floors of the database benchmarks: statements prepared once, values
// bound and read by their native type (integers as integers, texts as UTF-8), no Qt value types
// and nothing of the program in between but its budget of a statement.

#include "db/BoundLists.h"

#include <sqlite3.h>

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class Statement
{
public:
    Statement(sqlite3 *db, const char *sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            qFatal("bare: %s", sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *handle() const { return m_statement; }

    // Binds the values in order, steps the statement to its end and resets it.
    template<typename... Values>
    void run(const Values &...values)
    {
        bindAll(values...);
        if (sqlite3_step(m_statement) != SQLITE_DONE)
            qFatal("bare: %s", sqlite3_errmsg(m_db));
        sqlite3_reset(m_statement);
    }

    // Binds the values in order for rows to be stepped with next().
    template<typename... Values>
    void bindAll(const Values &...values)
    {
        sqlite3_reset(m_statement);
        int at = 0;
        (bind(++at, values), ...);
    }

    // Binds one value at `at`, from 1, for a statement bound piece by piece and run with step().
    template<typename Value>
    void bindAt(int at, const Value &value)
    {
        bind(at, value);
    }

    // Steps a statement bound with bindAt() to its end and resets it.
    void step()
    {
        if (sqlite3_step(m_statement) != SQLITE_DONE)
            qFatal("bare: %s", sqlite3_errmsg(m_db));
        sqlite3_reset(m_statement);
    }

    bool next()
    {
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW)
            return true;
        if (result != SQLITE_DONE)
            qFatal("bare: %s", sqlite3_errmsg(m_db));
        sqlite3_reset(m_statement);
        return false;
    }

    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    double real(int column) const { return sqlite3_column_double(m_statement, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    std::string_view text(int column) const
    {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return {bytes ? bytes : "", size_t(sqlite3_column_bytes(m_statement, column))};
    }

private:
    void bind(int at, int value) { sqlite3_bind_int(m_statement, at, value); }
    void bind(int at, qint64 value) { sqlite3_bind_int64(m_statement, at, value); }
    void bind(int at, double value) { sqlite3_bind_double(m_statement, at, value); }
    void bind(int at, std::nullptr_t) { sqlite3_bind_null(m_statement, at); }
    void bind(int at, std::string_view text)
    {
        sqlite3_bind_text(m_statement, at, text.data(), int(text.size()), SQLITE_STATIC);
    }
    void bind(int at, const char *text) { bind(at, std::string_view(text)); }

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

namespace Bare {

// The program's own budget of a statement, so that the floor writes the same sets as the program.
constexpr int kMaxRows = int(kMaxInsertedRows);
constexpr int kMaxValues = int(kMaxBoundValues);

// `head` followed by `count` times `item`, comma-separated, and `tail`.
inline std::string repeated(const char *head, const char *item, int count, const char *tail = "")
{
    std::string sql(head);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            sql += ", ";
        sql += item;
    }
    return sql + tail;
}

// Runs `count` items through statements of as many as SQL Server takes, each `head`, the items'
// `item`s and `tail`, with `fixed` values bound first (by `bindFixed`) and `perItem` an item. Each
// item is bound by `bindItem(statement, at, index, scratch)`, where `scratch` is the item's own
// bytes for its texts, which last until the statement is stepped.
using Scratch = char[32];

template<typename BindFixed, typename BindItem>
void runInSets(sqlite3 *db, const char *head, const char *item, const char *tail, int fixed, int perItem, qint64 count,
               BindFixed bindFixed, BindItem bindItem)
{
    const int most = std::min<int>(kMaxRows, (kMaxValues - fixed) / perItem);
    std::unique_ptr<Statement> full;
    const auto scratch = std::make_unique<Scratch[]>(size_t(most));
    for (qint64 first = 0; first < count; first += most) {
        const int items = int(std::min<qint64>(most, count - first));
        std::unique_ptr<Statement> last;
        if (items == most && !full)
            full = std::make_unique<Statement>(db, repeated(head, item, items, tail).c_str());
        if (items != most)
            last = std::make_unique<Statement>(db, repeated(head, item, items, tail).c_str());
        Statement &statement = items == most ? *full : *last;
        bindFixed(statement);
        for (int i = 0; i < items; ++i)
            bindItem(statement, fixed + i * perItem + 1, first + i, scratch[i]);
        statement.step();
    }
}

// Every column of the current row read by its own type, as a program taking the values would; the
// sum of what was read, so no read is left out.
inline qint64 readRow(sqlite3_stmt *statement)
{
    qint64 sum = 0;
    const int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(statement, c)) {
        case SQLITE_INTEGER: sum += sqlite3_column_int64(statement, c); break;
        case SQLITE_FLOAT: sum += qint64(sqlite3_column_double(statement, c)); break;
        case SQLITE_NULL: break;
        default:
            sum += reinterpret_cast<const unsigned char *>(sqlite3_column_text(statement, c))[0];
            sum += sqlite3_column_bytes(statement, c);
            break;
        }
    }
    return sum;
}

// Steps the statement to its end, reading every row; the rows read.
inline int readAll(sqlite3_stmt *statement, qint64 *sum)
{
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        *sum += readRow(statement);
        ++rows;
    }
    sqlite3_reset(statement);
    return rows;
}

// An amount as the program stores it, in units of a ten-thousandth: four decimals.
inline std::string_view amountText(qint64 units, char (&buffer)[32])
{
    const char *sign = units < 0 ? "-" : "";
    const qint64 whole = units < 0 ? -units : units;
    const int length = std::snprintf(buffer, sizeof buffer, "%s%lld.%04lld", sign, (long long)(whole / 10000),
                                     (long long)(whole % 10000));
    return {buffer, size_t(length)};
}

} // namespace Bare
