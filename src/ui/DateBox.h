#pragma once

#include <QDateEdit>

class QLineEdit;

// A date picker whose text is typed freely and taken as typed. Leaving the box or
// Enter takes a date the calendar has; anything else ("2026-02-30", "2026-13-01",
// an unfinished "2026-02") is refused with a message, and the box goes back to the
// date it held: a typed day is never moved to a neighbouring one. Tab walks the date's fields
// and then leaves the box, Shift+Tab walks them back and leaves backwards. Up and Down (and the
// page keys and the wheel) step the field the cursor is on; a step past the box's limits is not taken.
// With Alt, Ctrl or Shift they step nothing. Alt+Down and F4 open the calendar, as a click on its
// arrow does: the arrows move the day shown there, Return or a click takes it, and Escape (or the
// calendar closing any other way) leaves the date as it was.
class DateBox : public QDateEdit
{
public:
    explicit DateBox(QWidget *parent = nullptr);
    explicit DateBox(const QDate &date, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

private:
    void takeTypedTextAsTyped();
    void showCalendar();
    void keepDateUntilTaken();
    bool isDate() const;
    // The field the cursor or the selection starts in, -1 when the text is no date.
    int cursorField() const;
    // Selects the next (or previous) field of the date, or leaves the box after its last (first) one.
    void walkFields(bool forward);
    // Says so, once the event that ended the typing is over, when the text is no date.
    void refuseUnlessDate();
};

// A plain text box that takes a date beside a calendar button of its own refuses, when it is
// left or Enter is pressed, a text that is no date as a DateBox does: the same sentence, the text
// it held before goes back, and the focus returns to it. An empty box is left to its window.
void refuseImpossibleDates(QLineEdit *box);
