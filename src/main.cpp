#include "session/core/DbConnection.h"
#include "shell/ApplicationSetup.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "shell/frmLogin.h"

#include <QApplication>

int main(int argc, char *argv[])
{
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
