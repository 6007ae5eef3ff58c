#include "CounterAccountPanel.h"

#include "ClaimDetailPanel.h"
#include "ui/Dialogs.h"
#include "ui/DraggablePanel.h"
#include "ui/PanelFocus.h"
#include "ui/FlexGrid.h"
#include "ui/PlainColumns.h"
#include "ui/TextLimit.h"
#include "ui/Twips.h"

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

using Account = CounterAccounts::Account;

QList<ListColumn<Account>> columns()
{
    return {PlainColumns::numbering<Account>(),
            PlainColumns::text<Account>([](const Account &a) { return a.category; }),
            PlainColumns::text<Account>([](const Account &a) { return a.code; }),
            PlainColumns::text<Account>([](const Account &a) { return a.name; }),
            ListColumn<Account>::blank()};
}

} // namespace

CounterAccountPanel::CounterAccountPanel(QWidget *parent)
    : QFrame(parent)
    , m_presenter{this, Presenter::FailureForm::InformedDescription}
{
    setObjectName(QStringLiteral("Picture6"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    resize(twipsToPixels(9000), twipsToPixels(6300));
    label(this, QStringLiteral("Label9(0)"), QStringLiteral("用友现金及银行对应科目设置"), twipsRect(60, 60, 4000, 255));
    label(this, QStringLiteral("Label9(1)"), QStringLiteral("用友现金及银行存款科目"), twipsRect(60, 420, 4000, 255));
    auto *closeIcon = new QToolButton(this);
    closeIcon->setObjectName(QStringLiteral("Image5(2)"));
    closeIcon->setIcon(panelCloseIcon());
    closeIcon->setAutoRaise(true);
    closeIcon->setGeometry(twipsRect(8400, 60, 495, 255));

    m_accountGrid = new FlexGrid(this);
    m_accountGrid->setObjectName(QStringLiteral("MSFlexGrid5"));
    m_accountGrid->setGeometry(twipsRect(60, 720, 5400, 5400));
    m_accountGrid->setCols(5);
    m_accountGrid->setRows(1);
    m_accountGrid->setSelectionMode(FlexGrid::SelectionByRow);
    const QStringList headings = {QStringLiteral("序"), QStringLiteral("科目类别"), QStringLiteral("科目代码"),
                                  QStringLiteral("科目名称"), QString()};
    const QList<int> widths = {450, 1000, 1300, 2400, 0};
    for (int c = 0; c < 5; ++c) {
        m_accountGrid->setTextMatrix(0, c, headings[c]);
        m_accountGrid->setFixedAlignment(c, FlexGrid::CenterCenter);
        m_accountGrid->setColWidth(c, widths[c]);
    }
    m_accountGrid->setColAlignment(0, FlexGrid::CenterCenter);

    auto *fields = new QGroupBox(QStringLiteral("设置用友科目"), this);
    fields->setObjectName(QStringLiteral("Frame2"));
    fields->setGeometry(twipsRect(5580, 720, 3300, 5400));
    label(fields, QStringLiteral("Label9(2)"), QStringLiteral("科目类别"), twipsRect(120, 360, 900, 300));
    m_categoryCombo = new QComboBox(fields);
    m_categoryCombo->setObjectName(QStringLiteral("Combo2"));
    m_categoryCombo->setGeometry(twipsRect(1050, 330, 2100, 330));
    const QStringList captions = {QStringLiteral("科目代号"), QStringLiteral("科目名称")};
    for (int i = 0; i < 2; ++i) {
        label(fields, QStringLiteral("Label9(%1)").arg(3 + i), captions[i], twipsRect(120, 840 + 480 * i, 900, 300));
        QLineEdit *edit = new QLineEdit(fields);
        edit->setObjectName(QStringLiteral("Text5(%1)").arg(i));
        edit->setGeometry(twipsRect(1050, 810 + 480 * i, 2100, 330));
        (i == 0 ? m_codeEdit : m_nameEdit) = edit;
    }
    limitText(m_codeEdit, u"用友银行存款科目", u"用友科目代号", QStringLiteral("科目代号"));
    limitText(m_nameEdit, u"用友银行存款科目", u"用友科目名称", QStringLiteral("科目名称"));
    m_newButton = button(fields, "Command28", kNew, twipsRect(120, 1920, 960, 360));
    QPushButton *saveButton = button(fields, "Command29", QStringLiteral("保存"), twipsRect(1170, 1920, 960, 360));
    m_deleteButton = button(fields, "Command30", QStringLiteral("删除"), twipsRect(2220, 1920, 960, 360));
    QPushButton *closeButton = button(fields, "Command25", QStringLiteral("关闭"), twipsRect(2220, 4800, 960, 360));

    connect(m_accountGrid, &FlexGrid::rowChosen, this, [this] { chooseListedAccount(); });
    connect(m_newButton, &QPushButton::clicked, this, [this] { toggleNewMode(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { removeChosen(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { closePanel(); });
    connect(closeIcon, &QToolButton::clicked, this, [this] { closePanel(); });
    makeDraggable(this);
    takeFocusWhileShown(this, m_accountGrid, closeButton);
    hide();
}

void CounterAccountPanel::open()
{
    m_categoryCombo->clear();
    m_categoryCombo->addItems({QStringLiteral("现金"), QStringLiteral("银行存款")});
    m_categoryCombo->setCurrentIndex(0);
    m_codeEdit->clear();
    m_nameEdit->clear();
    show();
    raise();
    ListCounterAccounts();
}

void CounterAccountPanel::ListCounterAccounts()
{
    if (m_presenter.show(m_editor.list()))
        showAccounts();
}

// The list from the editor, its chosen account in the fields.
void CounterAccountPanel::showAccounts()
{
    m_accountList = makeTypedList(m_editor.accounts(), columns());
    m_accountList->show(m_accountGrid);
    if (m_editor.chosenIndex() >= 0)
        chooseRow(m_editor.chosenIndex() + 1);
}

// The new button's caption and the delete button follow the editor's mode.
void CounterAccountPanel::showMode()
{
    m_newButton->setText(m_editor.isAdding() ? kCancelNew : kNew);
    m_deleteButton->setEnabled(!m_editor.isAdding());
}

void CounterAccountPanel::chooseRow(int row)
{
    m_accountGrid->setRow(row);
    chooseListedAccount();
}

void CounterAccountPanel::chooseListedAccount()
{
    const int row = m_accountGrid->row();
    if (row < 1 || row > m_editor.accounts().size())
        return;
    m_editor.choose(row - 1);
    m_editor.setAdding(false);
    const Account &account = m_editor.accounts()[row - 1];
    m_accountGrid->setCol(0);
    m_accountGrid->setColSel(m_accountGrid->cols() - 1);
    m_categoryCombo->setCurrentText(account.category);
    m_codeEdit->setText(account.code);
    m_codeEdit->setReadOnly(true);
    m_nameEdit->setText(account.name);
    showMode();
}

void CounterAccountPanel::toggleNewMode()
{
    m_codeEdit->clear();
    m_nameEdit->clear();
    m_editor.setAdding(!m_editor.isAdding());
    showMode();
    if (m_editor.isAdding()) {
        m_categoryCombo->setCurrentIndex(-1);
        m_codeEdit->setReadOnly(false);
        m_codeEdit->setFocus();
        return;
    }
    if (!m_editor.accounts().isEmpty())
        chooseListedAccount();
}

void CounterAccountPanel::save()
{
    const bool adding = m_editor.isAdding();
    const CounterAccountEditor::Fields fields{m_categoryCombo->currentIndex() < 0 ? QString() : m_categoryCombo->currentText(),
                                              m_codeEdit->text(), m_nameEdit->text()};
    if (!m_presenter.show(m_editor.save(fields))) {
        focusFieldToMend();
        return;
    }
    if (adding) {
        showAccounts();
        tell(QStringLiteral("新增科目成功！"));
        return;
    }
    tell(QStringLiteral("科目修改成功！"));
}

// After a refusal: the empty field, or the code of an account that exists already.
void CounterAccountPanel::focusFieldToMend()
{
    if (m_categoryCombo->currentIndex() < 0)
        m_categoryCombo->setFocus();
    else if (m_codeEdit->text().trimmed().isEmpty() || m_editor.isAdding())
        m_codeEdit->setFocus();
    else if (m_nameEdit->text().trimmed().isEmpty())
        m_nameEdit->setFocus();
}

void CounterAccountPanel::removeChosen()
{
    const QString question = QStringLiteral("您确定要删除\n\n科目类别【%1】\n科目代码【%2】\n科目名称【%3】\n\n的用友科目吗？")
                                 .arg(m_categoryCombo->currentText(), m_codeEdit->text(), m_nameEdit->text());
    if (!Dialogs::confirmDestroying(question, Dialogs::Icon::Question, kTitle))
        return;
    if (!m_presenter.show(m_editor.remove(m_codeEdit->text(), m_nameEdit->text())))
        return;
    showAccounts();
    tell(QStringLiteral("科目删除成功！"));
}

void CounterAccountPanel::closePanel()
{
    hide();
    if (onClosed)
        onClosed();
}
