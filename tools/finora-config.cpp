// Writes the client's settings: the demo set-up and an administrator's super-user account.
//   finora-config set Section/Key [value]          per-user setting
//   finora-config set-system [--group G] Section/Key [value]
//                                                  system-wide setting (administrator); with a group
//                                                  the file is readable by its owner and G alone
//   finora-config hash-password                    reads a password on stdin, prints its salted hash
//   finora-config get Section/Key                  prints the value the program reads (a secret: only
//                                                  whether it is set)
//   finora-config --help                           prints these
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

// On standard output when asked for, else on standard error with status 2.
int usage(FILE *to = stderr)
{
    QTextStream(to) << "usage: finora-config set Section/Key [value]\n"
                           "       finora-config set-system [--group GROUP] Section/Key [value]\n"
                           "       finora-config hash-password\n"
                           "       finora-config get Section/Key\n"
                           "       finora-config --help\n"
                           "  without a value, the value is read from standard input;\n"
                           "  a password or hash (DBConfig/PWD, ...Password..., ...Hash...) only from there;\n"
                           "  the system-wide file holds one only when readable by root and GROUP alone\n";
    return to == stdout ? 0 : 2;
}

// Why a system-wide value was not saved, and what to do instead.
QString refusal(Settings::SystemWrite written, const QString &path, const QString &group)
{
    switch (written) {
    case Settings::SystemWrite::SecretNeedsGroup: {
        QString text = Settings::systemFile() + QStringLiteral(" would hold a password or hash that every account can read.\n"
                                                              "  Name the group of the accounts that run the program: "
                                                              "sudo finora-config set-system --group GROUP ")
                       + path + QStringLiteral("\n  (the file becomes readable by root and that group alone)");
        // The super-user's keys are read from the system-wide file alone.
        if (!path.startsWith(QLatin1String("Finora/SuperUser"), Qt::CaseInsensitive))
            text += QStringLiteral(",\n  or set it for each user in his own file: finora-config set ") + path;
        return text;
    }
    case Settings::SystemWrite::NoSuchGroup:
        return QStringLiteral("there is no group %1: make it (groupadd %1) and add the accounts that run the "
                              "program to it (usermod -aG %1 ACCOUNT)")
            .arg(group);
    default:
        return Settings::systemFolder()
               + QStringLiteral(" could not be written (is the disk full, or the file not yours to write?)");
    }
}

// The value the program reads, the user's file first; of a secret only that it is set, as the
// screen may be watched and the terminal's scroll-back kept.
int get(const QString &path)
{
    const QString section = path.section(u'/', 0, 0);
    const QString key = path.section(u'/', 1);
    if (!Settings::contains(section, key)) {
        // Unset here may be set where this account cannot look.
        if (!Settings::canReadSystemFile())
            QTextStream(stderr) << "finora-config: " << path << " is not set for this account, and "
                                << Settings::systemFile() << " cannot be read by it\n";
        else
            QTextStream(stderr) << "finora-config: " << path << " is not set\n";
        return 1;
    }
    QTextStream out(stdout);
    if (Settings::isSecret(path))
        out << "(set, not shown)\n";
    else
        out << Settings::value(section, key) << '\n';
    return 0;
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
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args == QStringList{QStringLiteral("--help")} || args == QStringList{QStringLiteral("-h")})
        return usage(stdout);
    if (args.size() == 1 && args[0] == QLatin1String("hash-password")) {
        QTextStream(stdout) << SignIn::hashPassword(readSecretLine()) << '\n';
        return 0;
    }
    if (args.size() == 2 && args[0] == QLatin1String("get")) {
        const QString path = Settings::normalisedPath(args[1]);
        return path.contains(u'/') ? get(path) : usage();
    }
    const bool systemWide = args.value(0) == QLatin1String("set-system");
    QString group;
    if (systemWide && args.value(1) == QLatin1String("--group")) {
        group = args.value(2);
        if (group.isEmpty())
            return usage();
        args.remove(1, 2);
    }
    const QString path = Settings::normalisedPath(args.value(1));
    if ((args.size() != 2 && args.size() != 3) || (!systemWide && args[0] != QLatin1String("set"))
        || !path.contains(u'/'))
        return usage();
    const QString section = path.section(u'/', 0, 0);
    const QString key = path.section(u'/', 1);
    if (args.size() == 3 && Settings::isSecret(path)) {
        QTextStream(stderr) << "finora-config: " << args[1]
                            << " is a secret: leave the value out and type it on standard input\n";
        return usage();
    }
    const QString value = args.size() == 3 ? args[2] : readSecretLine();
    if (systemWide) {
        const Settings::SystemWrite written = Settings::setSystemValue(section, key, value, group);
        if (written == Settings::SystemWrite::Saved)
            return 0;
        QTextStream(stderr) << "finora-config: " << path << " was not saved: " << refusal(written, path, group) << '\n';
        return 1;
    }
    if (!Settings::setValue(section, key, value)) {
        QTextStream(stderr) << "finora-config: " << path << " was not saved: " << Settings::userFile()
                            << " could not be written (is the disk full, or the file not yours to write?)\n";
        return 1;
    }
    return 0;
}
