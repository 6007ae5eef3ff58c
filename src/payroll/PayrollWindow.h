#pragma once

#include "session/Presenter.h"
#include "SheetTree.h"

#include <QStringList>
#include <QWidget>

class FlexGrid;
class QCheckBox;
class QPushButton;
class QStatusBar;
class QTreeWidget;

// What the salary and bonus payment windows share: the tick tree of approved unpaid sheets with
// its tick-all box, the status bar along the foot, and one wheel flag for all their grids.
class PayrollWindow : public QWidget
{
protected:
    // The status bar shows `statusTexts`, then the date and the time.
    PayrollWindow(const QString &name, const QString &caption, const QStringList &statusTexts);

    const WindowPresenter &presenter() const { return m_presenter; }

    static QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &place);
    // A list grid named for its control, laid out from a format string, header cells centred.
    static FlexGrid *listGrid(QWidget *parent, const char *name, const QString &format);

    // Check1 and TreeView1 on the panel that holds the sheets.
    void buildSheetTree(QWidget *parent, const QString &tickAllCaption, const QRect &checkPlace,
                        const QRect &treePlace);
    QCheckBox *tickAllBox() const { return m_tickAllBox; }
    QTreeWidget *sheetTree() const { return m_sheetTree; }
    QStatusBar *statusBar() const { return m_statusBar; }
    void fillSheetTree(const QList<SheetTree::Node> &nodes);
    QStringList tickedSheets() const { return SheetTree::ticked(m_sheetTree); }
    // Mouse-wheel scrolling: hooks a clicked grid, unhooks it when it loses the focus.
    void followWheel(FlexGrid *grid);
    // Lays the status bar along the foot; returns its height in pixels.
    int placeStatusBar();
    // Says in the status bar that the payment `what` is stored under `number`.
    void sayStored(const QString &what, const QString &number);

private:
    const WindowPresenter m_presenter{this, Presenter::FailureForm::NumberAndDescription};
    QCheckBox *m_tickAllBox = nullptr; // Check1
    QTreeWidget *m_sheetTree = nullptr; // TreeView1
    QStatusBar *m_statusBar;           // StatusBar1
    bool m_wheelHooked = false;
};
