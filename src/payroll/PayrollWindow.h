#pragma once

#include "SheetTree.h"
#include "session/Outcome.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class FlexGrid;
class QCheckBox;
class QPushButton;
class QStatusBar;
class QTreeWidget;

// What the salary and bonus payment windows share: the tick tree of approved unpaid sheets with
// its tick-all box, the status bar along the foot, and one wheel flag for all their grids.
class PayrollWindow : public QWidget
{
public:
    QCheckBox *Check1 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QStatusBar *StatusBar1;

protected:
    // The status bar shows `statusTexts`, then the date and the time.
    PayrollWindow(const QString &name, const QString &caption, const QStringList &statusTexts);

    // Runs a document operation under the hourglass and shows its outcome; true when done.
    bool perform(const std::function<Outcome()> &operation);
    // The same for a read of the document, which fails only by throwing.
    bool fetch(const std::function<void()> &read);

    static QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &place);

    // Check1 and TreeView1 on the panel that holds the sheets.
    void buildSheetTree(QWidget *parent, const QString &tickAllCaption, const QRect &checkPlace,
                        const QRect &treePlace);
    void fillSheetTree(const QList<SheetTree::Node> &nodes);
    // Mouse-wheel scrolling: hooks a clicked grid, unhooks it when it loses the focus.
    void followWheel(FlexGrid *grid);
    // Lays the status bar along the foot; returns its height in pixels.
    int placeStatusBar();

private:
    bool m_wheelHooked = false;
};
