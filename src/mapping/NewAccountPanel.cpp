#include "NewAccountPanel.h"

#include "platform/NamedWidgets.h"
#include "platform/Twips.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

NewAccountPanel::NewAccountPanel(QWidget *parent)
    : PopupPanel(parent, QStringLiteral("Picture8"), QStringLiteral("第三方软件新增会计科目"), QStringLiteral("Image1(1)"))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 30, 10, 10);
    auto *departments = new QFormLayout;
    for (int i = 0; i < 2; ++i) {
        departmentBoxes[i] = namedBox(this, QStringLiteral("Text6(%1)").arg(i));
        departmentBoxes[i]->setReadOnly(true);
    }
    departments->addRow(QStringLiteral("Ostrel软件MIS部门"), departmentBoxes[0]);
    departments->addRow(QStringLiteral("对应部门"), departmentBoxes[1]);
    column->addLayout(departments);
    column->addWidget(packageFrame = buildPackageFrame());
    column->addWidget(systemFrame = buildSystemFrame());
    auto *buttons = new QHBoxLayout;
    saveButton = new QPushButton(QStringLiteral("保存新增"), this);
    saveButton->setObjectName(QStringLiteral("Command8"));
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("Command9"));
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    column->addLayout(buttons);
    resize(twipsToPixels(6600), twipsToPixels(7800));
}

QGroupBox *NewAccountPanel::buildPackageFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("第三方软件新增会计科目"), this);
    frame->setObjectName(QStringLiteral("Frame3"));
    auto *form = new QFormLayout(frame);
    const QStringList labels = {QStringLiteral("会计科目代号"), QStringLiteral("会计科目名称"), QStringLiteral("上级科目代号")};
    for (int i = 0; i < 3; ++i) {
        packageBoxes[i] = namedBox(frame, QStringLiteral("Text3(%1)").arg(i));
        form->addRow(labels[i], packageBoxes[i]);
    }
    remarkBox = new QPlainTextEdit(frame);
    remarkBox->setObjectName(QStringLiteral("Text3(3)"));
    remarkBox->setFixedHeight(twipsToPixels(900));
    form->addRow(QStringLiteral("备注信息"), remarkBox);
    return frame;
}

QGroupBox *NewAccountPanel::buildSystemFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("Ostrel软件会计科目同步新增"), this);
    frame->setObjectName(QStringLiteral("Frame4"));
    auto *form = new QFormLayout(frame);
    const QStringList labels = {QStringLiteral("会计科目代号"), QStringLiteral("会计科目名称"), QStringLiteral("上级科目代号")};
    for (int i = 0; i < 3; ++i) {
        systemBoxes[i] = namedBox(frame, QStringLiteral("Text4(%1)").arg(i));
        form->addRow(labels[i], systemBoxes[i]);
    }
    return frame;
}
