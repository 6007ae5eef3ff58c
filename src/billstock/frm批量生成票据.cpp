#include "frm批量生成票据.h"

#include "common/TaxMachines.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidgets.h"
#include "platform/Twips.h"
#include "session/DbConnection.h"
#include "session/Presenter.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

frm批量生成票据::frm批量生成票据(int managerId) : m_managerId(managerId)
{
    setObjectName(QStringLiteral("frm批量生成票据"));
    setWindowTitle(QStringLiteral("批量生成票据"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    buildControls();
    m_date->setDate(QDate::currentDate());
    loadLists();
}

void frm批量生成票据::buildControls()
{
    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    auto *form = new QFormLayout(m_frame);
    m_type = new QComboBox(m_frame);
    m_type->setObjectName(QStringLiteral("Combo1"));
    m_machine = new QComboBox(m_frame);
    m_machine->setObjectName(QStringLiteral("Combo2"));
    m_prefix = namedBox(m_frame, QStringLiteral("Text6"));
    m_rules[0] = new QRadioButton(QStringLiteral("按流水号生成"), m_frame);
    m_rules[1] = new QRadioButton(QStringLiteral("按每本首张票据编号为编号"), m_frame);
    m_serial[0] = namedBox(m_frame, QStringLiteral("Text1(0)"));
    m_serial[1] = namedBox(m_frame, QStringLiteral("Text1(1)"));
    m_serial[1]->setText(QStringLiteral("00000000"));
    m_copies = namedBox(m_frame, QStringLiteral("Text2"));
    m_start = namedBox(m_frame, QStringLiteral("Text4"));
    m_books = namedBox(m_frame, QStringLiteral("Text5"));
    m_end = namedBox(m_frame, QStringLiteral("Text3"));
    m_date = new QDateEdit(m_frame);
    m_date->setObjectName(QStringLiteral("dtDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    for (int i = 0; i < 2; ++i)
        m_rules[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
    form->addRow(QStringLiteral("票据类型"), m_type);
    form->addRow(QStringLiteral("税控机"), m_machine);
    form->addRow(QStringLiteral("票据本编号字"), m_prefix);
    form->addRow(m_rules[0]);
    m_serialLabels[0] = new QLabel(QStringLiteral("票据本起始编号"), m_frame);
    m_serialLabels[1] = new QLabel(QStringLiteral("格式"), m_frame);
    form->addRow(m_serialLabels[0], m_serial[0]);
    form->addRow(m_serialLabels[1], m_serial[1]);
    form->addRow(m_rules[1]);
    form->addRow(QStringLiteral("每本份数"), m_copies);
    form->addRow(QStringLiteral("票据起始号码"), m_start);
    form->addRow(QStringLiteral("本数"), m_books);
    form->addRow(QStringLiteral("票据终止号码"), m_end);
    form->addRow(QStringLiteral("入库时间"), m_date);
    auto *notes = new QLabel(QStringLiteral("说明：如票选择按流水号生成，系统将按输入的票据本起始编号开始逐一编号。\n"
                                            "如果选择按每本首张票据编号为票据本编号，系统会自动用首张编号来编号"),
                             this);
    notes->setStyleSheet(QStringLiteral("color: rgb(128,0,0);"));
    notes->setWordWrap(true);
    m_progressText = new QLabel(QStringLiteral("进度："), this);
    m_progressText->setObjectName(QStringLiteral("Label2"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("Command2"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("Command4"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_frame);
    layout->addWidget(notes);
    layout->addWidget(m_progressText);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    resize(twipsToPixels(7000), sizeHint().height());

    connect(m_type, &QComboBox::activated, this, [this] { typeChosen(); });
    for (QRadioButton *r : m_rules)
        connect(r, &QRadioButton::clicked, this, [this] { ruleClicked(); });
    connect(m_books, &QLineEdit::textChanged, this, [this] {
        if (!m_start->text().trimmed().isEmpty())
            m_end->setText(BatchStockIn::endNumber(m_start->text(), m_copies->text(), m_books->text()));
    });
    connect(m_ok, &QPushButton::clicked, this, [this] { generate(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void frm批量生成票据::loadLists()
{
    QList<MachineInUse> machines;
    Presenter::run([&] {
        m_types = BillTypes::ofGroup(DBConnection(), m_managerId);
        machines = TaxMachines::ofGroup(DBConnection(), m_managerId, QDate::currentDate());
        return Outcome::done();
    }, this);
    m_type->clear();
    for (const BillType &t : m_types)
        m_type->addItem(t.name);
    m_type->setCurrentIndex(-1);
    m_machine->clear();
    m_machine->addItem(QStringLiteral("[无]"));
    for (const MachineInUse &m : machines)
        m_machine->addItem(m.number);
    m_machine->setCurrentIndex(0);
}

void frm批量生成票据::typeChosen()
{
    const int i = m_type->currentIndex();
    if (i < 0)
        return;
    m_copies->setText(QString::number(m_types[i].copies));
    QString proposed;
    Presenter::run([&] {
        proposed = BatchStockIn::proposedFirstSerial(DBConnection());
        return Outcome::done();
    }, this);
    m_serial[0]->setText(proposed);
    m_start->setFocus();
}

void frm批量生成票据::ruleClicked()
{
    const bool serial = m_rules[0]->isChecked();
    for (int i = 0; i < 2; ++i) {
        m_serial[i]->setEnabled(serial);
        m_serialLabels[i]->setEnabled(serial);
    }
}

BatchEntry frm批量生成票据::entry() const
{
    BatchEntry e;
    e.managerId = m_managerId;
    if (m_type->currentIndex() >= 0)
        e.type = m_types[m_type->currentIndex()];
    if (m_machine->currentIndex() > 0)
        e.machine = m_machine->currentText();
    e.prefix = m_prefix->text();
    e.rule = m_rules[0]->isChecked() ? BatchEntry::Rule::Serial
             : m_rules[1]->isChecked() ? BatchEntry::Rule::FirstBill
                                       : BatchEntry::Rule::None;
    e.firstSerial = m_serial[0]->text();
    e.pattern = m_serial[1]->text();
    e.copies = m_copies->text();
    e.start = m_start->text();
    e.end = m_end->text();
    e.books = m_books->text();
    e.stockDate = m_date->date();
    return e;
}

bool frm批量生成票据::票据编号核对()
{
    BatchField field = BatchField::None;
    std::optional<Outcome> refusal;
    Presenter::run([&] {
        refusal = BatchStockIn::check(DBConnection(), entry(), &field);
        return Outcome::done();
    }, this);
    if (!refusal)
        return false;
    Presenter::show(*refusal, this, Presenter::FailureForm::NumberAndDescription);
    QWidget *focus[] = {nullptr, m_type, m_machine, m_copies, m_start, m_end, m_books};
    if (QWidget *w = focus[int(field)])
        w->setFocus();
    return true;
}

void frm批量生成票据::generate()
{
    if (票据编号核对())
        return;
    // What the user chose, taken before the first book; the window takes no input meanwhile.
    const BatchEntry chosen = entry();
    const int books = chosen.books.trimmed().toInt();
    setEnabled(false);
    QStringList made;
    Outcome outcome = Outcome::done();
    {
        WaitCursor wait;
        m_progress->setRange(0, books);
        m_progress->setValue(0);
        m_progressText->setText(QStringLiteral("进度："));
        outcome = BatchStockIn::run(DBConnection(), chosen, [&](int i) {
            m_progressText->setText(QStringLiteral("共%1本票据：正在生成第%2本票据...").arg(chosen.books.trimmed()).arg(i));
            m_progress->setValue(i);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }, made);
    }
    setEnabled(true);
    if (!outcome.isDone()) {
        Presenter::show(outcome, this, Presenter::FailureForm::NumberAndDescription);
        if (outcome.kind() == Outcome::Kind::Failed)
            Dialogs::message(made.isEmpty() ? QStringLiteral("没有生成任何票据本。")
                                            : QStringLiteral("已生成下列票据本：\n") + made.join(u'\n'),
                             Dialogs::Buttons::Ok, Dialogs::Icon::None, QStringLiteral("提示"), this);
        return;
    }
    m_progress->setValue(books);
    m_progressText->setText(QStringLiteral("票据已生成！"));
    Dialogs::message(QStringLiteral("票据生成完毕！"), Dialogs::Buttons::Ok, Dialogs::Icon::None, QStringLiteral("提示"),
                     this);
}
