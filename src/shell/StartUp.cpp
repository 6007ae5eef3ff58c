/*
 * Sets the signed-in handler before Form_Load, which can finish a handed-over login and call it
 * straight away.
 */
#include "StartUp.h"

#include "MDIForm1.h"
#include "frmLogin.h"

namespace StartUp {

std::unique_ptr<frmLogin> begin(const QString &commandLine)
{
    auto login = std::make_unique<frmLogin>(commandLine);
    login->setSignedInHandler([] { MDIForm1::showAfterLogin(); });
    login->Form_Load();
    return login;
}

} // namespace StartUp
