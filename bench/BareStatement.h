#pragma once

// A statement of the engine itself, for the bare side of the database benchmarks:
// prepared once, bound and stepped per row.

#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <initializer_list>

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

    void run(std::initializer_list<QVariant> values)
    {
        int at = 0;
        for (const QVariant &value : values) {
            ++at;
            if (value.typeId() == QMetaType::Int) {
                sqlite3_bind_int(m_statement, at, value.toInt());
            } else {
                const QString text = value.toString();
                sqlite3_bind_text16(m_statement, at, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(m_statement) != SQLITE_DONE)
            qFatal("bare: %s", sqlite3_errmsg(m_db));
        sqlite3_reset(m_statement);
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};
