#include "frm票据簿共用设置.h"

#include "BookSharing.h"
#include "common/DepartmentTreeWidget.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "session/DbConnection.h"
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
    setFixedSize(twipsToPixels(9000), twipsToPixels(7200));
    CenterInMDIWhenShown(this);
    QList<DepartmentTree::Row> departments;
    Presenter::run([&] {
        departments = DepartmentTree::readCurrent(DBConnection(), DepartmentTree::Order::BySequence);
        return Outcome::done();
    }, this);
    DepartmentTree::fill(m_tree, departments);
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    DataToCombo();
}

void frm票据簿共用设置::buildControls()
{
    m_receiving = new QComboBox(this);
    m_receiving->setObjectName(QStringLiteral("Combo1"));
    m_receiving->setEditable(true);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_sharing = new QListWidget(this);
    m_sharing->setObjectName(QStringLiteral("List1"));
    const QString captions[3] = {QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("<<")};
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    for (int i = 0; i < 3; ++i) {
        m_moves[i] = new QPushButton(captions[i], this);
        m_moves[i]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        moves->addWidget(m_moves[i]);
    }
    moves->addStretch();
    m_save = new QPushButton(QStringLiteral("确定"), this);
    m_save->setObjectName(QStringLiteral("Command2"));
    m_exit = new QPushButton(QStringLiteral("退出"), this);
    m_exit->setObjectName(QStringLiteral("Command3"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("领用部门"), this), 0, 0);
    grid->addWidget(m_receiving, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("选择部门"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("共用部门"), this), 1, 2);
    grid->addWidget(m_tree, 2, 0, 1, 1);
    grid->addLayout(moves, 2, 1);
    grid->addWidget(m_sharing, 2, 2, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_exit);
    grid->addLayout(buttons, 3, 0, 1, 4);

    connect(m_receiving, &QComboBox::activated, this, [this] { receivingChosen(); });
    connect(m_moves[0], &QPushButton::clicked, this, [this] { addSelected(); });
    // The view would toggle a branch after the double-click; here the double-click alone decides.
    m_tree->setExpandsOnDoubleClick(false);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) {
        // A double-click on an open branch only keeps it open; on any other node it adds.
        if (node->childCount() > 0 && node->isExpanded())
            return;
        node->setExpanded(true);
        addSelected();
    });
    connect(m_moves[1], &QPushButton::clicked, this, [this] {
        if (QListWidgetItem *item = m_sharing->currentItem())
            delete item;
    });
    connect(m_moves[2], &QPushButton::clicked, this, [this] { m_sharing->clear(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void frm票据簿共用设置::DataToCombo()
{
    QList<GroupDepartment> departments;
    Presenter::run([&] {
        departments = BookSharing::receivingDepartments(DBConnection());
        return Outcome::done();
    }, this);
    m_receiving->clear();
    for (const GroupDepartment &d : departments)
        m_receiving->addItem(d.code + u' ' + d.name, d.code);
    m_receiving->setCurrentIndex(-1);
    m_receiving->setEditText(QString());
}

QString frm票据簿共用设置::receivingCode() const
{
    const int i = m_receiving->currentIndex();
    if (i < 0 || m_receiving->currentText() != m_receiving->itemText(i))
        return {};
    return m_receiving->itemData(i).toString();
}

void frm票据簿共用设置::receivingChosen()
{
    const QString code = receivingCode();
    if (code.isEmpty())
        return;
    QList<GroupDepartment> sharing;
    if (!Presenter::run([&] {
            sharing = BookSharing::sharingOf(DBConnection(), code);
            return Outcome::done();
        }, this))
        return;
    m_sharing->clear();
    for (const GroupDepartment &d : sharing)
        m_sharing->addItem(d.code + u' ' + d.name);
}

void frm票据簿共用设置::addSelected()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node)
        return;
    const QString text = node->text(0);
    if (!m_sharing->findItems(text, Qt::MatchExactly).isEmpty() || text == m_receiving->currentText())
        return;
    m_sharing->addItem(text);
}

void frm票据簿共用设置::save()
{
    const QString code = receivingCode();
    if (code.isEmpty()) {
        Dialogs::message(QStringLiteral("请选择领用部门"), Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                         Dialogs::programTitle(), this);
        return;
    }
    QStringList sharing;
    for (int i = 0; i < m_sharing->count(); ++i)
        sharing << m_sharing->item(i)->text().section(u' ', 0, 0);
    Presenter::run([&] { return BookSharing::save(DBConnection(), code, sharing); }, this);
}
