#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Creates the working windows by name. A window whose subsystem is not built
// yet gives nullptr: its menu command stays, takes its rights, and does nothing.
namespace WindowCatalog {

QWidget *create(const QString &windowName);

// Every name create() knows.
QStringList names();

} // namespace WindowCatalog
