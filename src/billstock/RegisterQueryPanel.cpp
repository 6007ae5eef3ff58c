#include "RegisterQueryPanel.h"

#include "platform/DateText.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/NamedWidgets.h"
#include "platform/Twips.h"
#include "session/DbConnection.h"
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

constexpr int kStateColumn = 12;

} // namespace

RegisterQueryPanel::RegisterQueryPanel(StockInDesk &desk, QWidget *parent) : QFrame(parent), m_desk(desk)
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
    hide();
}

QWidget *RegisterQueryPanel::buildConditions()
{
    auto *frame = new QGroupBox(QStringLiteral("票据查询条件"), this);
    frame->setObjectName(QStringLiteral("Frame2"));
    auto *grid = new QGridLayout(frame);
    const QStringList captions = {QStringLiteral("按入库时间"), QStringLiteral("按税控机"), QStringLiteral("按票据号码范围"),
                                  QStringLiteral("按票据号码"), QStringLiteral("按票据本状态")};
    for (int i = 0; i < 5; ++i) {
        m_conditions[i] = new QCheckBox(captions[i], frame);
        m_conditions[i]->setObjectName(QStringLiteral("Check2(%1)").arg(i));
        grid->addWidget(m_conditions[i], i, 0);
    }
    for (int i = 0; i < 2; ++i) {
        m_days[i] = new QDateEdit(QDate::currentDate(), frame);
        m_days[i]->setObjectName(QStringLiteral("DTPicker%1").arg(i + 1));
        m_days[i]->setCalendarPopup(true);
        m_days[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        grid->addWidget(new QLabel(QStringLiteral("入库时间"), frame), 0, 1 + 2 * i);
        grid->addWidget(m_days[i], 0, 2 + 2 * i);
    }
    m_machines = new QComboBox(frame);
    m_machines->setObjectName(QStringLiteral("Combo1"));
    grid->addWidget(new QLabel(QStringLiteral("税控机"), frame), 1, 1);
    grid->addWidget(m_machines, 1, 2, 1, 3);
    m_start = namedBox(frame, QStringLiteral("Text6"));
    m_end = namedBox(frame, QStringLiteral("Text7"));
    grid->addWidget(new QLabel(QStringLiteral("起始号码"), frame), 2, 1);
    grid->addWidget(m_start, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("终止号码"), frame), 2, 3);
    grid->addWidget(m_end, 2, 4);
    m_bill = namedBox(frame, QStringLiteral("Text8"));
    grid->addWidget(new QLabel(QStringLiteral("票据号码"), frame), 3, 1);
    grid->addWidget(m_bill, 3, 2);
    m_state = new QComboBox(frame);
    m_state->setObjectName(QStringLiteral("Combo3"));
    m_state->addItems({QStringLiteral("在库"), QStringLiteral("领用"), QStringLiteral("核销"), kTaxCancelled});
    grid->addWidget(new QLabel(QStringLiteral("票据本状态"), frame), 4, 1);
    grid->addWidget(m_state, 4, 2);
    return frame;
}

QWidget *RegisterQueryPanel::buildSorts()
{
    auto *frame = new QGroupBox(QStringLiteral("排序"), this);
    frame->setObjectName(QStringLiteral("Frame3"));
    auto *row = new QHBoxLayout(frame);
    const QStringList captions = {QStringLiteral("按票据本编号"), QStringLiteral("按入库时间"), QStringLiteral("按领用时间"),
                                  QStringLiteral("按核销时间")};
    for (int i = 0; i < 4; ++i) {
        m_sorts[i] = new QRadioButton(captions[i], frame);
        m_sorts[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        row->addWidget(m_sorts[i]);
    }
    m_sorts[0]->setChecked(true);
    return frame;
}

void RegisterQueryPanel::showOver(QWidget *grid)
{
    const QString shown = m_machines->currentText();
    m_machines->clear();
    for (const MachineInUse &m : m_desk.machines())
        m_machines->addItem(m.caption());
    m_machines->setCurrentIndex(m_machines->findText(shown));
    adjustSize();
    const QWidget *window = parentWidget();
    const QPoint gridLeft = grid->mapTo(window, QPoint(0, 0));
    move(gridLeft.x() + (grid->width() - width()) / 2, (window->height() - height()) / 2);
    show();
    raise();
}

void RegisterQueryPanel::typeClicked(const QString &nodeText)
{
    m_typeLabel->setText(QStringLiteral("查询票据类型：") + nodeText);
}

void RegisterQueryPanel::runQuery()
{
    QList<Row> rows;
    const Outcome outcome = outcomeOf([&] { return query(rows); });
    hide();
    if (outcome.isDone() && listed) {
        WaitCursor wait;
        listed(rows);
        return;
    }
    if (outcome.kind() == Outcome::Kind::Refused && outcome.message().text.isEmpty())
        return;
    Presenter::show(outcome, parentWidget(), Presenter::FailureForm::NumberAndDescription);
}

Outcome RegisterQueryPanel::query(QList<Row> &rows)
{
    const auto type = chosenType ? chosenType() : std::nullopt;
    if (!type)
        return Outcome::refused(QStringLiteral("请选择票据类型！"));
    Sort sort = Sort::ByNumber;
    for (int i = 0; i < 4; ++i) {
        if (m_sorts[i]->isChecked())
            sort = Sort(i);
    }
    if (m_conditions[3]->isChecked()) {
        if (m_bill->text().isEmpty())
            return Outcome::refused(QStringLiteral("请输入查询的票据编号"));
        rows = booksHoldingBill(DBConnection(), m_desk.managerId(), m_bill->text(), sort);
        return Outcome::done();
    }
    Conditions c;
    c.managerId = m_desk.managerId();
    c.typeCode = type->first.code;
    c.typeName = type->second.section(u' ', 1, 1);
    c.sort = sort;
    if (m_conditions[0]->isChecked())
        c.stockDays = std::pair{m_days[0]->date(), m_days[1]->date()};
    if (m_conditions[1]->isChecked()) {
        // No machine shown: the query stops without a word.
        if (m_machines->currentIndex() < 0)
            return Outcome::refused(Dialogs::Message{});
        c.machine = m_machines->currentText().section(u' ', 0, 0);
    }
    if (m_conditions[2]->isChecked())
        c.range = std::pair{m_start->text(), m_end->text()};
    if (m_conditions[4]->isChecked())
        c.state = m_state->currentText();
    rows = books(DBConnection(), c);
    return Outcome::done();
}

void fillRegisterGrid(FlexGrid *grid, const QList<Row> &rows, QWidget *window)
{
    grid->setRedraw(false);
    grid->setRows(1);
    const QFontMetrics metrics(window->font());
    int line = 0;
    for (const Row &r : rows) {
        const BillBook &b = r.stock.book;
        const QStringList cells = {QString::number(++line), r.stock.typeName, b.number, b.machine,
                                   QString::number(b.copies), b.start + QStringLiteral(" - ") + b.end,
                                   shortDateText(b.stockDate), r.stock.issueDate,
                                   r.writeOffDate,
                                   r.taxCancelled.isValid() ? r.taxCancelled.toString(QStringLiteral("yyyy-MM-dd")) : QString(),
                                   QStringLiteral("…"), b.remark, r.shownState()};
        grid->addItem(cells.join(u'\t'));
        for (int c = 0; c <= 8; ++c)
            widenToText(grid, grid->rows() - 1, c, metrics);
        widenToText(grid, grid->rows() - 1, kStateColumn, metrics); // "税务注销" is read in full
    }
    grid->setRedraw(true);
}
