#pragma once

#include <QString>
#include <QStringView>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

// Holds a box to the length of the column its text is written to (base/ColumnLengths.h): typing
// stops at that length, and a paste or drop that would go past it is refused with a box naming
// the field, so that no text is cut off unseen. The documents check again what they write.
// Called again on the same box (an editor that moves between columns), it takes the new limit.
void limitText(QLineEdit *box, QStringView table, QStringView column, const QString &field);
// An editable combo box: its line.
void limitText(QComboBox *box, QStringView table, QStringView column, const QString &field);
void limitText(QPlainTextEdit *box, QStringView table, QStringView column, const QString &field);
void limitText(QTextEdit *box, QStringView table, QStringView column, const QString &field);
// Whether limitText holds the box (an editable combo box: its line) to a column's length.
bool isTextLimited(const QWidget *box);
