#include "Gestures.h"

#include <QAbstractItemView>
#include <QHash>
#include <QTest>

namespace {

struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const QHash<QString, Key> &keys()
{
    static const QHash<QString, Key> named{
        {"down", {Qt::Key_Down, {}}},
        {"up", {Qt::Key_Up, {}}},
        {"right", {Qt::Key_Right, {}}},
        {"left", {Qt::Key_Left, {}}},
        {"page down", {Qt::Key_PageDown, {}}},
        {"page up", {Qt::Key_PageUp, {}}},
        {"ctrl+end", {Qt::Key_End, Qt::ControlModifier}},
        {"ctrl+home", {Qt::Key_Home, Qt::ControlModifier}},
        {"shift+down", {Qt::Key_Down, Qt::ShiftModifier}},
        {"shift+up", {Qt::Key_Up, Qt::ShiftModifier}},
        {"alt+down", {Qt::Key_Down, Qt::AltModifier}},
        {"alt+up", {Qt::Key_Up, Qt::AltModifier}},
        {"ctrl+down", {Qt::Key_Down, Qt::ControlModifier}},
        {"ctrl+up", {Qt::Key_Up, Qt::ControlModifier}},
        {"f2", {Qt::Key_F2, {}}},
        {"f4", {Qt::Key_F4, {}}},
        {"tab", {Qt::Key_Tab, {}}},
        {"shift+tab", {Qt::Key_Backtab, Qt::ShiftModifier}},
        {"ctrl+tab", {Qt::Key_Tab, Qt::ControlModifier}},
        {"ctrl+shift+tab", {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}},
        {"space", {Qt::Key_Space, {}}},
        {"return", {Qt::Key_Return, {}}},
        {"enter", {Qt::Key_Enter, {}}},
        {"escape", {Qt::Key_Escape, {}}},
        {"alt", {Qt::Key_Alt, {}}},
        {"alt+f", {Qt::Key_F, Qt::AltModifier}},
        {"f10", {Qt::Key_F10, {}}},
        {"ctrl+f4", {Qt::Key_F4, Qt::ControlModifier}},
        {"1", {Qt::Key_1, {}}},
        {"2", {Qt::Key_2, {}}},
        {"3", {Qt::Key_3, {}}},
    };
    return named;
}

bool playOne(QAbstractItemView *list, const QString &gesture, const std::function<QPoint(int row)> &at)
{
    QWidget *viewport = list->viewport();
    const QStringList words = gesture.split(u' ');
    const auto point = [&](const QString &word) {
        return word == "off" ? QPoint(at(0).x(), viewport->height() - 2) : at(word.toInt());
    };
    if (words.first() == "click" || words.first() == "right-click" || words.first() == "shift-click") {
        const Qt::MouseButton button = words.first() == "right-click" ? Qt::RightButton : Qt::LeftButton;
        const Qt::KeyboardModifiers modifiers = words.first() == "shift-click" ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::mouseClick(viewport, button, modifiers, point(words.at(1)));
        return true;
    }
    if (words.first() == "drag") {
        const QPoint start = point(words.at(1));
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        for (const QString &word : words.mid(2))
            QTest::mouseMove(viewport, point(word));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, point(words.last()));
        return true;
    }
    return pressKeys(list, gesture);
}

} // namespace

bool pressKeys(QWidget *target, const QString &names)
{
    const QStringList pressed = keys().contains(names) ? QStringList{names} : names.split(u' ');
    for (const QString &key : pressed) {
        if (!keys().contains(key))
            return false;
    }
    for (const QString &key : pressed)
        QTest::keyClick(target, keys().value(key).key, keys().value(key).modifiers);
    return true;
}

bool playGesture(QAbstractItemView *list, const QString &gestures, const std::function<QPoint(int row)> &at)
{
    for (const QString &gesture : gestures.split(QStringLiteral(", "))) {
        if (!playOne(list, gesture, at))
            return false;
    }
    return true;
}

void addDropDownKeyRows(const QString &toEntry)
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("taken");
    const QString prefix = toEntry.isEmpty() ? QString() : toEntry + u' ';
    QTest::newRow("return takes the highlighted entry") << prefix + QStringLiteral("return") << true;
    QTest::newRow("escape leaves the box") << prefix + QStringLiteral("escape") << false;
}

void addDropDownOpeningRows()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("onButton");
    QTest::newRow("alt+down in the box") << QStringLiteral("alt+down") << false;
    QTest::newRow("f4 in the box") << QStringLiteral("f4") << false;
    QTest::newRow("f4 on the button") << QStringLiteral("f4") << true;
}

void clickPastPopup(QWidget *popup, const QWidget *target)
{
    const QPoint at = popup->mapFromGlobal(target->mapToGlobal(target->rect().center()));
    QTest::mouseClick(popup, Qt::LeftButton, {}, at);
}

void addCalendarRows()
{
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("taken");
    QTest::newRow("click") << "button" << "click" << true;
    QTest::newRow("right return") << "button" << "right return" << true;
    QTest::newRow("alt+down in the box") << "alt+down" << "right return" << true;
    QTest::newRow("f4 in the box") << "f4" << "right return" << true;
    // It closes as a date box's calendar does, taking no day.
    QTest::newRow("right escape") << "alt+down" << "right escape" << false;
    QTest::newRow("right tab") << "alt+down" << "right tab" << false;
    QTest::newRow("right shift+tab") << "alt+down" << "right shift+tab" << false;
    QTest::newRow("a click elsewhere") << "alt+down" << "click elsewhere" << false;
}
