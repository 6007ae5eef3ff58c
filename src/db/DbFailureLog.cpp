#include "DbFailureLog.h"

#include "DbError.h"
#include "base/ProgramFolder.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DbFailureLog {

namespace {

QString &hookedFile()
{
    static QString file;
    return file;
}

std::function<QString()> &userSource()
{
    static std::function<QString()> source;
    return source;
}

QString kindName(DbError::Kind kind)
{
    switch (kind) {
    case DbError::Kind::Busy:
        return QStringLiteral("busy");
    case DbError::Kind::Duplicate:
        return QStringLiteral("duplicate");
    case DbError::Kind::ReadOnly:
        return QStringLiteral("read-only");
    case DbError::Kind::DiskFull:
        return QStringLiteral("disk-full");
    case DbError::Kind::Damaged:
        return QStringLiteral("damaged");
    case DbError::Kind::Missing:
        return QStringLiteral("missing");
    case DbError::Kind::ReadOnlyFolder:
        return QStringLiteral("read-only-folder");
    case DbError::Kind::Unreachable:
        return QStringLiteral("unreachable");
    case DbError::Kind::TimedOut:
        return QStringLiteral("timed-out");
    case DbError::Kind::LoginRefused:
        return QStringLiteral("login-refused");
    case DbError::Kind::CertificateRefused:
        return QStringLiteral("certificate-refused");
    case DbError::Kind::TooLong:
        return QStringLiteral("too-long");
    case DbError::Kind::Unconvertible:
        return QStringLiteral("unconvertible");
    case DbError::Kind::TooManyValues:
        return QStringLiteral("too-many-values");
    case DbError::Kind::Failure:
        break;
    }
    return QStringLiteral("failure");
}

// Opened without following a link, so that a link put in its place takes neither the lines nor
// the mode to another file, and without waiting, so that a FIFO there does not hold the program
// until something reads it; only a plain file is written. Made owner-only, and set so when found
// otherwise: wider, or narrower by a umask that took the owner's right to write it next time.
bool openOwnerOnly(QFile &file)
{
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    if ((status.st_mode & 07777) != (S_IRUSR | S_IWUSR))
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    return file.open(fd, QIODevice::Append | QIODevice::Text, QFileDevice::AutoCloseHandle);
}

} // namespace

QString path()
{
    if (!hookedFile().isEmpty())
        return hookedFile();
    return ProgramFolder::userDataFolder() + QStringLiteral("/database-errors.log");
}

void setUserSource(std::function<QString()> user)
{
    userSource() = std::move(user);
}

QString statementKind(const QString &tsql)
{
    static const QRegularExpression keyword(QStringLiteral("^\\s*([A-Za-z]+)"));
    QString kind;
    for (const QString &statement : tsql.split(u';', Qt::SkipEmptyParts)) {
        kind = keyword.match(statement).captured(1).toUpper();
        if (!kind.isEmpty() && kind != QLatin1String("SET"))
            return kind;
    }
    return kind.isEmpty() ? QStringLiteral("?") : kind;
}

QString withoutValues(const QString &engineText)
{
    // "… value is (甲).", "… the nvarchar value 'abc' to …", "Truncated value: 'abc'."
    static const QRegularExpression quotedValue(QStringLiteral("(value(?: is)?:?\\s*)('(?:[^']|'')*'|\\([^)]*\\))"),
                                                QRegularExpression::CaseInsensitiveOption);
    return QString(engineText).replace(quotedValue, QStringLiteral("\\1(…)")).simplified();
}

void append(const DbError &error, const QString &tsql)
{
    // The user's own data folder is made by path(); a hooked file's folder belongs to its test.
    QFile log(path());
    if (!openOwnerOnly(log))
        return;
    const QString user = userSource() ? userSource()() : QString();
    const QString line = QStringLiteral("%1 user=%2 statement=%3 kind=%4 code=%5 %6\n")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                  user.isEmpty() ? QStringLiteral("-") : user, statementKind(tsql),
                                  kindName(error.kind()), QString::number(error.number()),
                                  withoutValues(error.engineText()));
    log.write(line.toUtf8());
}

void useFile(const QString &file)
{
    hookedFile() = file;
}

} // namespace DbFailureLog
