#include "frm合同信息浏览.h"

#include "ui/DateBox.h"
#include "base/DateText.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/PlainColumns.h"
#include "ui/Twips.h"
#include "session/Presenter.h"
#include "session/Utilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QDate kNoDate(1000, 1, 1);
const QString kPaymentHeadings = QStringLiteral("序|计划付款日期|计划付款金额|已付金额     |余额        |科目代号|");
const QString kReceiptHeadings = QStringLiteral("序|计划收款日期|计划收款金额|已收金额     |余额        |科目代号|");
const QString kMilestoneHeadings = QStringLiteral(
    "<序|<阶段      |<要求                     |<时间节点   |完成情况             |检查人     |检查日期|");

QDateEdit *datePicker(const char *name)
{
    auto *picker = new DateBox;
    picker->setObjectName(QLatin1String(name));
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    picker->setDateRange(kNoDate, QDate(9999, 12, 31));
    picker->setDate(kNoDate);
    return picker;
}

bool deletesWholeText(const QKeyEvent &key, const QLineEdit &edit)
{
    return (key.key() == Qt::Key_Delete || key.key() == Qt::Key_Backspace) && key.modifiers() == Qt::NoModifier
           && !edit.text().isEmpty() && edit.selectedText() == edit.text();
}

void setPicker(QDateEdit *picker, const std::optional<QDate> &date)
{
    picker->setDate(date.value_or(kNoDate));
}

void addCodedItems(QComboBox *box, const QList<ContractCard::CodeAndName> &items)
{
    for (const ContractCard::CodeAndName &item : items)
        box->addItem(item.itemText(), item.code);
}

// Chooses the item that shows `code`; the choice stays when there is none.
void chooseCode(QComboBox *box, const std::optional<QString> &code)
{
    const int index = code ? box->findData(*code) : -1;
    if (index >= 0)
        box->setCurrentIndex(index);
}

constexpr int kPlanIdColumn = 6;
constexpr int kMilestoneIdColumn = 7;

// The plan's columns, widened to their texts after the number; an overdue instalment's date
// takes `overdue`. The instalment's id sits in the hidden last column.
QList<ListColumn<ContractCard::PlanRow>> planColumns(const QColor &overdue)
{
    using Row = ContractCard::PlanRow;
    const QDate today = QDate::currentDate();
    ListColumn<Row> number = ListColumn<Row>::numbering({});
    number.widened = false;
    ListColumn<Row> id{{}, [](const Row &r) { return QString::number(r.id); }};
    id.widened = false;
    return {number,
            {{}, [](const Row &r) { return shortDateText(r.due); }, {},
             [overdue, today](const Row &r, int) { return ContractCard::isOverdue(r, today) ? overdue : QColor(); }},
            {{}, [](const Row &r) { return r.planned.toString(2); }},
            {{}, [](const Row &r) { return r.settled().toString(2); }},
            {{}, [](const Row &r) { return r.balance.value_or(Money()).toString(2); }},
            {{}, [](const Row &r) { return r.account; }},
            id};
}

// The milestones' columns, left at their width: the window fits them to texts of several lines.
// The last column stays hidden and empty; a milestone's id is a field of its row.
QList<ListColumn<ContractCard::Milestone>> milestoneColumns()
{
    using Row = ContractCard::Milestone;
    const auto shown = PlainColumns::text<Row>;
    return {PlainColumns::numbering<Row>(),
            shown([](const Row &m) { return m.stage; }),
            shown([](const Row &m) { return m.requirement; }),
            shown([](const Row &m) { return m.deadline; }),
            shown([](const Row &m) { return m.progress; }),
            shown([](const Row &m) { return m.checker; }),
            shown([](const Row &m) { return m.checkedOn; }),
            ListColumn<Row>::blank()};
}

} // namespace

frm合同信息浏览::frm合同信息浏览(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frm合同信息浏览"));
    setWindowTitle(QStringLiteral("合同信息浏览"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setFixedSize(twipsToPixels(8715), twipsToPixels(6405));
    auto *column = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->addTab(buildBasicPage(), QStringLiteral("基本信息"));

    auto *planPage = new QWidget;
    auto *planColumn = new QVBoxLayout(planPage);
    planGrid = new FlexGrid(planPage);
    planGrid->setObjectName(QStringLiteral("MSFlexGrid1"));
    setFormatString(planGrid, kPaymentHeadings);
    planGrid->setRows(1);
    totalsLabel = new QLabel(QStringLiteral("合计"), planPage);
    totalsLabel->setObjectName(QStringLiteral("Label20"));
    planColumn->addWidget(planGrid);
    planColumn->addWidget(totalsLabel);
    pages->addTab(planPage, QStringLiteral("付款计划及支付情况"));

    milestoneGrid = new FlexGrid;
    milestoneGrid->setObjectName(QStringLiteral("MSFlexGrid2"));
    setFormatString(milestoneGrid, kMilestoneHeadings);
    milestoneGrid->setRows(1);
    milestoneGrid->setColWidth(kMilestoneIdColumn, 0);
    pages->addTab(milestoneGrid, QStringLiteral("节点控制计划"));

    column->addWidget(pages);
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("Command1"));
    closeButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton);
    column->addLayout(buttons);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // The given size, or what the captions need where a scaled screen's font is wider.
    setFixedSize(size().expandedTo(column->totalMinimumSize()));
}

QWidget *frm合同信息浏览::buildBasicPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // Fields without a control name are named as their members, for the tests to find them.
    auto line = [page](const char *name) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    auto comboBox = [](QWidget *parent, const char *name) {
        auto *box = new QComboBox(parent);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    auto put = [grid, page](int row, int col, const QString &label, QWidget *field, int span = 1) {
        grid->addWidget(new QLabel(label, page), row, col * 2);
        grid->addWidget(field, row, col * 2 + 1, 1, span);
    };
    numberEdit = line("Text1");
    nameEdit = line("nameEdit");
    put(0, 0, QStringLiteral("合同编号"), numberEdit);
    put(0, 1, QStringLiteral("合同名称"), nameEdit, 3);
    typeBox = comboBox(page, "typeBox");
    signedPicker = datePicker("signedPicker");
    effectivePicker = datePicker("effectivePicker");
    put(1, 0, QStringLiteral("合同类别"), typeBox);
    put(1, 1, QStringLiteral("合同签订日期"), signedPicker);
    put(1, 2, QStringLiteral("合同生效日期"), effectivePicker);
    auto *termRow = new QWidget(page);
    auto *termLayout = new QHBoxLayout(termRow);
    termLayout->setContentsMargins(0, 0, 0, 0);
    termEdit = line("termEdit");
    unitBox = comboBox(termRow, "unitBox");
    unitBox->setEditable(true);
    unitBox->addItems({QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")});
    unitBox->setCurrentText(QString());
    termLayout->addWidget(termEdit);
    termLayout->addWidget(unitBox);
    endPicker = datePicker("endPicker");
    suspendedPicker = datePicker("suspendedPicker");
    put(2, 0, QStringLiteral("合同期限"), termRow);
    put(2, 1, QStringLiteral("合同终止日期"), endPicker);
    put(2, 2, QStringLiteral("合同中止日期"), suspendedPicker);
    stateBox = comboBox(page, "stateBox");
    stateBox->addItems({QStringLiteral("签约中"), QStringLiteral("履行中"), QStringLiteral("中止"), QStringLiteral("履行完成")});
    qualifiedBox = new QCheckBox(QStringLiteral("合格供方"), page);
    supplierBox = comboBox(page, "supplierBox");
    supplierBox->setEditable(true);
    put(3, 0, QStringLiteral("合同状态"), stateBox);
    grid->addWidget(qualifiedBox, 3, 2, 1, 2);
    put(3, 2, QStringLiteral("合格供方名称"), supplierBox);
    partyEdit = line("partyEdit");
    partyBankEdit = line("partyBankEdit");
    put(4, 0, QStringLiteral("对方单位"), partyEdit, 3);
    put(4, 2, QStringLiteral("对方开户行"), partyBankEdit);
    partyAccountEdit = line("partyAccountEdit");
    departmentEdit = line("departmentEdit");
    put(5, 0, QStringLiteral("对方帐号"), partyAccountEdit, 3);
    put(5, 2, QStringLiteral("对应部门"), departmentEdit);
    signatoryEdit = line("signatoryEdit");
    partySignatoryEdit = line("partySignatoryEdit");
    amountEdit = line("Text10");
    amountEdit->setAlignment(Qt::AlignRight);
    put(6, 0, QStringLiteral("本方签约人"), signatoryEdit);
    put(6, 1, QStringLiteral("对方签约人"), partySignatoryEdit);
    put(6, 2, QStringLiteral("合同金额"), amountEdit);
    termsEdit = new QPlainTextEdit(page);
    termsEdit->setTabChangesFocus(true);
    put(7, 0, QStringLiteral("主要条款"), termsEdit, 5);
    renewalEdit = line("renewalEdit");
    put(8, 0, QStringLiteral("对应续约合同编号"), renewalEdit, 3);

    connect(qualifiedBox, &QCheckBox::toggled, supplierBox, &QWidget::setEnabled);
    connect(unitBox, &QComboBox::activated, this, [this] { computeEndDate(); });
    for (QLineEdit *edit : page->findChildren<QLineEdit *>())
        edit->installEventFilter(this);
    termsEdit->installEventFilter(this);
    for (QDateEdit *picker : {signedPicker, effectivePicker, endPicker, suspendedPicker}) {
        picker->installEventFilter(this);
        if (QLineEdit *edit = picker->findChild<QLineEdit *>())
            edit->installEventFilter(this);
    }
    return page;
}

void frm合同信息浏览::activate()
{
    if (!m_document.shouldLoad(numberEdit->text()))
        return;
    LoadContractLists();
    if (m_document.shouldLoad(numberEdit->text()))
        LoadContract();
}

void frm合同信息浏览::LoadContractLists()
{
    if (Presenter::show(m_document.loadLists(numberEdit->text()), this, Presenter::FailureForm::InformedDescription))
        showLists();
}

void frm合同信息浏览::showLists()
{
    typeBox->clear();
    addCodedItems(typeBox, m_document.types());
    supplierBox->clear();
    supplierBox->addItem(QStringLiteral("无"));
    addCodedItems(supplierBox, m_document.suppliers());
}

void frm合同信息浏览::LoadContract()
{
    if (!Presenter::show(m_document.loadContract(numberEdit->text()), this, Presenter::FailureForm::InformedDescription))
        return;
    showContract(m_document.contract());
    if (m_document.hasPlan())
        showPlan();
    showMilestones();
}

void frm合同信息浏览::showContract(const ContractCard::Contract &c)
{
    // Every field is cleared first, so nothing of an earlier contract stays.
    for (QLineEdit *edit : {nameEdit, termEdit, partyEdit, partyBankEdit, partyAccountEdit, signatoryEdit,
                            partySignatoryEdit, amountEdit, departmentEdit, renewalEdit})
        edit->clear();
    termsEdit->clear();
    nameEdit->setText(c.name);
    termEdit->setText(c.term);
    unitBox->setCurrentText(c.unit);
    partyEdit->setText(c.party);
    partyBankEdit->setText(c.partyBank);
    partyAccountEdit->setText(c.partyAccount);
    signatoryEdit->setText(c.signatory);
    partySignatoryEdit->setText(c.partySignatory);
    termsEdit->setPlainText(c.mainTerms);
    setPicker(signedPicker, c.signedOn);
    setPicker(effectivePicker, c.effectiveOn);
    setPicker(endPicker, c.endsOn);
    setPicker(suspendedPicker, c.suspendedOn);
    chooseCode(typeBox, c.typeCode);
    if (c.state) {
        const int index = stateBox->findText(*c.state);
        if (index >= 0)
            stateBox->setCurrentIndex(index);
    }
    qualifiedBox->setChecked(c.qualifiedSupplier);
    supplierBox->setCurrentIndex(0);
    if (c.qualifiedSupplier)
        chooseCode(supplierBox, c.supplierCode);
    amountEdit->setText(ContractCard::hashAmount(c.amount));
}

void frm合同信息浏览::showPlan()
{
    FlexGrid *grid = planGrid;
    setFormatString(grid, m_document.receipts() ? kReceiptHeadings : kPaymentHeadings);
    makeTypedList(m_document.plan(), planColumns(palette().color(QPalette::Button)))->show(grid);
    grid->setColAlignment(1, FlexGrid::LeftBottom);
    grid->setColWidth(kPlanIdColumn, 0);
    totalsLabel->setText(m_document.planTotals());
}

void frm合同信息浏览::showMilestones()
{
    FlexGrid *grid = milestoneGrid;
    const auto list = makeTypedList(m_document.milestones(), milestoneColumns());
    list->show(grid);
    grid->setColWidth(kMilestoneIdColumn, 0);
    // Texts may run over several lines: each column and row grows to hold its texts whole.
    const QFontMetrics metrics(font());
    for (int i = 0; i < list->count(); ++i) {
        const int row = i + 1;
        for (int c = 0; c < kMilestoneIdColumn; ++c) {
            const QRect box = metrics.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop,
                                                   list->text(i, c));
            if (pixelsToTwips(box.width()) + 90 > grid->colWidth(c))
                grid->setColWidth(c, pixelsToTwips(box.width()) + 90);
            if (pixelsToTwips(box.height()) + 40 > grid->rowHeight(row))
                grid->setRowHeight(row, pixelsToTwips(box.height()) + 40);
        }
    }
    for (int c = 1; c <= 6; ++c)
        grid->setColAlignment(c, FlexGrid::LeftCenter);
}

void frm合同信息浏览::computeEndDate()
{
    const QDate end = ContractCard::endDate(effectivePicker->date(), termEdit->text(), unitBox->currentText());
    if (end.isValid() && end >= endPicker->minimumDate() && end <= endPicker->maximumDate())
        endPicker->setDate(end);
}

bool frm合同信息浏览::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        activate();
    return QDialog::event(event);
}

// The date box whose day a double-click on its date, or Delete or Backspace on the whole of it
// (Ctrl+A selects it), leaves unknown; none for any other event.
QDateEdit *frm合同信息浏览::dateEmptiedBy(const QObject *watched, const QEvent *event) const
{
    for (QDateEdit *picker : {signedPicker, effectivePicker, endPicker, suspendedPicker}) {
        const QLineEdit *edit = picker->findChild<QLineEdit *>();
        if (event->type() == QEvent::MouseButtonDblClick && watched == edit)
            return picker;
        if (event->type() == QEvent::KeyPress && watched == picker && edit
            && deletesWholeText(*static_cast<const QKeyEvent *>(event), *edit))
            return picker;
    }
    return nullptr;
}

bool frm合同信息浏览::eventFilter(QObject *watched, QEvent *event)
{
    if (QDateEdit *picker = dateEmptiedBy(watched, event)) {
        picker->setDate(kNoDate);
        return true;
    }
    // The date boxes take their other keys themselves.
    if (qobject_cast<const QDateEdit *>(watched))
        return QDialog::eventFilter(watched, event);
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    if ((watched == termEdit || watched == amountEdit) && !key->text().isEmpty() && key->text().at(0).unicode() >= 32)
        return NumericKeyFilter(key->text().at(0).unicode(), static_cast<QLineEdit *>(watched)) == 0;
    return QDialog::eventFilter(watched, event);
}
