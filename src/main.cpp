#include "base/Version.h"
#include "session/core/DbConnection.h"
#include "shell/ApplicationSetup.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "shell/frmLogin.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

namespace {

// Asked for its usage or its version, the program says it on standard output and ends, opening
// nothing, not even the display. Any other command line is the parent program's hand-over, which
// may look like an option: false, and it goes on to the sign-in.
bool answersAlone(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Finance office client of a property-management company."));
    parser.addPositionalArgument(QStringLiteral("login"),
                                 QStringLiteral("The parent program's hand-over: ten fields separated by commas "
                                                "(see finora(1)). Without it the sign-in window opens."),
                                 QStringLiteral("[login]"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    if (!parser.parse(arguments)
        || !(parser.isSet(help) || parser.isSet(QStringLiteral("help-all")) || parser.isSet(version)))
        return false;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("finora"));
    QCoreApplication::setApplicationVersion(finoraVersion());
    parser.process(app); // says it and exits
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (answersAlone(argc, argv))
        return 0;
    QApplication app(argc, argv);
    setUpApplication();

    // The parent program hands the login over as the whole command line.
    const std::unique_ptr<frmLogin> login = StartUp::begin(QApplication::arguments().mid(1).join(u' '));
    const int result = app.exec();
    // The windows and the connection go before the application object they need.
    MDIForm1::destroy();
    CloseDBConnection();
    return result;
}
