#pragma once

#include <QStringList>

class QWidget;

// Every window the catalog opens by name, and the two that only their openers open, sorted: the
// rows of a test that goes through every window.
QStringList catalogWindowNames();

// The window of that name, made as its menu command or its opener makes it (the openers give a
// manager group); null when it refused to open, which it said through the dialogs.
QWidget *openCatalogWindow(const QString &name);
