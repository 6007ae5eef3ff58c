#include "shell/ApplicationSetup.h"
#include "shell/DbConnection.h"
#include "shell/MDIForm1.h"
#include "shell/frmLogin.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpApplication();

    // The parent program hands the login over as the whole command line.
    frmLogin login(QApplication::arguments().mid(1).join(u' '));
    login.Form_Load();
    const int result = app.exec();
    // The windows and the connection go before the application object they need.
    MDIForm1::destroy();
    CloseDBConnection();
    return result;
}
