#include "PayrollWindow.h"

#include "common/LoginStatusBar.h"
#include "platform/FlexGrid.h"
#include "platform/NamedWidgets.h"
#include "session/Presenter.h"
#include "session/WheelHook.h"

#include <QCheckBox>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>

PayrollWindow::PayrollWindow(const QString &name, const QString &caption, const QStringList &statusTexts)
{
    setObjectName(name);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    StatusBar1 = makePanelStatusBar(this, statusTexts);
}

bool PayrollWindow::perform(const std::function<Outcome()> &operation)
{
    return Presenter::run(operation, this, Presenter::FailureForm::NumberAndDescription);
}

bool PayrollWindow::fetch(const std::function<void()> &read)
{
    return perform([&] {
        read();
        return Outcome::done();
    });
}

QPushButton *PayrollWindow::button(QWidget *parent, const char *name, const QString &caption, const QRect &place)
{
    QPushButton *b = namedButton(parent, QLatin1String(name), caption);
    b->setGeometry(place);
    return b;
}

void PayrollWindow::buildSheetTree(QWidget *parent, const QString &tickAllCaption, const QRect &checkPlace,
                                   const QRect &treePlace)
{
    Check1 = new QCheckBox(tickAllCaption, parent);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(checkPlace);
    TreeView1 = SheetTree::tree(parent, "TreeView1");
    TreeView1->setGeometry(treePlace);
}

void PayrollWindow::fillSheetTree(const QList<SheetTree::Node> &nodes)
{
    SheetTree::fill(TreeView1, nodes, style()->standardIcon(QStyle::SP_FileIcon));
}

void PayrollWindow::followWheel(FlexGrid *grid)
{
    connect(grid, &FlexGrid::clicked, this, [this, grid] {
        if (!m_wheelHooked) {
            HookWheel(grid);
            m_wheelHooked = true;
        }
        WheelGrid = grid;
    });
    connect(grid, &FlexGrid::lostFocus, this, [this, grid] {
        if (m_wheelHooked) {
            UnhookWheel(grid);
            m_wheelHooked = false;
        }
    });
}

int PayrollWindow::placeStatusBar()
{
    const int statusHeight = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);
    return statusHeight;
}
