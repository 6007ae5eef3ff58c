#pragma once

#include <QDateEdit>

// A date picker whose text is typed freely and taken as typed. Leaving the box or
// Enter takes a date the calendar has; anything else ("2026-02-30", "2026-13-01",
// an unfinished "2026-02") is refused with a message, and the box goes back to the
// date it held: a typed day is never moved to a neighbouring one.
class DateBox : public QDateEdit
{
public:
    explicit DateBox(QWidget *parent = nullptr);
    explicit DateBox(const QDate &date, QWidget *parent = nullptr);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void takeTypedTextAsTyped();
    // Says so, once the event that ended the typing is over, when the text is no date.
    void refuseUnlessDate();
};
