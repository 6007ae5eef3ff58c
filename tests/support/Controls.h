#pragma once

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

// Finds a window's control by its control name: "Text1", or "Text1(3)" for one
// of an array. A control that is not there stops the test program with its name,
// so a renamed control reads as such rather than as a crash further on.
template<class T = QWidget>
T *control(const QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found) {
        std::fprintf(stderr, "no control %s in %s\n", qPrintable(name), qPrintable(window->objectName()));
        std::abort();
    }
    return found;
}

template<class T = QWidget>
T *control(const QWidget *window, const QString &name, int index)
{
    return control<T>(window, QStringLiteral("%1(%2)").arg(name).arg(index));
}

// The user comes into the box, puts this text in it and leaves it for another control.
inline void enterAndLeave(QLineEdit *box, const QString &text)
{
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(box, &in);
    box->setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
    QCoreApplication::processEvents();
}
