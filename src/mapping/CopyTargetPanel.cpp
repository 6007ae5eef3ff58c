#include "CopyTargetPanel.h"

#include "platform/Twips.h"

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
    targetList = new QListWidget(this);
    targetList->setObjectName(QStringLiteral("List1"));
    column->addWidget(targetList, 1);
    auto *buttons = new QHBoxLayout;
    selectAll = new QCheckBox(QStringLiteral("全选"), this);
    selectAll->setObjectName(QStringLiteral("Check1"));
    confirmButton = new QPushButton(QStringLiteral("确定"), this);
    confirmButton->setObjectName(QStringLiteral("Command6"));
    buttons->addWidget(selectAll);
    buttons->addStretch();
    buttons->addWidget(confirmButton);
    column->addLayout(buttons);
    resize(twipsToPixels(4200), twipsToPixels(5700));
}
