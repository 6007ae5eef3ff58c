#include "ui/KeyHolds.h"

#include <QKeyEvent>
#include <QTest>

using Clock = KeyHolds::Clock;

namespace {

// One key event as a window system hands it over: "P" a press, "R" a release, "S" the shortcut
// override before a press, "r" after it when Qt flagged it a repeat, then its time in ms (0 for
// an event made without one, as a test's are). Taken by `holds` as it arrives at `arrival`.
Clock::time_point take(KeyHolds &holds, const QString &written, Clock::time_point arrival)
{
    static const QHash<QChar, QEvent::Type> types = {
        {u'P', QEvent::KeyPress}, {u'R', QEvent::KeyRelease}, {u'S', QEvent::ShortcutOverride}};
    const bool flagged = written.endsWith(u'r');
    QKeyEvent event(types.value(written.at(0)), Qt::Key_Return, Qt::NoModifier, QString(), flagged);
    event.setTimestamp(written.mid(1, written.size() - 1 - int(flagged)).toULongLong());
    return holds.take(event, arrival);
}

} // namespace

class tst_KeyHolds : public QObject
{
    Q_OBJECT
private slots:
    void tellsAFreshPressFromAHeldKey_data();
    void tellsAFreshPressFromAHeldKey();
    void keysAreHeldApart();
};

void tst_KeyHolds::tellsAFreshPressFromAHeldKey_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("repeats"); // the last press is no fresh one, nor one passed on
    // X's repeats: a release and a press of one time, 40 ms apart, flagged or not.
    QTest::newRow("repeat pairs Qt does not flag") << QStringList{"P1000", "R1660", "P1660", "R1700", "P1700"} << true << true;
    QTest::newRow("repeat pairs Qt flags") << QStringList{"P1000", "R1660r", "P1660r"} << true << true;
    QTest::newRow("a pair's press a ms late") << QStringList{"P1000", "R1660", "P1661"} << true << true;
    QTest::newRow("the shortcut override before a repeat") << QStringList{"P1000", "R1660", "S1660", "P1660"} << true << true;
    QTest::newRow("the same press passed on to a parent") << QStringList{"P1000", "P1000"} << true << false;
    QTest::newRow("the shortcut override then its press") << QStringList{"S1000", "P1000"} << true << false;
    QTest::newRow("a repeat Qt flags, its release unseen") << QStringList{"P1000", "P1660r"} << true << true;
    // A person lets go and presses again.
    QTest::newRow("let go, then pressed again") << QStringList{"P1000", "R1100", "P1250"} << false << false;
    QTest::newRow("pressed again, its release gone to a blocked window") << QStringList{"P1000", "P1900"} << false << false;
    QTest::newRow("events without a time, let go and pressed again") << QStringList{"P0", "R0", "P0"} << false << false;
    QTest::newRow("the first press") << QStringList{"P5000"} << false << false;
}

// Each event arrives 10 ms after the one before; the hold began at the first event's arrival
// when the key was held throughout, at the last one's when it was pressed afresh.
void tst_KeyHolds::tellsAFreshPressFromAHeldKey()
{
    QFETCH(QStringList, events);
    QFETCH(bool, held);
    QFETCH(bool, repeats);
    KeyHolds holds;
    const Clock::time_point start = Clock::now();
    Clock::time_point arrival = start;
    Clock::time_point began;
    for (const QString &written : events) {
        arrival += std::chrono::milliseconds(10);
        began = take(holds, written, arrival);
    }
    QVERIFY(began == (held ? start + std::chrono::milliseconds(10) : arrival));
    QCOMPARE(holds.lastPressRepeats(), repeats);
}

// Return held from before answers nothing, but a Y pressed afresh meanwhile is its own hold,
// and the shortcut it sets off is Y's.
void tst_KeyHolds::keysAreHeldApart()
{
    KeyHolds holds;
    const Clock::time_point start = Clock::now();
    take(holds, QStringLiteral("P1000"), start);
    QKeyEvent y(QEvent::KeyPress, Qt::Key_Y, Qt::AltModifier, QStringLiteral("y"));
    y.setTimestamp(2000);
    const Clock::time_point later = start + std::chrono::seconds(1);
    QCOMPARE(holds.take(y, later), later);
    QCOMPARE(holds.lastPressBegan(), later);
    QCOMPARE(take(holds, QStringLiteral("P1660r"), later), start);
    QCOMPARE(holds.lastPressBegan(), start);
}

QTEST_APPLESS_MAIN(tst_KeyHolds)
#include "tst_keyholds.moc"
