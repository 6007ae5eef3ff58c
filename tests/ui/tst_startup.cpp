// What the ui library starts with the program, seen in a program of its own that shows a plain
// window first and calls nothing of the library by name, as a user's session starts.

#include "support/HeldKeys.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

class tst_Startup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void keyHeldOnAButtonPressesItOnce();
    void firstDownInAListChoosesTheFirstEntry();

private:
    QWidget m_window;
    QPushButton *m_button = new QPushButton(QStringLiteral("清单打印"), &m_window);
    QListWidget *m_list = new QListWidget(&m_window);
    int m_pressed = 0;
};

// The first window of the program: nothing showed before it.
void tst_Startup::initTestCase()
{
    auto *layout = new QVBoxLayout(&m_window);
    layout->addWidget(m_button);
    layout->addWidget(m_list);
    m_list->addItems({QStringLiteral("100201"), QStringLiteral("100202"), QStringLiteral("100203")});
    connect(m_button, &QPushButton::clicked, this, [this] { ++m_pressed; });
    m_window.show();
    QVERIFY(QTest::qWaitForWindowActive(&m_window));
}

// Space held on a button, repeated as X repeats it, presses it once.
void tst_Startup::keyHeldOnAButtonPressesItOnce()
{
    m_button->setFocus();
    holdOnTheFocus({Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")}, 1000000);
    QCOMPARE(m_pressed, 1);
}

// The list frames its first entry, unhighlighted, as Tab brings the focus in: the first Down
// highlights that entry, not the second.
void tst_Startup::firstDownInAListChoosesTheFirstEntry()
{
    m_list->setFocus(Qt::TabFocusReason);
    QVERIFY(m_list->selectedItems().isEmpty());
    QTest::keyClick(m_list, Qt::Key_Down);
    QCOMPARE(m_list->selectedItems(), QList<QListWidgetItem *>{m_list->item(0)});
}

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
