#pragma once

#include <QString>

class QColor;
class QLabel;
class QLineEdit;
class QRect;
class QWidget;

// Controls the income audit's window and panels make under their control names,
// placed where the window's layout puts them.
namespace AuditControls {

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &geometry);
// A read-only box, which Tab passes by: the audit shows a voucher, it never edits one.
QLineEdit *box(QWidget *parent, const QString &name, const QRect &geometry);
void setBackground(QWidget *widget, const QColor &color);

// A place or size in twips, as the layout rules give it; a rule that would give a
// negative size is skipped.
int twips(int pixels);
void setLeft(QWidget *widget, int twips);
void setTop(QWidget *widget, int twips);
void setWidth(QWidget *widget, int twips);
void setHeight(QWidget *widget, int twips);

} // namespace AuditControls
