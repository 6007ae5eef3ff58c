/*
 * Plays gestures of the mouse and the keys on a shown view and compares the rows reported as
 * chosen, in their order, with the rows expected. Each data row gets a fresh ChoiceList, whose one
 * handler notes the current row both for the view's own clicks and for the gestures that
 * chooseRowsByGestures adds. The gesture is a text that playGesture carries out, except for the
 * "tab in, " opening and "code", which the test does itself.
 */
#include "ui/RowChoice.h"
#include "support/Gestures.h"

#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Counted from zero, so the last row is 19, where "page down" and "ctrl+end" arrive.
constexpr int kRows = 20;

// A list or tree of twenty rows, the fourth current unless the view is to choose, wired as the windows wire theirs: a click
// chooses, and the shared choice adds the other gestures.
struct ChoiceList
{
    std::unique_ptr<QAbstractItemView> view;
    // A row stands here once for each report, so one click reported twice would read {6, 6} and
    // fail against {6}.
    QList<int> chosen; // the current row each time the list reported a choice

    ChoiceList(const QString &kind, bool rowMadeCurrent)
    {
        if (kind == "tree") {
            auto *tree = new QTreeWidget;
            tree->setHeaderHidden(true);
            for (int row = 0; row < kRows; ++row)
                new QTreeWidgetItem(tree, {QStringLiteral("row %1").arg(row)});
            view.reset(tree);
        } else {
            auto *list = new QListWidget;
            for (int row = 0; row < kRows; ++row)
                list->addItem(QStringLiteral("row %1").arg(row));
            view.reset(list);
        }
        // Done before the handler is connected, so this first choice is not noted. From row 3,
        // "down down up" then notes 4, 5, 4.
        if (rowMadeCurrent)
            view->setCurrentIndex(view->model()->index(3, 0));
        // The handler holds a pointer to this ChoiceList, which therefore has to stay where it was
        // built for as long as the view lives.
        const auto note = [this] { chosen << view->currentIndex().row(); };
        QObject::connect(view.get(), &QAbstractItemView::clicked, view.get(), note);
        chooseRowsByGestures(view.get(), note);
    }

    QPoint at(int row) const { return view->visualRect(view->model()->index(row, 0)).center(); }
};

} // namespace

class tst_RowChoice : public QObject
{
    Q_OBJECT
private slots:
    void chosenRowFollowsKeysAndMouse_data();
    void chosenRowFollowsKeysAndMouse();
};

void tst_RowChoice::chosenRowFollowsKeysAndMouse_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QList<int>>("rowsChosen");
    const struct
    {
        const char *name;
        const char *gesture;
        QList<int> chosen;
    } cases[] = {
        {"arrows", "down down up", {4, 5, 4}},
        {"sideways keeps the row", "right", {}},
        {"page down", "page down", {19}}, // every row is in view
        {"ctrl+end", "ctrl+end", {19}},
        {"ctrl+home", "ctrl+home", {0}},
        {"shift and arrow move the one row", "shift+down", {4}},
        {"click on another row", "click 6", {6}},
        {"click on the current row", "click 3", {3}},
        {"right click on another row", "right-click 6", {6}},
        {"drag to another row", "drag 5 7", {7}},
        {"drag over rows", "drag 5 6 7 8", {8}},
        {"drag back to the row pressed", "drag 5 7 5", {5}},
        {"drag off the rows", "drag 5 7 off", {7}},
        {"drag from the current row", "drag 3 7", {7}},
        {"drag back to a row the code made current", "drag 5 3", {3}},
        {"drag back to the row chosen", "click 3, drag 5 3", {3}},
        {"code", "code", {}},
        {"click under the rows", "click off", {}},
        {"drag from under the rows", "drag off off", {}},
        {"click under the rows after one chosen", "click 6, down, click off", {6, 7}},
        {"tab in, click under the rows", "tab in, click off", {}},
        {"tab in, click the row with the focus frame", "tab in, click 0", {0}},
        {"tab in, down", "tab in, down", {0}},
        {"tab in, down, down", "tab in, down down", {0, 1}},
    };
    // Both kinds have to give the same rows for the same gesture, so every case is added once for
    // each.
    for (const char *kind : {"tree", "list"}) {
        for (const auto &c : cases)
            QTest::addRow("%s: %s", kind, c.name) << QString::fromLatin1(kind) << QString::fromLatin1(c.gesture) << c.chosen;
    }
}

void tst_RowChoice::chosenRowFollowsKeysAndMouse()
{
    QFETCH(QString, kind);
    QFETCH(QString, gesture);
    QFETCH(QList<int>, rowsChosen);
    const QString tabIn = QStringLiteral("tab in, ");
    ChoiceList list(kind, !gesture.startsWith(tabIn));
    // Room for 40 pixels a row: with all twenty in view, "page down" reaches row 19 and at() finds
    // a real point for each row.
    list.view->resize(300, 800);
    list.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.view.get()));

    // The view makes the first row current as the focus comes in, with only a focus frame.
    if (gesture.startsWith(tabIn)) {
        list.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list.view.get()));
        // Focus the view already got with its window would make setFocus do nothing, so it is
        // given up first and comes in anew with the Tab reason.
        list.view->clearFocus();
        list.view->setFocus(Qt::TabFocusReason);
        QVERIFY(list.view->currentIndex().isValid());
        // What is left is an ordinary gesture: "tab in, down" is played as "down".
        gesture = gesture.mid(tabIn.size());
    }
    if (gesture == "code")
        list.view->setCurrentIndex(list.view->model()->index(8, 0));
    else
        QVERIFY(playGesture(list.view.get(), gesture, [&](int row) { return list.at(row); }));

    QCOMPARE(list.chosen, rowsChosen);
}

QTEST_MAIN(tst_RowChoice)
#include "tst_rowchoice.moc"
