#include "frm票据簿共用设置.h"

#include "billadmin/core/BookSharing.h"
#include "common/core/DepartmentTree.h"
#include "common/DepartmentTreeWidget.h"
#include "ui/Dialogs.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "session/Presenter.h"
#include "session/Utilities.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

frm票据簿共用设置::frm票据簿共用设置()
{
    setObjectName(QStringLiteral("frm票据簿共用设置"));
    setWindowTitle(QStringLiteral("票据簿共用设置"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    buildControls();
    connectControls();
    // Its own size when it opens alone; beside a maximised window it fills the workspace as they do.
    resize(twipsToPixels(9000), twipsToPixels(7200));
    CenterInMDIWhenShown(this);
    Presenter::run([&] { return m_document.loadDepartments(); }, this);
    DepartmentTree::fill(m_departmentTree, m_document.departments());
    if (m_departmentTree->topLevelItemCount() > 0)
        m_departmentTree->setCurrentItem(m_departmentTree->topLevelItem(0));
    DataToCombo();
}

void frm票据簿共用设置::buildControls()
{
    m_receivingCombo = new QComboBox(this);
    m_receivingCombo->setObjectName(QStringLiteral("Combo1"));
    m_receivingCombo->setEditable(true);
    m_departmentTree = new QTreeWidget(this);
    m_departmentTree->setObjectName(QStringLiteral("TreeView1"));
    m_departmentTree->setHeaderHidden(true);
    m_sharingList = new QListWidget(this);
    m_sharingList->setObjectName(QStringLiteral("List1"));
    const QString captions[3] = {QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("<<")};
    QPushButton *moves[3];
    auto *moveColumn = new QVBoxLayout;
    moveColumn->addStretch();
    for (int i = 0; i < 3; ++i) {
        moves[i] = new QPushButton(captions[i], this);
        moves[i]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        moveColumn->addWidget(moves[i]);
    }
    moveColumn->addStretch();
    m_addButton = moves[0];
    m_removeButton = moves[1];
    m_clearButton = moves[2];
    m_saveButton = new QPushButton(QStringLiteral("确定"), this);
    m_saveButton->setObjectName(QStringLiteral("Command2"));
    m_exitButton = new QPushButton(QStringLiteral("退出"), this);
    m_exitButton->setObjectName(QStringLiteral("Command3"));
    auto *receiving = new QHBoxLayout;
    receiving->addWidget(new QLabel(QStringLiteral("领用部门"), this));
    receiving->addWidget(m_receivingCombo, 1);
    auto *grid = new QGridLayout(this);
    grid->addLayout(receiving, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("选择部门"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("共用部门"), this), 1, 2);
    grid->addWidget(m_departmentTree, 2, 0);
    grid->addLayout(moveColumn, 2, 1);
    grid->addWidget(m_sharingList, 2, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_exitButton);
    grid->addLayout(buttons, 3, 0, 1, 3);
    // Tree and list share what the window has beyond the buttons between them.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
}

void frm票据簿共用设置::connectControls()
{
    connect(m_receivingCombo, &QComboBox::activated, this, [this] { receivingChosen(); });
    connect(m_addButton, &QPushButton::clicked, this, [this] { addSelected(); });
    // The view would toggle a branch after the double-click; here the double-click alone decides.
    m_departmentTree->setExpandsOnDoubleClick(false);
    // A double-click, or Return on the department highlighted: on an open branch it only keeps it
    // open; on any other node it adds.
    connect(m_departmentTree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *node) {
        if (!node->isSelected() || (node->childCount() > 0 && node->isExpanded()))
            return;
        node->setExpanded(true);
        addSelected();
    });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { removeHighlighted(); });
    connect(m_clearButton, &QPushButton::clicked, this, [this] {
        m_document.clearSharing();
        showSharing();
    });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_exitButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void frm票据簿共用设置::DataToCombo()
{
    Presenter::run([&] { return m_document.loadReceiving(); }, this);
    m_receivingCombo->clear();
    for (const GroupDepartment &d : m_document.receiving())
        m_receivingCombo->addItem(d.code + u' ' + d.name);
    m_receivingCombo->setCurrentIndex(-1);
    m_receivingCombo->setEditText(QString());
}

int frm票据簿共用设置::receivingIndex() const
{
    const int i = m_receivingCombo->currentIndex();
    if (i < 0 || m_receivingCombo->currentText() != m_receivingCombo->itemText(i))
        return -1;
    return i;
}

void frm票据簿共用设置::receivingChosen()
{
    const int index = receivingIndex();
    if (index < 0)
        return;
    m_document.chooseReceiving(index);
    if (!Presenter::run([&] { return m_document.listSharing(); }, this))
        return;
    m_sharingList->clear(); // another department's list: nothing in it is chosen yet
    showSharing();
}

// Only the user highlights an entry: the list keeps the one highlighted while it is listed, and
// moves to none of its own.
void frm票据簿共用设置::showSharing()
{
    const int highlighted = highlightedRow();
    const QString kept = highlighted < 0 ? QString() : m_sharingList->item(highlighted)->text();
    m_sharingList->clear();
    for (const GroupDepartment &d : m_document.sharing())
        m_sharingList->addItem(d.code + u' ' + d.name);
    const QList<QListWidgetItem *> same = m_sharingList->findItems(kept, Qt::MatchExactly);
    if (!kept.isEmpty() && !same.isEmpty())
        m_sharingList->setCurrentItem(same.first(), QItemSelectionModel::ClearAndSelect);
}

// The entry the user highlighted, -1 for none: the row the list frames as it takes the focus is
// none that was chosen.
int frm票据簿共用设置::highlightedRow() const
{
    const QList<QListWidgetItem *> items = m_sharingList->selectedItems();
    return items.isEmpty() ? -1 : m_sharingList->row(items.first());
}

void frm票据簿共用设置::removeHighlighted()
{
    const int row = highlightedRow();
    if (row < 0)
        return;
    m_document.removeSharing(row);
    showSharing();
}

void frm票据簿共用设置::addSelected()
{
    QTreeWidgetItem *node = m_departmentTree->currentItem();
    if (node && m_document.addSharing(DepartmentTree::codeOf(node)))
        showSharing();
}

void frm票据簿共用设置::save()
{
    m_document.chooseReceiving(receivingIndex());
    Presenter::run([&] { return m_document.save(); }, this);
}
