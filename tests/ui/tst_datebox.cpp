#include "ui/DateBox.h"
#include "support/Gestures.h"
#include "support/TestResponder.h"

#include <QApplication>
#include <QFocusEvent>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

// A date typed into a date box is taken as typed or refused; it never becomes a neighbouring day.
class tst_DateBox : public QObject
{
    Q_OBJECT
private slots:
    void typedText_data();
    void typedText();
    void plainBoxRefusesWhatIsNoDate_data();
    void plainBoxRefusesWhatIsNoDate();
    void tabWalksTheFieldsAndLeaves_data();
    void tabWalksTheFieldsAndLeaves();
    void keysStepTheFieldTheCursorIsOn_data();
    void keysStepTheFieldTheCursorIsOn();
    void eightDigitsStepTheFieldTheCursorIsOn_data();
    void eightDigitsStepTheFieldTheCursorIsOn();
    void typedOverAField_data();
    void typedOverAField();
    void keysOpenTheCalendar_data();
    void keysOpenTheCalendar();
};

namespace {

// One notch of the wheel over the box, with Ctrl or Shift as `wheel` names them ("ctrl+wheel").
void turnWheelUp(DateBox *box, const QString &wheel)
{
    Qt::KeyboardModifiers modifiers;
    if (wheel.startsWith(QStringLiteral("ctrl+")))
        modifiers = Qt::ControlModifier;
    else if (wheel.startsWith(QStringLiteral("shift+")))
        modifiers = Qt::ShiftModifier;
    const QPointF at = box->rect().center();
    QWheelEvent notch(at, box->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(box, &notch);
}

} // namespace

enum class Leaving { Enter, FocusOut };
Q_DECLARE_METATYPE(Leaving)

void tst_DateBox::typedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Leaving>("leaving");
    QTest::addColumn<QDate>("taken"); // null when refused
    const auto row = [](const char *typed, Leaving leaving, const QDate &taken) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(typed),
                                                               leaving == Leaving::Enter ? "enter" : "leaving")))
            << QString::fromLatin1(typed) << leaving << taken;
    };
    row("2026-02-30", Leaving::Enter, {});
    row("2026-02-30", Leaving::FocusOut, {});
    row("2025-02-29", Leaving::Enter, {});
    row("2024-02-29", Leaving::Enter, QDate(2024, 2, 29));
    row("2026-13-01", Leaving::FocusOut, {});
    row("2026-00-10", Leaving::Enter, {});
    row("2026/02/30", Leaving::Enter, {});
    row("2026-2-30", Leaving::FocusOut, {});
    row("2026-02", Leaving::FocusOut, {});
    row("20260230", Leaving::Enter, {});
    row("2026/2/28", Leaving::Enter, QDate(2026, 2, 28));
    row("20241231", Leaving::FocusOut, QDate(2024, 12, 31));
    row("2026-12-31", Leaving::FocusOut, QDate(2026, 12, 31));
}

void tst_DateBox::typedText()
{
    QFETCH(QString, typed);
    QFETCH(Leaving, leaving);
    QFETCH(QDate, taken);
    TestResponder responder;
    const QDate held(2026, 5, 17);
    DateBox box(held);
    box.setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box.setCalendarPopup(true);
    box.show();
    box.selectAll();
    QTest::keyClicks(&box, typed);
    QCOMPARE(box.text(), typed); // on screen as typed, nothing moved
    QCOMPARE(box.date(), held);  // and not taken before the typing ends
    if (leaving == Leaving::Enter) {
        QTest::keyClick(&box, Qt::Key_Return);
    } else {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&box, &out);
    }
    QCoreApplication::processEvents();
    if (taken.isValid()) {
        QCOMPARE(box.date(), taken);
        QVERIFY(responder.messages.isEmpty());
    } else {
        QCOMPARE(box.date(), held);
        QCOMPARE(box.text(), QStringLiteral("2026-05-17"));
        QCOMPARE(responder.texts(), QStringList{QStringLiteral("“%1”不是有效的日期，请重新输入。").arg(typed)});
        QCOMPARE(responder.messages.first().icon, Dialogs::Icon::Information);
    }
}

void tst_DateBox::plainBoxRefusesWhatIsNoDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Leaving>("leaving");
    QTest::addColumn<bool>("refused");
    QTest::newRow("30 February, leaving") << "2026-02-30" << Leaving::FocusOut << true;
    QTest::newRow("30 February, enter") << "2026-02-30" << Leaving::Enter << true;
    QTest::newRow("month 13") << "2026/13/01" << Leaving::FocusOut << true;
    QTest::newRow("unfinished") << "2026-02" << Leaving::FocusOut << true;
    QTest::newRow("a day that runs on") << "2026-03-123" << Leaving::FocusOut << true;
    QTest::newRow("a time after the day") << "2026-03-01 10:20" << Leaving::Enter << true;
    QTest::newRow("words") << "2024年" << Leaving::Enter << true;
    QTest::newRow("a day the calendar has") << "2026/2/28" << Leaving::FocusOut << false;
    QTest::newRow("leap day") << "2024-02-29" << Leaving::Enter << false;
    QTest::newRow("empty: left to the window") << "" << Leaving::FocusOut << false;
}

// A text box beside a calendar button: what is no date is said as the date box says it, and the
// date it held comes back.
void tst_DateBox::plainBoxRefusesWhatIsNoDate()
{
    QFETCH(QString, typed);
    QFETCH(Leaving, leaving);
    QFETCH(bool, refused);
    TestResponder responder;
    QLineEdit box;
    box.setText(QStringLiteral("2026/05/17"));
    refuseImpossibleDates(&box);
    box.show();
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&box, &in);
    box.setText(typed);
    if (leaving == Leaving::Enter) {
        QTest::keyClick(&box, Qt::Key_Return);
    } else {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&box, &out);
    }
    QCoreApplication::processEvents();
    QCOMPARE(box.text(), refused ? QStringLiteral("2026/05/17") : typed);
    QCOMPARE(responder.texts(),
             refused ? QStringList{QStringLiteral("“%1”不是有效的日期，请重新输入。").arg(typed)} : QStringList());
}

void tst_DateBox::tabWalksTheFieldsAndLeaves_data()
{
    QTest::addColumn<QString>("from"); // the box the keys start in
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("field"); // selected in the date box
    QTest::newRow("tab into the year") << "before" << "tab" << "date" << "2026";
    QTest::newRow("on to the month") << "before" << "tab tab" << "date" << "05";
    QTest::newRow("on to the day") << "before" << "tab tab tab" << "date" << "17";
    QTest::newRow("tab after the day leaves") << "before" << "tab tab tab tab" << "after" << "";
    QTest::newRow("shift+tab into the day") << "after" << "shift+tab" << "date" << "17";
    QTest::newRow("back to the month") << "after" << "shift+tab shift+tab" << "date" << "05";
    QTest::newRow("back to the year") << "after" << "shift+tab shift+tab shift+tab" << "date" << "2026";
    QTest::newRow("shift+tab before the year leaves") << "after" << "shift+tab shift+tab shift+tab shift+tab"
                                                        << "before" << "";
    QTest::newRow("there and back") << "before" << "tab tab shift+tab" << "date" << "2026";
}

// Tab walks the date's fields and then goes on to the next control; Shift+Tab walks back.
void tst_DateBox::tabWalksTheFieldsAndLeaves()
{
    QFETCH(QString, from);
    QFETCH(QString, keys);
    QFETCH(QString, focus);
    QFETCH(QString, field);
    TestResponder responder;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    before->setObjectName(QStringLiteral("before"));
    auto *date = new DateBox(QDate(2026, 5, 17), &window);
    date->setObjectName(QStringLiteral("date"));
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    auto *after = new QLineEdit(&window);
    after->setObjectName(QStringLiteral("after"));
    for (QWidget *w : {static_cast<QWidget *>(before), static_cast<QWidget *>(date), static_cast<QWidget *>(after)})
        column->addWidget(w);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.findChild<QWidget *>(from)->setFocus();

    QVERIFY(pressKeys(nullptr, keys));

    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    if (!field.isEmpty())
        QCOMPARE(date->findChild<QLineEdit *>()->selectedText(), field);
    QCOMPARE(date->date(), QDate(2026, 5, 17));
    QVERIFY(responder.messages.isEmpty());
}

void tst_DateBox::keysStepTheFieldTheCursorIsOn_data()
{
    QTest::addColumn<QDate>("held");
    QTest::addColumn<QString>("reach"); // "tab ..." from the box before, or "click <position>" in the text
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<QString>("field"); // still selected
    const QDate may17(2026, 5, 17);
    QTest::newRow("down on the day of 1 March") << QDate(2026, 3, 1) << "tab tab tab" << "down" << QDate(2026, 2, 28) << "28";
    QTest::newRow("down on the month of January") << QDate(2026, 1, 15) << "tab tab" << "down" << QDate(2025, 12, 15) << "12";
    QTest::newRow("click into the day, then up") << may17 << "click 9" << "up" << QDate(2026, 5, 18) << "18";
    QTest::newRow("click into the month, then down") << may17 << "click 6" << "down" << QDate(2026, 4, 17) << "04";
    QTest::newRow("up on the year") << may17 << "tab" << "up" << QDate(2027, 5, 17) << "2027";
    QTest::newRow("a month on from the 31st") << QDate(2026, 3, 31) << "tab tab" << "up" << QDate(2026, 4, 30) << "04";
    QTest::newRow("down twice on the day") << may17 << "tab tab tab" << "down down" << QDate(2026, 5, 15) << "15";
    QTest::newRow("page up on the day") << may17 << "tab tab tab" << "page up" << QDate(2026, 5, 27) << "27";
    QTest::newRow("the day at the box's last") << QDate(2027, 6, 30) << "tab tab tab" << "up" << QDate(2027, 6, 30) << "30";
    QTest::newRow("the month past the box's last") << QDate(2027, 6, 10) << "tab tab" << "up" << QDate(2027, 6, 10) << "06";
    QTest::newRow("the year past the box's first") << QDate(2020, 3, 1) << "tab" << "down" << QDate(2020, 3, 1) << "2020";
    QTest::newRow("a wheel notch up on the day") << may17 << "tab tab tab" << "wheel" << QDate(2026, 5, 18) << "18";
    // With a modifier the picker would step (Ctrl ten at once), by the keys or the wheel; nothing steps.
    QTest::newRow("ctrl+up on the day") << may17 << "tab tab tab" << "ctrl+up" << may17 << "17";
    QTest::newRow("ctrl+down on the month") << may17 << "tab tab" << "ctrl+down" << may17 << "05";
    QTest::newRow("shift+down on the day") << may17 << "tab tab tab" << "shift+down" << may17 << "17";
    QTest::newRow("shift+up on the year") << may17 << "tab" << "shift+up" << may17 << "2026";
    QTest::newRow("alt+up on the day") << may17 << "tab tab tab" << "alt+up" << may17 << "17";
    QTest::newRow("ctrl and a wheel notch up on the day") << may17 << "tab tab tab" << "ctrl+wheel" << may17 << "17";
    QTest::newRow("shift and a wheel notch up on the month") << may17 << "tab tab" << "shift+wheel" << may17 << "05";
}

// Up and Down (and the wheel) step the field the cursor is on, however it got there, and leave it selected;
// a step that would leave the box's limits (here 2020-01-01 to 2027-06-30) leaves the date.
void tst_DateBox::keysStepTheFieldTheCursorIsOn()
{
    QFETCH(QDate, held);
    QFETCH(QString, reach);
    QFETCH(QString, keys);
    QFETCH(QDate, shown);
    QFETCH(QString, field);
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *date = new DateBox(held, &window);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    date->setDateRange(QDate(2020, 1, 1), QDate(2027, 6, 30));
    column->addWidget(before);
    column->addWidget(date);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QLineEdit *edit = date->findChild<QLineEdit *>();
    if (reach.startsWith(QStringLiteral("click "))) {
        // On the character's middle: the cursor goes before or after it, inside its field either way.
        const int position = reach.mid(6).toInt();
        const QFontMetrics metrics = edit->fontMetrics();
        const int left = edit->contentsRect().left() + edit->textMargins().left() + 2; // the box's own margin
        const int x = left + metrics.horizontalAdvance(edit->text().left(position))
                      + metrics.horizontalAdvance(edit->text().at(position)) / 2;
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
        QVERIFY(std::abs(edit->cursorPosition() - position) <= 1);
    } else {
        before->setFocus();
        QVERIFY(pressKeys(nullptr, reach));
    }
    if (keys.endsWith(QStringLiteral("wheel")))
        turnWheelUp(date, keys);
    else
        QVERIFY(pressKeys(date, keys));
    QCOMPARE(date->date(), shown);
    QCOMPARE(edit->selectedText(), field);
}

void tst_DateBox::eightDigitsStepTheFieldTheCursorIsOn_data()
{
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QDate>("shown");
    QTest::newRow("at the end: the day") << 8 << QDate(2026, 11, 30);
    QTest::newRow("in the month") << 5 << QDate(2026, 11, 1);
    QTest::newRow("at the start: the year") << 0 << QDate(2025, 12, 1);
}

// A date typed as eight digits is stepped on the field the cursor is in, as a date typed with dashes.
void tst_DateBox::eightDigitsStepTheFieldTheCursorIsOn()
{
    QFETCH(int, cursor);
    QFETCH(QDate, shown);
    DateBox box(QDate(2026, 5, 17));
    box.setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box.show();
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("20261201"));
    box.findChild<QLineEdit *>()->setCursorPosition(cursor);
    QVERIFY(pressKeys(&box, QStringLiteral("down")));
    QCOMPARE(box.date(), shown);
}

void tst_DateBox::typedOverAField_data()
{
    QTest::addColumn<QString>("reach"); // Tab from the box before selects the field
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("taken");
    QTest::newRow("the year") << "tab" << "2027" << QDate(2027, 5, 17);
    QTest::newRow("the month") << "tab tab" << "11" << QDate(2026, 11, 17);
    QTest::newRow("the day") << "tab tab tab" << "09" << QDate(2026, 5, 9);
}

// A field selected by Tab is typed over, keystroke by keystroke, and Return takes the date.
void tst_DateBox::typedOverAField()
{
    QFETCH(QString, reach);
    QFETCH(QString, typed);
    QFETCH(QDate, taken);
    TestResponder responder;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *date = new DateBox(QDate(2026, 5, 17), &window);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    column->addWidget(before);
    column->addWidget(date);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QVERIFY(pressKeys(nullptr, reach));
    QTest::keyClicks(nullptr, typed);
    QVERIFY(pressKeys(nullptr, QStringLiteral("return")));
    QCoreApplication::processEvents();
    QCOMPARE(date->date(), taken);
    QVERIFY(responder.messages.isEmpty());
}

void tst_DateBox::keysOpenTheCalendar_data()
{
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("moves"); // in the calendar
    QTest::addColumn<QString>("closing");
    QTest::addColumn<QDate>("taken");
    QTest::newRow("alt+down, a day on, return") << "alt+down" << "right" << "return" << QDate(2026, 5, 18);
    QTest::newRow("f4, a week on, return") << "f4" << "down" << "return" << QDate(2026, 5, 24);
    QTest::newRow("alt+down, a month back, return") << "alt+down" << "page up" << "return" << QDate(2026, 4, 17);
    QTest::newRow("alt+down, a day back, escape") << "alt+down" << "left" << "escape" << QDate(2026, 5, 17);
    QTest::newRow("f4, a week on, escape") << "f4" << "down down" << "escape" << QDate(2026, 5, 17);
}

// Alt+Down and F4 open the calendar from the year Tab selected and change no date; the arrows
// move the calendar's day only, Return takes it, and Escape leaves the date as it was.
void tst_DateBox::keysOpenTheCalendar()
{
    QFETCH(QString, opening);
    QFETCH(QString, moves);
    QFETCH(QString, closing);
    QFETCH(QDate, taken);
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    const QDate held(2026, 5, 17);
    auto *date = new DateBox(held, &window);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    column->addWidget(before);
    column->addWidget(date);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QVERIFY(pressKeys(nullptr, QStringLiteral("tab")));
    QSignalSpy changes(date, &QDateEdit::dateChanged);

    QVERIFY(pressKeys(nullptr, opening));
    QCalendarWidget *calendar = date->calendarWidget();
    QVERIFY(calendar->isVisible());
    QVERIFY(pressKeys(nullptr, moves));
    QCOMPARE(date->date(), held);
    QVERIFY(changes.isEmpty());
    QVERIFY(pressKeys(nullptr, closing));

    QVERIFY(!calendar->isVisible());
    QCOMPARE(date->date(), taken);
    QCOMPARE(QApplication::focusWidget(), date);
}

QTEST_MAIN(tst_DateBox)
#include "tst_datebox.moc"
