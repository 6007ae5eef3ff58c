#include "ui/DropDown.h"
#include "support/Gestures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A box, the button that drops the list down and the list of five entries, the first highlighted,
// wired as the windows wire theirs: a click on an entry puts it into the box and closes the list.
struct DropForm
{
    QWidget window;
    QLineEdit *box = new QLineEdit(QStringLiteral("as it was"), &window);
    QPushButton *drop = new QPushButton(QStringLiteral("▼"), &window);
    QListWidget *list = new QListWidget(&window);

    explicit DropForm(bool typedInto)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(drop);
        layout->addWidget(list);
        for (int row = 0; row < 5; ++row)
            list->addItem(QStringLiteral("entry %1").arg(row));
        list->setCurrentRow(0);
        list->hide();
        const auto take = [this] {
            box->setText(list->currentItem()->text());
            list->hide();
        };
        QObject::connect(list, &QListWidget::itemClicked, list, take);
        takeKeysAsDropDown(list, take, typedInto ? box : nullptr);
        QObject::connect(drop, &QPushButton::clicked, list, [this] { list->setVisible(!list->isVisible()); });
        openDropDownByKeys(drop, box);
    }
};

} // namespace

class tst_DropDown : public QObject
{
    Q_OBJECT
private slots:
    void keysTakeOrLeaveTheEntry_data();
    void keysTakeOrLeaveTheEntry();
    void keysOpenTheList_data();
    void keysOpenTheList();
    void everyComboListStartsAboveItsFirstEntry_data();
    void everyComboListStartsAboveItsFirstEntry();
};

void tst_DropDown::keysTakeOrLeaveTheEntry_data()
{
    QTest::addColumn<bool>("typedInto");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("boxAfter");
    QTest::addColumn<bool>("open");
    const struct
    {
        const char *name;
        const char *keys;
        const char *boxAfter;
        bool open;
    } cases[] = {
        {"return takes the highlighted entry", "return", "entry 0", false},
        {"down and return take the entry below", "down down return", "entry 2", false},
        {"up and down move the highlight", "down down down up return", "entry 2", false},
        {"enter takes as return", "down enter", "entry 1", false},
        {"escape leaves the box", "down down escape", "as it was", false},
        {"arrows alone leave the box", "down down", "as it was", true},
    };
    for (const bool typedInto : {false, true}) {
        for (const auto &c : cases) {
            QTest::addRow("%s%s", typedInto ? "typed into the box: " : "", c.name)
                << typedInto << QString::fromLatin1(c.keys) << QString::fromLatin1(c.boxAfter) << c.open;
        }
    }
}

// The keys go to the control that has the focus once the list shows, as the user's do.
void tst_DropDown::keysTakeOrLeaveTheEntry()
{
    QFETCH(bool, typedInto);
    QFETCH(QString, keys);
    QFETCH(QString, boxAfter);
    QFETCH(bool, open);
    DropForm form(typedInto);
    form.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    QWidget *opener = typedInto ? static_cast<QWidget *>(form.box) : form.drop;
    opener->setFocus();
    form.list->show();
    QTRY_COMPARE(QApplication::focusWidget(), typedInto ? static_cast<QWidget *>(form.box) : form.list);

    QVERIFY(pressKeys(QApplication::focusWidget(), keys));

    QCOMPARE(form.box->text(), boxAfter);
    QCOMPARE(form.list->isVisible(), open);
    if (!open)
        QCOMPARE(QApplication::focusWidget(), opener); // the focus is back where the list took it
}

void tst_DropDown::keysOpenTheList_data()
{
    QTest::addColumn<bool>("onButton"); // else in the box
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("open");
    for (const bool onButton : {false, true}) {
        const char *at = onButton ? "on the button" : "in the box";
        QTest::addRow("alt+down %s", at) << onButton << true << "alt+down" << true;
        QTest::addRow("f4 %s", at) << onButton << true << "f4" << true;
        QTest::addRow("f4 %s, button disabled", at) << onButton << false << "f4" << false;
    }
    QTest::newRow("down alone in the box") << false << true << "down" << false;
}

// Alt+Down and F4 press the button that drops the list; the list then has the keys, so Return
// takes the entry the arrows highlight.
void tst_DropDown::keysOpenTheList()
{
    QFETCH(bool, onButton);
    QFETCH(bool, enabled);
    QFETCH(QString, keys);
    QFETCH(bool, open);
    DropForm form(false);
    form.drop->setEnabled(enabled);
    form.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    QWidget *at = onButton ? static_cast<QWidget *>(form.drop) : form.box;
    at->setFocus();

    QVERIFY(pressKeys(at, keys));

    QCOMPARE(form.list->isVisible(), open);
    if (!open)
        return;
    QTRY_COMPARE(QApplication::focusWidget(), form.list);
    QVERIFY(pressKeys(form.list, QStringLiteral("down return")));
    QCOMPARE(form.box->text(), QStringLiteral("entry 1"));
    QCOMPARE(QApplication::focusWidget(), at);
}

void tst_DropDown::everyComboListStartsAboveItsFirstEntry_data()
{
    QTest::addColumn<int>("chosen"); // before the list opens
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("taken");
    QTest::newRow("none chosen: down takes the first") << -1 << "f4 down return" << 0;
    QTest::newRow("none chosen: alt+down, down") << -1 << "alt+down down return" << 0;
    QTest::newRow("none chosen: down, down takes the second") << -1 << "f4 down down return" << 1;
    QTest::newRow("none chosen: return takes nothing") << -1 << "f4 return" << -1;
    QTest::newRow("one chosen: down goes on from it") << 1 << "f4 down return" << 2;
    QTest::newRow("one chosen: return keeps it") << 1 << "f4 return" << 1;
}

// A combo box that no code told how to take the keys: its list, opened with none chosen, starts
// above the first entry.
void tst_DropDown::everyComboListStartsAboveItsFirstEntry()
{
    QFETCH(int, chosen);
    QFETCH(QString, keys);
    QFETCH(int, taken);
    QWidget window;
    auto *box = new QComboBox(&window);
    box->addItems({QStringLiteral("100201"), QStringLiteral("100202"), QStringLiteral("100203")});
    box->setCurrentIndex(chosen);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();

    QVERIFY(pressKeys(nullptr, keys));

    QCOMPARE(box->currentIndex(), taken);
}

QTEST_MAIN(tst_DropDown)
#include "tst_dropdown.moc"
