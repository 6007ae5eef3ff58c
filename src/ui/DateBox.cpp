#include "DateBox.h"

#include "db/DateText.h"
#include "Dialogs.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

namespace {

// What may still become a date while it is typed, or has the form of one.
bool mayBecomeDate(const QString &text)
{
    static const QRegularExpression start(
        QStringLiteral("^\\s*(\\d{0,8}|\\d{4}[-/.]\\d{0,2}|\\d{4}([-/.])\\d{1,2}\\2\\d{0,2})\\s*$"));
    return start.match(text).hasMatch();
}

bool isTyping(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    return !event->text().isEmpty() && event->text().at(0).isPrint()
           && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

} // namespace

DateBox::DateBox(QWidget *parent)
    : QDateEdit(parent)
{
    takeTypedTextAsTyped();
}

DateBox::DateBox(const QDate &date, QWidget *parent)
    : QDateEdit(date, parent)
{
    takeTypedTextAsTyped();
}

// The date follows the text only when the typing ends, and the cursor is not moved to
// the date's fields while the text is typed.
void DateBox::takeTypedTextAsTyped()
{
    setKeyboardTracking(false);
    disconnect(lineEdit(), &QLineEdit::cursorPositionChanged, this, nullptr);
}

QValidator::State DateBox::validate(QString &input, int &) const
{
    if (const std::optional<QDate> date = typedDate(input))
        return *date >= minimumDate() && *date <= maximumDate() ? QValidator::Acceptable : QValidator::Intermediate;
    // A day the calendar lacks stays on screen as typed until the typing ends.
    return mayBecomeDate(input) ? QValidator::Intermediate : QValidator::Invalid;
}

void DateBox::fixup(QString &) const
{
    // Nothing is corrected: what is no date is refused.
}

QDateTime DateBox::dateTimeFromText(const QString &text) const
{
    const std::optional<QDate> date = typedDate(text);
    return date ? date->startOfDay() : QDateTime();
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    // Plain editing of the text, not the picker's field by field.
    if (isTyping(event)) {
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        refuseUnlessDate();
    // Tab steps through the fields of a date only: from a text that is no date it leaves the box.
    QString typed = text();
    int position = 0;
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && validate(typed, position) != QValidator::Acceptable) {
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab);
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    refuseUnlessDate();
    QDateEdit::focusOutEvent(event); // an impossible text goes back to the date held
}

void DateBox::refuseUnlessDate()
{
    QString typed = text();
    int position = 0;
    if (validate(typed, position) == QValidator::Acceptable)
        return;
    // After the event: a box over a half-delivered click would leave the button pressed.
    QTimer::singleShot(0, this, [this, typed] {
        Dialogs::message(QStringLiteral("“%1”不是有效的日期，请重新输入。").arg(typed.trimmed()), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Information, {}, this);
        setFocus();
        selectAll();
    });
}
