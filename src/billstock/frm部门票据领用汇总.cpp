/*
 * Counts the books of the ticked departments by ticked bill type and exports the table. The
 * constructor builds the controls, then loadTrees fills two trees with tick boxes. A run turns the
 * ticked nodes into codes, has the document check the choice, lays out one column per type and
 * lets the document count. Type codes and column headings come from one list of nodes, which keeps
 * both in the same order.
 */
#include "frm部门票据领用汇总.h"

#include "CountGrid.h"
#include "common/DepartmentTreeWidget.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "session/core/LoginRecord.h"
#include "session/Presenter.h"
#include "session/WindowHost.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("部门票据领用汇总表");

// The tree starts without boxes; a node gets its box when a check state is first set on it, as
// loadTrees does.
QTreeWidget *checkTree(QWidget *parent, const QString &name)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    return tree;
}

// In the department tree each changed state also fires nodeChecked, which hands it to the
// children. This does no harm, as they are given the same state here anyway.
void markAll(QTreeWidget *tree, Qt::CheckState state)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        (*it)->setCheckState(0, state);
}

// The ticked nodes in the tree's order.
QList<QTreeWidgetItem *> ticked(QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::Checked); *it; ++it)
        items << *it;
    return items;
}

} // namespace

frm部门票据领用汇总::frm部门票据领用汇总()
{
    setObjectName(QStringLiteral("frm部门票据领用汇总"));
    setWindowTitle(QStringLiteral("部门票据领用汇总"));
    buildControls();
    resize(twipsToPixels(13000), twipsToPixels(8000));
    maximiseOnActivation(this);
    loadTrees();
}

QWidget *frm部门票据领用汇总::buildFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("选择部门"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    m_allDepartmentsCheck = new QCheckBox(QStringLiteral("全选"), frame);
    m_allDepartmentsCheck->setObjectName(QStringLiteral("Check1"));
    m_departmentTree = checkTree(frame, QStringLiteral("TreeView1"));
    auto *typeCaption = new QLabel(QStringLiteral("选择票据类型"), frame);
    typeCaption->setObjectName(QStringLiteral("Label4"));
    m_allTypesCheck = new QCheckBox(QStringLiteral("全选"), frame);
    m_allTypesCheck->setObjectName(QStringLiteral("Check2"));
    m_typeTree = checkTree(frame, QStringLiteral("TreeView2"));
    QWidget *bar = CountGrid::makeButtonBar(frame, &m_runButton, &m_exportButton, &m_closeButton);
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(m_allDepartmentsCheck, 0, Qt::AlignRight);
    // Spare height is shared 3 to 2 between the trees: of 500 spare pixels the departments get 300
    // and the types 200.
    layout->addWidget(m_departmentTree, 3);
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(typeCaption);
    typeRow->addWidget(m_allTypesCheck);
    typeRow->addStretch();
    layout->addLayout(typeRow);
    layout->addWidget(m_typeTree, 2);
    layout->addWidget(bar);
    frame->setFixedWidth(twipsToPixels(4200));
    return frame;
}

void frm部门票据领用汇总::buildControls()
{
    // Creates m_countGrid, so it must come before the lines that lay the grid out.
    QLayout *result = CountGrid::makeResultArea(this, kTitle, &m_countGrid);
    setFormatString(m_countGrid, QStringLiteral("<序  |<部门名称           "));
    m_countGrid->setFixedCols(2);
    auto *body = new QHBoxLayout;
    // buildFrame creates the boxes, trees and buttons that are connected below, so it has to run
    // before those connections.
    body->addWidget(buildFrame());
    body->addLayout(result, 1);
    QStatusBar *status = CountGrid::makeReportStatusBar(this, LoginRecord.LoginDeptName + u' ',
                                                        LoginRecord.LoginPostName + u' ');
    // The panel is looked up by its object name, which must stay the same as the one
    // makeReportStatusBar gives it.
    m_messagePanel = status->findChild<QLabel *>(QStringLiteral("panel5"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(status);
    connect(m_allDepartmentsCheck, &QCheckBox::clicked, this,
            [this](bool on) { markAll(m_departmentTree, on ? Qt::Checked : Qt::Unchecked); });
    connect(m_allTypesCheck, &QCheckBox::clicked, this,
            [this](bool on) { markAll(m_typeTree, on ? Qt::Checked : Qt::Unchecked); });
    // Connected before loadTrees runs, so the first unticking there passes through nodeChecked as
    // well.
    connect(m_departmentTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { nodeChecked(item); });
    connect(m_runButton, &QPushButton::clicked, this, [this] { runStatistics(); });
    connect(m_exportButton, &QPushButton::clicked, this, [this] { exportGrid(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void frm部门票据领用汇总::loadTrees()
{
    Presenter::run([&] { return m_document.loadLists(); }, this, Presenter::FailureForm::NumberedHint);
    DepartmentTree::fill(m_departmentTree, m_document.departments());
    for (QTreeWidgetItemIterator it(m_departmentTree); *it; ++it)
        (*it)->setCheckState(0, Qt::Unchecked);
    // With no departments there is no first node, and the tree simply stays empty.
    if (QTreeWidgetItem *first = m_departmentTree->topLevelItem(0)) {
        m_departmentTree->setCurrentItem(first);
        first->setExpanded(true);
    }
    for (const BillType &type : m_document.types()) {
        auto *node = new QTreeWidgetItem(m_typeTree, {type.code + u' ' + type.name});
        // The code is kept behind a letter P, which runStatistics cuts off again with mid(1): 03
        // is stored as P03 and read back as 03. Both places must change together.
        node->setData(0, Qt::UserRole, QString(u'P' + type.code));
        node->setCheckState(0, Qt::Unchecked);
    }
}

void frm部门票据领用汇总::nodeChecked(QTreeWidgetItem *item)
{
    // A user's tick passes to the direct children only; theirs goes no further.
    static bool passing = false;
    // Setting a child's state fires itemChanged again and calls this method anew. The flag ends
    // that inner call at once; without it a tick would run down the whole branch. It must be
    // lowered again after the loop, or later ticks would pass nothing on.
    if (passing)
        return;
    passing = true;
    for (int i = 0; i < item->childCount(); ++i)
        item->child(i)->setCheckState(0, item->checkState(0));
    passing = false;
}

void frm部门票据领用汇总::runStatistics()
{
    QStringList departmentCodes;
    for (QTreeWidgetItem *department : ticked(m_departmentTree))
        departmentCodes << DepartmentTree::codeOf(department);
    // Taken once and used for both the codes and the headings, so that the two cannot differ in
    // number or order.
    const QList<QTreeWidgetItem *> types = ticked(m_typeTree);
    QStringList typeCodes;
    for (QTreeWidgetItem *type : types)
        typeCodes << type->data(0, Qt::UserRole).toString().mid(1);
    // A refused choice ends the run before the grid is touched, so an earlier result stays on
    // show.
    if (!Presenter::show(DepartmentCountDocument::checkChoice(departmentCodes, typeCodes), this))
        return;
    // Declared outside the block because it is shown after it, when the wait cursor has gone out
    // of scope and no longer covers a message.
    Outcome counted = Outcome::done();
    {
        // The hourglass stays until the grid is filled and spread.
        WaitCursor wait;
        m_messagePanel->setText(QStringLiteral("正在进行统计，请稍候... "));
        QString format = QStringLiteral("<序|部门名称");
        for (QTreeWidgetItem *type : types)
            format += QStringLiteral("|>") + type->text(0); // counts: figures
        CountGrid::show(m_countGrid, {}, {});
        // Cuts the grid back to its two leading columns before the new headings are set. After a
        // run with five types and now one with two, it goes from seven columns to two and then to
        // four, and none of the old ones is left over.
        m_countGrid->setCols(2);
        setFormatString(m_countGrid, format);
        m_countGrid->setFixedCols(2);
        counted = m_document.count(departmentCodes, typeCodes);
        // After a failed count the grid keeps the new headings without rows.
        if (counted.isDone())
            fillCounts();
    }
    if (!Presenter::show(counted, this, Presenter::FailureForm::NumberAndDescription))
        return;
    m_messagePanel->setText(QStringLiteral("统计完成！ "));
}

void frm部门票据领用汇总::fillCounts()
{
    CountGrid::show(m_countGrid, m_document.counts(), QStringLiteral("-"));
    widenToTexts(m_countGrid, 1, QFontMetrics(m_countGrid->font())); // department names are read in full
    // The types start at column 2; they are spread last, when the name column already has its
    // final width.
    spreadColumns(m_countGrid, 2, m_countGrid->cols() - 1, 200);
}

void frm部门票据领用汇总::exportGrid()
{
    CountGrid::exportGrid(m_countGrid, kTitle);
}
