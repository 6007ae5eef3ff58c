#pragma once

#include <QObject>
#include <QPointer>

class QCalendarWidget;
class QWidget;

// The calendar of a plain text box with a calendar button of its own behaves as a date box's
// (ui/DateBox.h): it pops up by the box, inside the window, its arrows move the day shown, and
// Escape, Tab, Shift+Tab or a click elsewhere close it, leaving the box's text as it was. Return
// or a click on a day takes it, as the window connects. A click on its button while it shows
// closes it, as a click on a date box's arrow does.
class CalendarPopup : public QObject
{
public:
    explicit CalendarPopup(QCalendarWidget *calendar);

    // Above the box, as these windows' calendars open, its `aligned` edge (left or right) in line
    // with that edge of `edgeOf` (the box when none is given); under the box where the window has
    // no room above, and never past the window's edges.
    void showBy(QWidget *box, QWidget *button, const QWidget *window, Qt::Edge aligned = Qt::LeftEdge,
                const QWidget *edgeOf = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCalendarWidget *m_calendar;
    QPointer<QWidget> m_button;
};
