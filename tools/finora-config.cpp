// Writes the client's settings: the demo set-up and an administrator's super-user account.
//   finora-config set Section/Key [value]          per-user setting
//   finora-config set-system Section/Key [value]   system-wide setting (administrator)
//   finora-config hash-password                    reads a password on stdin, prints its salted hash
// Without a value the value is read from standard input. A secret (a password or a hash) is
// taken only from there: on the command line it would show in the process list and the shell's history.
#include "base/Settings.h"
#include "shell/core/SignIn.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

int usage()
{
    QTextStream(stderr) << "usage: finora-config set|set-system Section/Key [value] | hash-password\n"
                           "  without a value, the value is read from standard input;\n"
                           "  a password or hash (DBConfig/PWD, ...Password..., ...Hash...) only from there\n";
    return 2;
}

// `path` normalised: "DBConfig//PWD" names the same setting as "DBConfig/PWD".
bool isSecret(const QString &path)
{
    return path.section(u'/', -1).compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
           || path.contains(QLatin1String("password"), Qt::CaseInsensitive)
           || path.contains(QLatin1String("hash"), Qt::CaseInsensitive);
}

// One line of standard input, not echoed when typed at a terminal.
QString readSecretLine()
{
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    const QString line = QTextStream(stdin).readLine();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        QTextStream(stderr) << '\n';
    }
    return line;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 1 && args[0] == QLatin1String("hash-password")) {
        QTextStream(stdout) << SignIn::hashPassword(readSecretLine()) << '\n';
        return 0;
    }
    const bool systemWide = args.value(0) == QLatin1String("set-system");
    const QString path = Settings::normalisedPath(args.value(1));
    if ((args.size() != 2 && args.size() != 3) || (!systemWide && args[0] != QLatin1String("set"))
        || !path.contains(u'/'))
        return usage();
    const QString section = path.section(u'/', 0, 0);
    const QString key = path.section(u'/', 1);
    if (args.size() == 3 && isSecret(path)) {
        QTextStream(stderr) << "finora-config: " << args[1]
                            << " is a secret: leave the value out and type it on standard input\n";
        return usage();
    }
    const QString value = args.size() == 3 ? args[2] : readSecretLine();
    const bool stored = systemWide ? Settings::setSystemValue(section, key, value) : Settings::setValue(section, key, value);
    if (!stored) {
        QTextStream(stderr) << "finora-config: " << path << " was not saved: "
                            << (systemWide ? Settings::systemFolder() : Settings::userFile())
                            << " could not be written (is the disk full, or the file not yours to write?)\n";
        return 1;
    }
    return 0;
}
