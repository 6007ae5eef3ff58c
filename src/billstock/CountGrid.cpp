/*
 * Holds the parts that count reports share: the result area with its grid, the button bar, the
 * status bar, filling the grid and handing it to the export window. The make functions build
 * widgets under the given parent and return grid and buttons through pointers, for the caller to
 * connect. The grid starts with one row, and its columns must be set before show(), which derives
 * the type columns from them.
 */
#include "CountGrid.h"

#include "common/LoginStatusBar.h"
#include "ui/FlexGrid.h"
#include "ui/TypedList.h"
#include "ui/Twips.h"
#include "reporting/frmToExcel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QStatusBar>

namespace CountGrid {

void show(FlexGrid *grid, const QList<CountRow> &rows, const QString &emptyText)
{
    using Column = ListColumn<CountRow>;
    // A number of zero or less leaves the cell blank.
    QList<Column> columns{
        {{}, [](const CountRow &row) { return row.number > 0 ? QString::number(row.number) : QString(); }, {}, {}, false},
        {{}, [](const CountRow &row) { return row.label; }, {}, {}, false}};
    // Number and label take the first two columns, so a grid of 5 shows counts 0 to 2. Each
    // closure needs its own copy of c, as it runs after the loop has ended.
    for (int c = 0; c < grid->cols() - 2; ++c) {
        columns.append({{}, [c, emptyText](const CountRow &row) {
                            return row.counts ? QString::number(row.counts->value(c)) : emptyText;
                        }, {}, {}, false});
    }
    makeTypedList(rows, columns)->show(grid);
}

void exportGrid(FlexGrid *grid, const QString &title)
{
    frmToExcel *excel = frmToExcel::instance();
    // The window is a shared instance, so a tag from an earlier export would otherwise remain.
    excel->setTag(QString());
    excel->Config(grid, title, title);
    excel->show();
}

QLayout *makeResultArea(QWidget *parent, const QString &title, FlexGrid **grid)
{
    auto *heading = new QLabel(title, parent);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont titleFont(QStringLiteral("黑体"));
    titleFont.setPointSizeF(10.5);
    heading->setFont(titleFont);
    heading->setAlignment(Qt::AlignCenter);
    auto *unit = new QLabel(QStringLiteral("单位：本"), parent);
    unit->setObjectName(QStringLiteral("Label2"));
    *grid = new FlexGrid(parent);
    (*grid)->setObjectName(QStringLiteral("MSFlexGrid1"));
    (*grid)->setFont(QFont(QStringLiteral("宋体"), 9));
    (*grid)->setRows(1);
    auto *area = new QVBoxLayout;
    area->addWidget(heading);
    area->addWidget(unit);
    area->addWidget(*grid, 1);
    return area;
}

QWidget *makeButtonBar(QWidget *parent, QPushButton **run, QPushButton **exportButton, QPushButton **close)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("Picture1"));
    auto *buttons = new QHBoxLayout(bar);
    const auto add = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, bar);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog, Qt would otherwise let Enter press one of these buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    *run = add("Command4", QStringLiteral("统计"));
    *exportButton = add("Command6", QStringLiteral("输出EXCEL"));
    *close = add("Command3", QStringLiteral("退出"));
    return bar;
}

QStatusBar *makeReportStatusBar(QWidget *parent, const QString &department, const QString &post)
{
    QStatusBar *bar = makePanelStatusBar(parent, {QStringLiteral("部门"), department, QStringLiteral("岗位"), post});
    // Names the first label still without a name and stops; another unnamed label placed before it
    // would take the name instead.
    for (QLabel *panel : bar->findChildren<QLabel *>()) {
        if (panel->objectName().isEmpty()) {
            panel->setObjectName(QStringLiteral("panel5"));
            break;
        }
    }
    return bar;
}

} // namespace CountGrid
