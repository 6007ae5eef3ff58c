/*
 * Lets the user describe a run of bill books and generates them one after another with visible
 * progress. The boxes are read into a BatchEntry, the document checks it, and its run() reports
 * each book back to the window and collects the numbers made. The type and the machine go to the
 * document as soon as they are chosen, while the other boxes are read only when generating. The
 * window stays open after a run, whether it succeeded or stopped.
 */
#include "frm批量生成票据.h"

#include "BillNumberBox.h"
#include "common/core/TaxMachines.h"
#include "ui/DateBox.h"
#include "ui/Dialogs.h"
#include "ui/NamedWidgets.h"
#include "ui/SelectOnEntry.h"
#include "ui/TextLimit.h"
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
#include <QtMath>

// The controls must exist before they are connected, and both come before loadLists(), which fills
// the boxes and may show a failure over the window.
frm批量生成票据::frm批量生成票据(int managerId)
    : m_document(managerId)
{
    setObjectName(QStringLiteral("frm批量生成票据"));
    setWindowTitle(QStringLiteral("批量生成票据"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    buildControls();
    connectControls();
    m_stockDateEdit->setDate(QDate::currentDate());
    loadLists();
}

void frm批量生成票据::buildControls()
{
    m_entryFrame = new QGroupBox(this);
    m_entryFrame->setObjectName(QStringLiteral("Frame1"));
    auto *form = new QFormLayout(m_entryFrame);
    m_typeCombo = new QComboBox(m_entryFrame);
    m_typeCombo->setObjectName(QStringLiteral("Combo1"));
    m_machineCombo = new QComboBox(m_entryFrame);
    m_machineCombo->setObjectName(QStringLiteral("Combo2"));
    m_prefixEdit = namedBox(m_entryFrame, QStringLiteral("Text6"));
    // Neither rule is checked at the start, so entry() reports Rule::None until the user picks
    // one.
    m_ruleOptions[0] = new QRadioButton(QStringLiteral("按流水号生成"), m_entryFrame);
    m_ruleOptions[1] = new QRadioButton(QStringLiteral("按每本首张票据编号为编号"), m_entryFrame);
    m_serialEdits[0] = namedBox(m_entryFrame, QStringLiteral("Text1(0)"));
    m_serialEdits[1] = namedBox(m_entryFrame, QStringLiteral("Text1(1)"));
    m_serialEdits[1]->setText(QStringLiteral("00000000"));
    m_copiesEdit = namedBox(m_entryFrame, QStringLiteral("Text2"));
    m_startEdit = namedBox(m_entryFrame, QStringLiteral("Text4"));
    m_booksEdit = namedBox(m_entryFrame, QStringLiteral("Text5"));
    m_endEdit = namedBox(m_entryFrame, QStringLiteral("Text3"));
    m_stockDateEdit = new DateBox(m_entryFrame);
    m_stockDateEdit->setObjectName(QStringLiteral("dtDate"));
    m_stockDateEdit->setCalendarPopup(true);
    m_stockDateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The prefix and the first serial are both limited by the book number's column, as each
    // supplies a part of that number.
    limitText(m_prefixEdit, u"票据入库单", u"入库单编号", QStringLiteral("票据本编号字"));
    limitText(m_serialEdits[0], u"票据入库单", u"入库单编号", QStringLiteral("票据本起始编号"));
    limitText(m_startEdit, u"票据入库单", u"起始编号", QStringLiteral("票据起始号码"));
    limitText(m_endEdit, u"票据入库单", u"终止编号", QStringLiteral("票据终止号码"));
    limitToBillNumber(m_startEdit, QStringLiteral("票据起始号码"));
    limitToBillNumber(m_endEdit, QStringLiteral("票据终止号码"));
    for (int i = 0; i < 2; ++i)
        m_ruleOptions[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
    form->addRow(QStringLiteral("票据类型"), m_typeCombo);
    form->addRow(QStringLiteral("税控机"), m_machineCombo);
    form->addRow(QStringLiteral("票据本编号字"), m_prefixEdit);
    form->addRow(m_ruleOptions[0]);
    m_serialLabels[0] = new QLabel(QStringLiteral("票据本起始编号"), m_entryFrame);
    m_serialLabels[1] = new QLabel(QStringLiteral("格式"), m_entryFrame);
    form->addRow(m_serialLabels[0], m_serialEdits[0]);
    form->addRow(m_serialLabels[1], m_serialEdits[1]);
    form->addRow(m_ruleOptions[1]);
    form->addRow(QStringLiteral("每本份数"), m_copiesEdit);
    form->addRow(QStringLiteral("票据起始号码"), m_startEdit);
    form->addRow(QStringLiteral("本数"), m_booksEdit);
    form->addRow(QStringLiteral("票据终止号码"), m_endEdit);
    form->addRow(QStringLiteral("入库时间"), m_stockDateEdit);
    auto *notes = new QLabel(QStringLiteral("说明：如票选择按流水号生成，系统将按输入的票据本起始编号开始逐一编号。\n"
                                            "如果选择按每本首张票据编号为票据本编号，系统会自动用首张编号来编号"),
                             this);
    notes->setStyleSheet(QStringLiteral("color: rgb(128,0,0);"));
    // The label's own measure rounds each line to whole pixels; a font whose characters take a
    // fraction of one more would lose the end of the longer line.
    const QFontMetricsF metrics(notes->font());
    // Takes the widest line in fractions of a pixel and rounds up only once at the end: a widest
    // line of 400.3 pixels gives a minimum width of 401.
    qreal widest = 0;
    for (const QString &line : notes->text().split(u'\n'))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    notes->setMinimumWidth(qCeil(widest));
    m_progressLabel = new QLabel(QStringLiteral("进度："), this);
    m_progressLabel->setObjectName(QStringLiteral("Label2"));
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_okButton = new QPushButton(QStringLiteral("确定"), this);
    m_okButton->setObjectName(QStringLiteral("Command2"));
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("Command4"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_entryFrame);
    layout->addWidget(notes);
    layout->addWidget(m_progressLabel);
    layout->addWidget(m_progressBar);
    layout->addLayout(buttons);
    // As large as the controls need, whatever the font: the two notes keep their lines, and
    // the window cannot be dragged smaller than they are.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frm批量生成票据::connectControls()
{
    // Item 0 of the box is "[无]", so it passes -1 for no machine and item 1 passes 0, the first
    // machine. The signal comes only from the user's choice, not from setCurrentIndex in
    // loadLists().
    connect(m_machineCombo, &QComboBox::activated, this, [this](int index) { m_document.chooseMachine(index - 1); });
    connect(m_typeCombo, &QComboBox::activated, this, [this] { typeChosen(); });
    for (QRadioButton *r : m_ruleOptions)
        connect(r, &QRadioButton::clicked, this, [this] { ruleClicked(); });
    // The end number follows every box it is computed from, so it never shows a stale range.
    for (QLineEdit *b : {m_startEdit, m_copiesEdit, m_booksEdit})
        connect(b, &QLineEdit::textChanged, this, [this] {
            // textChanged also fires when the program sets a text, so the copies filled in by
            // typeChosen() update the end number too. An end number typed by hand lasts until one
            // of the three boxes changes.
            m_endEdit->setText(BatchStockIn::endNumber(m_startEdit->text(), m_copiesEdit->text(), m_booksEdit->text()));
        });
    for (QLineEdit *b : {m_serialEdits[0], m_serialEdits[1], m_copiesEdit, m_endEdit})
        selectOnEntry(b);
    connect(m_okButton, &QPushButton::clicked, this, [this] { generate(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

void frm批量生成票据::loadLists()
{
    // Runs through the Presenter so that a failure is shown to the user. The boxes are then filled
    // from whatever the document holds.
    Presenter::run([&] { return m_document.loadLists(QDate::currentDate()); }, this);
    m_typeCombo->clear();
    for (const BillType &t : m_document.types())
        m_typeCombo->addItem(t.name);
    // A combo box selects its first item when one is added to an empty list. Clearing that makes
    // the user choose a type deliberately.
    m_typeCombo->setCurrentIndex(-1);
    m_machineCombo->clear();
    // Must stay the first item, since the machine index is found by subtracting one from the
    // position in the box.
    m_machineCombo->addItem(QStringLiteral("[无]"));
    for (const MachineInUse &m : m_document.machines())
        m_machineCombo->addItem(m.number);
    m_machineCombo->setCurrentIndex(0);
}

// Takes over the type's usual number of copies and the serial proposed for it, replacing what was
// typed in those two boxes.
void frm批量生成票据::typeChosen()
{
    const int i = m_typeCombo->currentIndex();
    if (i < 0)
        return;
    // The items were added in the order of types(), so the position in the box is also the index
    // there.
    m_copiesEdit->setText(QString::number(m_document.types().at(i).copies));
    Presenter::run([&] { return m_document.chooseType(i); }, this);
    // Asked for after chooseType(), so that the proposal is the one for the type just chosen.
    m_serialEdits[0]->setText(m_document.proposedSerial());
    m_startEdit->setFocus();
}

void frm批量生成票据::ruleClicked()
{
    // The first serial and its pattern matter only to the serial rule. Under the other rule they
    // are greyed out but keep their texts, so switching back loses nothing.
    const bool serial = m_ruleOptions[0]->isChecked();
    for (int i = 0; i < 2; ++i) {
        m_serialEdits[i]->setEnabled(serial);
        m_serialLabels[i]->setEnabled(serial);
    }
}

BatchEntry frm批量生成票据::entry() const
{
    // Starts from the document's entry, because the type and the machine are not read from their
    // boxes here. The numbers go in as typed text, for the document to check.
    BatchEntry e = m_document.entry();
    e.prefix = m_prefixEdit->text();
    e.rule = m_ruleOptions[0]->isChecked() ? BatchEntry::Rule::Serial
             : m_ruleOptions[1]->isChecked() ? BatchEntry::Rule::FirstBill
                                       : BatchEntry::Rule::None;
    e.firstSerial = m_serialEdits[0]->text();
    e.pattern = m_serialEdits[1]->text();
    e.copies = m_copiesEdit->text();
    e.start = m_startEdit->text();
    e.end = m_endEdit->text();
    e.books = m_booksEdit->text();
    e.stockDate = m_stockDateEdit->date();
    return e;
}

// Shows the refusal, if there is one, and puts the cursor in the box it concerns. Returns true
// when generating must not go on.
bool frm批量生成票据::entryRefused()
{
    BatchField field = BatchField::None;
    std::optional<Outcome> refusal;
    Presenter::run([&] {
        // The refusal is kept outside and the lambda reports done, so that Presenter::run does not
        // show it and it can be shown below in its own form.
        refusal = m_document.check(entry(), &field);
        return Outcome::done();
    }, this);
    if (!refusal)
        return false;
    Presenter::show(*refusal, this, Presenter::FailureForm::NumberAndDescription);
    // Indexed by the value of BatchField, so the order must match that enum, with nothing to focus
    // for None. A field added there needs its box here.
    QWidget *focus[] = {nullptr, m_typeCombo, m_machineCombo, m_copiesEdit, m_startEdit, m_endEdit, m_booksEdit};
    if (QWidget *w = focus[int(field)])
        w->setFocus();
    return true;
}

void frm批量生成票据::generate()
{
    if (entryRefused())
        return;
    // What the user chose, taken before the first book; the window takes no input meanwhile.
    const BatchEntry chosen = entry();
    // Used for the range and the final value of the progress bar; the run itself reads the text in
    // `chosen`.
    const int books = chosen.books.trimmed().toInt();
    // Closes the window's controls to input for the whole run, so neither the boxes nor a second
    // click on the button can interfere.
    setEnabled(false);
    QStringList made;
    Outcome outcome = Outcome::done();
    {
        // The block ends the wait cursor before any message is shown.
        WaitCursor wait;
        m_progressBar->setRange(0, books);
        m_progressBar->setValue(0);
        m_progressLabel->setText(QStringLiteral("进度："));
        // The callback gets the number of the book being made, while `made` grows with the books
        // stored. The two can differ when a run stops.
        outcome = m_document.run(chosen, [&](int i) {
            m_progressLabel->setText(QStringLiteral("共%1本票据：正在生成第%2本票据...").arg(chosen.books.trimmed()).arg(i));
            m_progressBar->setValue(i);
            // Lets the label and the bar repaint during the run, which holds this thread, without
            // handling clicks or keys.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }, made);
    }
    // Enabled again before the messages, on success and on failure alike.
    setEnabled(true);
    if (!outcome.isDone()) {
        // The progress shows where the run stopped, not the book it was at.
        m_progressBar->setValue(int(made.size()));
        // If 10 books were asked for and the run stops at the fourth, the bar goes back from 4 to
        // 3 and the label says 3 of 10.
        m_progressLabel->setText(
            QStringLiteral("共%1本票据：已生成%2本票据，生成已停止！").arg(chosen.books.trimmed()).arg(made.size()));
        // The reason comes first. The list of books follows after a failure, even when none was
        // made, but after a refusal only when some books were stored.
        Presenter::show(outcome, this, Presenter::FailureForm::NumberAndDescription);
        // A run stopped midway keeps the books it stored before: the clerk learns which.
        if (outcome.kind() == Outcome::Kind::Failed || !made.isEmpty())
            Dialogs::message({made.isEmpty() ? QStringLiteral("没有生成任何票据本。") : QStringLiteral("已生成下列票据本："),
                              Dialogs::Buttons::Ok, Dialogs::Icon::None, QStringLiteral("提示"), std::nullopt,
                              Dialogs::listOf(made)},
                             this);
        return;
    }
    m_progressBar->setValue(books);
    m_progressLabel->setText(QStringLiteral("票据已生成！"));
    Dialogs::message(QStringLiteral("票据生成完毕！"), Dialogs::Buttons::Ok, Dialogs::Icon::None, QStringLiteral("提示"),
                     this);
}
