#include "shell/frmLogin.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Finora"));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(FINORA_VERSION_MAJOR).arg(FINORA_VERSION_MINOR).arg(FINORA_VERSION_PATCH));

    // The parent program hands the login over as the whole command line.
    frmLogin login(QApplication::arguments().mid(1).join(u' '));
    login.Form_Load();
    return app.exec();
}
