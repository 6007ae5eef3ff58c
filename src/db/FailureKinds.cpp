#include "FailureKinds.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

#include <sqlite3.h>

namespace FailureKinds {

namespace {

DbError::Kind ofSqliteCode(int code)
{
    using Kind = DbError::Kind;
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return Kind::Duplicate;
    case SQLITE_READONLY_DBMOVED: // the file was deleted or renamed under the open connection
        return Kind::Missing;
    case SQLITE_READONLY_DIRECTORY: // no journal can be made beside the file
        return Kind::ReadOnlyFolder;
    default:
        break;
    }
    // The primary code is the low byte, whether or not extended codes are on.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Kind::Busy;
    case SQLITE_READONLY:
        return Kind::ReadOnly;
    case SQLITE_FULL:
        return Kind::DiskFull;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Kind::Damaged;
    case SQLITE_CANTOPEN:
        return Kind::Missing;
    default:
        return Kind::Failure;
    }
}

// The SQLSTATE of the first error FreeTDS raised itself (a time-out, a broken link), told by its
// words: it words each alike and gives it no native number, and Qt's ODBC driver of Debian 12
// (Qt 6.4) passes on the words without the SQLSTATE.
QString freeTdsStateIn(const QString &odbcText)
{
    static const std::pair<QLatin1String, QLatin1String> worded[] = {
        {QLatin1String("[FreeTDS][SQL Server]Timeout expired"), QLatin1String("HYT00")},
        {QLatin1String("[FreeTDS][SQL Server]Communication link failure"), QLatin1String("08S01")},
        {QLatin1String("[FreeTDS][SQL Server]Client unable to establish connection"), QLatin1String("08001")},
    };
    qsizetype first = -1;
    QString state;
    for (const auto &[words, wordedState] : worded) {
        const qsizetype at = odbcText.indexOf(words);
        if (at >= 0 && (first < 0 || at < first)) {
            first = at;
            state = wordedState;
        }
    }
    return state;
}

} // namespace

DbError::Kind ofSqlite(int code, const QString &databaseFile)
{
    using Kind = DbError::Kind;
    const Kind kind = ofSqliteCode(code);
    if (kind != Kind::Missing && kind != Kind::ReadOnly)
        return kind;
    // Without the right to look into the folder the file cannot be found; without the right to
    // write there (or on a read-only disk) no journal can be made beside it.
    const QFileInfo folder(QFileInfo(databaseFile).absolutePath());
    return folder.isDir() && (!folder.isWritable() || !folder.isExecutable()) ? Kind::ReadOnlyFolder : kind;
}

DbError::Kind ofSqlServer(int number, const QString &sqlState)
{
    using Kind = DbError::Kind;
    switch (number) {
    case 2627: // unique key
    case 2601: // unique index
        return Kind::Duplicate;
    case 1205: // chosen as a deadlock victim
    case 1222: // lock request time-out
        return Kind::Busy;
    case 3906: // the database is read-only
        return Kind::ReadOnly;
    case 1105: // no room in a filegroup
    case 9002: // the transaction log is full
        return Kind::DiskFull;
    case 823: // I/O error reading or writing a page
    case 824: // a page failed its consistency check
    case 605: // a page belongs to another object
        return Kind::Damaged;
    case 911:  // no such database
    case 4060: // cannot open the database the login names
        return Kind::Missing;
    case 20009: // FreeTDS: server unavailable or does not exist
    case 20004: // FreeTDS: read from the server failed
    case 20006: // FreeTDS: write to the server failed
    case 20017: // FreeTDS: the server closed the link
        return Kind::Unreachable;
    case 20003: // FreeTDS: the server did not answer in time
        return Kind::TimedOut;
    case 18456: // the login was refused: no such user, or the wrong password
        return Kind::LoginRefused;
    case 2402: // FreeTDS: a text the server's code page lacks a character of
    case 2403: // FreeTDS: a text from the server that the client's character set cannot hold
        return Kind::Unconvertible;
    case 8003: // more parameters in one request than the server takes
        return Kind::TooManyValues;
    case 8152: // string or binary data would be truncated
    case 2628: // the same, naming the column (SQL Server 2019 on)
        return Kind::TooLong;
    default:
        break;
    }
    if (sqlState.startsWith(QLatin1String("08")))
        return Kind::Unreachable;
    if (sqlState == QLatin1String("HYT00") || sqlState == QLatin1String("HYT01"))
        return Kind::TimedOut;
    if (sqlState == QLatin1String("40001"))
        return Kind::Busy;
    if (sqlState == QLatin1String("28000"))
        return Kind::LoginRefused;
    if (sqlState == QLatin1String("22001"))
        return Kind::TooLong;
    return Kind::Failure;
}

QString sqlStateIn(const QString &odbcText)
{
    static const QRegularExpression states(QStringLiteral(", ([0-9A-Z]{5}(?:;[0-9A-Z]{5})*)$"));
    const QStringList listed = states.match(odbcText.trimmed()).captured(1).split(u';', Qt::SkipEmptyParts);
    // Warnings (class 01) come along with the error; the error is what stopped the statement.
    for (const QString &state : listed) {
        if (!state.startsWith(QLatin1String("01")))
            return state;
    }
    return freeTdsStateIn(odbcText);
}

} // namespace FailureKinds
