// Writes the client's settings: the demo set-up and an administrator's super-user account.
//   finora-config set Section/Key value          per-user setting
//   finora-config set-system Section/Key value   system-wide setting (administrator)
//   finora-config hash-password                  reads a password on stdin, prints its salted hash
#include "platform/Settings.h"
#include "shell/SignIn.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

int usage()
{
    QTextStream(stderr) << "usage: finora-config set|set-system Section/Key value | hash-password\n";
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 1 && args[0] == QLatin1String("hash-password")) {
        const QString password = QTextStream(stdin).readLine();
        QTextStream(stdout) << SignIn::hashPassword(password) << '\n';
        return 0;
    }
    if (args.size() != 3 || !args[1].contains(u'/'))
        return usage();
    const QString section = args[1].section(u'/', 0, 0);
    const QString key = args[1].section(u'/', 1);
    if (args[0] == QLatin1String("set"))
        Settings::setValue(section, key, args[2]);
    else if (args[0] == QLatin1String("set-system"))
        Settings::setSystemValue(section, key, args[2]);
    else
        return usage();
    return 0;
}
