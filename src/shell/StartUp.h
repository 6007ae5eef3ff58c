#pragma once

#include <QString>

#include <memory>

class frmLogin;

// The program's start, in one place: the login window takes the hand-over or
// asks, and a first login opens the main window.
namespace StartUp {

// The login window, loaded; it stays alive as long as the caller keeps it.
std::unique_ptr<frmLogin> begin(const QString &commandLine);

} // namespace StartUp
