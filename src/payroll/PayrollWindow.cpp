#include "PayrollWindow.h"

#include "common/LoginStatusBar.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/NamedWidgets.h"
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
    m_statusBar = makePanelStatusBar(this, statusTexts);
}

QPushButton *PayrollWindow::button(QWidget *parent, const char *name, const QString &caption, const QRect &place)
{
    QPushButton *b = namedButton(parent, QLatin1String(name), caption);
    b->setGeometry(place);
    return b;
}

FlexGrid *PayrollWindow::listGrid(QWidget *parent, const char *name, const QString &format)
{
    auto *grid = new FlexGrid(parent);
    grid->setObjectName(QLatin1String(name));
    setFormatString(grid, format);
    grid->setRows(1);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    centreHeadings(grid);
    return grid;
}

void PayrollWindow::buildSheetTree(QWidget *parent, const QString &tickAllCaption, const QRect &checkPlace,
                                   const QRect &treePlace)
{
    m_tickAllBox = new QCheckBox(tickAllCaption, parent);
    m_tickAllBox->setObjectName(QStringLiteral("Check1"));
    m_tickAllBox->setGeometry(checkPlace);
    m_sheetTree = SheetTree::tree(parent, "TreeView1");
    m_sheetTree->setGeometry(treePlace);
}

void PayrollWindow::fillSheetTree(const QList<SheetTree::Node> &nodes)
{
    SheetTree::fill(m_sheetTree, nodes, style()->standardIcon(QStyle::SP_FileIcon));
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
    const int statusHeight = m_statusBar->sizeHint().height();
    m_statusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
    return statusHeight;
}

void PayrollWindow::sayStored(const QString &what, const QString &number)
{
    m_statusBar->showMessage(QStringLiteral("%1 %2 已保存").arg(what, number));
}
