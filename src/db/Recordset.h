#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class EngineRead;
class Money;
struct sqlite3_stmt;

// A forward-only, read-only result of one statement. Rows are read in order
// with next(); the program reads columns by position, in the order of the select list.
// Reading by name is left for tests that check a whole stored row.
class Recordset
{
public:
    // Throws the DbError of a row the engine could not read.
    using FailureHandler = std::function<void(const QSqlError &)>;

    // `connectionOpen` turns false when the connection closes; reading on then fails. While the
    // record set lives, the connection runs this statement's text on a statement of its own.
    // `unread` is held until the last row has been read (or the record set goes): till then the
    // connection serves no other statement, as SQL Server's driver cannot.
    Recordset(std::shared_ptr<QSqlQuery> query, std::shared_ptr<const bool> connectionOpen, FailureHandler fail,
              std::shared_ptr<void> unread = {});
    // The rows of a read run on the engine itself, stepped onto its first row.
    Recordset(std::shared_ptr<EngineRead> read, std::shared_ptr<const bool> connectionOpen, FailureHandler fail,
              std::shared_ptr<void> unread = {});
    Recordset(Recordset &&) = default;
    Recordset &operator=(Recordset &&) = default;

    // False at the end of the rows; a row the engine fails to read throws, so a damaged file
    // never passes for a shorter list.
    bool next();

    int columnCount() const;
    QString columnName(int column) const;

    QVariant value(int column) const;
    QVariant value(const QString &column) const;
    bool isNull(int column) const;
    bool isNull(const QString &column) const;
    // Null reads as empty text, the way the windows show it.
    QString text(int column) const;
    QString text(const QString &column) const;
    Money money(int column) const;
    Money money(const QString &column) const;
    int integer(int column) const;
    int integer(const QString &column) const;
    bool truth(int column) const;
    bool truth(const QString &column) const;
    // Dates come back as QDateTime whichever engine stored them, read as toDateTime reads them.
    QDateTime dateTime(int column) const;
    QDateTime dateTime(const QString &column) const;
    // The day alone, and the time of day alone, read without building a local date-time.
    QDate date(int column) const;
    QTime time(int column) const;
    // The date and time as stored, held without a zone (as UTC) for values only shown, never
    // compared with the clock: a local date-time looks up the time zone for each value.
    QDateTime wallClock(int column) const;
    // Whether the value names a day, as date(column).isValid(), told without building the date.
    bool namesDay(int column) const;

private:
    int indexOf(const QString &column) const;
    bool stepped();
    std::string_view storedBytes(int column) const;
    QString sharedText(int column) const;
    bool readStoredText(int column, QDate *date, QTime *time) const;

    std::shared_ptr<QSqlQuery> m_query;
    std::shared_ptr<EngineRead> m_read; // instead of m_query, for a read run on the engine
    // On SQLite the rows are stepped and read on the engine's statement itself: the driver turns
    // every column of every row into a value, where a list reads only some, and only once.
    sqlite3_stmt *m_statement = nullptr;
    bool m_firstRowPending = true; // the driver's run already stepped onto the first row
    bool m_atEnd = false;
    QSqlRecord m_record; // the columns, read once: asking the query each time is slow
    mutable QHash<QString, int> m_indexes; // column positions by name, looked up once each
    // Texts met before in each column, with their bytes: lists repeat names, departments, months
    // and people, not always on consecutive rows, and a text met again is handed out shared instead
    // of decoded and stored again. A column keeps its last text alone until it has changed often
    // enough to be worth a table: short results never pay for one. A column whose texts the table
    // seldom finds again (numbers, summaries) leaves it and decodes each one: keeping them costs
    // more than it saves.
    struct KnownText
    {
        std::string bytes;
        QString text;
    };
    struct ColumnTexts
    {
        std::vector<KnownText> known;
        int changes = 0;
        int lookups = 0; // in the table, until the verdict
        int found = 0;
        bool decodedEachTime = false;
    };
    mutable std::vector<ColumnTexts> m_columnTexts;
    std::shared_ptr<const bool> m_connectionOpen;
    FailureHandler m_fail;
    std::shared_ptr<void> m_unread;
};

// Reads a date value as either engine returns it, a text as the day and time it names; invalid for no day.
QDateTime toDateTime(const QVariant &value);
