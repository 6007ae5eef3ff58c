#include "frm票据税务注销处理.h"

#include "ListGridParts.h"
#include "frm票据税务注销记录.h"
#include "ui/DateBox.h"
#include "ui/Dialogs.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/NamedWidgets.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "session/core/LoginRecord.h"
#include "session/Presenter.h"
#include "session/WindowHost.h"
#include "ui/TextLimit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// The book list's columns, in the table's order; the last, the hidden id, stays empty.
enum BookColumn { Numbering, Tick, BookNumber, TypeName, FirstNumber, LastNumber, Copies, StockedIn, IssueDate,
                  Department, Recipient, Returned, WrittenOff, Reason, Id };

QList<ListColumn<CancellableBook>> bookColumns()
{
    using Book = CancellableBook;
    using Column = ListColumn<Book>;
    const auto text = [](QString Book::*field) { return [field](const Book &b) { return b.*field; }; };
    const auto day = [](QDate Book::*field) {
        return [field](const Book &b) { return (b.*field).toString(QStringLiteral("yyyy-MM-dd")); };
    };
    return {
        Column::numbering(QStringLiteral("序")),
        markColumn(QStringLiteral("^选择"), &Book::ticked),
        {QStringLiteral("<票据本（箱）编号"), text(&Book::bookNumber)},
        {QStringLiteral("<票据类型"), text(&Book::typeName)},
        {QStringLiteral("<票据起始号码"), text(&Book::firstNumber)},
        {QStringLiteral("<票据终止号码"), text(&Book::lastNumber)},
        {QStringLiteral(">份数"), [](const Book &b) { return QString::number(b.copies); }},
        {QStringLiteral("<入库日期"), day(&Book::stockedIn)},
        {QStringLiteral("<领用日期"), day(&Book::issueDate)},
        {QStringLiteral("领用部门"), text(&Book::department)},
        {QStringLiteral("<领用人"), text(&Book::recipient)},
        {QStringLiteral("<归还日期"), day(&Book::returned)},
        {QStringLiteral("<核销日期"), day(&Book::writtenOff)},
        {QStringLiteral("<核销说明"), text(&Book::reason)},
        Column::blank(),
    };
}

} // namespace

frm票据税务注销处理::frm票据税务注销处理()
    : m_bookList(makeTypedList(m_document.books(), bookColumns()))
{
    setObjectName(QStringLiteral("frm票据税务注销处理"));
    setWindowTitle(QStringLiteral("票据注销处理"));
    setFont(QFont(QStringLiteral("宋体"), 9));

    typeCombo = new QComboBox(this);
    typeCombo->setObjectName(QStringLiteral("Combo1"));
    typeCombo->setMinimumWidth(twipsToPixels(3000));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("票据类型"), this));
    top->addWidget(typeCombo);
    top->addStretch(1);
    bookGrid = makeListGrid(this, QStringLiteral("MSFlexGrid1"), *m_bookList);
    bookGrid->setColWidth(Id, 0);
    bookGrid->setHighLight(false); // the 选择 cell shows its tick alone, on the current row too
    buildFrame();
    buildButtons();
    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar2"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("已核销的票据（本）"), this));
    layout->addWidget(bookGrid, 1);
    layout->addWidget(cancellationFrame);
    layout->addWidget(buttonBar);
    layout->addWidget(statusBar);
    resize(twipsToPixels(15000), twipsToPixels(8000));
    connectControls();

    datePicker->setDate(QDate::currentDate());
    fillTypes();
    list();
}

void frm票据税务注销处理::buildFrame()
{
    cancellationFrame = new QGroupBox(this);
    cancellationFrame->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(cancellationFrame);
    numberEdit = namedBox(cancellationFrame, QStringLiteral("Text8"));
    datePicker = new DateBox(cancellationFrame);
    datePicker->setObjectName(QStringLiteral("DTPicker1"));
    datePicker->setCalendarPopup(true);
    datePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Room for the date beside the arrow, whatever the font.
    datePicker->setMinimumWidth(datePicker->sizeHint().width() + 2 * datePicker->fontMetrics().averageCharWidth());
    tickedCountEdit = namedBox(cancellationFrame, QStringLiteral("Text1"));
    tickedCountEdit->setReadOnly(true); // the count of the ticked books
    descriptionEdit = namedBox(cancellationFrame, QStringLiteral("Text2"));
    limitText(numberEdit, u"票据税务注销记录", u"注销记录编号", QStringLiteral("注销记录编号"));
    limitText(descriptionEdit, u"票据税务注销记录", u"注销说明", QStringLiteral("注销说明"));
    grid->addWidget(new QLabel(QStringLiteral("注销记录编号"), cancellationFrame), 0, 0);
    grid->addWidget(numberEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("税务注销日期"), cancellationFrame), 0, 2);
    grid->addWidget(datePicker, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("注销数量"), cancellationFrame), 0, 4);
    grid->addWidget(tickedCountEdit, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("注销说明"), cancellationFrame), 1, 0);
    grid->addWidget(descriptionEdit, 1, 1, 1, 5);
}

void frm票据税务注销处理::buildButtons()
{
    buttonBar = new QWidget(this);
    buttonBar->setObjectName(QStringLiteral("Picture2"));
    auto *buttons = new QHBoxLayout(buttonBar);
    confirmButton = namedButton(buttonBar, "Command2", QStringLiteral("注销处理确认"));
    recordsButton = namedButton(buttonBar, "Command3", QStringLiteral("注销记录查询"));
    exitButton = namedButton(buttonBar, "Command4", QStringLiteral("退出"));
    buttons->addStretch(1);
    for (QPushButton *b : {confirmButton, recordsButton, exitButton})
        buttons->addWidget(b);
}

void frm票据税务注销处理::connectControls()
{
    connect(typeCombo, &QComboBox::activated, this, [this] { list(); });
    connect(bookGrid, &FlexGrid::clicked, this, [this] { gridClicked(); });
    connect(bookGrid, &FlexGrid::tickKeyPressed, this, [this] { toggleCurrentBook(); });
    connect(bookGrid, &FlexGrid::returnPressed, this, [this] { toggleCurrentBook(); });
    m_rangeTick = new ModifiedRelease(bookGrid, [this] { tickRange(); });
    connect(bookGrid, &FlexGrid::rangeKeyPressed, this, [this] { tickRange(); });
    connect(confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(recordsButton, &QPushButton::clicked, this, [this] { frm票据税务注销记录::open(this); });
    connect(exitButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void frm票据税务注销处理::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    maximiseOnActivation(this);
}

void frm票据税务注销处理::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The book columns share the room the grid has beyond its columns; the hidden id stays hidden.
    spreadColumns(bookGrid, BookNumber, Reason, 40);
}

void frm票据税务注销处理::fillTypes()
{
    m_presenter.show(m_document.loadTypes());
    typeCombo->addItem(QStringLiteral("全部"), QString());
    for (const BillType &t : m_document.types())
        typeCombo->addItem(t.code + u' ' + t.name, t.code);
    typeCombo->setCurrentIndex(0);
}

void frm票据税务注销处理::list()
{
    WaitCursor wait;
    m_presenter.show(m_document.list(typeCombo->currentData().toString()));
    showBooks();
    tickedCountEdit->clear();
    numberEdit->setText(m_document.proposal().number);
}

void frm票据税务注销处理::showBooks()
{
    m_bookList->show(bookGrid);
}

void frm票据税务注销处理::gridClicked()
{
    if (!m_rangeTick->swallowsClick())
        toggleCurrentBook();
}

void frm票据税务注销处理::toggleCurrentBook()
{
    const int row = bookGrid->row() - 1;
    if (row < 0 || row >= m_document.books().size())
        return;
    m_document.toggle(row);
    showTickedCount();
}

void frm票据税务注销处理::tickRange()
{
    m_document.tickRange(bookGrid->row() - 1, bookGrid->rowSel() - 1);
    showTickedCount();
}

void frm票据税务注销处理::showTickedCount()
{
    tickedCountEdit->setText(QString::number(m_document.tickedCount()));
}

void frm票据税务注销处理::confirm()
{
    if (!m_presenter.show(m_document.anythingTicked()))
        return;
    if (!Dialogs::confirmDestroying(QStringLiteral("您确定当前选择的票据本要做税务注销处理吗？"), Dialogs::Icon::Information,
                                    QStringLiteral("提醒"), this))
        return;
    const QString proposed = m_document.proposal().number;
    const Outcome outcome =
        m_document.cancel(numberEdit->text(), datePicker->date(), descriptionEdit->text(), LoginRecord.LoginUserID);
    // The proposal moves on after a cancellation, and past a proposed number another desk took;
    // a typed number stays for the user to change.
    if (outcome.isDone() || numberEdit->text() == proposed)
        numberEdit->setText(m_document.proposal().number);
    if (!m_presenter.show(outcome))
        return;
    showBooks();
    tickedCountEdit->clear();
    descriptionEdit->clear();
    Dialogs::message(QStringLiteral("票据注销处理成功！"), Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                     QStringLiteral("提醒"), this);
}

