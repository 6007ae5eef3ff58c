#include "CounterAccountPanel.h"

#include "ClaimDetailPanel.h"
#include "platform/Dialogs.h"
#include "platform/DraggablePanel.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "session/Presenter.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kTitle = QStringLiteral("系统提示");
const QString kNew = QStringLiteral("新增");
const QString kCancelNew = QStringLiteral("取消新增");

void tell(const QString &text)
{
    Dialogs::message(text, Dialogs::Buttons::Ok, Dialogs::Icon::Information, kTitle);
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
}

} // namespace

CounterAccountPanel::CounterAccountPanel(Connection &connection, QWidget *parent)
    : QFrame(parent)
    , m_editor(connection)
{
    setObjectName(QStringLiteral("Picture6"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    resize(twipsToPixels(9000), twipsToPixels(6300));
    label(this, QStringLiteral("Label9(0)"), QStringLiteral("用友现金及银行对应科目设置"), twipsRect(60, 60, 4000, 255));
    label(this, QStringLiteral("Label9(1)"), QStringLiteral("用友现金及银行存款科目"), twipsRect(60, 420, 4000, 255));
    closeIcon = new QToolButton(this);
    closeIcon->setObjectName(QStringLiteral("Image5(2)"));
    closeIcon->setIcon(panelCloseIcon());
    closeIcon->setAutoRaise(true);
    closeIcon->setGeometry(twipsRect(8400, 60, 495, 255));

    accountGrid = new FlexGrid(this);
    accountGrid->setObjectName(QStringLiteral("MSFlexGrid5"));
    accountGrid->setGeometry(twipsRect(60, 720, 5400, 5400));
    accountGrid->setCols(5);
    accountGrid->setRows(1);
    accountGrid->setSelectionMode(FlexGrid::SelectionByRow);
    const QStringList headings = {QStringLiteral("序"), QStringLiteral("科目类别"), QStringLiteral("科目代码"),
                                  QStringLiteral("科目名称"), QString()};
    const QList<int> widths = {450, 1000, 1300, 2400, 0};
    for (int c = 0; c < 5; ++c) {
        accountGrid->setTextMatrix(0, c, headings[c]);
        accountGrid->setFixedAlignment(c, FlexGrid::CenterCenter);
        accountGrid->setColWidth(c, widths[c]);
    }
    accountGrid->setColAlignment(0, FlexGrid::CenterCenter);

    accountFields = new QGroupBox(QStringLiteral("设置用友科目"), this);
    accountFields->setObjectName(QStringLiteral("Frame2"));
    accountFields->setGeometry(twipsRect(5580, 720, 3300, 5400));
    label(accountFields, QStringLiteral("Label9(2)"), QStringLiteral("科目类别"), twipsRect(120, 360, 900, 300));
    categoryCombo = new QComboBox(accountFields);
    categoryCombo->setObjectName(QStringLiteral("Combo2"));
    categoryCombo->setGeometry(twipsRect(1050, 330, 2100, 330));
    const QStringList captions = {QStringLiteral("科目代号"), QStringLiteral("科目名称")};
    for (int i = 0; i < 2; ++i) {
        label(accountFields, QStringLiteral("Label9(%1)").arg(3 + i), captions[i], twipsRect(120, 840 + 480 * i, 900, 300));
        QLineEdit *edit = new QLineEdit(accountFields);
        edit->setObjectName(QStringLiteral("Text5(%1)").arg(i));
        edit->setGeometry(twipsRect(1050, 810 + 480 * i, 2100, 330));
        (i == 0 ? codeEdit : nameEdit) = edit;
    }
    newButton = button(accountFields, "Command28", kNew, twipsRect(120, 1920, 960, 360));
    saveButton = button(accountFields, "Command29", QStringLiteral("保存"), twipsRect(1170, 1920, 960, 360));
    deleteButton = button(accountFields, "Command30", QStringLiteral("删除"), twipsRect(2220, 1920, 960, 360));
    closeButton = button(accountFields, "Command25", QStringLiteral("关闭"), twipsRect(2220, 4800, 960, 360));

    connect(accountGrid, &FlexGrid::clicked, this, [this] { chooseListedAccount(); });
    connect(newButton, &QPushButton::clicked, this, [this] { toggleNewMode(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { removeChosen(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { closePanel(); });
    connect(closeIcon, &QToolButton::clicked, this, [this] { closePanel(); });
    makeDraggable(this);
    hide();
}

void CounterAccountPanel::open()
{
    categoryCombo->clear();
    categoryCombo->addItems({QStringLiteral("现金"), QStringLiteral("银行存款")});
    categoryCombo->setCurrentIndex(0);
    codeEdit->clear();
    nameEdit->clear();
    show();
    raise();
    ListCounterAccounts();
}

void CounterAccountPanel::ListCounterAccounts()
{
    if (present(m_editor.list()))
        showAccounts();
}

// The list from the editor, its chosen account in the fields.
void CounterAccountPanel::showAccounts()
{
    const QList<CounterAccounts::Account> &accounts = m_editor.accounts();
    accountGrid->setRows(1);
    accountGrid->setRows(accounts.size() + 1);
    for (int i = 0; i < accounts.size(); ++i) {
        const CounterAccounts::Account &a = accounts[i];
        const QStringList cells = {QString::number(i + 1), a.category, a.code, a.name};
        for (int c = 0; c < cells.size(); ++c)
            accountGrid->setTextMatrix(i + 1, c, cells[c]);
    }
    if (m_editor.chosenIndex() >= 0)
        chooseRow(m_editor.chosenIndex() + 1);
}

void CounterAccountPanel::chooseRow(int row)
{
    accountGrid->setRow(row);
    chooseListedAccount();
}

void CounterAccountPanel::chooseListedAccount()
{
    const int row = accountGrid->row();
    if (row < 1 || row > m_editor.accounts().size())
        return;
    m_editor.choose(row - 1);
    m_editor.setAdding(false);
    const CounterAccounts::Account &account = m_editor.accounts()[row - 1];
    accountGrid->setCol(0);
    accountGrid->setColSel(accountGrid->cols() - 1);
    categoryCombo->setCurrentText(account.category);
    codeEdit->setText(account.code);
    codeEdit->setReadOnly(true);
    nameEdit->setText(account.name);
    newButton->setText(kNew);
    deleteButton->setEnabled(true);
}

void CounterAccountPanel::toggleNewMode()
{
    codeEdit->clear();
    nameEdit->clear();
    if (!m_editor.isAdding()) {
        m_editor.setAdding(true);
        newButton->setText(kCancelNew);
        deleteButton->setEnabled(false);
        categoryCombo->setCurrentIndex(-1);
        codeEdit->setReadOnly(false);
        codeEdit->setFocus();
        return;
    }
    m_editor.setAdding(false);
    newButton->setText(kNew);
    deleteButton->setEnabled(true);
    if (accountGrid->rows() > 1)
        chooseListedAccount();
}

void CounterAccountPanel::save()
{
    const bool adding = m_editor.isAdding();
    const CounterAccountEditor::Fields fields{categoryCombo->currentIndex() < 0 ? QString() : categoryCombo->currentText(),
                                              codeEdit->text(), nameEdit->text()};
    if (!present(m_editor.save(fields))) {
        focusFieldToMend();
        return;
    }
    if (adding) {
        showAccounts();
        tell(QStringLiteral("新增科目成功！"));
        return;
    }
    accountGrid->setTextMatrix(m_editor.chosenIndex() + 1, 3, fields.name);
    tell(QStringLiteral("科目修改成功！"));
}

// After a refusal: the empty field, or the code of an account that exists already.
void CounterAccountPanel::focusFieldToMend()
{
    if (categoryCombo->currentIndex() < 0)
        categoryCombo->setFocus();
    else if (codeEdit->text().trimmed().isEmpty() || m_editor.isAdding())
        codeEdit->setFocus();
    else if (nameEdit->text().trimmed().isEmpty())
        nameEdit->setFocus();
}

void CounterAccountPanel::removeChosen()
{
    const QString question = QStringLiteral("您确定要删除\n\n科目类别【%1】\n科目代码【%2】\n科目名称【%3】\n\n的用友科目吗？")
                                 .arg(categoryCombo->currentText(), codeEdit->text(), nameEdit->text());
    if (Dialogs::message(question, Dialogs::Buttons::YesNo, Dialogs::Icon::Question, kTitle) != Dialogs::Answer::Yes)
        return;
    if (!present(m_editor.remove(codeEdit->text(), nameEdit->text())))
        return;
    showAccounts();
    tell(QStringLiteral("科目删除成功！"));
}

bool CounterAccountPanel::present(const Outcome &outcome)
{
    if (outcome.kind() == Outcome::Kind::Failed) {
        Dialogs::message(outcome.error()->description(), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        return false;
    }
    return Presenter::show(outcome, this);
}

void CounterAccountPanel::closePanel()
{
    hide();
    if (onClosed)
        onClosed();
}
