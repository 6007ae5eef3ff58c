#include "CopyTargetPanel.h"

#include "ui/Twips.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CopyTargetPanel::CopyTargetPanel(QWidget *parent)
    : PopupPanel(parent, QStringLiteral("Picture7"), QStringLiteral("请勾选部门"), QStringLiteral("Image1(0)"))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 30, 10, 10);
    column->addWidget(new QLabel(QStringLiteral("MIS部门列表"), this));
    m_targetList = new QListWidget(this);
    m_targetList->setObjectName(QStringLiteral("List1"));
    column->addWidget(m_targetList, 1);
    auto *buttons = new QHBoxLayout;
    m_allBox = new QCheckBox(QStringLiteral("全选"), this);
    m_allBox->setObjectName(QStringLiteral("Check1"));
    auto *confirmButton = new QPushButton(QStringLiteral("确定"), this);
    confirmButton->setObjectName(QStringLiteral("Command6"));
    buttons->addWidget(m_allBox);
    buttons->addStretch();
    buttons->addWidget(confirmButton);
    column->addLayout(buttons);
    resize(twipsToPixels(4200), twipsToPixels(5700));

    connect(m_targetList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_showing && onTicked)
            onTicked(m_targetList->row(item), item->checkState() == Qt::Checked);
    });
    connect(m_allBox, &QCheckBox::clicked, this, [this](bool checked) {
        if (onAllTicked)
            onAllTicked(checked);
    });
    connect(confirmButton, &QPushButton::clicked, this, [this] {
        if (onConfirmed)
            onConfirmed();
    });
}

void CopyTargetPanel::showTargets(const QList<Target> &targets)
{
    m_showing = true;
    m_targetList->clear();
    for (const Target &target : targets) {
        auto *item = new QListWidgetItem(target.department.itemText(), m_targetList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    m_showing = false;
    showTicks(targets);
}

void CopyTargetPanel::showTicks(const QList<Target> &targets)
{
    m_showing = true;
    for (int i = 0; i < targets.size(); ++i)
        m_targetList->item(i)->setCheckState(targets[i].ticked ? Qt::Checked : Qt::Unchecked);
    m_showing = false;
}

void CopyTargetPanel::setAllTicked(bool ticked)
{
    m_allBox->setChecked(ticked);
}
