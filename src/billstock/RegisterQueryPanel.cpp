/*
 * Turns a set of checked conditions and a sort choice into a register query on the stock-in
 * document. The constructor builds the widgets once and leaves the panel hidden; showOver()
 * refills the machines, centres the panel and shows it. runQuery() wraps query() with the wait
 * cursor, hides the panel, and then either calls `listed` or presents the outcome. The free
 * functions at the end put the books found on a grid and widen its columns, which has to come
 * after the rows are there.
 */
#include "RegisterQueryPanel.h"


#include "ui/ColumnWidths.h"
#include "ui/DateBox.h"
#include "base/DateText.h"
#include "ui/FlexGrid.h"
#include "ui/NamedWidgets.h"
#include "ui/PlainColumns.h"
#include "ui/Twips.h"
#include "session/Presenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace BookRegister;

namespace {

// Index of the last of the 13 columns registerColumns() returns, counted from 0. A column added or
// removed before it moves the state, and this number must move with it.
constexpr int kStateColumn = 12;

// The order here is the grid's column order, and widenRegisterColumns() relies on it by index: 0
// to 8 run from the numbering to the write-off date, 9 to 11 are the tax cancellation, the "…"
// cell and the remark, and 12 is the state.
QList<ListColumn<Row>> registerColumns()
{
    const auto shown = PlainColumns::text<Row>;
    return {PlainColumns::numbering<Row>(),
            shown([](const Row &r) { return r.stock.typeName; }),
            shown([](const Row &r) { return r.stock.book.number; }),
            shown([](const Row &r) { return r.stock.book.machine; }),
            shown([](const Row &r) { return QString::number(r.stock.book.copies); }),
            shown([](const Row &r) { return r.stock.book.start + QStringLiteral(" - ") + r.stock.book.end; }),
            shown([](const Row &r) { return dashedDateText(r.stock.book.stockDate); }),
            shown([](const Row &r) { return r.stock.issueDate; }),
            shown([](const Row &r) { return r.writeOffDate; }),
            shown([](const Row &r) { return dashedDateText(r.taxCancelled); }),
            shown([](const Row &) { return QStringLiteral("…"); }),
            shown([](const Row &r) { return r.stock.book.remark; }),
            shown([](const Row &r) { return r.shownState(); })};
}

} // namespace

RegisterQueryPanel::RegisterQueryPanel(StockInDocument &document, QWidget *parent) : QFrame(parent), m_document(document)
{
    setObjectName(QStringLiteral("Picture1"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    m_typeLabel = new QLabel(QStringLiteral("票据"), this);
    auto *ok = new QPushButton(QStringLiteral("查询确定"), this);
    ok->setObjectName(QStringLiteral("Command6"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("Command8"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_typeLabel);
    layout->addWidget(buildConditions());
    layout->addWidget(buildSorts());
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { runQuery(); });
    connect(close, &QPushButton::clicked, this, [this] { hide(); });
    // A child widget that was never hidden explicitly would appear together with its parent
    // window, so the panel is hidden here until showOver() is called.
    hide();
}

QWidget *RegisterQueryPanel::buildConditions()
{
    auto *frame = new QGroupBox(QStringLiteral("票据查询条件"), this);
    frame->setObjectName(QStringLiteral("Frame2"));
    auto *grid = new QGridLayout(frame);
    const QStringList captions = {QStringLiteral("按入库时间"), QStringLiteral("按税控机"), QStringLiteral("按票据号码范围"),
                                  QStringLiteral("按票据号码"), QStringLiteral("按票据本状态")};
    // The index ties a caption, a grid row and a test in query() together: 0 days, 1 machine, 2
    // range, 3 bill number, 4 state. Reordering the captions alone would make a box switch on
    // another condition.
    for (int i = 0; i < 5; ++i) {
        m_conditionChecks[i] = new QCheckBox(captions[i], frame);
        m_conditionChecks[i]->setObjectName(QStringLiteral("Check2(%1)").arg(i));
        grid->addWidget(m_conditionChecks[i], i, 0);
    }
    // Both days start at today. Each pass fills a label and an edit side by side in row 0: columns
    // 1 and 2 for the first day, 3 and 4 for the second.
    for (int i = 0; i < 2; ++i) {
        m_dayEdits[i] = new DateBox(QDate::currentDate(), frame);
        m_dayEdits[i]->setObjectName(QStringLiteral("DTPicker%1").arg(i + 1));
        m_dayEdits[i]->setCalendarPopup(true);
        m_dayEdits[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        grid->addWidget(new QLabel(QStringLiteral("入库时间"), frame), 0, 1 + 2 * i);
        grid->addWidget(m_dayEdits[i], 0, 2 + 2 * i);
    }
    m_machineCombo = new QComboBox(frame);
    m_machineCombo->setObjectName(QStringLiteral("Combo1"));
    grid->addWidget(new QLabel(QStringLiteral("税控机"), frame), 1, 1);
    grid->addWidget(m_machineCombo, 1, 2, 1, 3);
    m_rangeStartEdit = namedBox(frame, QStringLiteral("Text6"));
    m_rangeEndEdit = namedBox(frame, QStringLiteral("Text7"));
    grid->addWidget(new QLabel(QStringLiteral("起始号码"), frame), 2, 1);
    grid->addWidget(m_rangeStartEdit, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("终止号码"), frame), 2, 3);
    grid->addWidget(m_rangeEndEdit, 2, 4);
    m_billEdit = namedBox(frame, QStringLiteral("Text8"));
    grid->addWidget(new QLabel(QStringLiteral("票据号码"), frame), 3, 1);
    grid->addWidget(m_billEdit, 3, 2);
    m_stateCombo = new QComboBox(frame);
    m_stateCombo->setObjectName(QStringLiteral("Combo3"));
    // query() passes the chosen text itself on as the state condition, so these items are search
    // values as well as captions.
    m_stateCombo->addItems({QStringLiteral("在库"), QStringLiteral("领用"), QStringLiteral("核销"), kTaxCancelled});
    grid->addWidget(new QLabel(QStringLiteral("票据本状态"), frame), 4, 1);
    grid->addWidget(m_stateCombo, 4, 2);
    return frame;
}

QWidget *RegisterQueryPanel::buildSorts()
{
    auto *frame = new QGroupBox(QStringLiteral("排序"), this);
    frame->setObjectName(QStringLiteral("Frame3"));
    auto *row = new QHBoxLayout(frame);
    const QStringList captions = {QStringLiteral("按票据本编号"), QStringLiteral("按入库时间"), QStringLiteral("按领用时间"),
                                  QStringLiteral("按核销时间")};
    // query() casts the index of the checked button to Sort, so the captions must stay in the
    // order of that enumeration.
    for (int i = 0; i < 4; ++i) {
        m_sortOptions[i] = new QRadioButton(captions[i], frame);
        m_sortOptions[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        row->addWidget(m_sortOptions[i]);
    }
    m_sortOptions[0]->setChecked(true);
    return frame;
}

// `grid` must lie somewhere inside the panel's parent, because mapTo() only translates positions
// to an ancestor.
void RegisterQueryPanel::showOver(QWidget *grid)
{
    // The machine is remembered by its number, not its index, since clearing the list drops the
    // selection and the new list may be ordered differently.
    const QString shown = m_machineCombo->currentData().toString();
    m_machineCombo->clear();
    for (const MachineInUse &m : m_document.machines())
        m_machineCombo->addItem(m.caption(), m.number);
    // The first item added to an empty combo box becomes current by itself, so -1 is set when
    // nothing was chosen before. A machine that is no longer in the list also ends at -1, as
    // findData() finds nothing.
    m_machineCombo->setCurrentIndex(shown.isEmpty() ? -1 : m_machineCombo->findData(shown));
    // The size has to be settled first, because the centring below uses the panel's own width and
    // height.
    adjustSize();
    const QWidget *window = parentWidget();
    const QPoint gridLeft = grid->mapTo(window, QPoint(0, 0));
    // With the grid's left edge at 200, a grid 800 wide and a panel 500 wide, x becomes 200 + 300
    // / 2 = 350. The height is centred in the window, not on the grid.
    move(gridLeft.x() + (grid->width() - width()) / 2, (window->height() - height()) / 2);
    show();
    raise();
}

void RegisterQueryPanel::typeClicked(const QString &nodeText)
{
    m_typeLabel->setText(QStringLiteral("查询票据类型：") + nodeText);
}

// The inner block limits the life of the wait cursor: `listed` still runs under it, while a
// message is shown only after it has ended.
void RegisterQueryPanel::runQuery()
{
    Outcome outcome = Outcome::done();
    {
        const WaitCursor wait; // from the query to the last row listed
        outcome = query();
        hide();
        if (outcome.isDone() && listed) {
            listed();
            return;
        }
    }
    // A refusal without text is how query() stops silently when the machine condition is checked
    // but no machine is chosen.
    if (outcome.kind() == Outcome::Kind::Refused && outcome.message().text.isEmpty())
        return;
    Presenter::show(outcome, parentWidget(), Presenter::FailureForm::NumberAndDescription);
}

Outcome RegisterQueryPanel::query()
{
    const auto type = chosenType ? chosenType() : std::nullopt;
    if (!type)
        return Outcome::refused(QStringLiteral("请选择票据类型！"));
    Sort sort = Sort::ByNumber;
    for (int i = 0; i < 4; ++i) {
        if (m_sortOptions[i]->isChecked())
            sort = Sort(i);
    }
    // A bill number search takes precedence: the other checked conditions are not read, and only
    // the number and the sort order reach the document.
    if (m_conditionChecks[3]->isChecked()) {
        if (m_billEdit->text().isEmpty())
            return Outcome::refused(QStringLiteral("请输入查询的票据编号"));
        return m_document.listRegisterHoldingBill(m_billEdit->text(), sort);
    }
    // Conditions whose box is unchecked are left as constructed; the type and the sort order are
    // set for each such query.
    Conditions c;
    c.typeCode = type->code;
    c.typeName = type->name;
    c.sort = sort;
    if (m_conditionChecks[0]->isChecked())
        c.stockDays = std::pair{m_dayEdits[0]->date(), m_dayEdits[1]->date()};
    if (m_conditionChecks[1]->isChecked()) {
        // No machine shown: the query stops without a word.
        if (m_machineCombo->currentIndex() < 0)
            return Outcome::refused(Dialogs::Message{});
        c.machine = m_machineCombo->currentData().toString();
    }
    if (m_conditionChecks[2]->isChecked())
        c.range = std::pair{m_rangeStartEdit->text(), m_rangeEndEdit->text()};
    if (m_conditionChecks[4]->isChecked())
        c.state = m_stateCombo->currentText();
    return m_document.listRegister(c);
}

void showBookList(FlexGrid *grid, const Rows<Row> &rows)
{
    makeTypedList(rows, registerColumns())->show(grid);
}

// Measures the texts already in the grid, so it must run after showBookList() has filled it.
void widenRegisterColumns(FlexGrid *grid, QWidget *window)
{
    ColumnWidths widths(grid, kStateColumn + 1, QFontMetrics(window->font()), 90);
    // Starting after the fixed rows leaves the headings out of the measuring. Columns 9 to 11 are
    // not measured either.
    for (int row = grid->fixedRows(); row < grid->rows(); ++row) {
        for (int c = 0; c <= 8; ++c)
            widths.fit(c, grid->textMatrix(row, c));
        widths.fit(kStateColumn, grid->textMatrix(row, kStateColumn));
    }
    widths.apply();
}
