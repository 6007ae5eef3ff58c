#include "session/core/DbConnection.h"
#include "shell/ApplicationSetup.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "shell/frmLogin.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    // Asked for its version alone, the program says it and opens nothing, not even the display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("finora %d.%d.%d\n", FINORA_VERSION_MAJOR, FINORA_VERSION_MINOR, FINORA_VERSION_PATCH);
        return 0;
    }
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
