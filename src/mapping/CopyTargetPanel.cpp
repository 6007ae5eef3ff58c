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
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    column->addWidget(List1, 1);
    auto *buttons = new QHBoxLayout;
    Check1 = new QCheckBox(QStringLiteral("全选"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Command6 = new QPushButton(QStringLiteral("确定"), this);
    Command6->setObjectName(QStringLiteral("Command6"));
    buttons->addWidget(Check1);
    buttons->addStretch();
    buttons->addWidget(Command6);
    column->addLayout(buttons);
    resize(twipsToPixels(4200), twipsToPixels(5700));
}
