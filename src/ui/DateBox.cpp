#include "DateBox.h"

#include "base/DateText.h"
#include "Dialogs.h"
#include "DropDown.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

namespace {

// What may still become a date while it is typed, or has the form of one: any of its fields may
// be typed over, the year as the month and the day.
bool mayBecomeDate(const QString &text)
{
    static const QRegularExpression start(
        QStringLiteral("^\\s*(\\d{0,8}|\\d{0,4}[-/.]\\d{0,2}|\\d{0,4}([-/.])\\d{0,2}\\2\\d{0,2})\\s*$"));
    return start.match(text).hasMatch();
}

// Says, once the event that ended the typing is over (a box over a half-delivered click would
// leave the button pressed), that the text is no date, and gives the box the focus back.
void sayNoDate(QWidget *box, const QString &typed, const std::function<void()> &selectAll)
{
    QTimer::singleShot(0, box, [box, typed, selectAll] {
        Dialogs::message(QStringLiteral("“%1”不是有效的日期，请重新输入。").arg(typed.trimmed()), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Information, {}, box);
        box->setFocus();
        selectAll();
    });
}

// Keeps the text a box held when it got the focus, and puts it back over a typed text that is no date.
class DateTextGuard : public QObject
{
public:
    explicit DateTextGuard(QLineEdit *box)
        : QObject(box)
        , m_box(box)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && isDateOrBlank(m_box->text()))
            m_held = m_box->text();
        else if (leavesTheBox(event) && !isDateOrBlank(m_box->text()))
            refuse();
        return QObject::eventFilter(watched, event);
    }

private:
    static bool isDateOrBlank(const QString &text) { return text.trimmed().isEmpty() || typedDate(text); }

    // Enter, or the focus going to another control; another window coming to the front is no leaving.
    static bool leavesTheBox(const QEvent *event)
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<const QKeyEvent *>(event)->key();
            return key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        if (event->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    }

    void refuse()
    {
        const QString typed = m_box->text();
        m_box->setText(m_held);
        sayNoDate(m_box, typed, [box = m_box] { box->selectAll(); });
    }

    QLineEdit *m_box;
    QString m_held;
};

// The fields of a date's text, as start and length: its runs of digits, or the year, month and
// day of a date typed as eight digits.
QList<std::pair<int, int>> fieldsOf(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QList<std::pair<int, int>> fields;
    for (const QRegularExpressionMatch &m : digits.globalMatch(text))
        fields.append({int(m.capturedStart()), int(m.capturedLength())});
    if (fields.size() == 1 && fields.first().second == 8) {
        const int start = fields.first().first;
        return {{start, 4}, {start + 4, 2}, {start + 6, 2}};
    }
    return fields;
}

// The field the cursor or the selection starts in, -1 before the first.
int fieldAt(const QList<std::pair<int, int>> &fields, const QLineEdit *edit)
{
    const int position = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    int field = -1;
    for (int i = 0; i < fields.size() && fields.at(i).first <= position; ++i)
        field = i;
    return field;
}

// The date `steps` units of `section` away, carried into the fields above: the day before the
// 1st of March is the last of February, and a month from the 31st is the month's last day.
QDate stepped(const QDate &date, QDateTimeEdit::Section section, int steps)
{
    switch (section) {
    case QDateTimeEdit::DaySection:
        return date.addDays(steps);
    case QDateTimeEdit::MonthSection:
        return date.addMonths(steps);
    case QDateTimeEdit::YearSection:
        return date.addYears(steps);
    default:
        return date;
    }
}

bool isTab(const QEvent *event, bool *forward)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    *forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
}

// Up, Down or a page key with Alt, Ctrl or Shift: the picker would step with them, ten at once with Ctrl.
bool isModifiedStep(const QKeyEvent *event)
{
    const int key = event->key();
    const bool steps = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    return steps && (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier));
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

// Tab is taken before the picker sees it: the picker walks its fields from the one the cursor
// was last moved to by the picker itself, which typing freely never moves, so it would never leave.
bool DateBox::event(QEvent *event)
{
    bool forward = true;
    if (!isTab(event, &forward))
        return QDateEdit::event(event);
    event->accept();
    walkFields(forward);
    return true;
}

void DateBox::walkFields(bool forward)
{
    // From a text that is no date Tab leaves the box at once.
    const QList<std::pair<int, int>> fields = isDate() ? fieldsOf(text()) : QList<std::pair<int, int>>();
    const int at = fieldAt(fields, lineEdit());
    const int next = forward ? at + 1 : at - 1;
    if (next < 0 || next >= fields.size()) {
        QWidget::focusNextPrevChild(forward);
        return;
    }
    lineEdit()->setSelection(fields.at(next).first, fields.at(next).second);
}

int DateBox::cursorField() const
{
    if (!isDate())
        return -1;
    return std::max(0, fieldAt(fieldsOf(text()), lineEdit()));
}

// The picker would step the field it last chose itself, which free typing and clicks never move.
void DateBox::stepBy(int steps)
{
    const int field = cursorField();
    if (field < 0)
        return;
    const QDate from = *typedDate(text());
    const QDate to = stepped(from, sectionAt(field), steps);
    if (to != from && to >= minimumDate() && to <= maximumDate())
        setDate(to);
    const QList<std::pair<int, int>> fields = fieldsOf(text());
    if (field < fields.size())
        lineEdit()->setSelection(fields.at(field).first, fields.at(field).second);
}

QAbstractSpinBox::StepEnabled DateBox::stepEnabled() const
{
    if (isReadOnly() || !isDate())
        return StepNone;
    const QDate shown = *typedDate(text());
    StepEnabled enabled = StepNone;
    if (shown > minimumDate())
        enabled |= StepDownEnabled;
    if (shown < maximumDate())
        enabled |= StepUpEnabled;
    return enabled;
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    // Plain editing of the text, not the picker's field by field.
    if (isTyping(event)) {
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    if (calendarPopup() && opensDropDown(event)) {
        event->accept();
        showCalendar();
        return;
    }
    if (isModifiedStep(event)) {
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        refuseUnlessDate();
    QDateEdit::keyPressEvent(event);
}

// With a modifier the picker would step the wheel's notches, ten at once with Ctrl, as it would the keys.
void DateBox::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier)) {
        event->accept();
        return;
    }
    QDateEdit::wheelEvent(event);
}

void DateBox::mousePressEvent(QMouseEvent *event)
{
    keepDateUntilTaken();
    QDateEdit::mousePressEvent(event);
}

// The picker opens its calendar on a press of its arrow only, so the keys press it there. The
// calendar starts from a typed date; a text that is no date is refused as Enter refuses it.
void DateBox::showCalendar()
{
    if (!isDate()) {
        refuseUnlessDate();
        interpretText();
        return;
    }
    interpretText();
    keepDateUntilTaken();
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    const QPoint arrow =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QDateEdit::mousePressEvent(&press);
}

// The picker's calendar sets the box's date on every move of its arrows, and keeps the last one
// when it closes without Return, as it does when the user clicks elsewhere: the date changes only
// when a day is taken.
void DateBox::keepDateUntilTaken()
{
    if (QCalendarWidget *calendar = calendarWidget())
        disconnect(calendar, &QCalendarWidget::selectionChanged, calendar->parentWidget(), nullptr);
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    refuseUnlessDate();
    QDateEdit::focusOutEvent(event); // an impossible text goes back to the date held
}

bool DateBox::isDate() const
{
    QString typed = text();
    int position = 0;
    return validate(typed, position) == QValidator::Acceptable;
}

void DateBox::refuseUnlessDate()
{
    if (!isDate())
        sayNoDate(this, text(), [this] { selectAll(); });
}

void refuseImpossibleDates(QLineEdit *box)
{
    new DateTextGuard(box);
}
