#include "ServerTrust.h"

#include "base/PrivateFolder.h"
#include "base/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ServerTrust {

namespace {

const char kVariable[] = "FREETDSCONF";
const char kWriting[] = ".freetds.conf.new";

bool matches(const QString &text, const char *pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern))).match(text).hasMatch();
}

QByteArray entryText(const Address &address, const QString &authorities)
{
    QString text = QStringLiteral("[%1]\n\thost = %2\n").arg(QLatin1String(kEntry), address.host);
    if (address.port > 0)
        text += QStringLiteral("\tport = %1\n").arg(address.port);
    if (!address.instance.isEmpty())
        text += QStringLiteral("\tinstance = %1\n").arg(address.instance);
    text += QStringLiteral("\ttds version = 7.4\n\tencryption = require\n\tca file = %1\n"
                           "\tcheck certificate hostname = yes\n")
                .arg(authorities);
    return text.toUtf8();
}

bool writtenWhole(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno != EINTR)
            return false;
        done += written > 0 ? written : 0;
    }
    return true;
}

// The folder, opened without following a link and held to its owner alone.
int ownFolder(const QString &folder)
{
    if (const auto failure = PrivateFolder::make(folder))
        return failure->error ? -failure->error : -EACCES;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    struct stat status;
    if (::fstat(fd, &status) != 0 || status.st_uid != ::geteuid()
        || ((status.st_mode & 07777) != S_IRWXU && ::fchmod(fd, S_IRWXU) != 0)) {
        ::close(fd);
        return -EPERM;
    }
    return fd;
}

} // namespace

std::optional<Address> addressOf(const QString &server)
{
    Address address;
    const QString text = server.trimmed();
    const qsizetype instanceAt = text.indexOf(u'\\');
    const qsizetype portAt = text.indexOf(u',');
    if (instanceAt >= 0) {
        address.instance = text.mid(instanceAt + 1).trimmed();
        if (!matches(address.instance, "[A-Za-z0-9_$#]+"))
            return std::nullopt;
    } else if (portAt >= 0) {
        const QString port = text.mid(portAt + 1).trimmed();
        address.port = matches(port, "[0-9]{1,5}") ? port.toInt() : 0;
        if (address.port < 1 || address.port > 65535)
            return std::nullopt;
    }
    const qsizetype hostEnds = instanceAt >= 0 ? instanceAt : portAt;
    address.host = (hostEnds >= 0 ? text.left(hostEnds) : text).trimmed();
    if (!matches(address.host, "[A-Za-z0-9._:-]+"))
        return std::nullopt;
    return address;
}

QString entryFile()
{
    return ProgramFolder::userDataFolder() + QStringLiteral("/freetds/freetds.conf");
}

int writeEntry(const QString &file, const Address &address, const QString &authorities)
{
    if (authorities.contains(u'\n') || authorities.contains(u'\r'))
        return EINVAL;
    const int folder = ownFolder(QFileInfo(file).absolutePath());
    if (folder < 0)
        return -folder;
    const QByteArray name = QFile::encodeName(QFileInfo(file).fileName());
    ::unlinkat(folder, kWriting, 0); // a leftover, or a link put there: never followed
    const int fd = ::openat(folder, kWriting, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || !writtenWhole(fd, entryText(address, authorities)))
            error = errno;
        if (::close(fd) != 0 && !error)
            error = errno;
        if (!error && ::renameat(folder, kWriting, folder, name.constData()) != 0)
            error = errno;
        if (error)
            ::unlinkat(folder, kWriting, 0);
    }
    ::close(folder);
    return error;
}

NamedConfiguration::NamedConfiguration(const QString &file)
{
    if (qEnvironmentVariableIsSet(kVariable))
        m_before = qgetenv(kVariable);
    qputenv(kVariable, QFile::encodeName(file));
}

NamedConfiguration::~NamedConfiguration()
{
    if (m_before)
        qputenv(kVariable, *m_before);
    else
        qunsetenv(kVariable);
}

} // namespace ServerTrust
