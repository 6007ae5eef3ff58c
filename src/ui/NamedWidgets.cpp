/*
 * Builds a button or a line edit under the given parent, which then owns it, and sets its object
 * name.
 */
#include "NamedWidgets.h"

#include <QLineEdit>
#include <QPushButton>

QPushButton *namedButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QLineEdit *namedBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}
