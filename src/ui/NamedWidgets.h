#pragma once

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

// Controls made under their control names, the names windows and tests find them by.

// A button that Enter does not press unless it has the focus.
QPushButton *namedButton(QWidget *parent, const QString &name, const QString &caption);
QLineEdit *namedBox(QWidget *parent, const QString &name);
