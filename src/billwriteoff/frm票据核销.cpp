#include "frm票据核销.h"

#include "BillDetail.h"
#include "ListGridParts.h"
#include "WriteOffSheets.h"
#include "frm票据核销记录.h"
#include "ui/DateBox.h"
#include "base/DateText.h"
#include "ui/Dialogs.h"
#include "ui/DropDown.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/NamedWidgets.h"
#include "ui/Printer.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "session/core/LoginRecord.h"
#include "session/Presenter.h"
#include "session/WindowHost.h"
#include "ui/TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QColor kHasBlank(43, 141, 201);

// The book list's columns, in the table's order; the last, the hidden id, stays empty.
enum BookColumn { Numbering, Mark, BookNumber, TypeName, IssueDate, FirstNumber, LastNumber, Copies, Issued, Voided,
                  Blank, IssuedAmount, Unpaid, UnpaidAmount, WrittenOff, Detail, Id };

// The running totals, box by box.
enum Total { BooksTotal, IssuedTotal, VoidedTotal, BlankTotal, UnpaidTotal, IssuedAmountTotal, UnpaidAmountTotal,
             TotalCount };

QList<ListColumn<HeldBook>> bookColumns()
{
    using Book = HeldBook;
    using Column = ListColumn<Book>;
    const auto text = [](QString Book::*field) { return [field](const Book &b) { return b.*field; }; };
    const auto count = [](int Book::*field) { return [field](const Book &b) { return QString::number(b.*field); }; };
    const auto amount = [](Money Book::*field) { return [field](const Book &b) { return (b.*field).toString(2); }; };
    return {
        Column::numbering(QStringLiteral("序  ")),
        markColumn(QStringLiteral("^选择"), &Book::marked),
        {QStringLiteral("<票据本（箱）编号"), text(&Book::bookNumber)},
        {QStringLiteral("<票据类型"), text(&Book::typeName)},
        {QStringLiteral("<领用日期"), [](const Book &b) { return shortDateText(b.issueDate); }},
        {QStringLiteral("<票据起始号码"), text(&Book::firstNumber)},
        {QStringLiteral("<票据终止号码"), text(&Book::lastNumber)},
        {QStringLiteral(">份数"), count(&Book::copies)},
        {QStringLiteral(">已开票数"), count(&Book::issued)},
        {QStringLiteral(">作废数"), count(&Book::voided)},
        {QStringLiteral(">未用数"), count(&Book::blank), {},
         [](const Book &b, int) { return b.blank != 0 ? kHasBlank : QColor(); }},
        {QStringLiteral(">开票金额合计"), amount(&Book::issuedAmount)},
        {QStringLiteral(">未收款数"), count(&Book::unpaid)},
        {QStringLiteral(">未收款金额合计"), amount(&Book::unpaidAmount)},
        {QStringLiteral(">核销数"), count(&Book::writtenOff)},
        {QStringLiteral("^查看"), [](const Book &) { return QStringLiteral("…"); }, {}, {}, false},
        Column::blank(),
    };
}

// A column's heading as the list prints it: without its alignment mark and trailing blanks.
QString printedHeading(const ListColumn<HeldBook> &column)
{
    const QString heading = column.heading.trimmed();
    return QStringLiteral("<>^").contains(heading.left(1)) ? heading.mid(1) : heading;
}

// The totals' boxes' texts; all empty until something is marked or unmarked.
QStringList totalTexts(const WriteOffDocument &document)
{
    if (!document.totalsShown())
        return QStringList(TotalCount, QString());
    const WriteOffTotals t = document.totals();
    return {QString::number(t.books), QString::number(t.issued), QString::number(t.voided), QString::number(t.blank),
            QString::number(t.unpaid), t.issuedAmount.toString(2), t.unpaidAmount.toString(2)};
}

QLineEdit *box(const char *name, QWidget *parent, bool readOnly = true)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    b->setReadOnly(readOnly);
    return b;
}

QCheckBox *check(const QString &caption, const char *name, bool ticked, QWidget *parent)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    c->setChecked(ticked);
    return c;
}

} // namespace

frm票据核销::frm票据核销()
    : m_bookList(makeTypedList(m_document.books(), bookColumns()))
{
    setObjectName(QStringLiteral("frm票据核销"));
    setWindowTitle(QStringLiteral("票据核销"));
    setFont(QFont(QStringLiteral("宋体"), 9));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildTop());
    bookGrid = makeListGrid(this, QStringLiteral("MSFlexGrid1"), *m_bookList);
    bookGrid->setColWidth(Id, 0);
    // The 选择 cell shows its mark alone, on the current row too; only a book that stops the
    // write-off is shown selected.
    bookGrid->setHighLight(false);
    layout->addWidget(new QLabel(QStringLiteral("领用的票据（本）"), this));
    layout->addWidget(bookGrid, 1);
    buildFrame();
    layout->addWidget(writeOffFrame);
    buildButtons();
    layout->addWidget(buttonBar);
    resize(twipsToPixels(15000), twipsToPixels(9000));
    connectControls();
    fillGroups();
    datePicker->setDate(QDate::currentDate());
    prefixEdit->setText(m_document.prefix());
    m_presenter.show(m_document.setPrefix(m_document.prefix())); // the number the newest write-off's prefix proposes
    showNumber();
}

QWidget *frm票据核销::buildTop()
{
    auto *top = new QWidget(this);
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    groupCombo = new QComboBox(top);
    groupCombo->setObjectName(QStringLiteral("Combo3"));
    groupCombo->setMinimumWidth(twipsToPixels(2400));
    typeCombo = new QComboBox(top);
    typeCombo->setObjectName(QStringLiteral("Combo1"));
    typeCombo->setMinimumWidth(twipsToPixels(2400));
    departmentEdit = box("Text10", top);
    departmentEdit->setMinimumWidth(twipsToPixels(3000));
    departmentDropButton = namedButton(top, "Command6", QStringLiteral("▼"));
    departmentDropButton->setFixedWidth(twipsToPixels(300));
    usedUpOnlyBox = check(QStringLiteral("已使用完"), "Check4", true, top);
    markAllBox = check(QStringLiteral("全选"), "Check5", false, top);
    row->addWidget(new QLabel(QStringLiteral("票据管理组"), top));
    row->addWidget(groupCombo);
    row->addWidget(new QLabel(QStringLiteral("票据类型"), top));
    row->addWidget(typeCombo);
    row->addWidget(new QLabel(QStringLiteral("部门"), top));
    row->addWidget(departmentEdit);
    row->addWidget(departmentDropButton);
    row->addWidget(usedUpOnlyBox);
    row->addWidget(markAllBox);
    row->addStretch(1);
    // The department list drops down over the grid.
    departmentTree = new QTreeWidget(this);
    departmentTree->setObjectName(QStringLiteral("TreeView1"));
    departmentTree->setHeaderHidden(true);
    departmentTree->setRootIsDecorated(false);
    departmentTree->hide();
    return top;
}

void frm票据核销::buildFrame()
{
    writeOffFrame = new QGroupBox(this);
    writeOffFrame->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(writeOffFrame);
    datePicker = new DateBox(writeOffFrame);
    datePicker->setObjectName(QStringLiteral("DTPicker1"));
    datePicker->setCalendarPopup(true);
    datePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    grid->addWidget(new QLabel(QStringLiteral("核销日期"), writeOffFrame), 0, 0);
    grid->addWidget(datePicker, 0, 1);
    const char *names[] = {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7"};
    const QStringList labels{"核销数量", "开票数量合计", "作废数量合计", "未用数量合计", "未收款数量合计",
                             "开票金额合计", "未收款金额合计"};
    for (int i = 0; i < TotalCount; ++i) {
        totalEdits[i] = box(names[i], writeOffFrame);
        totalEdits[i]->setAlignment(Qt::AlignRight);
        const int at = i + 1;
        grid->addWidget(new QLabel(labels[i], writeOffFrame), at / 4, (at % 4) * 2);
        grid->addWidget(totalEdits[i], at / 4, (at % 4) * 2 + 1);
    }
    voidBlankBox = check(QStringLiteral("剩余票据做作废处理"), "Check1", false, writeOffFrame);
    voidUnpaidBox = check(QStringLiteral("未收款票据做作废处理"), "Check2", false, writeOffFrame);
    giveBackBox = check(QStringLiteral("做归还处理"), "Check3", true, writeOffFrame);
    grid->addWidget(voidBlankBox, 2, 0, 1, 2);
    grid->addWidget(voidUnpaidBox, 2, 2, 1, 2);
    grid->addWidget(giveBackBox, 2, 4, 1, 2);
    reasonCombo = new QComboBox(writeOffFrame);
    reasonCombo->setObjectName(QStringLiteral("Combo2"));
    reasonCombo->setEditable(true);
    reasonCombo->addItems({"已用完", "不再使用归还", "审计", "部门撤销"});
    reasonCombo->setCurrentText(QStringLiteral("已用完"));
    limitText(reasonCombo, u"票据核销记录", u"核销说明", QStringLiteral("核销原因"));
    grid->addWidget(new QLabel(QStringLiteral("核销原因"), writeOffFrame), 3, 0);
    grid->addWidget(reasonCombo, 3, 1, 1, 3);
    numberEdit = box("Text8", writeOffFrame);
    editPrefixButton = namedButton(writeOffFrame, "Command5", QStringLiteral("编辑字"));
    grid->addWidget(new QLabel(QStringLiteral("核销记录编号"), writeOffFrame), 3, 4);
    grid->addWidget(numberEdit, 3, 5);
    grid->addWidget(editPrefixButton, 3, 6);
    buildPrefixPanel();
    grid->addWidget(prefixPanel, 3, 7);
}

void frm票据核销::buildPrefixPanel()
{
    prefixPanel = new QFrame(writeOffFrame);
    prefixPanel->setObjectName(QStringLiteral("Picture1"));
    prefixPanel->setFrameShape(QFrame::Box);
    auto *row = new QHBoxLayout(prefixPanel);
    prefixEdit = box("Text9", prefixPanel, false);
    limitText(prefixEdit, u"票据核销记录", u"字", QStringLiteral("字"));
    applyPrefixButton = namedButton(prefixPanel, "Command7", QStringLiteral("确定"));
    row->addWidget(new QLabel(QStringLiteral("字"), prefixPanel));
    row->addWidget(prefixEdit);
    row->addWidget(applyPrefixButton);
    prefixPanel->hide();
}

void frm票据核销::buildButtons()
{
    buttonBar = new QFrame(this);
    buttonBar->setObjectName(QStringLiteral("Picture2"));
    auto *row = new QHBoxLayout(buttonBar);
    printButton = namedButton(buttonBar, "Command1", QStringLiteral("打印核销处理单"));
    writeOffButton = namedButton(buttonBar, "Command2", QStringLiteral("核销处理确认"));
    recordsButton = namedButton(buttonBar, "Command3", QStringLiteral("核销记录查询"));
    exitButton = namedButton(buttonBar, "Command4", QStringLiteral("退出"));
    row->addStretch(1);
    for (QPushButton *b : {printButton, writeOffButton, recordsButton})
        row->addWidget(b);
    row->addStretch(1);
    row->addWidget(exitButton);
}

void frm票据核销::connectControls()
{
    connect(groupCombo, &QComboBox::activated, this, [this](int index) { chooseGroup(index); });
    connect(typeCombo, &QComboBox::activated, this, [this] { chooseType(); });
    connect(usedUpOnlyBox, &QCheckBox::clicked, this, [this](bool ticked) { chooseUsedUpOnly(ticked); });
    connect(departmentDropButton, &QPushButton::clicked, this, [this] { toggleDepartmentList(); });
    connect(departmentTree, &QTreeWidget::itemClicked, this, [this] { chooseDepartment(); });
    takeKeysAsDropDown(departmentTree, [this] { chooseDepartment(); });
    openDropDownByKeys(departmentDropButton, departmentEdit);
    connect(bookGrid, &FlexGrid::clicked, this, [this] { gridClicked(); });
    connect(bookGrid, &FlexGrid::tickKeyPressed, this, [this] { pressCurrentCell(); });
    connect(bookGrid, &FlexGrid::returnPressed, this, [this] { pressCurrentCell(); });
    m_rangeMark = new ModifiedRelease(bookGrid, [this] { markRange(); });
    connect(bookGrid, &FlexGrid::rangeKeyPressed, this, [this] { markRange(); });
    connect(markAllBox, &QCheckBox::clicked, this, [this](bool ticked) { markAll(ticked); });
    connect(editPrefixButton, &QPushButton::clicked, this, [this] { editPrefix(); });
    connect(applyPrefixButton, &QPushButton::clicked, this, [this] { applyPrefix(); });
    connect(printButton, &QPushButton::clicked, this, [this] { printList(); });
    connect(writeOffButton, &QPushButton::clicked, this, [this] { writeOff(); });
    connect(recordsButton, &QPushButton::clicked, this, [this] { openRecords(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void frm票据核销::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    maximiseOnActivation(this);
}

void frm票据核销::fillGroups()
{
    groupCombo->clear();
    m_presenter.show(m_document.loadGroups(LoginRecord.LoginPostCode));
    for (const ManagerGroup &g : m_document.groups())
        groupCombo->addItem(g.name, g.managerId);
    groupCombo->setCurrentIndex(-1);
}

void frm票据核销::chooseGroup(int index)
{
    if (index < 0)
        return;
    if (!m_presenter.show(m_document.chooseGroup(groupCombo->itemData(index).toInt()))) {
        showBooks(); // the old group's books are gone from the document
        return;
    }
    typeCombo->clear();
    typeCombo->addItem(QStringLiteral("全部"), QString());
    for (const BillType &t : m_document.types())
        typeCombo->addItem(t.name, t.code);
    departmentTree->clear();
    for (int i = 0; i < m_document.departments().size(); ++i) {
        const GroupDepartment &d = m_document.departments()[i];
        auto *node = new QTreeWidgetItem(departmentTree, {d.code + u' ' + d.name});
        node->setData(0, Qt::UserRole, i);
    }
    departmentEdit->clear();
    markAllBox->setChecked(false);
    showBooks();
}

void frm票据核销::chooseType()
{
    relist([&] { return m_document.setTypeFilter(typeCombo->currentData().toString()); });
}

void frm票据核销::chooseUsedUpOnly(bool usedUpOnly)
{
    relist([&] { return m_document.setUsedUpOnly(usedUpOnly); });
}

// A department's books take a second to read and list: the hourglass stays up for both.
void frm票据核销::relist(const std::function<Outcome()> &read)
{
    // The books may be read again before a later step fails: shown whatever the outcome.
    if (!m_presenter.run(read))
        markAllBox->setChecked(false);
    const WaitCursor wait;
    showBooks();
}

void frm票据核销::toggleDepartmentList()
{
    if (departmentTree->isVisible()) {
        departmentTree->hide();
        return;
    }
    const QPoint below = departmentEdit->mapTo(this, QPoint(0, departmentEdit->height()));
    const int bottom = bookGrid->geometry().bottom();
    departmentTree->setGeometry(below.x(), below.y(), departmentEdit->width() + departmentDropButton->width(),
                                std::max(bottom - below.y(), 60));
    departmentTree->show();
    departmentTree->raise();
}

void frm票据核销::chooseDepartment()
{
    QTreeWidgetItem *node = departmentTree->currentItem();
    if (!node)
        return;
    const GroupDepartment department = m_document.departments().value(node->data(0, Qt::UserRole).toInt());
    departmentEdit->setText(node->text(0));
    departmentTree->hide();
    markAllBox->setChecked(false);
    relist([&] { return m_document.chooseDepartment(department); });
}

void frm票据核销::gridClicked()
{
    bookGrid->setHighLight(false);
    if (m_rangeMark->swallowsClick())
        return;
    const int row = bookGrid->row() - 1;
    if (row < 0 || row >= m_document.books().size())
        return;
    if (bookGrid->col() == Detail) {
        showBookDetail();
        return;
    }
    toggleCurrentBook();
    bookGrid->setCol(Mark);
}

// Space and Return do what a click on the cell does: 查看 shows the book, any other cell ticks it.
void frm票据核销::pressCurrentCell()
{
    if (bookGrid->col() == Detail)
        showBookDetail();
    else
        toggleCurrentBook();
}

// A tick, by a click or Space, ends the showing of the book that stopped a write-off.
void frm票据核销::toggleCurrentBook()
{
    bookGrid->setHighLight(false);
    m_document.toggle(bookGrid->row() - 1);
    showTotals();
}

void frm票据核销::markRange()
{
    m_document.markRange(bookGrid->row() - 1, bookGrid->rowSel() - 1);
    showTotals();
}

void frm票据核销::markAll(bool marked)
{
    m_document.markAll(marked);
    showTotals();
}

// The bill detail of the current row's book.
void frm票据核销::showBookDetail()
{
    const int row = bookGrid->row() - 1;
    if (row >= 0 && row < m_document.books().size())
        showBillDetail(m_document.books()[row].bookNumber);
}

// The list shares the old books with the document: they go before the new ones are read beside them.
void frm票据核销::showBooks()
{
    m_bookList->show(bookGrid);
    showTotals();
    showNumber();
}

void frm票据核销::showTotals()
{
    const QStringList texts = totalTexts(m_document);
    for (int i = 0; i < TotalCount; ++i)
        totalEdits[i]->setText(texts[i]);
}

void frm票据核销::showNumber()
{
    numberEdit->setText(m_document.number().number);
}

void frm票据核销::editPrefix()
{
    prefixPanel->show();
    prefixEdit->setFocus();
    prefixEdit->selectAll();
}

void frm票据核销::applyPrefix()
{
    if (m_presenter.show(m_document.setPrefix(prefixEdit->text().trimmed())))
        showNumber();
    prefixPanel->hide();
}

void frm票据核销::printList()
{
    const QList<ListColumn<HeldBook>> columns = bookColumns();
    WriteOffSheets::ProcessingSheet sheet{m_document.departmentText(), datePicker->date(), m_document.number().number,
                                          {}, {}, {}, {}};
    double left = 0;
    for (int col = 0; col <= UnpaidAmount; ++col) {
        if (col >= BookNumber) {
            sheet.headers << printedHeading(columns[col]);
            sheet.anchors << left + 100 + 95 * (col - BookNumber);
        }
        left += bookGrid->colWidth(col);
    }
    for (int row = 0; row < m_document.books().size(); ++row) {
        if (!m_document.isMarked(row))
            continue;
        QStringList cells;
        for (int col = BookNumber; col <= UnpaidAmount; ++col)
            cells << m_bookList->text(row, col);
        sheet.rows << cells;
    }
    const QStringList totals = totalTexts(m_document);
    sheet.totals = QStringList{totals[IssuedTotal],       totals[VoidedTotal], totals[BlankTotal],
                               totals[IssuedAmountTotal], totals[UnpaidTotal], totals[UnpaidAmountTotal]};
    WaitCursor wait;
    try {
        WriteOffSheets::printProcessing(Printer::instance(), sheet);
    } catch (const PrintError &e) {
        Printer::instance().killDoc();
        Dialogs::message(e.description(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical, {}, this);
    }
}

void frm票据核销::writeOff()
{
    if (m_document.markedCount() == 0)
        return;
    const WriteOffOptions options{voidBlankBox->isChecked(), voidUnpaidBox->isChecked(), giveBackBox->isChecked()};
    const auto confirmed = [this](const QString &question) {
        return Dialogs::confirmDestroying(question, Dialogs::Icon::Warning, {}, this);
    };
    if (options.voidBlank && !confirmed(QStringLiteral("是否确认剩余票据做作废处理？")))
        return;
    if (options.voidUnpaid && !confirmed(QStringLiteral("是否确认未收款票据做作废处理？")))
        return;
    if (!options.voidUnpaid) {
        if (const std::optional<int> row = m_document.firstUnpaidMarked()) {
            selectListRow(bookGrid, *row);
            bookGrid->setHighLight(true);
        }
    }
    const bool done = Presenter::run(
        [&] {
            return m_document.writeOff(datePicker->date(), options, reasonCombo->currentText(), LoginRecord.LoginUserID);
        },
        this);
    if (done)
        markAllBox->setChecked(false);
    showBooks();
    if (done)
        Dialogs::message(QStringLiteral("票据核销处理完成！"), Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                         QStringLiteral("提醒"), this);
}

void frm票据核销::openRecords()
{
    frm票据核销记录::open(m_document.managerId(), m_document.departmentCode());
}

