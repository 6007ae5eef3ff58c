#include "ServerEntry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace ServerEntry {

namespace {

// freetds.conf is a few lines an entry; a larger file is no such file.
constexpr qint64 kMostBytes = 1 << 20;

// FreeTDS reads an option's name without regard to case or to the blanks inside it.
QString optionName(QStringView text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.trimmed().toString().toLower().replace(blanks, QStringLiteral(" "));
}

struct Sections
{
    bool holdsEntry = false;
    bool authorityInEntry = false;
    bool authorityInGlobal = false;
};

Sections read(const QString &path, const QString &entry)
{
    Sections found;
    QFile file(path);
    if (file.size() > kMostBytes || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return found;
    QString section;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            found.holdsEntry = found.holdsEntry || section == entry.toLower();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || optionName(QStringView(line).left(equals)) != QLatin1String("ca file")
            || line.mid(equals + 1).trimmed().isEmpty())
            continue;
        if (section == QLatin1String("global"))
            found.authorityInGlobal = true;
        else if (section == entry.toLower())
            found.authorityInEntry = true;
    }
    return found;
}

} // namespace

Found lookUpIn(const QString &entry, const QStringList &files)
{
    for (const QString &path : files) {
        const Sections sections = read(path, entry);
        if (sections.holdsEntry)
            return {path, sections.authorityInEntry || sections.authorityInGlobal};
    }
    return {};
}

Found lookUp(const QString &entry)
{
    QStringList files;
    const QString named = qEnvironmentVariable("FREETDSCONF");
    if (!named.isEmpty())
        files << named;
    files << QDir::home().filePath(QStringLiteral(".freetds.conf")) << QStringLiteral("/etc/freetds/freetds.conf");
    return lookUpIn(entry, files);
}

} // namespace ServerEntry
