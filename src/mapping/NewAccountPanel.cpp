#include "NewAccountPanel.h"

#include "ui/NamedWidgets.h"
#include "ui/TextLimit.h"
#include "ui/Twips.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

int indexOf(QLineEdit *const (&boxes)[3], const QObject *watched)
{
    const auto found = std::find(std::cbegin(boxes), std::cend(boxes), watched);
    return found == std::cend(boxes) ? -1 : int(found - std::cbegin(boxes));
}

} // namespace

NewAccountPanel::NewAccountPanel(QWidget *parent)
    : PopupPanel(parent, QStringLiteral("Picture8"), QStringLiteral("第三方软件新增会计科目"), QStringLiteral("Image1(1)"))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 30, 10, 10);
    auto *departments = new QFormLayout;
    for (int i = 0; i < 2; ++i) {
        m_departmentBoxes[i] = namedBox(this, QStringLiteral("Text6(%1)").arg(i));
        m_departmentBoxes[i]->setReadOnly(true);
    }
    departments->addRow(QStringLiteral("Ostrel软件MIS部门"), m_departmentBoxes[0]);
    departments->addRow(QStringLiteral("对应部门"), m_departmentBoxes[1]);
    column->addLayout(departments);
    column->addWidget(buildPackageFrame());
    column->addWidget(buildSystemFrame());
    auto *buttons = new QHBoxLayout;
    auto *saveButton = new QPushButton(QStringLiteral("保存新增"), this);
    saveButton->setObjectName(QStringLiteral("Command8"));
    auto *closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("Command9"));
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    column->addLayout(buttons);
    resize(twipsToPixels(6600), twipsToPixels(7800));

    const auto close = [this] {
        if (onClose)
            onClose();
    };
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (onSave)
            onSave();
    });
    connect(closeButton, &QPushButton::clicked, this, close);
    connect(closeIcon(), &QToolButton::clicked, this, close);
}

QGroupBox *NewAccountPanel::buildPackageFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("第三方软件新增会计科目"), this);
    frame->setObjectName(QStringLiteral("Frame3"));
    auto *form = new QFormLayout(frame);
    const QStringList labels = {QStringLiteral("会计科目代号"), QStringLiteral("会计科目名称"), QStringLiteral("上级科目代号")};
    for (int i = 0; i < 3; ++i) {
        m_packageBoxes[i] = namedBox(frame, QStringLiteral("Text3(%1)").arg(i));
        form->addRow(labels[i], m_packageBoxes[i]);
    }
    m_remarkBox = new QPlainTextEdit(frame);
    m_remarkBox->setObjectName(QStringLiteral("Text3(3)"));
    m_remarkBox->setTabChangesFocus(true); // Tab goes on, and no tab is stored in a remark
    m_remarkBox->setFixedHeight(twipsToPixels(900));
    form->addRow(QStringLiteral("备注信息"), m_remarkBox);
    const QString table = QStringLiteral("财务科目第三方软件对照表");
    limitText(m_packageBoxes[0], table, u"第三方科目代号", QStringLiteral("第三方科目代号"));
    limitText(m_packageBoxes[1], table, u"第三方科目名称", QStringLiteral("第三方科目名称"));
    limitText(m_packageBoxes[2], table, u"第三方上级科目代号", QStringLiteral("第三方上级科目代号"));
    limitText(m_remarkBox, table, u"备注", QStringLiteral("备注"));
    return frame;
}

QGroupBox *NewAccountPanel::buildSystemFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("Ostrel软件会计科目同步新增"), this);
    frame->setObjectName(QStringLiteral("Frame4"));
    auto *form = new QFormLayout(frame);
    const QStringList labels = {QStringLiteral("会计科目代号"), QStringLiteral("会计科目名称"), QStringLiteral("上级科目代号")};
    for (int i = 0; i < 3; ++i) {
        m_systemBoxes[i] = namedBox(frame, QStringLiteral("Text4(%1)").arg(i));
        form->addRow(labels[i], m_systemBoxes[i]);
    }
    limitText(m_systemBoxes[0], u"财务科目", u"科目代号", QStringLiteral("Ostrel软件会计科目代号"));
    limitText(m_systemBoxes[1], u"财务科目", u"科目名称", QStringLiteral("Ostrel软件会计科目名称"));
    limitText(m_systemBoxes[2], u"财务科目", u"上级科目代号", QStringLiteral("Ostrel软件上级科目代号"));
    return frame;
}

void NewAccountPanel::start(const QString &department, const QString &packageDepartment)
{
    for (QLineEdit *box : m_packageBoxes)
        box->clear();
    m_remarkBox->clear();
    for (QLineEdit *box : m_systemBoxes)
        box->clear();
    m_departmentBoxes[0]->setText(department);
    m_departmentBoxes[1]->setText(packageDepartment);
}

AccountMappingDocument::NewAccountInput NewAccountPanel::input() const
{
    return {{m_packageBoxes[0]->text(), m_packageBoxes[1]->text(), m_packageBoxes[2]->text(), m_remarkBox->toPlainText()},
            {m_systemBoxes[0]->text(), m_systemBoxes[1]->text(), m_systemBoxes[2]->text()}};
}

void NewAccountPanel::watchBoxes(QObject *watcher)
{
    for (QLineEdit *box : m_packageBoxes)
        box->installEventFilter(watcher);
    for (QLineEdit *box : m_systemBoxes)
        box->installEventFilter(watcher);
}

int NewAccountPanel::packageBoxIndex(const QObject *watched) const
{
    return indexOf(m_packageBoxes, watched);
}

int NewAccountPanel::systemBoxIndex(const QObject *watched) const
{
    return indexOf(m_systemBoxes, watched);
}

void NewAccountPanel::focusPackageBox(int index)
{
    if (index < 3)
        m_packageBoxes[index]->setFocus();
    else
        m_remarkBox->setFocus();
}

void NewAccountPanel::focusSystemBox(int index)
{
    m_systemBoxes[index]->setFocus();
}
